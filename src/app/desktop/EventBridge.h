// SPDX-License-Identifier: GPL-3.0-or-later
// EventBridge: the core's typed events, delivered on the GUI thread.
//
// The workflows report on their worker threads and must not wait for the
// window; observer() queues each event to the thread of the bridge, where
// event() is emitted in report order. Events still queued when the bridge
// goes away are dropped.
#pragma once

#include <QObject>
#include <memory>

#include "app/core/UpdateEvents.h"

namespace zpx::desktop {

class EventBridge : public QObject {
  Q_OBJECT
 public:
  explicit EventBridge(QObject* parent = nullptr);
  ~EventBridge() override;

  // What to register with the controller.
  std::shared_ptr<UpdateObserver> observer() const;

 signals:
  void event(const zpx::UpdateEvent& event);

 private:
  class Forwarder;
  std::shared_ptr<Forwarder> forwarder_;
};

}  // namespace zpx::desktop
