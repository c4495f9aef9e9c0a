// SPDX-License-Identifier: GPL-3.0-or-later
#include "usb/LibusbPipes.h"

#include <libusb.h>

#include <cstdint>
#include <utility>

#include "usb/LibusbSession.h"

namespace zpx {

LibusbPipes::LibusbPipes(std::shared_ptr<LibusbSession> session, libusb_device_handle* handle, int interfaceNumber,
                         std::uint8_t inEndpoint, std::uint8_t outEndpoint, unsigned timeoutMs)
    : session_(std::move(session)),
      handle_(handle),
      interfaceNumber_(interfaceNumber),
      inEndpoint_(inEndpoint),
      outEndpoint_(outEndpoint),
      timeoutMs_(timeoutMs) {}

// The handle is closed in the body, before the members are destroyed, so session_ still holds the
// context while libusb_close runs.
LibusbPipes::~LibusbPipes() {
  libusb_release_interface(handle_, interfaceNumber_);
  libusb_close(handle_);
}

std::int32_t LibusbPipes::WritePipe(const std::uint8_t* data, std::uint32_t length) {
  // libusb takes the length as an int; a longer request is refused without any transfer.
  if (length > static_cast<std::uint32_t>(INT32_MAX)) return LIBUSB_ERROR_INVALID_PARAM;
  // The count written is not passed back: the caller sees only the result code.
  int moved = 0;
  // libusb takes a non-const buffer for both directions; an OUT transfer only reads it.
  return libusb_bulk_transfer(handle_, outEndpoint_, const_cast<std::uint8_t*>(data), static_cast<int>(length),
                              &moved, timeoutMs_);
}

std::int32_t LibusbPipes::ReadPipe(std::uint8_t* buffer, std::uint32_t& length) {
  if (length > static_cast<std::uint32_t>(INT32_MAX)) return LIBUSB_ERROR_INVALID_PARAM;
  int moved = 0;
  const int result =
      libusb_bulk_transfer(handle_, inEndpoint_, buffer, static_cast<int>(length), &moved, timeoutMs_);
  // length becomes the bytes received even when the transfer failed, e.g. a time-out after part of
  // the data; 0 when none came.
  length = moved > 0 ? static_cast<std::uint32_t>(moved) : 0;
  return result;
}

// Looked up through the handle's device on each call rather than stored at construction.
std::uint8_t LibusbPipes::busNumber() const { return libusb_get_bus_number(libusb_get_device(handle_)); }

std::uint8_t LibusbPipes::deviceAddress() const { return libusb_get_device_address(libusb_get_device(handle_)); }

libusb_device* LibusbPipes::device() const { return libusb_get_device(handle_); }

}  // namespace zpx
