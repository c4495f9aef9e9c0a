// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/WriteBounds.h"

#include "model/DeviceFamily.h"
#include "usb/MassStorageController.h"

namespace zpx {

namespace {

// 2^32, one past the highest 32-bit address, so a range ending exactly at the top of the address
// space still passes the last check.
constexpr std::uint64_t kAddressSpace = std::uint64_t{1} << 32;

}  // namespace

std::string hexText(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  // The do-while emits at least one digit, so 0 gives "0x0"; each digit is prepended as the value
  // shifts right, so 0x8BD0 yields 0, D, B, 8 in turn.
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return "0x" + digits;
}

std::uint64_t paddedLength(std::uint32_t pageSize, std::uint32_t cutStart, std::uint32_t cutEnd) {
  if (pageSize == 0 || cutEnd < cutStart) return 0;
  std::uint64_t total = std::uint64_t{cutEnd} - cutStart;
  // Rounds up to whole pages in 64-bit arithmetic, so a cutEnd of 0xFFFFFFFF cannot wrap: with
  // page 256, a length of 0x101 becomes 0x200, while 0x3000 to 0x12000 gives 0xF000, already
  // whole.
  if (total % pageSize != 0) total += pageSize - total % pageSize;
  return total;
}

std::optional<std::string> writeRangeRefusal(std::uint32_t startAddress, std::uint32_t pageSize,
                                             std::uint32_t cutStart, std::uint32_t cutEnd) {
  if (pageSize == 0 || pageSize > MassStorageController::kBufferSize)
    return "page size " + hexText(pageSize) + " is not between 1 and " + hexText(MassStorageController::kBufferSize);
  if (cutEnd < cutStart) return "cut end " + hexText(cutEnd) + " lies below the cut start " + hexText(cutStart);
  // The transport addresses a page by its number (address / page size).
  if (startAddress % pageSize != 0)
    return "start address " + hexText(startAddress) + " is not a multiple of the page size " + hexText(pageSize);
  // An equal cut start and end gives 0 here and passes every later check.
  const std::uint64_t total = paddedLength(pageSize, cutStart, cutEnd);
  if (total > kLargestImageRange)
    return "range of " + hexText(total) + " bytes from cut " + hexText(cutStart) + " to " + hexText(cutEnd) +
           " exceeds the largest image of " + hexText(kLargestImageRange) + " bytes";
  if (total / pageSize > family::kMostPagesPerComponent)
    return std::to_string(total / pageSize) + " pages of " + hexText(pageSize) + " bytes are more than the " +
           std::to_string(family::kMostPagesPerComponent) + " pages any detector of the family takes";
  // startAddress is widened by adding the 64-bit total, so the sum cannot wrap.
  if (startAddress + total > kAddressSpace)
    return "range of " + hexText(total) + " bytes from " + hexText(startAddress) + " runs past the end of the address space";
  return std::nullopt;
}

std::optional<std::string> imageWriteRefusal(const ImageWrite& write) {
  // The image is tested first, so its refusal wins over any range refusal.
  if (sizeOf(write.image) == 0) return std::string("the image is absent or empty (its download failed)");
  return writeRangeRefusal(write.startAddress, write.pageSize, write.cutStart, write.cutEnd);
}

}  // namespace zpx
