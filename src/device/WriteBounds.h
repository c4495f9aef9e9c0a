// SPDX-License-Identifier: GPL-3.0-or-later
// WriteBounds: whether an image write may reach the device at all.
//
// Every address, page size and cut value of an image write comes from the
// update server. A write the transport cannot place exactly, or one that
// never ends, is refused before anything is sent. Pure functions: no I/O, no
// state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/Values.h"

namespace zpx {

// "0x8BD0": an address or size as the refusal texts name it.
std::string hexText(std::uint64_t value);

// One image write as the image writer takes it.
struct ImageWrite {
  ByteBuffer image;
  std::uint32_t startAddress = 0;
  std::uint32_t pageSize = 0;
  std::uint32_t memoryCode = 0;
  std::uint32_t cutStart = 0;
  std::uint32_t cutEnd = 0;
  bool dongle = false;  // through the dongle writer
};

// Far above any detector's flash; a longer padded range means the device
// information was wrong, and writing it would take days of fill pages.
inline constexpr std::uint64_t kLargestImageRange = std::uint64_t{16} << 20;

// Bytes the writer sends for this write: the cut range raised to whole pages
// (0 for an unusable page size or a reversed cut).
std::uint64_t paddedLength(std::uint32_t pageSize, std::uint32_t cutStart, std::uint32_t cutEnd);

// Why the image writer must not run this write, or nothing when it may: a
// page size of 0 or above one transfer, a reversed cut, a padded range above
// kLargestImageRange or past the end of the 32-bit address space, or a start
// address the transport would round down to the page before, or more pages
// than family::kMostPagesPerComponent.
std::optional<std::string> writeRangeRefusal(std::uint32_t startAddress, std::uint32_t pageSize,
                                             std::uint32_t cutStart, std::uint32_t cutEnd);

// Why the image writer must not make this write, or nothing when it may: an
// absent or empty image (a failed download), or any refusal above. What the
// write would do to the detector's name and verify blocks is judged with the
// whole Download (DownloadSteps).
std::optional<std::string> imageWriteRefusal(const ImageWrite& write);

}  // namespace zpx
