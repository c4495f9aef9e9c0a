// SPDX-License-Identifier: GPL-3.0-or-later
// The real libusb path against detectors emulated by umockdev and answered
// by the simulated device.
#include <gtest/gtest.h>
#include <libusb.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <thread>

#include "EmulatedBus.h"
#include "usb/LibusbLink.h"
#include "usb/MassStorageController.h"

namespace zpx::testing {
namespace {

using namespace std::chrono_literals;
using sim::SimulatedDevice;

// Generous bound for things that happen within milliseconds; only a hang reaches it.
constexpr auto kHang = 20s;

// Checks the condition before each 2 ms sleep, so a condition already true returns at once. It
// returns false only after kHang has passed.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kHang;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// A wait running on its own thread, as the Connect worker runs it.
class BackgroundWait {
 public:
  // The async lambda holds its own shared_ptr copy, so the attacher outlives the wait whatever
  // happens to attacher_.
  explicit BackgroundWait(std::shared_ptr<LibusbAttacher> attacher)
      : attacher_(std::move(attacher)), result_(std::async(std::launch::async, [a = attacher_] {
          return a->waitForDevice();
        })) {}
  ~BackgroundWait() {
    // Cancelling first ends a wait still in progress; without it the destructor would block until
    // a device arrived. valid() is false once result() has consumed the future.
    attacher_->cancel();
    if (result_.valid()) result_.wait();
  }
  bool listening() const { return eventually([&] { return attacher_->listening(); }); }
  bool finished() { return result_.wait_for(0s) == std::future_status::ready; }
  // The wait's result; a hang fails the test instead of blocking it.
  std::shared_ptr<LibusbPipes> result() {
    // On a hang the failure is recorded and the wait cancelled; get() then blocks only until the
    // cancelled wait returns.
    if (result_.wait_for(kHang) != std::future_status::ready) {
      ADD_FAILURE() << "the wait did not end";
      attacher_->cancel();
    }
    // The cast gives null both for a null result and for pipes of another BulkPipes type.
    return std::dynamic_pointer_cast<LibusbPipes>(result_.get());
  }

 private:
  std::shared_ptr<LibusbAttacher> attacher_;
  std::future<std::shared_ptr<BulkPipes>> result_;
};

// The bool parameter runs every TEST_P twice, once with hotplug (true) and once with polling
// (false). The 20 ms poll interval keeps the polling runs short.
class LibusbLinkTest : public ::testing::TestWithParam<bool> {
 protected:
  LibusbAttacherOptions options() const {
    LibusbAttacherOptions options;
    options.useHotplug = GetParam();
    options.pollInterval = 20ms;
    return options;
  }

  EmulatedBus bus;  // first in, last out: every libusb object goes before it
  std::shared_ptr<SimulatedDevice> device = std::make_shared<SimulatedDevice>();
};

// Names the instances Hotplug and Polling instead of 0 and 1.
std::string modeName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Hotplug" : "Polling"; }

INSTANTIATE_TEST_SUITE_P(Modes, LibusbLinkTest, ::testing::Bool(), modeName);

// Release matching is exact. Releases 0x0100 and 0x0201 are never claimed, and an empty status
// means no problem was reported.
TEST_P(LibusbLinkTest, OpensOnlyTheRightReleaseAmongDevicesPresent) {
  auto other = std::make_shared<SimulatedDevice>();
  bus.plugIn(2, 0x0100, other);
  bus.plugIn(3, 0x0200, device);
  bus.plugIn(4, 0x0201, other);

  auto attacher = std::make_shared<LibusbAttacher>(options());
  auto pipes = std::dynamic_pointer_cast<LibusbPipes>(attacher->waitForDevice());
  ASSERT_NE(pipes, nullptr);
  EXPECT_EQ(pipes->deviceAddress(), 3);
  EXPECT_EQ(pipes->inEndpoint(), 0x81);
  EXPECT_EQ(pipes->outEndpoint(), 0x02);
  EXPECT_EQ(bus.claims(2), 0);
  EXPECT_EQ(bus.claims(3), 1);
  EXPECT_EQ(bus.claims(4), 0);
  EXPECT_EQ(attacher->status(), "");
}

// Both devices match and are opened. Only the unconfigured one gets configuration 1, set exactly
// once.
TEST_P(LibusbLinkTest, SetsTheFirstConfigurationOnlyWhenAnotherIsActive) {
  bus.plugIn(2, 0x0200, device, EndpointOrder::InFirst, /*configured=*/false);
  bus.plugIn(3, 0x0200, std::make_shared<SimulatedDevice>());
  auto attacher = std::make_shared<LibusbAttacher>(options());
  ASSERT_NE(attacher->waitForDevice(), nullptr);
  EXPECT_EQ(bus.configurationsSet(2), std::vector<int>{1});
  EXPECT_EQ(bus.configurationsSet(3), std::vector<int>{});
}

// The wait starts before any device exists. A wrong release arriving first does not end it.
TEST_P(LibusbLinkTest, WrongReleaseKeepsTheWaitGoingUntilTheRightOneArrives) {
  auto attacher = std::make_shared<LibusbAttacher>(options());
  BackgroundWait wait(attacher);
  ASSERT_TRUE(wait.listening());

  bus.plugIn(2, 0x0100, std::make_shared<SimulatedDevice>());
  bus.plugIn(3, 0x0200, device);

  auto pipes = wait.result();
  ASSERT_NE(pipes, nullptr);
  EXPECT_EQ(pipes->deviceAddress(), 3);
  EXPECT_EQ(bus.claims(2), 0);
}

TEST_P(LibusbLinkTest, EndsWhenCancelledFromAnotherThread) {
  auto attacher = std::make_shared<LibusbAttacher>(options());
  BackgroundWait wait(attacher);
  ASSERT_TRUE(wait.listening());
  EXPECT_FALSE(wait.finished());

  // The cancel persists: the later wait returns null at once, even with a matching device present.
  attacher->cancel();
  EXPECT_EQ(wait.result(), nullptr);
  // A later wait returns at once, even with a device present.
  bus.plugIn(2, 0x0200, device);
  EXPECT_EQ(attacher->waitForDevice(), nullptr);
}

// Both devices are claimed and one is released. The test does not fix which one is kept, so it
// reads the address back from the pipes and checks that a command reaches only that device's
// simulation.
TEST_P(LibusbLinkTest, OfTwoMatchingDevicesTheLastOpenedIsKept) {
  auto first = std::make_shared<SimulatedDevice>();
  auto second = std::make_shared<SimulatedDevice>();
  bus.plugIn(2, 0x0200, first);
  bus.plugIn(3, 0x0200, second);

  auto attacher = std::make_shared<LibusbAttacher>(options());
  auto pipes = std::dynamic_pointer_cast<LibusbPipes>(attacher->waitForDevice());
  ASSERT_NE(pipes, nullptr);
  EXPECT_EQ(bus.claims(2), 1);
  EXPECT_EQ(bus.claims(3), 1);
  // The one replaced was let go; the kept one is the one that answers.
  const int kept = pipes->deviceAddress();
  const int replaced = kept == 2 ? 3 : 2;
  EXPECT_EQ(bus.releases(replaced), 1);
  EXPECT_EQ(bus.releases(kept), 0);

  const auto& block = MassStorageController::kTestUnitReadyBlock;
  ASSERT_EQ(pipes->WritePipe(block.data(), block.size()), 0);
  EXPECT_EQ((kept == 2 ? first : second)->transactions().size(), 1u);
  EXPECT_EQ((kept == 2 ? second : first)->transactions().size(), 0u);
}

// File permissions do not stop root: run as root (as CI does), this test
// runs itself again in a process of the unprivileged "nobody" user, which
// makes an emulated bus of its own. The binary is executed through a
// descriptor opened while still root, so the build folder's permissions do
// not matter.
bool rerunAsNobody() {
  // Runs only when root. It forks a child that drops to nobody and executes this same binary,
  // filtered to the current test.
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) {
    ADD_FAILURE() << "no user 'nobody' to run as";
    return false;
  }
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // For a parameterised test, the suite and test names carry the instance prefix and suffix, so
  // only this one mode runs again.
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  // Opened while still root; O_CLOEXEC keeps the descriptor from leaking into the executed
  // program.
  const int self = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (self < 0) {
    ADD_FAILURE() << "cannot open /proc/self/exe";
    return false;
  }
  // Flushed first, so output buffered before the fork is not written twice.
  std::cout.flush();
  const pid_t child = fork();
  if (child == 0) {
    char* const argv[] = {const_cast<char*>("usb_libusb_tests"), const_cast<char*>(filter.c_str()), nullptr};
    // Groups are dropped before the uid because setgroups and setgid need privileges that setuid
    // removes. chdir("/") gives the child a working directory it can enter.
    if (chdir("/") == 0 && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0) {
      fexecve(self, argv, environ);
    }
    // Reached only if a step fails; the parent sees exit code 127 as a failure.
    _exit(127);
  }
  close(self);
  int status = 0;
  // A failed fork (child < 0) also ends here.
  if (child < 0 || waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "cannot run the test as nobody";
    return false;
  }
  EXPECT_TRUE(WIFEXITED(status)) << "the run as nobody ended by signal " << WTERMSIG(status);
  // Success needs a normal exit with status 0. A death by signal fails both here and in the
  // expectation above.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// As root, the work happens in the rerun as nobody. Mode 0 then truly blocks opening the device.
TEST_P(LibusbLinkTest, UnreadableDeviceIsReportedAndTheWaitGoesOn) {
  if (geteuid() == 0) {
    EXPECT_TRUE(rerunAsNobody()) << "the run as nobody failed (its output is above)";
    return;
  }
  // umockdev's preload keeps a slot for every failed open of a device file
  // (at most 50 per process), so this test keeps failed opens few.
  bus.plugIn(2, 0x0200, device);
  ASSERT_EQ(chmod(bus.deviceFile(2).c_str(), 0), 0);

  auto attacher = std::make_shared<LibusbAttacher>(options());
  BackgroundWait wait(attacher);
  // The permission problem is reported while the wait keeps running.
  ASSERT_TRUE(eventually([&] { return attacher->status() == kNoPermissionStatus; }));
  EXPECT_EQ(attacher->problem(), (AttachProblem{AttachProblem::Kind::NoPermission, {}}));
  EXPECT_FALSE(wait.finished());

  // The user installs the rule and plugs the device in again.
  bus.unplug(2);
  // The new device file has default permissions, so this one opens and ends the wait.
  bus.plugIn(3, 0x0200, device);
  auto pipes = wait.result();
  ASSERT_NE(pipes, nullptr);
  EXPECT_EQ(pipes->deviceAddress(), 3);
  EXPECT_EQ(attacher->status(), "");
  EXPECT_EQ(attacher->problem(), AttachProblem{});
}

// Two detectors at once: none is opened until the user chooses or unplugs one.
TEST_P(LibusbLinkTest, SeveralDetectorsAreNamedAndNoneTakenUntilOneIsLeft) {
  auto second = std::make_shared<SimulatedDevice>();
  bus.plugIn(2, 0x0200, device);
  bus.plugIn(10, 0x0200, second);
  bus.plugIn(4, 0x0100, std::make_shared<SimulatedDevice>());  // another release does not count

  LibusbAttacherOptions refusing = options();
  refusing.refuseSeveral = true;
  auto attacher = std::make_shared<LibusbAttacher>(refusing);
  BackgroundWait wait(attacher);
  // With refuseSeveral, two matching devices are named but neither is claimed. The expected order
  // 1-2 before 1-10 is not string order.
  ASSERT_TRUE(eventually([&] { return !attacher->severalAttached().empty(); }));
  EXPECT_EQ(attacher->severalAttached(), (std::vector<std::string>{"1-2", "1-10"}));
  EXPECT_EQ(attacher->problem(), (AttachProblem{AttachProblem::Kind::Several, "1-2, 1-10"}));
  EXPECT_EQ(attacher->status(), "several detectors attached: 1-2, 1-10");
  ASSERT_TRUE(wait.listening());
  EXPECT_FALSE(wait.finished());
  EXPECT_EQ(bus.claims(2) + bus.claims(10), 0);

  // Leaving one matching device lets the same wait take it and clear the problem.
  bus.unplug(2);
  auto pipes = wait.result();
  ASSERT_NE(pipes, nullptr);
  EXPECT_EQ(pipes->deviceAddress(), 10);
  EXPECT_TRUE(attacher->severalAttached().empty());
  EXPECT_EQ(attacher->status(), "");
  EXPECT_EQ(attacher->problem(), AttachProblem{});
}

TEST_P(LibusbLinkTest, ChosenPortPathIsTheOnlyOneTaken) {
  auto second = std::make_shared<SimulatedDevice>();
  bus.plugIn(2, 0x0200, device);
  bus.plugIn(3, 0x0200, second);
  // Chooses 1-3 before 1-2, so the result does not simply follow address order. Each attacher goes
  // at the end of its iteration, before the next one opens the other port.
  for (const auto& [path, address] : {std::pair{"1-3", 3}, std::pair{"1-2", 2}}) {
    LibusbAttacherOptions choosing = options();
    choosing.portPath = path;
    choosing.refuseSeveral = true;  // a chosen port needs no refusal
    auto attacher = std::make_shared<LibusbAttacher>(choosing);
    auto pipes = std::dynamic_pointer_cast<LibusbPipes>(attacher->waitForDevice());
    ASSERT_NE(pipes, nullptr) << path;
    EXPECT_EQ(pipes->deviceAddress(), address);
    EXPECT_EQ(bus.claims(address), 1) << path;
  }

  // A port with nothing (of ours) on it: the wait goes on.
  LibusbAttacherOptions elsewhere = options();
  // A port path behind a hub where nothing is plugged in. The wait continues and is cancelled when
  // wait is destroyed.
  elsewhere.portPath = "1-4.2";
  auto attacher = std::make_shared<LibusbAttacher>(elsewhere);
  BackgroundWait wait(attacher);
  ASSERT_TRUE(wait.listening());
  EXPECT_FALSE(wait.finished());
}

// Expects the list in port order 1-2, 1-3, 1-12, which is not the order of plugging. Only release
// 0x0200 counts as updatable, and the chmod is skipped under root because root opens the file
// anyway.
TEST(ListAttachedDevicesTest, EveryDeviceWithOurIdWithReleaseAndAccess) {
  EmulatedBus bus;
  EXPECT_TRUE(listAttachedDevices().empty());
  bus.plugIn(3, 0x0200, std::make_shared<SimulatedDevice>());
  bus.plugIn(2, 0x0100, std::make_shared<SimulatedDevice>());
  bus.plugIn(12, 0x0200, std::make_shared<SimulatedDevice>());
  const bool root = geteuid() == 0;
  if (!root) {
    ASSERT_EQ(chmod(bus.deviceFile(12).c_str(), 0), 0);
  }

  const std::vector<AttachedDevice> devices = listAttachedDevices();
  ASSERT_EQ(devices.size(), 3u);
  const struct {
    const char* path;
    std::uint16_t release;
    bool updatable;
    bool mayOpen;
  } expected[] = {{"1-2", 0x0100, false, true}, {"1-3", 0x0200, true, true}, {"1-12", 0x0200, true, root}};
  for (std::size_t i = 0; i < devices.size(); ++i) {
    EXPECT_EQ(devices[i].portPath, expected[i].path);
    EXPECT_EQ(devices[i].release, expected[i].release) << expected[i].path;
    EXPECT_EQ(devices[i].updatable(), expected[i].updatable) << expected[i].path;
    EXPECT_EQ(devices[i].mayOpen, expected[i].mayOpen) << expected[i].path;
    // A device that may not be opened carries the libusb error name as its problem.
    EXPECT_EQ(devices[i].openProblem, expected[i].mayOpen ? "" : "LIBUSB_ERROR_ACCESS") << expected[i].path;
  }
}

// The bench: the detector that was updated is unplugged, and only then the next one is taken.
TEST_P(LibusbLinkTest, RemovalWaitEndsWhenTheOpenedDeviceLeaves) {
  auto attacher = std::make_shared<LibusbAttacher>(options());
  // Nothing has been opened yet, so the removal wait returns true at once.
  EXPECT_TRUE(attacher->waitForRemoval()) << "nothing opened: nothing to wait for";
  bus.plugIn(2, 0x0200, device);
  bus.plugIn(3, 0x0100, std::make_shared<SimulatedDevice>());
  auto pipes = attacher->waitForDevice();
  ASSERT_NE(pipes, nullptr);

  // Runs on another thread so this thread can unplug devices while it waits.
  auto removal = std::async(std::launch::async, [&] { return attacher->waitForRemoval(); });
  ASSERT_TRUE(eventually([&] { return attacher->watchingRemoval(); }));
  bus.unplug(3);  // another device leaving is not ours
  pipes.reset();  // letting the pipes go is not leaving the bus
  // Checked without waiting: neither the other unplug nor dropping the pipes ended the wait.
  EXPECT_EQ(removal.wait_for(0s), std::future_status::timeout);
  bus.unplug(2);
  ASSERT_EQ(removal.wait_for(kHang), std::future_status::ready);
  EXPECT_TRUE(removal.get());
  EXPECT_FALSE(attacher->watchingRemoval());

  // Plugged in again at the same address, it is a new arrival to open.
  bus.plugIn(2, 0x0200, device);
  auto again = std::dynamic_pointer_cast<LibusbPipes>(attacher->waitForDevice());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->deviceAddress(), 2);
  bus.unplug(2);
  EXPECT_TRUE(attacher->waitForRemoval()) << "gone before the wait began";
}

TEST_P(LibusbLinkTest, RemovalWaitEndsOnRequestOrCancelWhileTheDeviceStays) {
  bus.plugIn(2, 0x0200, device);
  auto attacher = std::make_shared<LibusbAttacher>(options());
  ASSERT_NE(attacher->waitForDevice(), nullptr);

  attacher->endRemovalWait();
  // A request made before any wait is consumed by the next wait, which returns false.
  EXPECT_FALSE(attacher->waitForRemoval()) << "a request before the wait is taken by it";
  auto pending = std::async(std::launch::async, [&] { return attacher->waitForRemoval(); });
  ASSERT_TRUE(eventually([&] { return attacher->watchingRemoval(); }));
  attacher->endRemovalWait();
  ASSERT_EQ(pending.wait_for(kHang), std::future_status::ready);
  EXPECT_FALSE(pending.get());

  pending = std::async(std::launch::async, [&] { return attacher->waitForRemoval(); });
  ASSERT_TRUE(eventually([&] { return attacher->watchingRemoval(); }));
  // cancel also ends a removal wait, and later removal waits return false at once.
  attacher->cancel();
  ASSERT_EQ(pending.wait_for(kHang), std::future_status::ready);
  EXPECT_FALSE(pending.get());
  EXPECT_FALSE(attacher->waitForRemoval());
}

// Bulk transfers through the transport, over libusb, answered by the simulated device.
class LibusbTransferTest : public ::testing::Test {
 protected:
  // Uses the transport's own connection check and takes the pipes it opened, with the default
  // attacher options.
  void SetUp() override {
    bus.plugIn(2, 0x0200, device);
    transport.MassStorageControllerInit();
    ASSERT_TRUE(transport.Check_UsbConnection());
    pipes = transport.intf_final();
    ASSERT_NE(pipes, nullptr);
  }

  EmulatedBus bus;
  std::shared_ptr<SimulatedDevice> device = std::make_shared<SimulatedDevice>();
  MassStorageController transport{std::make_shared<LibusbAttacher>()};
  std::shared_ptr<BulkPipes> pipes;
};

// Byte i is seed + 7i modulo 256, e.g. seed 0x11 gives 0x11, 0x18, 0x1F. Because 7 is odd, the
// pattern repeats only every 256 bytes.
Bytes pattern(std::size_t length, std::uint8_t seed) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

TEST_F(LibusbTransferTest, PageWrittenThenReadBack) {
  const Bytes page = pattern(4096, 0x11);
  ASSERT_TRUE(transport.WriteToDevice(3, 0x00001000, page.data(), 4096, transport));
  // peek reads the simulated memory directly, so the write is checked apart from the read-back.
  EXPECT_EQ(device->peek(3, 0x00001000, 4096), page);

  Bytes back(4096, 0);
  ASSERT_TRUE(transport.ReadFromDevice(3, 0x00001000, back.data(), 4096, transport));
  EXPECT_EQ(back, page);
  EXPECT_EQ(transport.kr(), 0);

  // The wire bytes arrived intact: lead-in, write, read.
  const auto log = device->transactions();
  // The simulated device logs one transaction for each command exchange; the write's data must
  // equal the page byte for byte.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].block, 0x00080001u);
  EXPECT_EQ(log[1].block, 1u);
  EXPECT_EQ(log[1].data, page);
  EXPECT_EQ(log[2].operation, 0xD8);
  const Bytes readCommand{0x55, 0x53, 0x42, 0x43, 0x10, 0xC0, 0x09, 0x14, 0x00, 0x10, 0x00, 0x00, 0x80, 0x00, 0x0C, 0xD8,
                          0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(log[2].command, readCommand);
}

TEST_F(LibusbTransferTest, NeverWrittenMemoryReadsAsErased) {
  Bytes block(256, 0);
  ASSERT_TRUE(transport.ReadFromDevice(0, 0x08002E00, block.data(), 256, transport));
  // Memory never written reads as 0xFF.
  EXPECT_EQ(block, Bytes(256, 0xFF));
}

TEST_F(LibusbTransferTest, InquiryAndTestUnitReadyExchanges) {
  device->setInquiry(true, "ZPX TEST DEVICE");
  const auto& inquiry = MassStorageController::kInquiryBlock;
  ASSERT_EQ(pipes->WritePipe(inquiry.data(), inquiry.size()), 0);
  Bytes answer(1024, 0);
  std::uint32_t length = 1024;
  ASSERT_EQ(pipes->ReadPipe(answer.data(), length), 0);
  // 24 bytes: an 8-byte header, then "*", then the 15 characters of the name.
  ASSERT_EQ(length, 8u + 1 + 15);
  EXPECT_EQ(std::string(answer.begin() + 8, answer.begin() + length), "*ZPX TEST DEVICE");

  Bytes status(4096, 0);
  length = 4096;
  ASSERT_EQ(pipes->ReadPipe(status.data(), length), 0);
  ASSERT_EQ(length, 13u);
  EXPECT_EQ(Bytes(status.begin(), status.begin() + 8), Bytes({'U', 'S', 'B', 'S', 0x10, 0xC0, 0x09, 0x14}));

  const auto& ready = MassStorageController::kTestUnitReadyBlock;
  ASSERT_EQ(pipes->WritePipe(ready.data(), ready.size()), 0);
  length = 4096;
  ASSERT_EQ(pipes->ReadPipe(status.data(), length), 0);
  EXPECT_EQ(Bytes(status.begin(), status.begin() + 8), Bytes({'U', 'S', 'B', 'S', 0x00, 0xA5, 0xF4, 0x13}));
}

struct FailureCase {
  const char* name;
  sim::Fault::Kind kind;
  // Zero-based index of the pipe operation that fails.
  std::size_t at;  // pipe operation: 0 command, 1 data, 2 status
  int expectedCode;
};

class LibusbFailureTest : public LibusbTransferTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LibusbFailureTest, FailedTransferEndsTheReadAtOnceWithTheLibusbCode) {
  const FailureCase& failure = GetParam();
  device->addFault({failure.kind, failure.at, 0});
  Bytes block(256, 0);
  EXPECT_FALSE(transport.ReadFromDevice(0, 0x08002E00, block.data(), 256, transport));
  EXPECT_EQ(transport.kr(), failure.expectedCode);
  // at + 1 operations means the failing one was the last: no retry and no later phase.
  EXPECT_EQ(device->pipeOperations(), failure.at + 1);  // nothing after the failure, no retry
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LibusbFailureTest,
    ::testing::Values(FailureCase{"CommandFails", sim::Fault::Kind::FailTransfer, 0, LIBUSB_ERROR_IO},
                      FailureCase{"DataPhaseFails", sim::Fault::Kind::FailTransfer, 1, LIBUSB_ERROR_IO},
                      FailureCase{"StatusFails", sim::Fault::Kind::FailTransfer, 2, LIBUSB_ERROR_IO},
                      FailureCase{"UnpluggedAtCommand", sim::Fault::Kind::Detach, 0, LIBUSB_ERROR_NO_DEVICE},
                      FailureCase{"UnpluggedAtData", sim::Fault::Kind::Detach, 1, LIBUSB_ERROR_NO_DEVICE}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(LibusbTransferTest, UnexpectedDataIsAStall) {
  const Bytes stray = pattern(64, 1);
  // 64 bytes arrive with no command pending, and the expected result is the stall code, which the
  // emulated bus delivers as -EPIPE.
  EXPECT_EQ(pipes->WritePipe(stray.data(), stray.size()), LIBUSB_ERROR_PIPE);
}

TEST(LibusbTimeoutTest, SilentDeviceTimesOutAndTheLinkStaysUsable) {
  EmulatedBus bus;
  auto device = std::make_shared<SimulatedDevice>();
  bus.plugIn(2, 0x0200, device);
  LibusbAttacherOptions options;
  options.transferTimeoutMs = 100;
  LibusbAttacher attacher(options);
  auto pipes = attacher.waitForDevice();
  ASSERT_NE(pipes, nullptr);

  // No command was sent, so the device has nothing to say: the read is
  // abandoned, not answered.
  Bytes buffer(4096, 0);
  std::uint32_t length = 4096;
  // The IN URB stays pending on the emulated bus because no input exists. After 100 ms it is
  // discarded and reaped with no data.
  EXPECT_EQ(pipes->ReadPipe(buffer.data(), length), LIBUSB_ERROR_TIMEOUT);
  EXPECT_EQ(length, 0u);

  const auto& ready = MassStorageController::kTestUnitReadyBlock;
  // A command after the timeout still gets its status back, so the abandoned read left no stale
  // URB.
  ASSERT_EQ(pipes->WritePipe(ready.data(), ready.size()), 0);
  length = 4096;
  ASSERT_EQ(pipes->ReadPipe(buffer.data(), length), 0);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), Bytes({'U', 'S', 'B', 'S'}));
}

// Endpoint order in the descriptor decides the trace; the pipes are found
// either way. The trace is a diagnostic line: nothing reaches the standard
// output, where it would break a reader of JSON lines.
class EndpointOrderTest : public ::testing::TestWithParam<std::pair<EndpointOrder, const char*>> {};

TEST_P(EndpointOrderTest, LogsOneDirectionAndFindsBothPipes) {
  EmulatedBus bus;
  auto device = std::make_shared<SimulatedDevice>();
  bus.plugIn(2, 0x0200, device, GetParam().first);
  std::vector<std::string> logged;
  LibusbAttacherOptions options;
  options.log = [&logged](const std::string& line) { logged.push_back(line); };
  LibusbAttacher attacher(options);
  ::testing::internal::CaptureStdout();
  // Stdout is captured around the open, and the log callback must receive the single line instead.
  auto pipes = std::dynamic_pointer_cast<LibusbPipes>(attacher.waitForDevice());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // "1/2" is bus 1, address 2; the direction named follows the endpoint that comes first in the
  // descriptors.
  EXPECT_EQ(logged, std::vector<std::string>{std::string("device 1/2 opened: ") + GetParam().second});
  ASSERT_NE(pipes, nullptr);
  EXPECT_EQ(pipes->inEndpoint(), 0x81);
  EXPECT_EQ(pipes->outEndpoint(), 0x02);

  const auto& ready = MassStorageController::kTestUnitReadyBlock;
  ASSERT_EQ(pipes->WritePipe(ready.data(), ready.size()), 0);
  Bytes status(4096, 0);
  std::uint32_t length = 4096;
  EXPECT_EQ(pipes->ReadPipe(status.data(), length), 0);
  EXPECT_EQ(length, 13u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, EndpointOrderTest,
                         ::testing::Values(std::make_pair(EndpointOrder::InFirst, "direction in, "),
                                           std::make_pair(EndpointOrder::OutFirst, "direction out, ")));

}  // namespace
}  // namespace zpx::testing
