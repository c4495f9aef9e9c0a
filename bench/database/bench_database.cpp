// SPDX-License-Identifier: GPL-3.0-or-later
// bench_database [cameras] [countries] [short-line cameras]
//
// Builds a synthetic camera database (Base64 lines as the server sends them;
// default 1,000,000 cameras in 200 countries) and measures in one run:
//   (a) getDatabase parsing the body and building both images,
//   (b) GNU `base64 -d` decoding the same camera lines (one line per camera),
//   (c) reParsingForOriginal for a choice of about 9,000 cameras (the whole
//       database is still scanned).
// Prints `db_parse_vs_base64_ratio` (a over b, medians), `db_peak_rss_ratio`
// (peak resident growth during (a) over the body size) and `db_rebuild_ms`,
// plus the raw figures. Targets: 1.5, 3.0 and 10 ms or less. Then
//   (d) getDatabase on a database of short lines (default 10,000,000 cameras
//       of "1,1,1,1,1,1,A", 21 bytes a line): `db_short_lines_peak_rss_ratio`,
//       target 3.0 (0 as third argument leaves it out).
// The parse ratio
// compares CPU time (user + system, of this thread and of the base64 child) so
// that other load on a shared machine does not skew it; wall times are shown
// beside it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "database/WebServer_GetDataBase.h"
#include "sim/demo/Base64Encode.h"

namespace {

using Clock = std::chrono::steady_clock;
using zpx::Bytes;

std::string base64(const std::string& data) { return zpx::sim::base64Encode(data); }

// Serves the three bodies. The database body is either copied per request,
// as a real transfer allocates it, or handed over from a copy staged before
// the clock starts (the transfer is not the parser's cost).
class BenchFetch : public zpx::HttpFetch {
 public:
  std::optional<Bytes> get(const std::string& url, double, const zpx::BodyLimit&) override {
    if (url.ends_with("/get_id/BENCHm")) return Bytes(id.begin(), id.end());
    if (url.ends_with("/countries")) return Bytes(countries.begin(), countries.end());
    if (url.ends_with("/get_database/db-1m")) {
      if (staged) {
        std::optional<Bytes> body = std::move(staged);
        staged.reset();
        return body;
      }
      return database;
    }
    return std::nullopt;
  }
  std::string id, countries;
  Bytes database;
  std::optional<Bytes> staged;
};

std::string countryName(int c) {
  char name[32];
  std::snprintf(name, sizeof name, "Country %03d", c);
  return name;
}

long statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  }
  return -1;
}

bool resetPeakRss() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double childrenCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const long cameras = argc > 1 ? std::atol(argv[1]) : 1'000'000;
  const int countryCount = argc > 2 ? std::atoi(argv[2]) : 200;
  const long shortCameras = argc > 3 ? std::atol(argv[3]) : 10'000'000;
  if (cameras < 1 || countryCount < 2 || shortCameras < 0) {
    std::fprintf(stderr, "usage: bench_database [cameras >= 1] [countries >= 2] [short-line cameras >= 0]\n");
    return 2;
  }
  constexpr int kRuns = 7;

  // Synthetic database: cameras grouped by country, 10% Strelka, 5% Fake.
  auto fetch = std::make_shared<BenchFetch>();
  fetch->id = base64("db-1");
  std::string countryText = "v1";
  const long perCountry = (cameras + countryCount - 1) / countryCount;
  std::vector<long> countryCameras(countryCount, 0);
  std::string body = "2024-01-15 synthetic\n";
  std::string lines;
  lines.reserve(static_cast<std::size_t>(cameras) * 60);
  unsigned seed = 12345;
  for (long k = 0; k < cameras; ++k) {
    const int c = static_cast<int>(k / perCountry);
    seed = seed * 1103515245u + 12345u;
    const int type = (k % 20 == 0 || k % 20 == 7) ? 0 : (k % 20 == 11) ? 9 : static_cast<int>(1 + seed % 30);
    char camera[128];
    std::snprintf(camera, sizeof camera, "%d,%.6f,%.6f,%u,%u,%u,%s", type, 40.0 + (seed % 200000) / 10000.0,
                  20.0 + ((seed >> 8) % 300000) / 10000.0, (seed >> 4) % 360, 20 + 10 * ((seed >> 12) % 10),
                  (seed >> 16) % 1000, countryName(c).c_str());
    lines += base64(camera);
    lines += '\n';
    ++countryCameras[c];
  }
  for (int c = 0; c < countryCount; ++c) {
    countryText += "$" + countryName(c) + "|" + std::to_string(countryCameras[c]) + "|0|0";
  }
  fetch->countries = base64(countryText);
  body += lines;
  body += "END\n";
  fetch->database.assign(body.begin(), body.end());
  const double bodyBytes = static_cast<double>(fetch->database.size());
  body.clear();
  body.shrink_to_fit();

  char linesPath[] = "/tmp/bench_database_lines_XXXXXX";
  const int fd = mkstemp(linesPath);
  if (fd < 0 || write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) {
    std::perror("writing the camera lines");
    return 1;
  }
  close(fd);
  lines.clear();
  lines.shrink_to_fit();

  zpx::ServerAccess access;
  access.fetch = fetch;
  access.config.baseAddress = "http://bench";
  std::vector<zpx::ListEntry> key;
  for (std::int64_t b = 0; b < 9; ++b) key.emplace_back(b * 29 + 3);

  // (b) GNU base64 -d over the same lines, run between the parses so that
  // both see the same load on the machine.
  std::vector<double> base64Ms, base64CpuMs;
  const std::string command = std::string("base64 -d < ") + linesPath + " > /dev/null";
  const auto runBase64 = [&] {
    const auto start = Clock::now();
    const double startCpu = childrenCpuMs();
    if (std::system(command.c_str()) != 0) return false;
    base64Ms.push_back(msSince(start));
    base64CpuMs.push_back(childrenCpuMs() - startCpu);
    return true;
  };

  // (a) getDatabase. Run 0 measures the peak resident growth, the body
  // allocated inside the call as a real transfer does; the timed runs 1..N
  // start from a staged body.
  std::vector<double> parseMs, parseCpuMs;
  double peakGrowthKb = -1;
  for (int run = 0; run <= kRuns; ++run) {
    if (run > 0) fetch->staged = fetch->database;
    auto record = std::make_unique<zpx::ConnectedTargetInfo>();
    record->setConnectedDevice_Enable_DATABASE_Firmware(true);
    record->setConnectedDevice_KewordForWebAcess("BENCH");
    record->setInfo_T_Key(zpx::makeList(key));
    auto service = std::make_unique<zpx::WebServer_GetDataBase>(access);
    const bool measureMemory = run == 0 && resetPeakRss();
    const long before = statusKb("VmRSS:");
    const auto start = Clock::now();
    const double startCpu = threadCpuMs();
    if (!service->getDatabase(*record)) {
      std::fprintf(stderr, "getDatabase failed: %s\n", zpx::textOf(record->ErrorMessage()).c_str());
      return 1;
    }
    if (run > 0) {
      parseCpuMs.push_back(threadCpuMs() - startCpu);
      parseMs.push_back(msSince(start));
      if (!runBase64()) {
        std::fprintf(stderr, "base64 -d failed\n");
        return 1;
      }
    }
    if (measureMemory) peakGrowthKb = static_cast<double>(statusKb("VmHWM:") - before);

    if (run == kRuns) {
      // (c) the rebuild: two countries, Strelka left out, about 9,000 cameras.
      auto marks = zpx::makeList(std::vector<zpx::ListEntry>(countryCount, zpx::ListEntry{std::string("NO")}));
      (*marks)[countryCount / 3] = std::string("YES");
      (*marks)[2 * countryCount / 3] = std::string("YES");
      record->setCountry_Checked(marks);
      record->setIsExcludeStrelka(true);
      std::vector<double> rebuildMs;
      for (int r = 0; r < kRuns; ++r) {
        const auto rebuildStart = Clock::now();
        const bool ok = service->reParsingForOriginal(*record);
        rebuildMs.push_back(msSince(rebuildStart));
        if (!ok) {
          std::fprintf(stderr, "rebuild refused (%zu records)\n", service->DB_Struct_reParsing().size());
          return 1;
        }
      }
      std::printf("db_rebuild_records %zu\n", service->DB_Struct_reParsing().size());
      std::printf("db_rebuild_ms %.2f\n", median(rebuildMs));
    }
  }

  unlink(linesPath);

  std::printf("db_cameras %ld\n", cameras);
  std::printf("db_countries %d\n", countryCount);
  std::printf("db_body_mb %.1f\n", bodyBytes / 1e6);
  std::printf("db_parse_ms %.1f\n", median(parseMs));
  std::printf("db_parse_cpu_ms %.1f\n", median(parseCpuMs));
  std::printf("db_base64_ms %.1f\n", median(base64Ms));
  std::printf("db_base64_cpu_ms %.1f\n", median(base64CpuMs));
  std::printf("db_parse_vs_base64_ratio %.2f\n", median(parseCpuMs) / median(base64CpuMs));
  if (peakGrowthKb >= 0) std::printf("db_peak_rss_ratio %.2f\n", peakGrowthKb * 1024.0 / bodyBytes);
  std::fflush(stdout);

  // (d) Short lines: the records, not the body, would dominate the memory.
  if (shortCameras > 0) {
    fetch->database.clear();
    fetch->database.shrink_to_fit();
    const std::string line = base64("1,1,1,1,1,1,A") + "\n";
    const std::string header = "2024-01-15 short lines\n", tail = "END\n";
    Bytes& database = fetch->database;
    database.reserve(header.size() + static_cast<std::size_t>(shortCameras) * line.size() + tail.size());
    database.assign(header.begin(), header.end());
    for (long k = 0; k < shortCameras; ++k) database.insert(database.end(), line.begin(), line.end());
    database.insert(database.end(), tail.begin(), tail.end());
    fetch->countries = base64("v1$A|" + std::to_string(shortCameras) + "|0|0");
    auto record = std::make_unique<zpx::ConnectedTargetInfo>();
    record->setConnectedDevice_Enable_DATABASE_Firmware(true);
    record->setConnectedDevice_KewordForWebAcess("BENCH");
    record->setInfo_T_Key(zpx::makeList(key));
    auto service = std::make_unique<zpx::WebServer_GetDataBase>(access);
    // The body is copied inside the call, as a transfer allocates it.
    const bool measured = resetPeakRss();
    const long before = statusKb("VmRSS:");
    const auto start = Clock::now();
    if (!service->getDatabase(*record)) {
      std::fprintf(stderr, "getDatabase failed on short lines: %s\n", zpx::textOf(record->ErrorMessage()).c_str());
      return 1;
    }
    const double parseMs = msSince(start);
    const double growthKb = static_cast<double>(statusKb("VmHWM:") - before);
    std::printf("db_short_lines_cameras %ld\n", shortCameras);
    std::printf("db_short_lines_body_mb %.1f\n", static_cast<double>(database.size()) / 1e6);
    std::printf("db_short_lines_parse_ms %.1f\n", parseMs);
    if (measured) {
      std::printf("db_short_lines_peak_rss_ratio %.2f\n", growthKb * 1024.0 / static_cast<double>(database.size()));
    }
  }
  return 0;
}
