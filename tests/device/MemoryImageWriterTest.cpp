// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceTestSupport.h"
#include "device/MemoryImageWriter.h"
#include "device/WriteBounds.h"

namespace zpx {
namespace {

using testing::DeviceLink;
using testing::RecordingPacer;
using testing::RecordingProgress;

constexpr std::uint8_t kRead = 0xD8;
constexpr std::uint8_t kWrite = 0xDA;

// An image whose every byte tells its position apart from its neighbours and from 0xFF.
ByteBuffer patternImage(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) % 251);
  return makeBuffer(std::move(bytes));
}

Bytes slice(const ByteBuffer& image, std::size_t from, std::size_t length) {
  return Bytes(image->begin() + static_cast<std::ptrdiff_t>(from),
               image->begin() + static_cast<std::ptrdiff_t>(from + length));
}

struct WriterFixture : ::testing::Test {
  DeviceLink link;
  RecordingPacer pacer;
  RecordingProgress progress;
  MemoryImageWriter writer{link.transport, progress, pacer};

  std::vector<std::string> progressFor(const std::vector<int>& percentages) {
    std::vector<std::string> calls;
    for (int p : percentages) {
      calls.push_back("bar " + std::to_string(p));
      calls.push_back("label " + std::to_string(p) + " %");
    }
    return calls;
  }
};

TEST_F(WriterFixture, ShortImageIsPaddedToOnePage) {
  const ByteBuffer image = patternImage(10);
  ASSERT_TRUE(writer.downloadToDevice(image, 0x08010000, 256, 0, 0, 10));

  Bytes expected = *image;
  expected.resize(256, 0xFF);
  const auto transfers = link.memoryTransfers();
  ASSERT_EQ(transfers.size(), 2u);
  EXPECT_EQ(transfers[0].operation, kWrite);
  EXPECT_EQ(transfers[0].memoryCode, 0);
  EXPECT_EQ(transfers[0].address(), 0x08010000u);
  EXPECT_EQ(transfers[0].data, expected);
  EXPECT_EQ(transfers[1].operation, kRead);
  EXPECT_EQ(transfers[1].address(), 0x08010000u);
  EXPECT_EQ(link.device->peek(0, 0x08010000, 256), expected);
  EXPECT_EQ(progress.calls, progressFor({100}));
  EXPECT_EQ(pacer.pauses, (std::vector<double>{0.07, 0.07}));
}

TEST_F(WriterFixture, CutRangeWrittenFromTheStartAddress) {
  const ByteBuffer image = patternImage(0x13000);
  ASSERT_TRUE(writer.downloadToDevice(image, 0x08004000, 1024, 0, 0x3000, 0x12000));

  const auto transfers = link.memoryTransfers();
  ASSERT_EQ(transfers.size(), 120u);  // 60 pages, each written and read back
  for (std::size_t page = 0; page < 60; ++page) {
    const auto& write = transfers[2 * page];
    const auto& read = transfers[2 * page + 1];
    ASSERT_EQ(write.operation, kWrite);
    ASSERT_EQ(read.operation, kRead);
    EXPECT_EQ(write.address(), 0x08004000u + page * 1024);
    EXPECT_EQ(read.address(), write.address());
  }
  EXPECT_EQ(transfers[0].data, slice(image, 0x3000, 1024));
  EXPECT_EQ(link.device->peek(0, 0x08004000, 0xF000), slice(image, 0x3000, 0xF000));
  ASSERT_EQ(progress.calls.size(), 120u);
  EXPECT_EQ(progress.calls.front(), "bar 1");  // 1024 * 100 / 61440
  EXPECT_EQ(progress.calls[2 * 29], "bar 50");
  EXPECT_EQ(progress.calls.back(), "label 100 %");
  EXPECT_EQ(pacer.pauses, std::vector<double>(120, 0.07));
}

TEST_F(WriterFixture, MemoryCode3IgnoresTheCutStartForTheSource) {
  const ByteBuffer image = patternImage(600);
  // Total 516 - 4 = 512: two pages, taken from image byte 0 on.
  ASSERT_TRUE(writer.downloadToDevice(image, 0x00010000, 256, 3, 4, 516));

  const auto transfers = link.memoryTransfers();
  // Every memory-code-3 page goes out twice (lead-in block, then its own block) and is read once.
  ASSERT_EQ(transfers.size(), 6u);
  EXPECT_TRUE(transfers[0].leadIn);
  EXPECT_EQ(transfers[0].block, (0x00010000u + 0x80000000u) / 256);
  EXPECT_EQ(transfers[1].address(), 0x00010000u);
  EXPECT_EQ(transfers[1].data, slice(image, 0, 256));
  EXPECT_EQ(transfers[2].operation, kRead);
  EXPECT_EQ(transfers[4].data, slice(image, 256, 256));
  EXPECT_EQ(link.device->peek(3, 0x00010000, 512), slice(image, 0, 512));
  EXPECT_EQ(progress.calls, progressFor({50, 100}));
}

TEST_F(WriterFixture, MemoryCode2StartsWithTheSpecialBlock) {
  const ByteBuffer image = patternImage(300);
  ASSERT_TRUE(writer.downloadToDevice(image, 0x00004000, 256, 2, 0, 300));

  const auto transfers = link.memoryTransfers();
  ASSERT_EQ(transfers.size(), 5u);
  EXPECT_EQ(transfers[0].operation, kWrite);
  EXPECT_EQ(transfers[0].memoryCode, 2);
  EXPECT_EQ(transfers[0].block, 0x8BD0u);
  EXPECT_EQ(transfers[0].data, Bytes(256, 0xFF));  // the page buffer before any page: fill
  EXPECT_EQ(transfers[1].address(), 0x00004000u);
  EXPECT_EQ(transfers[1].data, slice(image, 0, 256));
  Bytes tail = slice(image, 256, 44);
  tail.resize(256, 0xFF);
  EXPECT_EQ(transfers[3].data, tail);
  EXPECT_EQ(pacer.pauses, (std::vector<double>{0.06, 0.07, 0.07, 0.07, 0.07}));
}

TEST_F(WriterFixture, MemoryCode1PausesLonger) {
  ASSERT_TRUE(writer.downloadToDevice(patternImage(512), 0x08008000, 256, 1, 0, 512));
  EXPECT_EQ(pacer.pauses, std::vector<double>(4, 0.15));
  EXPECT_EQ(link.device->peek(1, 0x08008000, 512), *patternImage(512));
}

TEST_F(WriterFixture, NoImageWritesFill) {
  ASSERT_TRUE(writer.downloadToDevice(nullptr, 0x1000, 256, 0, 0, 256));
  EXPECT_EQ(link.device->peek(0, 0x1000, 256), Bytes(256, 0xFF));
  ASSERT_EQ(link.memoryTransfers().size(), 2u);
  EXPECT_EQ(link.memoryTransfers()[0].data, Bytes(256, 0xFF));
}

TEST_F(WriterFixture, EmptyCutWritesNothingAndSucceeds) {
  for (std::uint32_t code : {0u, 1u, 3u}) {
    EXPECT_TRUE(writer.downloadToDevice(patternImage(100), 0x1000, 256, code, 40, 40));
    EXPECT_TRUE(writer.downloadToDevice_Dongle(patternImage(100), 0x1000, 256, code == 3 ? 0 : code, 40, 40));
  }
  EXPECT_TRUE(link.device->transactions().empty());
  EXPECT_TRUE(pacer.pauses.empty());
  EXPECT_TRUE(progress.calls.empty());
}

TEST_F(WriterFixture, DifferenceInTheLastByteOfThirdPageStopsThere) {
  // The third read-back comes back with its last byte changed.
  link.device->addFault({sim::Fault::Kind::ChangeReadBack, 2, 0});
  EXPECT_FALSE(writer.downloadToDevice(patternImage(1280), 0x2000, 256, 0, 0, 1280));

  const auto transfers = link.memoryTransfers();
  ASSERT_EQ(transfers.size(), 6u);  // three pages written and read back, no fourth
  EXPECT_EQ(transfers[5].operation, kRead);
  EXPECT_EQ(transfers[5].data.back(), static_cast<std::uint8_t>((*patternImage(1280))[767] ^ 0x5A));
  EXPECT_EQ(progress.calls, progressFor({20, 40}));
  EXPECT_EQ(pacer.pauses, std::vector<double>(6, 0.07));
  // The third page is in the device anyway; the fourth never went out.
  EXPECT_EQ(link.device->peek(0, 0x2200, 256), slice(patternImage(1280), 512, 256));
  EXPECT_EQ(link.device->peek(0, 0x2300, 256), Bytes(256, 0xFF));
}

TEST_F(WriterFixture, FailedReadBackOfARepeatedPageIsADifference) {
  // Two identical pages of fill: the second read-back fails at its data phase, which
  // must not pass as the first page's bytes left in the buffer.
  // Pipe operations per page: write command, data, status; read command, data, status.
  link.failPipeOperation(6 + 4);
  EXPECT_FALSE(writer.downloadToDevice(nullptr, 0x3000, 256, 0, 0, 512));
  EXPECT_EQ(progress.calls, progressFor({50}));
}

TEST_F(WriterFixture, DongleLeadInBeforeAMemoryCode3Image) {
  const ByteBuffer image = patternImage(8192);
  ASSERT_TRUE(writer.downloadToDevice_Dongle(image, 0x00020000, 4096, 3, 0, 8192));

  const auto transfers = link.memoryTransfers();
  ASSERT_EQ(transfers.size(), 5u);
  // Lead-in: block 0xC0000 with only 64 bytes.
  EXPECT_EQ(transfers[0].operation, kWrite);
  EXPECT_EQ(transfers[0].memoryCode, 3);
  EXPECT_EQ(transfers[0].block, 0xC0000u);
  EXPECT_EQ(transfers[0].data.size(), 64u);
  // Pages: one write each, no lead-in of their own.
  EXPECT_EQ(transfers[1].operation, kWrite);
  EXPECT_FALSE(transfers[1].leadIn);
  EXPECT_EQ(transfers[1].address(), 0x00020000u);
  EXPECT_EQ(transfers[1].data, slice(image, 0, 4096));
  EXPECT_EQ(transfers[2].operation, kRead);
  EXPECT_EQ(transfers[3].address(), 0x00021000u);
  EXPECT_EQ(transfers[4].operation, kRead);
  EXPECT_EQ(link.device->peek(3, 0x00020000, 8192), *image);
  EXPECT_EQ(pacer.pauses, (std::vector<double>{0.07, 0.7, 0.07, 0.07, 0.07, 0.07}));
  EXPECT_EQ(progress.calls, progressFor({50, 100}));
}

TEST_F(WriterFixture, DongleWriterOtherMemoryCodes) {
  struct Case {
    std::uint32_t code;
    std::vector<double> pauses;
    std::size_t transfers;
  };
  const Case cases[] = {
      {0, {0.07, 0.07}, 2},
      {1, {0.15, 0.15}, 2},
      {2, {0.06, 0.07, 0.07}, 3},  // the start write, then the page; no lead-in
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    link.device->clearTransactions();
    pacer.pauses.clear();
    ASSERT_TRUE(writer.downloadToDevice_Dongle(patternImage(256), 0x4000, 256, c.code, 0, 256));
    EXPECT_EQ(pacer.pauses, c.pauses);
    const auto transfers = link.memoryTransfers();
    ASSERT_EQ(transfers.size(), c.transfers);
    for (const auto& t : transfers) EXPECT_NE(t.block, 0xC0000u);
    EXPECT_EQ(link.device->peek(static_cast<std::uint8_t>(c.code), 0x4000, 256), *patternImage(256));
  }
}

TEST_F(WriterFixture, UnusableArgumentsFailBeforeAnyTransfer) {
  struct Case {
    const char* label;
    std::uint32_t start, pageSize, cutStart, cutEnd;
  };
  const Case cases[] = {
      {"page size 0", 0x1000, 0, 0, 256},
      {"page size 4097", 0x1000, 4097, 0, 8194},
      {"cut end below cut start", 0x1000, 256, 0x100, 0xFF},
      // Device information with an end address of 0 or 0xFFFFFFFF: about 4 GiB of fill.
      {"cut end wrapped by an end address of 0", 0x08004000, 256, 0x4000, 0xF8000001},
      {"cut end of 0xFFFFFFFF", 0x08004000, 256, 0, 0xFFFFFFFF},
      {"padded range one page above 16 MiB", 0x1000, 4096, 0, (16u << 20) + 1},
      {"range past the end of the address space", 0xFFFFF000, 4096, 0, 0x2000},
      // The transport would round these down onto the page before.
      {"start not a multiple of the page size", 0x1001, 0x1000, 0, 0x1000},
      {"start a multiple of 256 but not of the page", 0x08002F00, 1024, 0, 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (std::uint32_t code : {0u, 2u, 3u}) {
      EXPECT_FALSE(writer.downloadToDevice(patternImage(512), c.start, c.pageSize, code, c.cutStart, c.cutEnd));
      EXPECT_FALSE(writer.downloadToDevice_Dongle(patternImage(512), c.start, c.pageSize, code, c.cutStart, c.cutEnd));
    }
  }
  EXPECT_TRUE(link.device->transactions().empty());
  EXPECT_TRUE(pacer.pauses.empty());
  EXPECT_TRUE(progress.calls.empty());
}

TEST_F(WriterFixture, RangesAtTheBoundsAreWritten) {
  // Exactly 16 MiB is allowed (checked without writing it); so is a range ending at the top of the address space.
  EXPECT_EQ(writeRangeRefusal(0x1000, 4096, 0, 16u << 20), std::nullopt);
  ASSERT_TRUE(writer.downloadToDevice(patternImage(512), 0xFFFFFF00, 256, 0, 0, 256));
  EXPECT_EQ(link.device->peek(0, 0xFFFFFF00, 256), *patternImage(256));
}

TEST_F(WriterFixture, LargestPageAndUnalignedTotal) {
  // 4096-byte pages, total 4097 rounded up to 8192; memory code 0 has no lead-in.
  const ByteBuffer image = patternImage(5000);
  ASSERT_TRUE(writer.downloadToDevice(image, 0x08100000, 4096, 0, 903, 5000));
  Bytes expected = slice(image, 903, 4097);
  expected.resize(8192, 0xFF);
  EXPECT_EQ(link.device->peek(0, 0x08100000, 8192), expected);
  EXPECT_EQ(progress.calls, progressFor({50, 100}));
}

}  // namespace
}  // namespace zpx
