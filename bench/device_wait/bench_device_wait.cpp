// SPDX-License-Identifier: GPL-3.0-or-later
// bench_device_wait: the CPU cost of waiting for a device that never comes.
//
// Runs LibusbAttacher::waitForDevice() for 5 seconds inside an empty umockdev
// test bed (there is no USB bus on the build machines), then cancels it, and
// prints the process CPU time over the wall time in percent of one core.
// The last line is `wait_cpu_percent <number>`.
#include <time.h>
#include <umockdev.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "usb/LibusbLink.h"

namespace {

double seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string fixed(double value, int decimals) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

}  // namespace

int main() {
  constexpr auto kWait = std::chrono::seconds(5);
  UMockdevTestbed* testbed = umockdev_testbed_new();  // empty bus
  if (testbed == nullptr) {
    std::fputs("no umockdev test bed\n", stderr);
    return 1;
  }
  double cpu = 0;
  double wall = 0;
  bool returnedEarly = false;
  {
    auto attacher = std::make_shared<zpx::LibusbAttacher>();
    const double wallStart = seconds(CLOCK_MONOTONIC);
    const double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
    auto waiting = std::async(std::launch::async, [attacher] { return attacher->waitForDevice(); });
    returnedEarly = waiting.wait_for(kWait) != std::future_status::timeout;
    attacher->cancel();
    waiting.get();
    cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    wall = seconds(CLOCK_MONOTONIC) - wallStart;
  }
  g_object_unref(testbed);
  if (returnedEarly) {
    std::fputs("the wait returned before it was cancelled\n", stderr);
    return 1;
  }
  const double percent = wall > 0 ? 100.0 * cpu / wall : 0;
  std::printf("wait_wall_seconds %s\n", fixed(wall, 3).c_str());
  std::printf("wait_cpu_seconds %s\n", fixed(cpu, 4).c_str());
  std::printf("wait_cpu_percent %s\n", fixed(percent, 3).c_str());
  return 0;
}
