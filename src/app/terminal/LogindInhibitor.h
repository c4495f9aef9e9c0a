// SPDX-License-Identifier: GPL-3.0-or-later
// LogindInhibitor: keeps the system from suspending or shutting down while
// zpx-update writes a detector, as the window does.
//
// It asks logind for a "block" inhibitor lock of "sleep:shutdown" over the
// system bus with sd-bus (libsystemd: a small C client made for exactly
// this, already on every systemd machine, and no Qt or GLib main loop to
// run); logind keeps the lock while the descriptor it hands back stays open.
// As an UpdateObserver it takes the lock when a Download's first component
// starts and lets go when the Download ends, so a --loop session holds it
// only while writing. Without a system bus or logind the update goes on and
// `warn` is told once. Any thread; the call to logind is synchronous and
// bounded by a short time-out.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "app/core/UpdateEvents.h"

namespace zpx::terminal {

class LogindInhibitor : public UpdateObserver {
 public:
  // `busAddress`: the bus logind is on ("unix:path=..."); empty for the
  // system bus (which honours DBUS_SYSTEM_BUS_ADDRESS).
  explicit LogindInhibitor(std::function<void(const std::string&)> warn, std::string busAddress = {});
  ~LogindInhibitor() override;
  LogindInhibitor(const LogindInhibitor&) = delete;
  LogindInhibitor& operator=(const LogindInhibitor&) = delete;

  // Takes the lock unless it is held; false when it could not be had.
  bool take();
  // Lets go of the lock; idempotent.
  void release();
  bool held() const;
  // The descriptor that keeps the lock; -1 when none is held.
  int descriptor() const;

  void onEvent(const UpdateEvent& event) override;

 private:
  void warnOnce(const std::string& problem);

  std::function<void(const std::string&)> warn_;
  const std::string busAddress_;
  mutable std::mutex mutex_;
  int fd_ = -1;
  bool warned_ = false;
  bool downloading_ = false;
};

}  // namespace zpx::terminal
