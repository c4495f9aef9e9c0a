// SPDX-License-Identifier: GPL-3.0-or-later
// ObserverList: the controller's UpdateObservers and the delivery of events to them.
//
// add() may be called from any thread; an observer added while a workflow
// runs receives its events from the next one on. report() calls every observer
// in the order added; one that throws is reported through `log` and the
// others still receive the event.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/core/UpdateEvents.h"

namespace zpx {

class ObserverList {
 public:
  void add(std::shared_ptr<UpdateObserver> observer);
  void report(const UpdateEvent& event, const std::function<void(const std::string&)>& log) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<UpdateObserver>> observers_;
};

}  // namespace zpx
