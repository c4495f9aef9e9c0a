// SPDX-License-Identifier: GPL-3.0-or-later
// DeviceFamily: the fixed facts of the detector family, in one place.
//
// The update types, the models that take the dongle writer, the name block
// table identification tries, the special block 0x8BD0, the verify marker,
// the fixed block addresses of the Download and the image writer's pauses.
// Identification, version reading, the version check, the Download's steps
// and the demo catalog all read them from here. Constants only, no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zpx::family {

// How the server says a model is updated (the record keeps the number).
enum class UpdateType : std::uint32_t { Original = 0, Halcyone = 1, OnlyRd = 2, Dongle = 3, EightBitRd = 4 };

// The server's names of the update types, in the order of their numbers.
inline constexpr std::array<std::string_view, 5> kUpdateTypeNames = {"ORIGINAL", "HALCYONE", "ONLY RD", "DONGLE",
                                                                     "8BIT RD"};

constexpr std::uint32_t number(UpdateType type) { return static_cast<std::uint32_t>(type); }

// The type of a record's number; nothing for a number no type has.
constexpr std::optional<UpdateType> updateTypeOf(std::uint32_t value) {
  if (value > number(UpdateType::EightBitRd)) return std::nullopt;
  return static_cast<UpdateType>(value);
}

constexpr bool isType(std::uint32_t value, UpdateType type) { return value == number(type); }

// Models whose database goes through the dongle writer and whose version
// record is the dongle's "FW...,DB...," text.
inline constexpr std::array<std::string_view, 2> kDongleModels = {"ZPX-RA7", "NAV-KOR1"};
constexpr bool isDongleModel(std::string_view name) { return name == kDongleModels[0] || name == kDongleModels[1]; }

// One-word names that carry no edition letter.
inline constexpr std::array<std::string_view, 3> kModelsWithoutEdition = {"ZPX-RA7", "NAV-KOR1", "RA7-BT"};

// Where a detector keeps its name and its two verify blocks. Identification
// tries the entries in this order; the first name block with "$$" and "KMW" wins.
struct NameBlockEntry {
  std::uint32_t nameBlock;
  std::uint32_t gpsVerify;
  std::uint32_t rdVerify;
};
inline constexpr std::array<NameBlockEntry, 2> kNameBlockEntries{{
    {0x08002E00, 0x08002F00, 0x08001C00},
    {0x08003600, 0x08003700, 0x00008BD0},
}};
inline constexpr std::uint32_t kNameBlockLength = 256;

// The block of memory codes 0 to 2 that is addressed by its own number,
// whatever the length of the transfer: the writer's start write of code 2
// and the RD verify block of types 1 and 4 go there.
inline constexpr std::uint32_t kSpecialBlock = 0x8BD0;
constexpr bool isSpecialBlock(std::uint32_t memoryCode, std::uint32_t address) {
  return memoryCode <= 2 && address == kSpecialBlock;
}

// Opens every standard verify block and every version block inside an image
// (whose first 23 characters are compared); holds one ":".
inline constexpr std::string_view kVerifyMarker = "user@example.com:ORION&VEGAS&LYRAE.2012~";

// Fixed addresses of the Download.
inline constexpr std::uint32_t kDatabaseCountAddress = 0x0801FF00;     // type 0
inline constexpr std::uint32_t kDongleLeadInAddress = 0xC0000000;
// Type 2: the RD firmware in the GPS application's place, cut from the image here.
inline constexpr std::uint32_t kOnlyRdCutStart = 0x3000;
inline constexpr std::uint32_t kOnlyRdCutEnd = 0x12000;

// Sizes of the Download's blocks.
inline constexpr std::uint32_t kOriginalRdVerifyLength = 1024;
inline constexpr std::uint32_t kBlockLength = 256;
inline constexpr std::uint32_t kVerifyHeadLength = 40;

// Far beyond any detector of the family (16 MiB in 256-byte pages): a
// component of more pages means the device information is wrong.
inline constexpr std::uint64_t kMostPagesPerComponent = 65536;

// The image writer's and the Download's pauses, in seconds.
namespace pause {
inline constexpr double kStartWrite = 0.06;  // after the code-2 start write
inline constexpr double kMainMemory = 0.15;  // after each page write and each read-back, code 1
inline constexpr double kPage = 0.07;        // the same, every other code
inline constexpr double kLeadIn = 0.7;       // after the dongle lead-in, besides its kPage
inline constexpr double kAfterComponent = 1.0;
constexpr double perTransfer(std::uint32_t memoryCode) { return memoryCode == 1 ? kMainMemory : kPage; }
}  // namespace pause

}  // namespace zpx::family
