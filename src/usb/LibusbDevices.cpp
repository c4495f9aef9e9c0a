// SPDX-License-Identifier: GPL-3.0-or-later
#include "usb/LibusbDevices.h"

#include <libusb.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "usb/LibusbSession.h"

namespace zpx {

namespace {

// Vendor and product match; `release` receives bcdDevice whatever it is.
bool idsMatch(libusb_device* device, std::uint16_t& release) {
  libusb_device_descriptor descriptor{};
  if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS) return false;
  // The release is stored before the ids are compared, so the caller has it even for another
  // release; callers use it only when the ids match.
  release = descriptor.bcdDevice;
  return descriptor.idVendor == kDeviceVendorId && descriptor.idProduct == kDeviceProductId;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A descriptor that cannot be read counts as no match and leaves `release` as the caller set it.
bool isUpdatableDetector(libusb_device* device) {
  std::uint16_t release = 0;
  return idsMatch(device, release) && release == kDeviceRelease;
}

// Walks both strings together, comparing runs of digits as numbers and other characters one by
// one: for "1-2" against "1-10" the runs 1 and 1 tie, the dashes tie, then 2 < 10 gives true.
bool portPathBefore(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && isDigit(a[ei])) ++ei;
      while (ej < b.size() && isDigit(b[ej])) ++ej;
      const unsigned long na = std::stoul(a.substr(i, ei - i)), nb = std::stoul(b.substr(j, ej - j));
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // When one path is a prefix of the other, the shorter remainder sorts first ("1-4" before
  // "1-4.2"); equal paths give false, as std::sort needs.
  return a.size() - i < b.size() - j;
}

std::string portPathOf(libusb_device* device) {
  std::uint8_t ports[8];
  // With more than eight ports, or on another failure, the count is negative, the loop adds
  // nothing and the path is the bus number alone.
  const int count = libusb_get_port_numbers(device, ports, sizeof ports);
  std::string path = std::to_string(libusb_get_bus_number(device));
  for (int i = 0; i < count; ++i) path += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
  return path;
}

std::vector<AttachedDevice> listAttachedDevices() {
  libusb_context* context = nullptr;
  const int result = libusb_init(&context);
  if (result != LIBUSB_SUCCESS) {
    throw std::runtime_error(std::string("USB is not available: ") + libusb_error_name(result));
  }
  // The session takes over the context, so libusb_exit runs on every way out, the throw below
  // included; the list, made after it, is freed first.
  const LibusbSession session(context);
  const DeviceList list(session.context());
  if (!list.readable()) {
    throw std::runtime_error(std::string("the USB device list cannot be read: ") + libusb_error_name(list.error()));
  }
  std::vector<AttachedDevice> found;
  for (libusb_device* device : list) {
    AttachedDevice entry;
    if (!idsMatch(device, entry.release)) continue;
    entry.portPath = portPathOf(device);
    libusb_device_handle* handle = nullptr;
    // Opened only to learn whether permission is there, then closed at once.
    const int opened = libusb_open(device, &handle);
    entry.mayOpen = opened == LIBUSB_SUCCESS;
    if (entry.mayOpen) {
      libusb_close(handle);
    } else {
      entry.openProblem = libusb_error_name(opened);
    }
    found.push_back(entry);
  }
  std::sort(found.begin(), found.end(),
            [](const AttachedDevice& a, const AttachedDevice& b) { return portPathBefore(a.portPath, b.portPath); });
  return found;
}

}  // namespace zpx
