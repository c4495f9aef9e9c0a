// SPDX-License-Identifier: GPL-3.0-or-later
// EmulatedBus: a umockdev test bed in which detectors can be plugged in and
// unplugged, so the real libusb path runs without hardware.
//
// Each plugged-in device has the detector's descriptors (release number of
// the test's choosing) and an ioctl handler that plays the host controller:
// bulk OUT URBs go to the simulated device's WritePipe, bulk IN URBs are
// answered from its ReadPipe. A bulk IN the simulated device has nothing for
// stays in flight, as on a real bus, until libusb discards it.
//
// Create the bus before the first libusb context of the test, and let every
// libusb object go before the bus.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/device/SimulatedDevice.h"

typedef struct _UMockdevTestbed UMockdevTestbed;

namespace zpx::testing {

struct EmulatedDevice;

// Endpoint layout of the emulated device's one interface.
enum class EndpointOrder { InFirst, OutFirst };

class EmulatedBus {
 public:
  EmulatedBus();
  ~EmulatedBus();
  EmulatedBus(const EmulatedBus&) = delete;
  EmulatedBus& operator=(const EmulatedBus&) = delete;

  // Plugs a detector in at bus 1, `address` (2 to 127), answered by `device`.
  // An unconfigured device has no active configuration until the host sets one.
  void plugIn(int address, std::uint16_t release, std::shared_ptr<sim::SimulatedDevice> device,
              EndpointOrder order = EndpointOrder::InFirst, bool configured = true);
  // Unplugs it (the device file and its sysfs entry disappear).
  void unplug(int address);

  // What the emulated host controller did for the device at `address`.
  int claims(int address) const;
  int releases(int address) const;
  // Configuration values the host set, in order.
  std::vector<int> configurationsSet(int address) const;

  // The device file of `address` inside the test bed (for permission tests).
  std::string deviceFile(int address) const;

 private:
  UMockdevTestbed* testbed_;
  mutable std::mutex mutex_;
  std::map<int, std::unique_ptr<EmulatedDevice>> devices_;
};

}  // namespace zpx::testing
