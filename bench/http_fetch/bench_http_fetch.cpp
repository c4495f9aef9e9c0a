// Fetches a 64 MiB body from the local test update server through CurlFetch
// and through the curl command-line tool, alternating, and prints
//   fetch_vs_curl_ratio <our median time / curl's median time>
//   fetch_peak_rss_ratio <peak resident memory growth / body size>
// The server runs in a child process so its copy of the body does not count.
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

constexpr std::size_t kBodyBytes = std::size_t{64} << 20;
constexpr int kRounds = 5;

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
  std::vector<double> ours, theirs;
  const std::string command = "curl -s -o /dev/null '" + url + "'";
  for (int round = 0; round < kRounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    auto body = fetch.get(url, 60.0, zpx::BodyLimit{zpx::CurlFetch::kDefaultMaxBodyBytes});
    ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!body || body->size() != kBodyBytes) {
      std::fprintf(stderr, "our fetch failed\n");
      return 1;
    }
    body.reset();
    start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "curl failed\n");
      return 1;
    }
    theirs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  const long rssAfter = peakRssKiB();
  close(control);
  waitpid(child, nullptr, 0);

  const double ratio = median(ours) / median(theirs);
  const double memory = static_cast<double>(rssAfter - rssBefore) * 1024.0 / static_cast<double>(kBodyBytes);
  std::printf("fetch_median_s %s\ncurl_median_s %s\n", format(median(ours)).c_str(), format(median(theirs)).c_str());
  std::printf("fetch_vs_curl_ratio %s\n", format(ratio).c_str());
  std::printf("fetch_peak_rss_ratio %s\n", format(memory).c_str());
  return 0;
}
