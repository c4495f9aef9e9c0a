// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <numeric>

#include "TransportFixture.h"

namespace zpx {
namespace {

using Block = std::vector<std::uint8_t>;

// Each int is narrowed to a byte, so values above 255 would wrap.
Block bytesOf(std::initializer_list<int> values) {
  Block out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

Block zeros(std::size_t n) { return Block(n, 0); }

Block concat(std::initializer_list<Block> parts) {
  Block out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// iota on bytes wraps, so page(300) runs 1 to 255, then 0, then 1 to 44.
Block page(std::size_t n, std::uint8_t seed = 1) {
  Block out(n);
  std::iota(out.begin(), out.end(), seed);
  return out;
}

TEST(MassStorageController, ReadCommandBlockBytes) {
  testing::AttachedTransport t;
  Block buffer(256);
  ASSERT_TRUE(t.transport.ReadFromDevice(0, 0x08002E00, buffer.data(), 256, t.transport));
  const auto log = t.device->transactions();
  ASSERT_EQ(log.size(), 1u);
  // The 31-byte command block is the 24 listed bytes followed by seven zeros.
  EXPECT_EQ(log[0].command, concat({bytesOf({0x55, 0x53, 0x42, 0x43, 0x10, 0xC0, 0x09, 0x14, 0x00, 0x01, 0x00, 0x00,
                                             0x80, 0x00, 0x0C, 0xD8, 0x00, 0x00, 0x08, 0x00, 0x2E, 0x00, 0x00, 0x01}),
                                    zeros(7)}));
  // Memory that was never written reads as 0xFF.
  EXPECT_EQ(buffer, Block(256, 0xFF));  // never-written memory
}

TEST(MassStorageController, WriteCommandBlockBytesAndLength) {
  testing::AttachedTransport t;
  const Block data = page(300);
  // 300 bytes go out as a single transaction.
  ASSERT_TRUE(t.transport.WriteToDevice(0, 0, data.data(), 300, t.transport));
  const auto log = t.device->transactions();
  ASSERT_EQ(log.size(), 1u);
  // 300 goes into bytes 8-10 most significant first: 00 01 2C, and byte 11 stays 00.
  EXPECT_EQ(log[0].command, concat({bytesOf({0x55, 0x53, 0x42, 0x43, 0x40, 0x18, 0x07, 0x08, 0x00, 0x01, 0x2C, 0x00,
                                             0x00, 0x00, 0x0C, 0xDA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}),
                                    zeros(7)}));
  // The data phase carries the written bytes unchanged.
  EXPECT_EQ(log[0].data, data);
}

// One write and the transactions it must produce. The mode is used only when dongle is set.
struct BlockCase {
  const char* name;
  std::uint8_t memoryCode;
  std::uint32_t address;
  std::uint32_t length;
  bool dongle;
  std::uint32_t mode;
  // Expected transactions: block number and bytes in the data phase.
  std::vector<std::pair<std::uint32_t, std::size_t>> expected;
};

class BlockNumbers : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockNumbers, AreSentAsSpecified) {
  const BlockCase& c = GetParam();
  testing::AttachedTransport t;
  const Block data = page(c.length);
  // Dongle cases go through WriteToDevice_Dongle with their mode, all others through
  // WriteToDevice.
  const bool ok = c.dongle ? t.transport.WriteToDevice_Dongle(c.memoryCode, c.address, data.data(), c.length,
                                                              c.mode, t.transport)
                           : t.transport.WriteToDevice(c.memoryCode, c.address, data.data(), c.length, t.transport);
  ASSERT_TRUE(ok);
  const auto log = t.device->transactions();
  ASSERT_EQ(log.size(), c.expected.size());
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].block, c.expected[i].first) << "transaction " << i;
    EXPECT_EQ(log[i].data.size(), c.expected[i].second) << "transaction " << i;
    EXPECT_EQ(log[i].memoryCode, c.memoryCode);
    // Each transaction reports the requested length, even when its data phase is shorter.
    EXPECT_EQ(log[i].length, c.length);
    // Each data phase is a prefix of the page that was written.
    EXPECT_TRUE(std::equal(log[i].data.begin(), log[i].data.end(), data.begin()));
  }
}

// Expected blocks are address / length, so 0x08004000 / 1024 = 0x20010 and 0x8BD0 / 256 = 0x8B. A
// code 3 lead-in uses address + 0x80000000, so (0x80000000 + 0x8BD0) / 256 = 0x80008B. Lead-ins at
// 0 and 0xC0000000 carry 64 bytes; the others carry the full length. Codes 0 and 2 at 0x8BD0 send
// that address itself. Dongle mode 1 sends only the lead-in, and mode 0 a plain write.
INSTANTIATE_TEST_SUITE_P(
    Transport, BlockNumbers,
    ::testing::Values(
        BlockCase{"SpecialBlockCode2", 2, 0x8BD0, 256, false, 0, {{0x8BD0, 256}}},
        BlockCase{"SpecialBlockCode0", 0, 0x8BD0, 256, false, 0, {{0x8BD0, 256}}},
        // Code 3 divides 0x8BD0 like any address, after its lead-in.
        BlockCase{"SpecialAddressCode3", 3, 0x8BD0, 256, false, 0, {{0x80008B, 256}, {0x8B, 256}}},
        BlockCase{"LeadInAtZero", 3, 0, 4096, false, 0, {{0x80000, 64}, {0, 4096}}},
        BlockCase{"LeadInSecondPage", 3, 0x1000, 4096, false, 0, {{0x80001, 4096}, {1, 4096}}},
        BlockCase{"OrdinaryDivision", 1, 0x08004000, 1024, false, 0, {{0x20010, 1024}}},
        BlockCase{"DongleLeadIn", 3, 0xC0000000, 4096, true, 1, {{0xC0000, 64}}},
        BlockCase{"DongleOtherLeadInBlock", 3, 0xC0001000, 4096, true, 1, {{0xC0001, 4096}}},
        BlockCase{"DonglePlainWrite", 3, 0x2000, 4096, true, 0, {{2, 4096}}},
        BlockCase{"DongleSpecialBlock", 2, 0x8BD0, 256, true, 0, {{0x8BD0, 256}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MassStorageController, StatusReadFailureRules) {
  const Block data = page(4096);
  {
    // After an ordinary read the status counts, even though the buffer was filled.
    testing::AttachedTransport t;
    t.device->poke(0, 0, Block(256, 0x11));
    // Counting pipe operations from zero, the command block is 0, the data phase 1 and the status
    // read 2, so this fault hits the status.
    t.device->addFault({sim::Fault::Kind::FailTransfer, 2});
    Block buffer(256, 0);
    EXPECT_FALSE(t.transport.ReadFromDevice(0, 0, buffer.data(), 256, t.transport));
    // The data arrived before the status read failed.
    EXPECT_EQ(buffer, Block(256, 0x11));
    // kr holds the result of the failed pipe operation.
    EXPECT_EQ(t.transport.kr(), sim::kPipeFailed);
  }
  {
    // The status after a storage lead-in is ignored.
    testing::AttachedTransport t;
    t.device->addFault({sim::Fault::Kind::FailTransfer, 2});
    // Operation 2 here is the lead-in's status, which is ignored, so kr stays 0.
    EXPECT_TRUE(t.transport.WriteToDevice(3, 0, data.data(), 4096, t.transport));
    EXPECT_EQ(t.transport.kr(), 0);
  }
  {
    // The dongle lead-in succeeds once its command block and data went out.
    testing::AttachedTransport t;
    t.device->addFault({sim::Fault::Kind::FailTransfer, 2});
    EXPECT_TRUE(t.transport.WriteToDevice_Dongle(3, 0xC0000000, data.data(), 4096, 1, t.transport));
  }
  {
    // A failed data phase of the lead-in ends the write before the ordinary transaction.
    testing::AttachedTransport t;
    // Operation 1 is the lead-in's data phase.
    t.device->addFault({sim::Fault::Kind::FailTransfer, 1});
    EXPECT_FALSE(t.transport.WriteToDevice(3, 0, data.data(), 4096, t.transport));
    // Only the lead-in was logged; the ordinary transaction never started.
    EXPECT_EQ(t.device->transactions().size(), 1u);
  }
  {
    // The status of an ordinary write counts.
    testing::AttachedTransport t;
    t.device->addFault({sim::Fault::Kind::FailTransfer, 2});
    // For an ordinary write, operation 2 is its own status, and that status counts.
    EXPECT_FALSE(t.transport.WriteToDevice(1, 0, data.data(), 4096, t.transport));
  }
}

TEST(MassStorageController, RefusesUnusableLengthsWithoutTouchingThePipes) {
  testing::AttachedTransport t;
  Block big(8192, 0);
  // A zero length is refused for every kind of transfer.
  EXPECT_FALSE(t.transport.ReadFromDevice(0, 0x1000, big.data(), 0, t.transport));
  EXPECT_FALSE(t.transport.WriteToDevice(0, 0x1000, big.data(), 0, t.transport));
  // Lengths above 4096 are refused.
  EXPECT_FALSE(t.transport.WriteToDevice(3, 0x1000, big.data(), 4097, t.transport));
  EXPECT_FALSE(t.transport.WriteToDevice_Dongle(3, 0xC0000000, big.data(), 0, 1, t.transport));
  EXPECT_FALSE(t.transport.WriteToDevice_Dongle(0, 0, big.data(), 4097, 0, t.transport));
  // Each refusal happens before any pipe operation.
  EXPECT_EQ(t.device->pipeOperations(), 0u);
}

TEST(MassStorageController, WriteThenReadRoundTrip) {
  testing::AttachedTransport t;
  const Block data = page(1024, 7);
  ASSERT_TRUE(t.transport.WriteToDevice(1, 0x08004000, data.data(), 1024, t.transport));
  Block back(1024);
  ASSERT_TRUE(t.transport.ReadFromDevice(1, 0x08004000, back.data(), 1024, t.transport));
  EXPECT_EQ(back, data);
  // Memory codes are separate spaces, so the same address under code 0 is still erased.
  EXPECT_EQ(t.device->peek(0, 0x08004000, 4), Block(4, 0xFF));  // other memory untouched
}

TEST(MassStorageController, AttachmentAndCancel) {
  auto device = std::make_shared<sim::SimulatedDevice>();
  // The attacher starts with nothing plugged in.
  auto attacher = std::make_shared<sim::SimulatedAttacher>(device, /*pluggedIn=*/false);
  MassStorageController transport(attacher);
  EXPECT_FALSE(transport.Check_UsbConnection());
  EXPECT_EQ(transport.intf_final(), nullptr);
  Block buffer(256);
  EXPECT_FALSE(transport.ReadFromDevice(0, 0, buffer.data(), 256, transport));

  // Init waits until a device appears, so it runs on its own thread.
  std::thread waiter([&] { transport.MassStorageControllerInit(); });
  // Makes sure Init is already waiting before plugIn, so the test covers the wait rather than a
  // device that was already present.
  ASSERT_TRUE(attacher->awaitWaiter(10));
  attacher->plugIn();
  waiter.join();
  EXPECT_TRUE(transport.Check_UsbConnection());
  EXPECT_TRUE(transport.UsbConnectionStatus());
  EXPECT_NE(transport.intf_final(), nullptr);

  // A cancelled wait returns and leaves the transport detached.
  auto absent = std::make_shared<sim::SimulatedAttacher>(device, /*pluggedIn=*/false);
  MassStorageController never(absent);
  std::thread cancelled([&] { never.MassStorageControllerInit(); });
  ASSERT_TRUE(absent->awaitWaiter(10));
  // Cancelling from another thread releases the waiting Init.
  never.cancel();
  cancelled.join();
  EXPECT_FALSE(never.Check_UsbConnection());
}

}  // namespace
}  // namespace zpx
