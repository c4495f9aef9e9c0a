// SPDX-License-Identifier: GPL-3.0-or-later
// LibusbDevices: which devices on the bus are the detector, and where they sit.
//
// The detector is vendor 0x0483, product 0x5720, release 0x0200; a device
// with the same vendor and product but another release is listed and
// skipped, never opened for an update. A device is named by its port path,
// which stays the same while it is plugged into the same socket.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct libusb_device;

namespace zpx {

inline constexpr std::uint16_t kDeviceVendorId = 0x0483;
inline constexpr std::uint16_t kDeviceProductId = 0x5720;
inline constexpr std::uint16_t kDeviceRelease = 0x0200;

// A device with the detector's vendor and product id, as --list-devices shows it.
struct AttachedDevice {
  std::string portPath;        // bus and port path, "1-4.2"
  std::uint16_t release = 0;   // bcdDevice
  bool mayOpen = false;        // it opened (the permission is there)
  std::string openProblem;     // libusb's error name when it did not open; empty when it did
  bool updatable() const { return release == kDeviceRelease; }
};

// Every attached device with the detector's vendor and product id, in port
// path order. Opens each one briefly to learn whether it may be opened.
// Throws std::runtime_error when USB cannot be reached at all.
std::vector<AttachedDevice> listAttachedDevices();

// "1-4.2": the device's bus number, then the ports from the root hub down.
std::string portPathOf(libusb_device* device);

// Port paths ordered by their numbers: "1-2" before "1-10".
bool portPathBefore(const std::string& a, const std::string& b);

// True for the detector this program updates: vendor, product and release
// all match. False also when the descriptor cannot be read.
bool isUpdatableDetector(libusb_device* device);

}  // namespace zpx
