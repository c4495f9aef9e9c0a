// SPDX-License-Identifier: GPL-3.0-or-later
// zpx-update's choice of detector and its JSON lines, run as a user would,
// against two detectors emulated by umockdev (the program inherits the test
// bed and loads umockdev's preload library) and the demo catalog's update
// server.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "EmulatedBus.h"
#include "MiniJson.h"
#include "sim/demo/DemoCatalog.h"

extern char** environ;

namespace zpx::testing {
namespace {

struct ProgramRun {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out, err;
};

// Runs zpx-update with `args`. When `stopAt` is given, the program is sent
// SIGTERM once its standard error holds that text (it would wait for ever).
// A run that never gets there fails the test after a generous bound.
ProgramRun runZpxUpdate(const std::vector<std::string>& args, const std::string& stopAt = {}) {
  std::vector<std::string> env;
  std::string asan = "ASAN_OPTIONS=";
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind(asan, 0) == 0) {
      asan = entry + ":";
    } else if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("LC_ALL=", 0) != 0) {
      env.push_back(entry);
    }
  }
  // The preload comes before a sanitizer's runtime, which must not object.
  env.push_back(asan + "verify_asan_link_order=0");
  env.push_back("LD_PRELOAD=libumockdev-preload.so.0");
  env.push_back("LC_ALL=C");
  std::vector<char*> envp, argv;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> all{ZPX_UPDATE};
  all.insert(all.end(), args.begin(), args.end());
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  ProgramRun run;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    close(out[0]);
    close(err[0]);
    return run;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool stopped = false;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "zpx-update did not end\n" << run.out << run.err;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, 1000) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(got));
    }
    if (!stopAt.empty() && !stopped && run.err.find(stopAt) != std::string::npos) {
      kill(pid, SIGTERM);
      stopped = true;
    }
  }
  for (pollfd& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

class ZpxUpdateDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    sim::installDemoCatalog(server);
    for (int address : {2, 3}) {
      auto device = std::make_shared<sim::SimulatedDevice>();
      ASSERT_TRUE(sim::configureDemoDevice(*device, "4820LX"));
      bus.plugIn(address, 0x0200, device);
    }
    bus.plugIn(4, 0x0100, std::make_shared<sim::SimulatedDevice>());
  }

  std::vector<std::string> checkAgainstTheServer(std::vector<std::string> args) const {
    for (const char* option : {"--check", "--server"}) args.emplace_back(option);
    args.push_back(server.baseUrl());
    args.emplace_back("--probe-url");
    args.push_back(server.baseUrl() + "/");
    return args;
  }

  EmulatedBus bus;
  sim::TestUpdateServer server;
};

TEST_F(ZpxUpdateDevicesTest, ListsEveryDeviceWithOurId) {
  const ProgramRun run = runZpxUpdate({"--list-devices"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "1-2  release 0200  can be opened  updated by this program\n"
            "1-3  release 0200  can be opened  updated by this program\n"
            "1-4  release 0100  can be opened  another release: not updated by this program\n");
  EXPECT_EQ(bus.claims(2) + bus.claims(3) + bus.claims(4), 0) << "listing claims nothing";
}

TEST_F(ZpxUpdateDevicesTest, TheChosenDetectorOnly) {
  // The first of the two: the one a wait taking the last would never have opened.
  const ProgramRun run = runZpxUpdate(checkAgainstTheServer({"--device", "1-2"}));
  EXPECT_EQ(run.status, 10) << run.out << run.err;
  EXPECT_NE(run.out.find("Update available"), std::string::npos) << run.out;
  EXPECT_EQ(bus.claims(2), 1);
  EXPECT_EQ(bus.claims(3), 0);
}

// A real attach makes a trace of the pipe directions: a diagnostic, so the
// standard output stays one JSON object per line for a script to read.
TEST_F(ZpxUpdateDevicesTest, JsonCheckWritesOnlyJsonLines) {
  const ProgramRun run = runZpxUpdate(checkAgainstTheServer({"--json", "--device", "1-2"}));
  EXPECT_EQ(run.status, 10) << run.out << run.err;
  EXPECT_EQ(bus.claims(2), 1);
  ASSERT_FALSE(run.out.empty()) << run.err;
  EXPECT_EQ(run.out.back(), '\n');
  std::vector<std::string> events;
  std::size_t start = 0;
  for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = run.out.substr(start, end - start);
    try {
      const test::json::Value event = test::json::parse(line);
      EXPECT_EQ(event["schema"].number(), 1) << line;
      events.push_back(event["event"].text());
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not a JSON event (" << e.what() << "): " << line;
    }
  }
  EXPECT_NE(std::find(events.begin(), events.end(), "plan-ready"), events.end()) << run.out;
  EXPECT_NE(run.err.find("direction in, "), std::string::npos) << run.err;
}

TEST_F(ZpxUpdateDevicesTest, TwoDetectorsAreNamedAndNeitherIsTaken) {
  const ProgramRun run = runZpxUpdate(checkAgainstTheServer({}), "Several detectors are attached: 1-2, 1-3.");
  EXPECT_EQ(run.status, 130) << run.out << run.err;
  EXPECT_NE(run.err.find("Choose one with --device"), std::string::npos) << run.err;
  EXPECT_EQ(bus.claims(2) + bus.claims(3), 0);
}

}  // namespace
}  // namespace zpx::testing
