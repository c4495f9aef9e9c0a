// SPDX-License-Identifier: GPL-3.0-or-later
// Slow servers at the program's own time limits (ServerConfig's defaults:
// 15 s to connect, 30 s stall limit, no bound on the whole transfer):
// answers that keep coming slowly complete, however long they take. Prints
// per case: <case> <bytes received> <seconds> <outcome>. Takes about two
// and a half minutes in real time; `bench_slow_server quick` sends a tenth
// of each body at the same rate.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "server/CurlFetch.h"
#include "sim/server/TestUpdateServer.h"

int main(int argc, char** argv) {
  const std::size_t scale = argc > 1 && std::strcmp(argv[1], "quick") == 0 ? 10 : 1;
  struct Case {
    const char* what;
    std::size_t bytes;
    std::size_t bytesPerSecond;
  } cases[] = {
      {"answer_200KiB_at_5KiBps", 200 * 1024 / scale, 5 * 1024},
      {"database_20MB_at_200KiBps", 20'000'000 / scale, 200 * 1024},
  };
  const zpx::ServerConfig config;  // the program's limits
  int failures = 0;
  for (const Case& c : cases) {
    zpx::sim::TestUpdateServer server;
    zpx::sim::Route route;
    route.body.assign(c.bytes, 0x42);
    server.setRoute("/body", std::move(route));
    server.setRateLimit(c.bytesPerSecond);
    server.start();
    zpx::CurlFetch fetch;
    const auto start = std::chrono::steady_clock::now();
    const zpx::Transfer t = fetch.transfer(server.baseUrl() + "/body", config.serverTimes(), zpx::BodyLimit{SIZE_MAX});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool complete = t.body && t.body->size() == c.bytes;
    failures += complete ? 0 : 1;
    std::printf("%s %zu %.1f %s\n", c.what, t.body ? t.body->size() : 0, seconds,
                complete ? "complete" : t.outcome.describe().c_str());
  }
  return failures == 0 ? 0 : 1;
}
