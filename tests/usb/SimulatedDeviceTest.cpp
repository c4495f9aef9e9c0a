// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <future>

#include "TransportFixture.h"

namespace zpx {
namespace {

TEST(SimulatedDevice, AnswersTheFixedBlocks) {
  for (bool star : {false, true}) {
    testing::AttachedTransport t;
    t.device->setInquiry(star);
    auto pipes = t.transport.intf_final();
    std::uint8_t status[4096];
    std::uint32_t n = 4095;
    ASSERT_EQ(pipes->WritePipe(MassStorageController::kTestUnitReadyBlock.data(), 31), 0);
    ASSERT_EQ(pipes->ReadPipe(status, n), 0);
    EXPECT_EQ(n, 13u);
    EXPECT_EQ(std::memcmp(status, "USBS", 4), 0);

    std::uint8_t answer[1024] = {};
    n = 1023;
    ASSERT_EQ(pipes->WritePipe(MassStorageController::kInquiryBlock.data(), 31), 0);
    ASSERT_EQ(pipes->ReadPipe(answer, n), 0);
    const std::string text(reinterpret_cast<const char*>(answer) + 8, n - 8);
    EXPECT_EQ(text, std::string(star ? "*" : "") + "VORTELLIAN QMSXPT DEVICE");
    n = 4095;
    EXPECT_EQ(pipes->ReadPipe(status, n), 0);
    // Nothing pending: the IN pipe times out instead of inventing data.
    n = 4095;
    EXPECT_NE(pipes->ReadPipe(status, n), 0);
  }
}

TEST(SimulatedDevice, LeadInsDoNotWriteMemory) {
  testing::AttachedTransport t;
  const Bytes data(4096, 0x42);
  ASSERT_TRUE(t.transport.WriteToDevice(3, 0, data.data(), 4096, t.transport));
  ASSERT_TRUE(t.transport.WriteToDevice_Dongle(3, 0xC0000000, data.data(), 4096, 1, t.transport));
  const auto log = t.device->transactions();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].leadIn);
  EXPECT_FALSE(log[1].leadIn);
  EXPECT_TRUE(log[2].leadIn);
  EXPECT_EQ(t.device->peek(3, 0, 4096), data);
  EXPECT_EQ(t.device->peek(3, 0x80000000, 16), Bytes(16, 0xFF));
  EXPECT_EQ(t.device->peek(3, 0xC0000000, 16), Bytes(16, 0xFF));
}

TEST(SimulatedDevice, FaultsOnDemand) {
  const Bytes data(256, 0x33);
  {
    testing::AttachedTransport t;
    t.device->addFault({sim::Fault::Kind::Detach, 4});
    EXPECT_TRUE(t.transport.WriteToDevice(0, 0, data.data(), 256, t.transport));
    Bytes back(256);
    EXPECT_FALSE(t.transport.ReadFromDevice(0, 0, back.data(), 256, t.transport));
    EXPECT_EQ(t.transport.kr(), sim::kNoDevice);
    EXPECT_TRUE(t.device->detached());
    EXPECT_FALSE(t.transport.WriteToDevice(0, 0, data.data(), 256, t.transport));
  }
  {
    testing::AttachedTransport t;
    t.device->addFault({sim::Fault::Kind::Stall, 0, 0.0});
    EXPECT_FALSE(t.transport.WriteToDevice(0, 0, data.data(), 256, t.transport));
    EXPECT_EQ(t.transport.kr(), sim::kTimedOut);
  }
  {
    // The second memory read comes back with one byte changed; the memory itself is intact.
    testing::AttachedTransport t;
    t.device->addFault({sim::Fault::Kind::ChangeReadBack, 1});
    ASSERT_TRUE(t.transport.WriteToDevice(0, 0, data.data(), 256, t.transport));
    Bytes back(256);
    ASSERT_TRUE(t.transport.ReadFromDevice(0, 0, back.data(), 256, t.transport));
    EXPECT_EQ(back, data);
    ASSERT_TRUE(t.transport.ReadFromDevice(0, 0, back.data(), 256, t.transport));
    EXPECT_NE(back, data);
    EXPECT_EQ(t.device->peek(0, 0, 256), data);
  }
}

// The bench: a detector is updated, unplugged, and the next one plugged in.
TEST(SimulatedAttacher, RemovalWaitEndsWhenTheHandedOutDeviceLeaves) {
  auto first = std::make_shared<sim::SimulatedDevice>();
  sim::SimulatedAttacher attacher(first);
  EXPECT_TRUE(attacher.waitForRemoval()) << "nothing handed out: nothing to wait for";

  ASSERT_EQ(attacher.waitForDevice(), first);
  auto removal = std::async(std::launch::async, [&] { return attacher.waitForRemoval(); });
  ASSERT_TRUE(attacher.awaitRemovalWaiter(2));
  attacher.unplug();
  EXPECT_TRUE(removal.get());
  EXPECT_FALSE(attacher.pluggedIn());
  // The unplugged device's pipes fail, as a real one's would.
  const auto& ready = MassStorageController::kTestUnitReadyBlock;
  EXPECT_EQ(first->WritePipe(ready.data(), ready.size()), sim::kNoDevice);
  EXPECT_TRUE(attacher.waitForRemoval()) << "already gone";

  // Plugged in again, the same device answers afresh.
  attacher.plugIn();
  ASSERT_EQ(attacher.waitForDevice(), first);
  EXPECT_EQ(first->WritePipe(ready.data(), ready.size()), 0);

  // Another detector in its place counts as the first one leaving.
  auto second = std::make_shared<sim::SimulatedDevice>();
  attacher.plugIn(second);
  EXPECT_TRUE(first->detached());
  EXPECT_TRUE(attacher.waitForRemoval());
  EXPECT_EQ(attacher.waitForDevice(), second);
}

TEST(SimulatedAttacher, RemovalWaitEndsOnRequestOrCancel) {
  auto device = std::make_shared<sim::SimulatedDevice>();
  sim::SimulatedAttacher attacher(device);
  ASSERT_NE(attacher.waitForDevice(), nullptr);

  // A request before the wait starts is taken by that wait, and by it only.
  attacher.endRemovalWait();
  EXPECT_FALSE(attacher.waitForRemoval());
  auto pending = std::async(std::launch::async, [&] { return attacher.waitForRemoval(); });
  ASSERT_TRUE(attacher.awaitRemovalWaiter(2));
  attacher.endRemovalWait();
  EXPECT_FALSE(pending.get());

  // A request nobody took is forgotten by the next device wait.
  attacher.endRemovalWait();
  ASSERT_NE(attacher.waitForDevice(), nullptr);
  pending = std::async(std::launch::async, [&] { return attacher.waitForRemoval(); });
  ASSERT_TRUE(attacher.awaitRemovalWaiter(3));
  attacher.cancel();
  EXPECT_FALSE(pending.get());
  EXPECT_FALSE(attacher.waitForRemoval()) << "cancelled for good";
  EXPECT_TRUE(attacher.pluggedIn());
}

}  // namespace
}  // namespace zpx
