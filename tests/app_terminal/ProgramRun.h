// SPDX-License-Identifier: GPL-3.0-or-later
// ProgramRun: zpx-update started as a user would, its standard output and
// error read as they come, so a test waits for the program's own lines,
// never for time. Its standard input is a pipe that never speaks.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace zpx::test {

class ProgramRun {
 public:
  // `environment`: variables set in the program's environment besides LC_ALL=C ("NAME=value").
  explicit ProgramRun(std::vector<std::string> args, std::vector<std::string> environment = {}) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      int devNull[2];
      if (pipe(devNull) == 0) dup2(devNull[0], STDIN_FILENO);  // not a terminal, never any input
      setenv("LC_ALL", "C", 1);
      for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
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
  void signal(int number) { kill(pid_, number); }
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

}  // namespace zpx::test
