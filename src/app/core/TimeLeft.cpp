// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/TimeLeft.h"

#include <algorithm>

#include "model/DeviceFamily.h"

namespace zpx {

namespace {

// The planned seconds of one page: twice the family's per-transfer pause for the component's
// memory code.
double perPage(const ComponentPlan& c) {
  return 2 * family::pause::perTransfer(c.memoryCode);
}

}  // namespace

TimeLeft::TimeLeft(const UpdatePlan& plan, std::function<double()> clock) : plan_(plan), clock_(std::move(clock)) {}

void TimeLeft::start() { startedAt_ = clock_ ? clock_() : 0; }

void TimeLeft::componentStarted(Component component) {
  current_ = static_cast<int>(component);
  pagesOfCurrent_ = 0;
}

double TimeLeft::pageDone() {
  ++pagesOfCurrent_;
  return secondsLeft();
}

double TimeLeft::componentFinished() {
  // Guards against a finish with no component running (current_ is -1) and against a component
  // whose enum value lies beyond the plan's list, since that value is the index.
  if (current_ >= 0 && current_ < static_cast<int>(plan_.components.size())) {
    finishedPlanned_ += plan_.components[static_cast<std::size_t>(current_)].pauseSeconds;
  }
  current_ = -1;
  pagesOfCurrent_ = 0;
  return secondsLeft();
}

double TimeLeft::plannedDone() const {
  double done = finishedPlanned_;
  if (current_ >= 0 && current_ < static_cast<int>(plan_.components.size()) && pagesOfCurrent_ > 0) {
    const ComponentPlan& c = plan_.components[static_cast<std::size_t>(current_)];
    // All of the component's pauses but the per-page ones and the one after it come before its first page.
    const double lead = c.pauseSeconds - family::pause::kAfterComponent - static_cast<double>(c.pages) * perPage(c);
    const auto pages = std::min(pagesOfCurrent_, c.pages);
    done += std::max(0.0, lead) + static_cast<double>(pages) * perPage(c);
  }
  return done;
}

double TimeLeft::secondsLeft() const {
  const double total = plan_.estimatedSeconds();
  // Capping done at the total keeps plannedLeft from going negative.
  const double done = std::min(plannedDone(), total);
  const double plannedLeft = total - done;
  // Before the first page there is nothing to measure, so the plan's figure stands.
  if (done <= 0 || !clock_) return plannedLeft;
  const double measured = std::max(0.0, clock_() - startedAt_);
  // For example, with 10 planned seconds done in 5 measured seconds and 30 planned seconds left,
  // the result is 30 × 5/10 = 15.
  return plannedLeft * (measured / done);
}

}  // namespace zpx
