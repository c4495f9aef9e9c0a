// zpx-update run as a user would, interrupted while it writes the simulated
// detector: the first Ctrl-C only warns and the write goes on, the second
// stops with 130. The test waits for the program's own lines, never for time.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/demo/DemoCatalog.h"
#include "sim/server/TestUpdateServer.h"

namespace {

class ProgramRun {
 public:
  explicit ProgramRun(std::vector<std::string> args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      int devNull[2];
      if (pipe(devNull) == 0) dup2(devNull[0], STDIN_FILENO);  // not a terminal, never any input
      setenv("LC_ALL", "C", 1);
      std::vector<char*> argv{const_cast<char*>(ZPX_UPDATE)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(ZPX_UPDATE, argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    fds_[0] = out[0];
    fds_[1] = err[0];
  }
  ~ProgramRun() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(fds_[0]);
    close(fds_[1]);
  }

  // Reads both streams until `stream` (0 out, 1 err) holds `text`; false when both ended first.
  bool waitFor(int stream, const std::string& text) {
    for (;;) {
      if (texts_[stream].find(text) != std::string::npos) return true;
      if (!readSome()) return false;
    }
  }

  int exitStatus() {
    while (readSome()) {
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  void interrupt() { kill(pid_, SIGINT); }
  const std::string& out() const { return texts_[0]; }
  const std::string& err() const { return texts_[1]; }

 private:
  // Blocks until either stream has something; false once both have ended.
  bool readSome() {
    pollfd polls[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
    int open = 0;
    for (int i = 0; i < 2; ++i) {
      if (ended_[i]) polls[i].fd = -1;
      else ++open;
    }
    if (open == 0) return false;
    if (poll(polls, 2, -1) < 0) return errno == EINTR;
    for (int i = 0; i < 2; ++i) {
      if (!(polls[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds_[i], buffer, sizeof buffer);
      if (n > 0) texts_[i].append(buffer, static_cast<std::size_t>(n));
      else ended_[i] = true;
    }
    return true;
  }

  pid_t pid_ = -1;
  int fds_[2] = {-1, -1};
  bool ended_[2] = {false, false};
  bool exited_ = false;
  std::string texts_[2];
};

const char kWarning[] =
    "Writing the detector: stopping now may leave it unusable until it is updated again. Press Ctrl-C again to stop.";

TEST(Interrupt, FirstCtrlCDuringAWriteWarnsAndTheSecondStops) {
  // Real pauses: the database write takes far longer than the signals need.
  ProgramRun run({"--demo", "--pace", "0.2", "--all-countries"});
  ASSERT_TRUE(run.waitFor(0, "(being written)")) << run.out() << run.err();
  run.interrupt();
  ASSERT_TRUE(run.waitFor(1, kWarning)) << run.err();
  // Going on: the write reaches its next component.
  ASSERT_TRUE(run.waitFor(0, "Updating the GPS firmware")) << run.out() << run.err();
  run.interrupt();
  EXPECT_EQ(run.exitStatus(), 130) << run.out() << run.err();
  EXPECT_EQ(run.out().find("Update complete"), std::string::npos) << run.out();
  EXPECT_NE(run.err().find("interrupted"), std::string::npos) << run.err();
}

TEST(Interrupt, OneCtrlCOutsideAWriteStops) {
  ProgramRun run({"--demo", "--pace", "0.2", "--all-countries"});
  ASSERT_TRUE(run.waitFor(0, "Looking for your detector")) << run.out() << run.err();
  run.interrupt();
  EXPECT_EQ(run.exitStatus(), 130) << run.out() << run.err();
  EXPECT_EQ(run.err().find(kWarning), std::string::npos) << run.err();
}

TEST(Interrupt, CtrlCWhileTheFinishReportWaitsStillEndsWithTheCompletedUpdate) {
  // The catalog's own server, whose finish report never answers until it stops.
  zpx::sim::TestUpdateServer server;
  server.start();
  zpx::sim::installDemoCatalog(server);
  const std::string finish = "/zpx_database/finish/" + zpx::sim::demoDatabaseId("4820LXE") + "m";
  server.setFault(finish, zpx::sim::ServerFault::Delay, 3600);

  ProgramRun run({"--demo", "--pace", "0", "--all-countries", "--server", server.baseUrl()});
  ASSERT_TRUE(run.waitFor(0, "Update complete")) << run.out() << run.err();
  run.interrupt();
  EXPECT_EQ(run.exitStatus(), 0) << run.out() << run.err();
  EXPECT_NE(run.err().find("The update is complete; its report to the update server was not sent."),
            std::string::npos)
      << run.err();
  EXPECT_EQ(run.err().find("interrupted"), std::string::npos) << run.err();
}

TEST(Interrupt, AnAnsweredFinishReportSaysNothingMore) {
  ProgramRun run({"--demo", "--pace", "0", "--all-countries"});
  EXPECT_EQ(run.exitStatus(), 0) << run.out() << run.err();
  EXPECT_NE(run.out().find("Update complete"), std::string::npos) << run.out();
  EXPECT_EQ(run.err().find("not sent"), std::string::npos) << run.err();
}

}  // namespace
