// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "sim/device/SimulatedDevice.h"
#include "usb/MassStorageController.h"

namespace zpx::testing {

// A transport attached to a simulated device, ready for transfers.
struct AttachedTransport {
  std::shared_ptr<sim::SimulatedDevice> device = std::make_shared<sim::SimulatedDevice>();
  MassStorageController transport{std::make_shared<sim::SimulatedAttacher>(device)};

  AttachedTransport() {
    transport.MassStorageControllerInit();
    transport.Check_UsbConnection();
  }
};

}  // namespace zpx::testing
