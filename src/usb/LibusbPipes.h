// SPDX-License-Identifier: GPL-3.0-or-later
// LibusbPipes: the bulk pipes of an opened detector, over libusb-1.0.
//
// Pipe 1 is the interface's first bulk IN endpoint, pipe 2 its first bulk
// OUT endpoint. Every transfer has a time-out, so a device that stops
// answering fails the transfer instead of blocking the worker for ever.
#pragma once

#include <cstdint>
#include <memory>

#include "usb/BulkPipes.h"

struct libusb_device;
struct libusb_device_handle;

namespace zpx {

// Time-out of one bulk transfer. Exchanges are one page (writes at most 4096
// bytes, reads the server's page size), which a healthy device moves in
// milliseconds; 10 s only ever trips on a device that stopped answering.
inline constexpr unsigned kBulkTransferTimeoutMs = 10000;

class LibusbSession;

class LibusbPipes : public BulkPipes {
 public:
  // Takes over `handle`, whose interface `interfaceNumber` is claimed; holds
  // `session` so the context outlives the handle.
  LibusbPipes(std::shared_ptr<LibusbSession> session, libusb_device_handle* handle, int interfaceNumber,
              std::uint8_t inEndpoint, std::uint8_t outEndpoint, unsigned timeoutMs = kBulkTransferTimeoutMs);
  // Releases the interface and closes the device.
  ~LibusbPipes() override;
  LibusbPipes(const LibusbPipes&) = delete;
  LibusbPipes& operator=(const LibusbPipes&) = delete;

  // Both return 0 on success and the libusb error code otherwise
  // (LIBUSB_ERROR_NO_DEVICE, LIBUSB_ERROR_PIPE for a stall,
  // LIBUSB_ERROR_TIMEOUT, ...). A failed transfer is not retried.
  std::int32_t WritePipe(const std::uint8_t* data, std::uint32_t length) override;
  std::int32_t ReadPipe(std::uint8_t* buffer, std::uint32_t& length) override;

  std::uint8_t inEndpoint() const { return inEndpoint_; }
  std::uint8_t outEndpoint() const { return outEndpoint_; }
  // Bus number and address of the device, telling two devices apart.
  std::uint8_t busNumber() const;
  std::uint8_t deviceAddress() const;
  // The opened device (owned by the handle: valid while the pipes live).
  libusb_device* device() const;

 private:
  std::shared_ptr<LibusbSession> session_;
  libusb_device_handle* handle_;
  int interfaceNumber_;
  std::uint8_t inEndpoint_;
  std::uint8_t outEndpoint_;
  unsigned timeoutMs_;
};

}  // namespace zpx
