// SPDX-License-Identifier: GPL-3.0-or-later
// HoldPacer: a pacer without pauses that can hold the worker in the image
// writer's pauses (they are all shorter than the second after each
// component), to look at the window in the middle of a write. release() lets
// a held worker go on; shutdown's interrupt ends a hold as well.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/core/SleepPacer.h"

namespace zpx::desktop::testing {

class HoldPacer : public SleepPacer {
 public:
  HoldPacer() : SleepPacer(0.0) {}

  void pause(double seconds) override {
    std::unique_lock lock(mutex_);
    if (seconds >= 1.0) {
      componentEnded_ = true;
      return;
    }
    const bool wanted = hold_ || (eachComponent_ && componentEnded_);
    componentEnded_ = false;
    if (!wanted) return;
    holding_ = true;
    ++holds_;
    const int ticket = releases_;
    // The interrupt wakes the base class's sleepers only: look at it now and then.
    while (releases_ == ticket && !interrupted()) changed_.wait_for(lock, std::chrono::milliseconds(20));
    holding_ = false;
  }
  // Holds in the next writer pause, until release().
  void hold() {
    std::lock_guard lock(mutex_);
    hold_ = true;
  }
  // Holds in the first writer pause of the first and every later component
  // (after Connect: its own pauses count as a component's end).
  void holdAtEachComponent() {
    std::lock_guard lock(mutex_);
    eachComponent_ = true;
    componentEnded_ = true;
  }
  // Lets a held worker go on; a hold() ends, holding at each component does not.
  void release() {
    {
      std::lock_guard lock(mutex_);
      hold_ = false;
      ++releases_;
    }
    changed_.notify_all();
  }
  void stopHolding() {
    {
      std::lock_guard lock(mutex_);
      eachComponent_ = false;
    }
    release();
  }
  bool holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
  }
  int holds() const {
    std::lock_guard lock(mutex_);
    return holds_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool hold_ = false;
  bool eachComponent_ = false;
  bool componentEnded_ = false;
  bool holding_ = false;
  int holds_ = 0;
  int releases_ = 0;
};

}  // namespace zpx::desktop::testing
