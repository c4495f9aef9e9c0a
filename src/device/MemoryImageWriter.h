// SPDX-License-Identifier: GPL-3.0-or-later
// MemoryImageWriter: writes one component into the device page by page.
//
// Cuts the wanted range out of the image, pads with 0xFF, writes each page,
// pauses, reads it back, pauses, compares, and reports the percentage after
// every page. Returns true when every page read back equal, false at the
// first difference or when the write is refused by writeRangeRefusal()
// (checked before anything is written).
#pragma once

#include <cstdint>

#include "device/Pacer.h"
#include "device/ProgressSink.h"
#include "model/Values.h"
#include "usb/MassStorageController.h"

namespace zpx {

class MemoryImageWriter {
 public:
  MemoryImageWriter(MassStorageController& transport, ProgressSink& progress, Pacer& pacer);

  bool downloadToDevice(const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
                        std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd);
  bool downloadToDevice_Dongle(const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
                               std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd);

 private:
  bool write(bool dongle, const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
             std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd);

  MassStorageController& transport_;
  ProgressSink& progress_;
  Pacer& pacer_;
};

}  // namespace zpx
