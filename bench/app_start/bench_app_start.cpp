// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up figure of the desktop program: time from launch until its window
// is up (zpx-updater --quit-when-ready prints "zpx-updater: ready"), and the
// peak resident memory of the run, on the offscreen platform.
//   bench_app_start [runs] [path to zpx-updater]
// Prints "app_start_ms <median>" and "app_peak_rss_mb <largest>".
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Runs the desktop program several times and reports its median time to readiness and its largest
// peak resident memory. runOnce spawns it with stdout on a pipe, stderr discarded and the Qt
// platform forced to offscreen. It timestamps the first appearance of the ready line, then keeps
// reading until the pipe closes and reaps the child with wait4 to get its peak memory. main stops
// at the first run that fails.
extern char** environ;

namespace {

// The limit applies to each poll, so any 30 s of silence, before or after the ready line, gets the
// child killed.
constexpr int kReadyTimeoutMs = 30000;

struct Run {
  double startMs = 0;
  double peakRssMb = 0;
  bool ok = false;
};

Run runOnce(const std::string& program) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    // Inherited QT_QPA_PLATFORM entries are dropped so that the offscreen entry appended below is
    // the only one.
    if (std::string(*entry).rfind("QT_QPA_PLATFORM=", 0) != 0) environment.emplace_back(*entry);
  }
  environment.emplace_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string flag = "--quit-when-ready";
  std::string name = program;
  char* argv[] = {name.data(), flag.data(), nullptr};

  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read would never see end of file and each run would end
  // only through the timeout and kill.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }

  std::string seen;
  char buffer[256];
  bool ready = false;
  for (;;) {
    // A program that never gets ready must not hang the bench.
    pollfd wait{out[0], POLLIN, 0};
    if (poll(&wait, 1, kReadyTimeoutMs) <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    // Reading continues past the ready line until the child closes stdout, so it can quit and be
    // reaped.
    if (got <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(got));
    // The whole accumulated text is searched, so a ready line split across two reads is still
    // found.
    if (!ready && seen.find("zpx-updater: ready") != std::string::npos) {
      ready = true;
      run.startMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  // For example, a ru_maxrss of 204800 becomes 200.0.
  run.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  // A killed child fails WIFEXITED, so a timeout never counts as a good run.
  run.ok = ready && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  // A zero or non-numeric count makes atoi return 0, which is raised to 1.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::string program = argc > 2 ? argv[2] : ZPX_UPDATER_PATH;
  std::vector<double> starts;
  double peak = 0;
  for (int i = 0; i < runs; ++i) {
    const Run run = runOnce(program);
    if (!run.ok) {
      std::fprintf(stderr, "bench_app_start: %s did not start and quit cleanly\n", program.c_str());
      return 1;
    }
    starts.push_back(run.startMs);
    peak = std::max(peak, run.peakRssMb);
  }
  std::sort(starts.begin(), starts.end());
  // With an even count, such as sorted times {10, 12, 14, 20}, the median is (12 + 14) / 2 = 13.
  const double median = starts.size() % 2 ? starts[starts.size() / 2]
                                          : (starts[starts.size() / 2 - 1] + starts[starts.size() / 2]) / 2.0;
  std::printf("app_start_ms %.1f\n", median);
  std::printf("app_peak_rss_mb %.1f\n", peak);
  return 0;
}
