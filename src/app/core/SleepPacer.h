// SPDX-License-Identifier: GPL-3.0-or-later
// SleepPacer: the pauses of the running program.
//
// pause() sleeps for the requested time multiplied by `scale` (1 = as asked,
// 0 = no pause, fractions for a quick demo). interrupt() wakes every sleeper
// at once and makes every later pause return immediately, so shutting down
// never waits for a pause to run out.
#pragma once

#include <condition_variable>
#include <mutex>

#include "device/Pacer.h"

namespace zpx {

class SleepPacer : public Pacer {
 public:
  explicit SleepPacer(double scale = 1.0);

  void pause(double seconds) override;
  void interrupt();
  bool interrupted() const;

 private:
  double scale_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool interrupted_ = false;
};

}  // namespace zpx
