// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/SleepPacer.h"

#include <chrono>
#include <cmath>

namespace zpx {

SleepPacer::SleepPacer(double scale) : scale_(std::isfinite(scale) && scale > 0 ? scale : 0.0) {}

void SleepPacer::pause(double seconds) {
  double scaled = seconds * scale_;
  if (!(scaled > 0)) return;  // also NaN
  // Far beyond any pause the program asks for; keeps the duration representable.
  if (scaled > 3600.0) scaled = 3600.0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(scaled);
  std::unique_lock lock(mutex_);
  wake_.wait_until(lock, std::chrono::time_point_cast<std::chrono::steady_clock::duration>(deadline),
                   [this] { return interrupted_; });
}

void SleepPacer::interrupt() {
  {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
  }
  wake_.notify_all();
}

bool SleepPacer::interrupted() const {
  std::lock_guard lock(mutex_);
  return interrupted_;
}

}  // namespace zpx
