// SPDX-License-Identifier: GPL-3.0-or-later
// VerifyBlockWrite: putting a verify block into the device without harming
// what lies around it.
//
// The transport places a block write by its number (address / length), so a
// block sent with a length other than its own lands on the start of the
// surrounding page, and the rest of that page (the name block, for one) is
// overwritten. These helpers decide and perform the fixed block writes of
// the Download safely.
#pragma once

#include <cstdint>

#include "model/Values.h"
#include "usb/MassStorageController.h"

namespace zpx {

// Whether the Download may write the GPS verify block after the database.
// For update type 2 the RD verify block was just written and the version
// reading looks for it at the GPS verify address; that type has no GPS verify
// text, so where the two addresses meet the write would only erase the RD
// version. Memory codes 0 and 1 reach the same memory: addresses alone decide.
bool gpsVerifyWriteAllowed(std::uint32_t updateType, std::uint32_t gpsVerifyAddress,
                           std::uint32_t rdVerifyAddress);

// Writes `block` at `address` as part of the device page of `pageSize` bytes
// that holds it: a page that lies wholly inside the block is written from the
// block directly; otherwise the page is read first, the block laid over it at the address's
// offset (cut at the page's end), and the page written back, so every byte
// outside the block keeps the device's content. Returns false, having written
// nothing, for a page size of 0 or above one transfer, or when the read of
// the page fails; otherwise the result of the write.
bool writeBlockInPage(MassStorageController& transport, std::uint8_t memoryCode, std::uint32_t address,
                      const Bytes& block, std::uint32_t pageSize);

}  // namespace zpx
