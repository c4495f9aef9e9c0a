// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/MemoryImageWriter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "device/WriteBounds.h"
#include "model/DeviceFamily.h"

namespace zpx {

namespace {

constexpr std::uint32_t kStartWriteAddress = family::kSpecialBlock;
constexpr std::uint32_t kDongleLeadInAddress = family::kDongleLeadInAddress;

constexpr double kStartWritePause = family::pause::kStartWrite;
constexpr double kPagePause = family::pause::kPage;
constexpr double kLeadInPause = family::pause::kLeadIn;

}  // namespace

MemoryImageWriter::MemoryImageWriter(MassStorageController& transport, ProgressSink& progress, Pacer& pacer)
    : transport_(transport), progress_(progress), pacer_(pacer) {}

bool MemoryImageWriter::downloadToDevice(const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
                                         std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd) {
  return write(false, image, startAddress, pageSize, memoryCode, cutStart, cutEnd);
}

bool MemoryImageWriter::downloadToDevice_Dongle(const ByteBuffer& image, std::uint32_t startAddress,
                                                std::uint32_t pageSize, std::uint32_t memoryCode,
                                                std::uint32_t cutStart, std::uint32_t cutEnd) {
  return write(true, image, startAddress, pageSize, memoryCode, cutStart, cutEnd);
}

bool MemoryImageWriter::write(bool dongle, const ByteBuffer& image, std::uint32_t startAddress,
                              std::uint32_t pageSize, std::uint32_t memoryCode, std::uint32_t cutStart,
                              std::uint32_t cutEnd) {
  // Addresses, page size and cut come from the server: refuse what the
  // transport cannot place exactly and ranges that would stream gigabytes of
  // fill before anything reaches the device.
  if (writeRangeRefusal(startAddress, pageSize, cutStart, cutEnd)) return false;

  const std::uint8_t code = static_cast<std::uint8_t>(memoryCode);
  const std::uint64_t page = pageSize;
  const std::uint64_t total = paddedLength(pageSize, cutStart, cutEnd);
  std::uint64_t source = memoryCode == 3 ? 0 : cutStart;

  // The working image is the image followed by 0xFF for ever; nothing is copied.
  const std::uint8_t* imageBytes = image ? image->data() : nullptr;
  const std::uint64_t imageSize = sizeOf(image);

  std::vector<std::uint8_t> pageBuffer(pageSize, 0xFF);
  std::vector<std::uint8_t> readBack(pageSize);
  const double pagePause = family::pause::perTransfer(memoryCode);

  if (memoryCode == 2) {
    transport_.WriteToDevice(2, kStartWriteAddress, pageBuffer.data(), pageSize, transport_);
    pacer_.pause(kStartWritePause);
  }
  if (dongle && memoryCode == 3) {
    transport_.WriteToDevice_Dongle(3, kDongleLeadInAddress, pageBuffer.data(), pageSize, 1, transport_);
    pacer_.pause(kPagePause);
    pacer_.pause(kLeadInPause);
  }

  for (std::uint64_t offset = 0; offset < total; offset += page) {
    const std::uint64_t available = source < imageSize ? std::min(page, imageSize - source) : 0;
    if (available > 0) std::memcpy(pageBuffer.data(), imageBytes + source, available);
    std::fill(pageBuffer.begin() + static_cast<std::ptrdiff_t>(available), pageBuffer.end(), std::uint8_t{0xFF});
    source += page;

    // Device addresses wrap like the 32-bit values they are.
    const auto address = static_cast<std::uint32_t>(startAddress + offset);
    if (dongle) {
      transport_.WriteToDevice_Dongle(code, address, pageBuffer.data(), pageSize, 0, transport_);
    } else {
      transport_.WriteToDevice(code, address, pageBuffer.data(), pageSize, transport_);
    }
    pacer_.pause(pagePause);

    // Bytes a failed read leaves alone must not match by accident (a stale earlier
    // page could equal this one), so the buffer starts as the page's complement.
    std::transform(pageBuffer.begin(), pageBuffer.end(), readBack.begin(),
                   [](std::uint8_t b) { return static_cast<std::uint8_t>(~b); });
    transport_.ReadFromDevice(code, address, readBack.data(), pageSize, transport_);
    pacer_.pause(pagePause);

    if (readBack != pageBuffer) return false;

    const std::uint64_t percent = (offset + page) * 100 / total;
    const std::string text = std::to_string(percent);
    progress_.setProgBar(text);
    progress_.setInfoLabel(text + " %");
  }
  return true;
}

}  // namespace zpx
