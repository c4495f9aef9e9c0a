// SPDX-License-Identifier: GPL-3.0-or-later
// BulkPipes: the two bulk pipes of the device's vendor interface.
//
// Pipe 1 is bulk IN (device to host), pipe 2 bulk OUT (host to device).
// Both calls block until the transfer completes or fails; implementations
// are libusb (real hardware) and the simulated device. Result codes follow
// the transport's convention: 0 is success, anything else a failure.
#pragma once

#include <cstdint>

namespace zpx {

class BulkPipes {
 public:
  virtual ~BulkPipes() = default;

  // Writes `length` bytes to pipe 2. Returns 0 on success, a failure code otherwise.
  virtual std::int32_t WritePipe(const std::uint8_t* data, std::uint32_t length) = 0;

  // Reads from pipe 1 into `buffer`, offering `length` bytes; on return `length`
  // holds the number of bytes received. Returns 0 on success, a failure code otherwise.
  virtual std::int32_t ReadPipe(std::uint8_t* buffer, std::uint32_t& length) = 0;
};

}  // namespace zpx
