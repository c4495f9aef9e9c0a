// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a 256 KiB image in 4096-byte pages with memory code 3 to the
// simulated device with the real pauses, and prints
//   writer_overhead_ratio <wall time / sum of the requested pauses>
// so that anything the writer adds to the device's pacing shows. A second run
// without sleeping prints the writer's own work (writer_work_ms), which tells
// the writer's share from the sleeps' overshoot on a busy machine.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "device/MemoryImageWriter.h"
#include "sim/device/SimulatedDevice.h"

namespace {

class SleepingPacer : public zpx::Pacer {
 public:
  explicit SleepingPacer(bool sleep) : sleep_(sleep) {}
  void pause(double seconds) override {
    total += seconds;
    if (sleep_) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  double total = 0;

 private:
  bool sleep_;
};

class NoProgress : public zpx::ProgressSink {
 public:
  void setProgBar(const std::string&) override {}
  void setInfoLabel(const std::string&) override {}
};

std::string format(double value) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
  return ec == std::errc() ? std::string(text, end) : "nan";
}

}  // namespace

int main() {
  auto device = std::make_shared<zpx::sim::SimulatedDevice>();
  zpx::MassStorageController transport(std::make_shared<zpx::sim::SimulatedAttacher>(device));
  transport.MassStorageControllerInit();
  transport.Check_UsbConnection();

  zpx::Bytes image(256 * 1024);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 31 + 7);
  const auto buffer = zpx::makeBuffer(std::move(image));

  NoProgress progress;
  const auto run = [&](bool sleep, double& pauses) {
    SleepingPacer pacer(sleep);
    zpx::MemoryImageWriter writer(transport, progress, pacer);
    const auto start = std::chrono::steady_clock::now();
    const bool ok =
        writer.downloadToDevice(buffer, 0x00100000, 4096, 3, 0, static_cast<std::uint32_t>(buffer->size()));
    pauses = pacer.total;
    return ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1.0;
  };
  double pauses = 0;
  const double work = run(false, pauses);
  const double wall = run(true, pauses);
  if (work < 0 || wall < 0) {
    std::fprintf(stderr, "the image did not read back equal\n");
    return 1;
  }
  std::printf("writer_work_ms %s\n", format(work * 1000).c_str());
  std::printf("wall_s %s\npauses_s %s\n", format(wall).c_str(), format(pauses).c_str());
  std::printf("writer_overhead_ratio %s\n", format(wall / pauses).c_str());
  return 0;
}
