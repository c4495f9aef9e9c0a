// DeviceAttacher: finds the device on the bus and opens its bulk interface.
//
// waitForDevice() blocks, without burning a processor, until a device with
// vendor 0x0483, product 0x5720 and release 0x0200 is attached and its first
// interface is claimed, and returns its pipes. cancel() (from any thread)
// makes a pending or later wait return nullptr, so shutdown never hangs.
#pragma once

#include <memory>
#include <string>

#include "usb/BulkPipes.h"

namespace zpx {

class DeviceAttacher {
 public:
  virtual ~DeviceAttacher() = default;

  // The pipes of the attached device, or nullptr once cancel() was called.
  virtual std::shared_ptr<BulkPipes> waitForDevice() = 0;

  virtual void cancel() = 0;

  // A problem the user can act on while the wait goes on (for example a
  // device that cannot be opened for lack of permission); empty when none.
  virtual std::string status() const { return {}; }
};

}  // namespace zpx
