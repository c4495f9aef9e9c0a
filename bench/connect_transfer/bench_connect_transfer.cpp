// SPDX-License-Identifier: GPL-3.0-or-later
// What one Connect of each demo model costs on the wire, before and after
// connection reuse and compressed answers, against the local test update
// server with gzip on. Prints, per model:
//   <model> requests <n>
//   <model> program_connections <n>  program_body_bytes <n>   (zpx-update --check, as built)
//   <model> before_connections <n>   before_body_bytes <n>    (the same requests: a new connection
//                                                             each, no compression)
//   <model> after_connections <n>    after_body_bytes <n>     (the same requests: shared connections, gzip)
//   <model> database_bytes <plain> on_wire <compressed> ratio <compressed/plain>
//   <model> before_median_ms <t> after_median_ms <t>          (the requests alone, median of interleaved rounds)
// Body bytes as the server sent them (headers not counted). The program is
// run first, which records the requests a Connect makes; they are then
// replayed through CurlFetch both ways, the order swapped every round.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "server/AnswerLimits.h"
#include "server/CurlFetch.h"
#include "sim/demo/DemoCatalog.h"
#include "sim/server/TestUpdateServer.h"

extern "C" char** environ;

namespace {

constexpr int kRounds = 7;

bool runCheck(const std::string& model, const std::string& server) {
  std::vector<std::string> args = {ZPX_UPDATE_PATH, "--demo", "--model", model, "--check", "--server", server};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, ZPX_UPDATE_PATH, &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // --check exits 0 or 10 (something newer) after a completed Connect.
  return spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 10);
}

struct Cost {
  std::size_t connections = 0;
  std::uint64_t bytes = 0;
  double seconds = 0;
};

Cost replay(zpx::sim::TestUpdateServer& server, const std::vector<std::string>& paths, zpx::CurlTransport transport) {
  zpx::CurlFetch fetch(zpx::CurlFetch::kDefaultMaxBodyBytes, transport);
  server.clearRequests();
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& path : paths) {
    (void)fetch.transfer(server.baseUrl() + path, zpx::TransferTimes{}, zpx::BodyLimit{SIZE_MAX});
  }
  Cost cost;
  cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.connections = server.connections();
  cost.bytes = server.bodyBytesSent();
  return cost;
}

double medianMs(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2] * 1000.0;
}

}  // namespace

int main() {
  zpx::sim::TestUpdateServer server;
  server.start();
  zpx::sim::installDemoCatalog(server);
  server.setCompression(true);
  const zpx::CurlTransport before{false, false};
  const zpx::CurlTransport after{true, true};

  for (const zpx::sim::DemoModel& model : zpx::sim::demoModels()) {
    const char* name = model.name.c_str();
    server.clearRequests();
    if (!runCheck(model.name, server.baseUrl())) {
      std::fprintf(stderr, "%s: zpx-update --check failed\n", name);
      return 1;
    }
    const std::vector<std::string> paths = server.requests();
    const std::size_t programConnections = server.connections();
    const std::uint64_t programBytes = server.bodyBytesSent();
    std::printf("%s requests %zu\n", name, paths.size());
    std::printf("%s program_connections %zu program_body_bytes %llu\n", name, programConnections,
                static_cast<unsigned long long>(programBytes));

    std::vector<double> beforeTimes, afterTimes;
    Cost b, a;
    for (int round = 0; round < kRounds; ++round) {
      if (round % 2 == 0) {
        b = replay(server, paths, before);
        a = replay(server, paths, after);
      } else {
        a = replay(server, paths, after);
        b = replay(server, paths, before);
      }
      beforeTimes.push_back(b.seconds);
      afterTimes.push_back(a.seconds);
    }
    std::printf("%s before_connections %zu before_body_bytes %llu\n", name, b.connections,
                static_cast<unsigned long long>(b.bytes));
    std::printf("%s after_connections %zu after_body_bytes %llu\n", name, a.connections,
                static_cast<unsigned long long>(a.bytes));

    for (const std::string& path : paths) {
      if (path.rfind("/zpx_database/get_database/", 0) != 0) continue;
      const Cost plain = replay(server, {path}, before);
      const Cost packed = replay(server, {path}, after);
      std::printf("%s database_bytes %llu on_wire %llu ratio %.3f\n", name,
                  static_cast<unsigned long long>(plain.bytes),
                  static_cast<unsigned long long>(packed.bytes),
                  plain.bytes ? static_cast<double>(packed.bytes) / static_cast<double>(plain.bytes) : 0.0);
    }
    std::printf("%s before_median_ms %.2f after_median_ms %.2f\n", name, medianMs(beforeTimes), medianMs(afterTimes));
  }
  return 0;
}
