// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "device/VerifyBlockWrite.h"

namespace zpx {
namespace {

using testing::bytesOf;
using testing::DeviceLink;

constexpr std::uint8_t kRead = 0xD8;
constexpr std::uint8_t kWrite = 0xDA;
// The name block lies one 256-byte block below kVerifyAddress, so any page of 512 bytes or more
// that holds the verify block also holds it: 0x08002F00 / 512 * 512 = 0x08002E00.
constexpr std::uint32_t kNameBlock = 0x08002E00;
constexpr std::uint32_t kVerifyAddress = 0x08002F00;

// Pads the text with 0xFF to the 256 bytes that writeBlockInPage lays into the page.
Bytes block256(const std::string& text) {
  Bytes block = bytesOf(text);
  block.resize(256, 0xFF);
  return block;
}

TEST(VerifyBlockWrite, LaidIntoThePageThatHoldsIt) {
  const std::string name = "$$KMW,2600RD   V1.4 0617 K40 RU --";
  const Bytes block = block256("user@example.com:ORION&VEGAS&LYRAE.2012~$:2600RD2401290043");
  struct Case {
    const char* label;
    std::uint32_t address, page;
    bool readFirst;                // the page holds more than the block
    // Bytes from the block's start to the page's end, capped at 256: at 0x08002F80 with 256-byte
    // pages the page starts at 0x08002F00, so 256 - 0x80 = 128 bytes fit.
    std::uint32_t blockBytes;      // how much of the block fits the page
  };
  const Case cases[] = {
      {"page of the block's own size", kVerifyAddress, 256, false, 256},
      {"page smaller than the block: its first bytes", kVerifyAddress, 128, false, 128},
      {"page holding the name block", kVerifyAddress, 512, true, 256},
      {"1024-byte page", kVerifyAddress, 1024, true, 256},
      {"largest page", kVerifyAddress, 4096, true, 256},
      {"block in the middle of the page", 0x08002A00, 4096, true, 256},
      {"block crossing the page's end is cut there", 0x08002F80, 256, true, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DeviceLink link;
    link.device->pokeText(0, kNameBlock, name);
    link.device->pokeText(0, 0x08002000, "neighbour");
    // Rounding the address down to its page gives the page the writer rewrites, e.g. 0x08002A00
    // with 4096 gives 0x08002000, which also holds the "neighbour" text.
    const Bytes pageBefore = link.device->peek(0, c.address / c.page * c.page, c.page);

    ASSERT_TRUE(writeBlockInPage(link.transport, 0, c.address, block, c.page));

    const auto transfers = link.memoryTransfers();
    // A page is read first only when the block leaves some of its bytes uncovered, so those can be
    // written back unchanged; a page no larger than the block and starting at it needs no read.
    ASSERT_EQ(transfers.size(), c.readFirst ? 2u : 1u);
    EXPECT_EQ(transfers.front().operation, c.readFirst ? kRead : kWrite);
    EXPECT_EQ(transfers.back().operation, kWrite);
    // The write always sends a whole page, never just the block.
    EXPECT_EQ(transfers.back().length, c.page);
    // The block where it belongs, every other byte of the page as it was.
    const std::uint32_t pageStart = c.address / c.page * c.page;
    Bytes expected = pageBefore;
    std::copy_n(block.begin(), c.blockBytes, expected.begin() + (c.address - pageStart));
    EXPECT_EQ(link.device->peek(0, pageStart, c.page), expected);
    EXPECT_EQ(link.device->peek(0, kNameBlock, static_cast<std::uint32_t>(name.size())), bytesOf(name));
  }
}

TEST(VerifyBlockWrite, NothingWrittenForUnusablePagesOrAFailedRead) {
  const Bytes block = block256("text");
  // Zero and sizes above 4096 are refused before anything reaches the device.
  for (std::uint32_t page : {0u, 4097u, 8192u}) {
    SCOPED_TRACE(page);
    DeviceLink link;
    EXPECT_FALSE(writeBlockInPage(link.transport, 0, kVerifyAddress, block, page));
    EXPECT_TRUE(link.device->transactions().empty());
  }
  // A failed read of the page, at each of its pipe operations: no write at all.
  for (std::size_t failing : {0u, 1u, 2u}) {
    SCOPED_TRACE(failing);
    DeviceLink link;
    // Failures 0, 1 and 2 hit the page read's command, data and status phases; a 1024-byte page
    // needs that read, so none of the three may be followed by a write.
    link.failPipeOperation(failing);
    EXPECT_FALSE(writeBlockInPage(link.transport, 0, kVerifyAddress, block, 1024));
    for (const auto& t : link.memoryTransfers()) EXPECT_NE(t.operation, kWrite);
  }
}

TEST(VerifyBlockWrite, GpsVerifyBlockNeverOverTheTypeTwoRdVerifyBlock) {
  struct Case {
    std::uint32_t type, gps, rd;
    bool allowed;
  };
  // Only type 2 with both addresses equal is refused; every other type, and type 2 with different
  // addresses, is allowed.
  const Case cases[] = {
      {2, 0x08002F00, 0x08002F00, false},  // the addresses meet: the RD version would be erased
      {2, 0x08003700, 0x08002F00, true},
      {0, 0x08002F00, 0x08002F00, true},
      {3, 0x08002F00, 0x08002F00, true},
      {4, 0x08002F00, 0x08002F00, true},
      {2, 0x08002F00, 0x08001C00, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gpsVerifyWriteAllowed(c.type, c.gps, c.rd), c.allowed) << c.type << " " << c.gps << " " << c.rd;
  }
}

}  // namespace
}  // namespace zpx
