// SPDX-License-Identifier: GPL-3.0-or-later
// Fetches a 192 MiB body from the local test update server through CurlFetch
// and through the curl command-line tool, interleaved over many rounds (the
// order swapped every round, so drift in the machine's load hits both
// alike), and prints
//   fetch_median_s, curl_median_s <median times>
//   fetch_vs_curl_ratio <our median time / curl's median time>
//   fetch_vs_curl_round_ratio_median <median of the per-round ratios>
//   fetch_peak_rss_ratio <peak resident memory growth / body size>
// Both sides keep the body in memory: we in a buffer, curl in a file on a
// memory file system (/dev/shm), each dropped before the next fetch. curl
// is started directly, not through a shell. The server runs in a child
// process so its copy of the body does not count.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "server/CurlFetch.h"
#include "sim/server/TestUpdateServer.h"

namespace {

constexpr std::size_t kBodyBytes = std::size_t{192} << 20;
constexpr int kRounds = 15;

long peakRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string format(double value) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
  return ec == std::errc() ? std::string(text, end) : "nan";
}

// Runs the server in a child; returns its base URL. The child ends when `control` closes.
std::string startServerChild(int& control, pid_t& child) {
  int toParent[2], toChild[2];
  if (pipe(toParent) != 0 || pipe(toChild) != 0) std::exit(2);
  child = fork();
  if (child == 0) {
    close(toParent[0]);
    close(toChild[1]);
    zpx::sim::TestUpdateServer server;
    zpx::sim::Route route;
    route.body.assign(kBodyBytes, 0x5A);
    server.setRoute("/big.bin", std::move(route));
    server.start();
    const std::string url = server.baseUrl() + "/big.bin\n";
    if (write(toParent[1], url.data(), url.size()) < 0) _exit(2);
    char byte;
    while (read(toChild[0], &byte, 1) > 0) {
    }
    server.stop();
    _exit(0);
  }
  close(toParent[1]);
  close(toChild[0]);
  control = toChild[1];
  std::string url;
  char c;
  while (read(toParent[0], &c, 1) == 1 && c != '\n') url.push_back(c);
  close(toParent[0]);
  return url;
}

extern "C" char** environ;

// curl -s -o <file> <url>, started directly; true when it exits 0.
bool runCurl(const std::string& url, const std::string& file) {
  std::vector<std::string> args = {"curl", "-s", "-o", file, url};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  int control = -1;
  pid_t child = -1;
  const std::string url = startServerChild(control, child);
  if (url.empty()) {
    std::fprintf(stderr, "the test server did not start\n");
    return 1;
  }

  zpx::CurlFetch fetch;
  const long rssBefore = peakRssKiB();
  const std::string file =
      (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp")) + "/bench_http_fetch_" +
      std::to_string(getpid());
  std::vector<double> ours, theirs, roundRatios;
  const auto fetchOurs = [&] {
    const auto start = std::chrono::steady_clock::now();
    auto body = fetch.get(url, 120.0, zpx::BodyLimit{zpx::CurlFetch::kDefaultMaxBodyBytes});
    const double seconds = secondsSince(start);
    if (!body || body->size() != kBodyBytes) return -1.0;
    return seconds;
  };
  const auto fetchCurl = [&] {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = runCurl(url, file);
    const double seconds = secondsSince(start);
    unlink(file.c_str());
    return ok ? seconds : -1.0;
  };
  // One warm-up of each, not counted.
  if (fetchOurs() < 0 || fetchCurl() < 0) {
    std::fprintf(stderr, "a warm-up fetch failed\n");
    return 1;
  }
  for (int round = 0; round < kRounds; ++round) {
    double a = 0, b = 0;
    if (round % 2 == 0) {
      a = fetchOurs();
      b = fetchCurl();
    } else {
      b = fetchCurl();
      a = fetchOurs();
    }
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "%s fetch failed\n", a < 0 ? "our" : "curl's");
      return 1;
    }
    ours.push_back(a);
    theirs.push_back(b);
    roundRatios.push_back(a / b);
  }
  const long rssAfter = peakRssKiB();
  close(control);
  waitpid(child, nullptr, 0);

  const double ratio = median(ours) / median(theirs);
  const double memory = static_cast<double>(rssAfter - rssBefore) * 1024.0 / static_cast<double>(kBodyBytes);
  std::printf("fetch_median_s %s\ncurl_median_s %s\n", format(median(ours)).c_str(), format(median(theirs)).c_str());
  std::printf("fetch_vs_curl_ratio %s\n", format(ratio).c_str());
  std::printf("fetch_vs_curl_round_ratio_median %s\n", format(median(roundRatios)).c_str());
  std::printf("fetch_peak_rss_ratio %s\n", format(memory).c_str());
  return 0;
}
