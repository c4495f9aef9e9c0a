// SPDX-License-Identifier: GPL-3.0-or-later
// zpx-update's sleep inhibitor against logind as python-dbusmock plays it,
// on a private bus the test starts: taken at a Download's first write, let
// go at its end (so a --loop session holds it only while writing), and
// without a bus the update goes on and says so once. Readiness is waited for
// on the bus itself (the name's owner appearing), never by time.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LogindInhibitor.h"
#include "ProgramRun.h"
#include "Texts.h"

namespace {

namespace fs = std::filesystem;
using zpx::terminal::LogindInhibitor;

// A child process that ends with the test, however the test ends.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment, int outFd = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (outFd >= 0) dup2(outFd, STDOUT_FILENO);
    for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// A private bus with logind's mock on it, for the whole test program.
class LogindBus : public ::testing::Environment {
 public:
  static inline std::string address;
  static inline fs::path callLog;

  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / "zpx_logind_bus";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path config = folder_ / "bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>system</type><listen>unix:tmpdir=/tmp</listen>"
                             "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    bus_ = spawn({"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=1"}, {}, out[1]);
    close(out[1]);
    char buffer[512];
    std::string line;
    for (ssize_t n; line.find('\n') == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0;) {
      line.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    address = line.substr(0, line.find('\n'));
    ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
    callLog = folder_ / "calls.log";
    mock_ = spawn({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind", "-l", callLog.string()},
                  {"DBUS_SYSTEM_BUS_ADDRESS=" + address});
    ASSERT_TRUE(waitForLogind()) << "the logind mock did not appear on " << address;
  }
  void TearDown() override {
    stop(mock_);
    stop(bus_);
  }

 private:
  // Until org.freedesktop.login1 has an owner: the bus says when it gets one.
  bool waitForLogind() {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return false;
    bool found = false;
    if (sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 && sd_bus_start(bus) >= 0 &&
        sd_bus_match_signal(bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "NameOwnerChanged", nullptr, nullptr) >= 0) {
      // A change that arrives while NameHasOwner is asked is queued, not lost:
      // whatever the bus brought is processed and the owner asked again before
      // sleeping. The sleep's bound only ends a wait for a mock that never came.
      bool lastLook = false;
      for (int round = 0; round < 10'000; ++round) {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        int has = 0;
        if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &error, &reply, "s", "org.freedesktop.login1") >= 0 &&
            sd_bus_message_read(reply, "b", &has) >= 0 && has) {
          found = true;
        }
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        if (found || lastLook) break;
        if (sd_bus_process(bus, nullptr) > 0) continue;
        const int woke = sd_bus_wait(bus, 60'000'000);
        if (woke < 0) break;
        lastLook = woke == 0;
      }
    }
    sd_bus_flush_close_unref(bus);
    return found;
  }

  fs::path folder_;
  pid_t bus_ = -1, mock_ = -1;
};

std::vector<std::string> inhibitCalls() {
  std::vector<std::string> calls;
  std::ifstream in(LogindBus::callLog);
  for (std::string line; std::getline(in, line);) {
    if (line.find(" Inhibit ") != std::string::npos) calls.push_back(line);
  }
  return calls;
}

bool isOpen(int fd) { return fd >= 0 && fcntl(fd, F_GETFD) != -1; }

std::vector<zpx::UpdateEvent> download() {
  using namespace zpx;
  return {WorkflowStarted{WorkflowKind::Download}, ComponentStarted{Component::Rd, 1, 2, 10},
          ComponentStarted{Component::Gps, 2, 2, 10},
          WorkflowFinished{WorkflowKind::Download, WorkflowResult::Completed, {}, 1}};
}

TEST(LogindInhibitor, HeldFromTheFirstWriteToTheEndOfEachDownload) {
  std::vector<std::string> warnings;
  LogindInhibitor inhibitor([&](const std::string& line) { warnings.push_back(line); }, LogindBus::address);
  const std::size_t before = inhibitCalls().size();
  // Connect writes nothing.
  inhibitor.onEvent(zpx::WorkflowStarted{zpx::WorkflowKind::Connect});
  inhibitor.onEvent(zpx::WorkflowFinished{zpx::WorkflowKind::Connect, zpx::WorkflowResult::Completed, {}, 1});
  EXPECT_FALSE(inhibitor.held());

  // Two detectors of a --loop session: one lock each, none between them.
  for (int detector = 1; detector <= 2; ++detector) {
    const auto events = download();
    inhibitor.onEvent(events[0]);
    EXPECT_FALSE(inhibitor.held());
    inhibitor.onEvent(events[1]);
    ASSERT_TRUE(inhibitor.held());
    const int fd = inhibitor.descriptor();
    EXPECT_TRUE(isOpen(fd));
    EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    inhibitor.onEvent(events[2]);  // the next component keeps the same lock
    EXPECT_EQ(inhibitor.descriptor(), fd);
    inhibitor.onEvent(events[3]);
    EXPECT_FALSE(inhibitor.held());
    EXPECT_FALSE(isOpen(fd));
  }
  const std::vector<std::string> calls = inhibitCalls();
  ASSERT_EQ(calls.size(), before + 2);
  EXPECT_NE(calls.back().find("Inhibit \"sleep:shutdown\" \"ZPX Updater\" \"Updating a detector\" \"block\""),
            std::string::npos)
      << calls.back();
  EXPECT_TRUE(warnings.empty());
}

TEST(LogindInhibitor, WithoutABusTheWriteGoesOnAndSaysSoOnce) {
  std::vector<std::string> warnings;
  LogindInhibitor inhibitor([&](const std::string& line) { warnings.push_back(line); },
                            "unix:path=/nonexistent/zpx-test-bus");
  for (int detector = 1; detector <= 2; ++detector) {
    for (const auto& event : download()) inhibitor.onEvent(event);
  }
  EXPECT_FALSE(inhibitor.held());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("not kept from sleeping"), std::string::npos) << warnings[0];
}

TEST(LogindInhibitor, ZpxUpdateTakesItOnTheSystemBus) {
  const std::size_t before = inhibitCalls().size();
  zpx::test::ProgramRun run({"--demo", "--pace", "0", "--all-countries"},
                            {"DBUS_SYSTEM_BUS_ADDRESS=" + LogindBus::address});
  EXPECT_EQ(run.exitStatus(), 0) << run.out() << run.err();
  EXPECT_EQ(inhibitCalls().size(), before + 1);
  EXPECT_EQ(run.err().find("not kept from sleeping"), std::string::npos) << run.err();

  zpx::test::ProgramRun lonely({"--demo", "--pace", "0", "--all-countries"},
                               {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/zpx-test-bus"});
  EXPECT_EQ(lonely.exitStatus(), 0) << lonely.out() << lonely.err();
  const std::string& err = lonely.err();
  const std::size_t first = err.find("not kept from sleeping");
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find("not kept from sleeping", first + 1), std::string::npos) << err;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new LogindBus);
  return RUN_ALL_TESTS();
}
