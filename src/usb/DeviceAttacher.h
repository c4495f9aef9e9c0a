// SPDX-License-Identifier: GPL-3.0-or-later
// DeviceAttacher: finds the device on the bus and opens its bulk interface.
//
// waitForDevice() blocks, without burning a processor, until a device with
// vendor 0x0483, product 0x5720 and release 0x0200 is attached and its first
// interface is claimed, and returns its pipes. waitForRemoval() blocks until
// the device handed out last has left the bus again, so a front end can tell
// one detector from the next. cancel() (from any thread) makes a pending or
// later wait of either kind return at once, so shutdown never hangs.
#pragma once

#include <memory>
#include <string>

#include "usb/BulkPipes.h"

namespace zpx {

// What keeps the wait for the detector going that the user can act on, typed
// so that each front end words it in the user's language.
struct AttachProblem {
  enum class Kind {
    None,
    UsbUnavailable,  // libusb could not start
    NoPermission,    // a detector is there but may not be opened: the udev rule
    CannotOpen,      // a detector is there but did not open for another reason
    WrongInterface,  // a device with the detector's id whose interface is not a detector's
    Several,         // several detectors and none chosen (see LibusbAttacherOptions::refuseSeveral)
  };
  Kind kind = Kind::None;
  std::string detail;  // libusb's error name (for the log); with Several, the port paths ("1-2, 1-10")
  bool operator==(const AttachProblem&) const = default;
};

class DeviceAttacher {
 public:
  virtual ~DeviceAttacher() = default;

  // The pipes of the attached device, or nullptr once cancel() was called.
  virtual std::shared_ptr<BulkPipes> waitForDevice() = 0;

  virtual void cancel() = 0;

  // A problem the user can act on while the wait goes on (for example a
  // device that cannot be opened for lack of permission); empty when none.
  virtual std::string status() const { return {}; }
  // The same problem typed (Kind::None when there is none).
  virtual AttachProblem problem() const { return {}; }

  // Blocks, without burning a processor, until the device the latest
  // waitForDevice() handed out is gone from the bus (unplugged). Returns true
  // once it is gone (at once when it already is, or when none was handed
  // out); false after cancel() or endRemovalWait(), or at once from an
  // attacher that cannot watch the bus. Do not run it beside waitForDevice().
  virtual bool waitForRemoval() { return false; }

  // Makes the pending waitForRemoval() return false, or the next one when
  // none is pending; waitForDevice() forgets a request nobody took. Unlike
  // cancel() this ends one wait only. Callable from any thread.
  virtual void endRemovalWait() {}
};

}  // namespace zpx
