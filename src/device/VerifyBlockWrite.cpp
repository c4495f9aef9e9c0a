// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/VerifyBlockWrite.h"

#include <algorithm>

#include "model/DeviceFamily.h"

namespace zpx {

bool gpsVerifyWriteAllowed(std::uint32_t updateType, std::uint32_t gpsVerifyAddress,
                           std::uint32_t rdVerifyAddress) {
  return !(family::isType(updateType, family::UpdateType::OnlyRd) && gpsVerifyAddress == rdVerifyAddress);
}

bool writeBlockInPage(MassStorageController& transport, std::uint8_t memoryCode, std::uint32_t address,
                      const Bytes& block, std::uint32_t pageSize) {
  if (pageSize == 0 || pageSize > MassStorageController::kBufferSize) return false;
  // The special block of codes 0 to 2 is addressed by itself, whatever the length.
  const std::uint32_t offset = family::isSpecialBlock(memoryCode, address) ? 0 : address % pageSize;
  if (offset == 0 && pageSize <= block.size())
    return transport.WriteToDevice(memoryCode, address, block.data(), pageSize, transport);

  // A failed read leaves nothing trustworthy to write back: better no verify
  // block than a page of guesses over the device's own blocks.
  Bytes page(pageSize);
  if (!transport.ReadFromDevice(memoryCode, address, page.data(), pageSize, transport)) return false;
  const std::size_t overlay = std::min<std::size_t>(block.size(), pageSize - offset);
  std::copy_n(block.begin(), overlay, page.begin() + offset);
  return transport.WriteToDevice(memoryCode, address, page.data(), pageSize, transport);
}

}  // namespace zpx
