// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/ObserverList.h"

#include <exception>

namespace zpx {

void ObserverList::add(std::shared_ptr<UpdateObserver> observer) {
  // Null observers are dropped here, so report() never calls through a null pointer.
  if (!observer) return;
  std::lock_guard lock(mutex_);
  observers_.push_back(std::move(observer));
}

void ObserverList::report(const UpdateEvent& event, const std::function<void(const std::string&)>& log) const {
  std::vector<std::shared_ptr<UpdateObserver>> observers;
  {
    std::lock_guard lock(mutex_);
    observers = observers_;  // called outside the lock: an observer may add another
  }
  // Each observer is called in its own try, so one that throws is logged with the event's name and
  // the rest still receive the event.
  for (const auto& observer : observers) {
    try {
      observer->onEvent(event);
    } catch (const std::exception& e) {
      if (log) log(std::string("EE ObserverFailed , ") + eventName(event) + ": " + e.what() + " ");
    } catch (...) {
      if (log) log(std::string("EE ObserverFailed , ") + eventName(event) + " ");
    }
  }
}

}  // namespace zpx
