// SPDX-License-Identifier: GPL-3.0-or-later
// Test support: the real transport over a simulated device, plus recording
// pause and progress sinks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/Pacer.h"
#include "device/ProgressSink.h"
#include "sim/device/SimulatedDevice.h"
#include "usb/MassStorageController.h"

namespace zpx::testing {

// A simulated device attached through the production transport.
struct DeviceLink {
  std::shared_ptr<sim::SimulatedDevice> device = std::make_shared<sim::SimulatedDevice>();
  MassStorageController transport{std::make_shared<sim::SimulatedAttacher>(device)};

  DeviceLink() {
    transport.MassStorageControllerInit();
    EXPECT_TRUE(transport.Check_UsbConnection());
  }

  // Makes the next pipe operation after `skip` further ones fail.
  void failPipeOperation(std::size_t skip = 0) {
    device->addFault({sim::Fault::Kind::FailTransfer, device->pipeOperations() + skip, 0});
  }

  // The memory reads and writes (0xD8 / 0xDA) in the order they were sent.
  std::vector<sim::Transaction> memoryTransfers() const {
    std::vector<sim::Transaction> transfers;
    for (const auto& t : device->transactions()) {
      if (t.operation == 0xD8 || t.operation == 0xDA) transfers.push_back(t);
    }
    return transfers;
  }
};

class RecordingPacer : public Pacer {
 public:
  void pause(double seconds) override { pauses.push_back(seconds); }
  std::vector<double> pauses;
};

// Records both setters in one sequence so their order shows.
class RecordingProgress : public ProgressSink {
 public:
  void setProgBar(const std::string& text) override { calls.push_back("bar " + text); }
  void setInfoLabel(const std::string& text) override { calls.push_back("label " + text); }
  std::vector<std::string> calls;
};

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace zpx::testing
