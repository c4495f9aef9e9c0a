// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/EventBridge.h"

#include <mutex>

namespace zpx::desktop {

class EventBridge::Forwarder : public UpdateObserver {
 public:
  explicit Forwarder(EventBridge* bridge) : bridge_(bridge) {}

  void onEvent(const UpdateEvent& event) override {
    std::lock_guard lock(mutex_);
    if (!bridge_) return;
    // Queued even on the GUI thread: a receiver never runs inside a workflow step.
    QMetaObject::invokeMethod(
        bridge_, [bridge = bridge_, event] { emit bridge->event(event); }, Qt::QueuedConnection);
  }

  void detach() {
    std::lock_guard lock(mutex_);
    bridge_ = nullptr;
  }

 private:
  std::mutex mutex_;
  EventBridge* bridge_;
};

EventBridge::EventBridge(QObject* parent) : QObject(parent), forwarder_(std::make_shared<Forwarder>(this)) {}

EventBridge::~EventBridge() { forwarder_->detach(); }

std::shared_ptr<UpdateObserver> EventBridge::observer() const { return forwarder_; }

}  // namespace zpx::desktop
