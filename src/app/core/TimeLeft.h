// SPDX-License-Identifier: GPL-3.0-or-later
// TimeLeft: the seconds a running Download still needs.
//
// Starts from the plan's pauses (the estimate at pace 1) and refines it by
// what the pages so far really took: the plan's remaining seconds are scaled
// by measured time over planned time for the work already done. So a quick
// demo pace, or a slow device, shows in the estimate after the first page.
// The clock is injected (seconds on any steady scale). Not thread-safe: one
// Download worker uses it.
#pragma once

#include <cstdint>
#include <functional>

#include "app/core/UpdatePlan.h"

namespace zpx {

class TimeLeft {
 public:
  TimeLeft(const UpdatePlan& plan, std::function<double()> clock);

  // Marks the Download's start (the clock's origin for the measurement).
  void start();
  // The component begins; its writer's lead-in pauses count as done with its first page.
  void componentStarted(Component component);
  // One more page of the running component read back equal. Returns the seconds left.
  double pageDone();
  // The running component ended (its 1.0 s pause about to run). Returns the seconds left.
  double componentFinished();
  // Seconds left now, without new progress.
  double secondsLeft() const;

 private:
  double plannedDone() const;

  UpdatePlan plan_;
  std::function<double()> clock_;
  double startedAt_ = 0;
  double finishedPlanned_ = 0;  // planned seconds of the components already finished
  int current_ = -1;
  std::uint64_t pagesOfCurrent_ = 0;
};

}  // namespace zpx
