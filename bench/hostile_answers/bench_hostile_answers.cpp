// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of whole `zpx-update --demo --server URL --check` runs against a
// server that answers one request with an outsized body (the demo catalog
// serves the rest):
//   baseline        the catalog as it is
//   country_list    64 MiB: Base64 of "$|||" repeated
//   device_info     64 MiB envelope: Base64 of "$$$" repeated
//   firmware_index  64 MiB envelope: Base64 of "$$$" repeated
//   probe_page      255 MiB page at "/"
//   short_lines     camera database of 10,000,000 short lines (about 210 MB)
//   bench_hostile_answers [case ...] [--zpx-update PATH]
// Prints per case the exit code, the last line of its errors, the run's peak resident memory (MB), the
// body size, the growth over the baseline run and the peak over the body
// (`<case>_peak_over_body`, which must stay at or below 3).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sim/demo/Base64Encode.h"
#include "sim/demo/DemoCatalog.h"
#include "sim/server/TestUpdateServer.h"

extern char** environ;

namespace {

using zpx::Bytes;

constexpr std::size_t kMiB = std::size_t{1} << 20;

struct Outcome {
  int exitCode = -1;
  double peakRssMb = 0;
  std::string lastError;  // the last line the run wrote to stderr
};

Outcome runUpdater(const std::string& program, const std::string& url) {
  Outcome outcome;
  std::vector<std::string> args = {program, "--demo", "--server", url, "--check", "--quiet"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string errors = "/tmp/bench_hostile_answers_" + std::to_string(getpid()) + ".err";
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return outcome;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return outcome;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.peakRssMb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // kilobytes on Linux
  if (FILE* file = std::fopen(errors.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, file)) {
      if (line[0] != '\n') outcome.lastError = line;
    }
    std::fclose(file);
    while (!outcome.lastError.empty() && outcome.lastError.back() == '\n') outcome.lastError.pop_back();
  }
  unlink(errors.c_str());
  return outcome;
}

// `piece` repeated until the text holds `bytes` bytes (a whole number of pieces).
Bytes repeated(const std::string& piece, std::size_t bytes) {
  Bytes body;
  body.reserve(bytes);
  while (body.size() + piece.size() <= bytes) body.insert(body.end(), piece.begin(), piece.end());
  return body;
}

struct Case {
  const char* name;
  std::function<std::size_t(zpx::sim::TestUpdateServer&, const std::string& keyword)> install;
};

}  // namespace

int main(int argc, char** argv) {
  std::string program = ZPX_UPDATE_PATH;
  std::vector<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--zpx-update") == 0 && i + 1 < argc) {
      program = argv[++i];
    } else {
      wanted.emplace_back(argv[i]);
    }
  }

  // Each case serves its body at its path and returns the body's size.
  const auto serve = [](zpx::sim::TestUpdateServer& server, const std::string& path, Bytes body) {
    const std::size_t size = body.size();
    zpx::sim::Route r;
    r.body = std::move(body);
    server.setRoute(path, std::move(r));
    return size;
  };
  const std::vector<Case> cases = {
      {"baseline", [](zpx::sim::TestUpdateServer&, const std::string&) { return std::size_t{0}; }},
      {"country_list",
       [&](zpx::sim::TestUpdateServer& server, const std::string&) {
         return serve(server, "/zpx_database/countries", repeated(zpx::sim::base64Encode("$|||$|||$|||"), 64 * kMiB));
       }},
      {"device_info",
       [&](zpx::sim::TestUpdateServer& server, const std::string& keyword) {
         return serve(server, "/zpx_products/info/" + keyword, repeated(zpx::sim::base64Encode("$$$"), 64 * kMiB));
       }},
      {"firmware_index",
       [&](zpx::sim::TestUpdateServer& server, const std::string& keyword) {
         return serve(server, "/zpx_products_firmware/info/" + keyword,
                      repeated(zpx::sim::base64Encode("$$$"), 64 * kMiB));
       }},
      {"probe_page",
       [&](zpx::sim::TestUpdateServer& server, const std::string&) {
         return serve(server, "/", Bytes(255 * kMiB, 'a'));
       }},
      {"short_lines",
       [&](zpx::sim::TestUpdateServer& server, const std::string& keyword) {
         const std::string line = zpx::sim::base64Encode("1,1,1,1,1,1,A") + "\n";
         const std::string header = "2024-01-15 short lines\n";
         constexpr std::size_t kLines = 10'000'000;
         Bytes body;
         body.reserve(header.size() + kLines * line.size() + 8);
         body.assign(header.begin(), header.end());
         for (std::size_t k = 0; k < kLines; ++k) body.insert(body.end(), line.begin(), line.end());
         const std::string tail = "END\n";  // with the empty text behind it, the two lines never read
         body.insert(body.end(), tail.begin(), tail.end());
         return serve(server, "/zpx_database/get_database/" + zpx::sim::demoDatabaseId(keyword) + "m",
                      std::move(body));
       }},
  };

  const std::string keyword = zpx::sim::demoModels().front().keyword;
  double baselineMb = 0;
  for (const Case& c : cases) {
    const bool chosen = wanted.empty() || std::find(wanted.begin(), wanted.end(), c.name) != wanted.end();
    if (!chosen && std::strcmp(c.name, "baseline") != 0) continue;
    // The server and its body live in a child process: a process started
    // from one holding the body would be charged for it until its exec.
    int toParent[2], toChild[2];
    if (pipe(toParent) != 0 || pipe(toChild) != 0) return 2;
    const pid_t serverPid = fork();
    if (serverPid < 0) return 2;
    if (serverPid == 0) {
      close(toParent[0]);
      close(toChild[1]);
      zpx::sim::TestUpdateServer server;
      server.start();
      zpx::sim::installDemoCatalog(server);
      const std::string reply = server.baseUrl() + " " + std::to_string(c.install(server, keyword)) + "\n";
      if (write(toParent[1], reply.data(), reply.size()) < 0) _exit(2);
      char byte;
      while (read(toChild[0], &byte, 1) > 0) {
      }
      server.stop();
      _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    std::string reply;
    char ch;
    while (read(toParent[0], &ch, 1) == 1 && ch != '\n') reply.push_back(ch);
    close(toParent[0]);
    const std::size_t blank = reply.find(' ');
    if (blank == std::string::npos) {
      std::fprintf(stderr, "the server for %s did not start\n", c.name);
      return 1;
    }
    const std::string url = reply.substr(0, blank);
    const double bodyMb = std::strtod(reply.c_str() + blank + 1, nullptr) / 1e6;
    const Outcome outcome = runUpdater(program, url);
    close(toChild[1]);
    waitpid(serverPid, nullptr, 0);
    if (std::strcmp(c.name, "baseline") == 0) baselineMb = outcome.peakRssMb;
    std::printf("%s_exit %d\n", c.name, outcome.exitCode);
    if (!outcome.lastError.empty()) std::printf("%s_says %s\n", c.name, outcome.lastError.c_str());
    std::printf("%s_peak_rss_mb %.1f\n", c.name, outcome.peakRssMb);
    if (bodyMb > 0) {
      std::printf("%s_body_mb %.1f\n", c.name, bodyMb);
      std::printf("%s_growth_over_baseline_mb %.1f\n", c.name, outcome.peakRssMb - baselineMb);
      std::printf("%s_peak_over_body %.2f\n", c.name, outcome.peakRssMb / bodyMb);
    }
    std::fflush(stdout);
  }
  return 0;
}
