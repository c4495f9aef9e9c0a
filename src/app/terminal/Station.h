// SPDX-License-Identifier: GPL-3.0-or-later
// Station: zpx-update --loop, one detector after another.
//
// Reads the core's events to tell the detectors of a session apart: a
// detector begins when Connect has found one (its device link stage) and ends
// with the workflow that finishes its run (a failed or stopped Connect, or
// the Download). For each it keeps the model, the versions read before and
// after, how long it took and the result, and counts the session's results.
// The clock and the time of day are injected, so tests set them.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "app/core/UpdateEvents.h"

namespace zpx::terminal {

struct DetectorSummary {
  std::string timeOfDay;  // when the detector was found, "HH:MM:SS"
  std::string model;      // empty when it was never identified
  std::string gpsBefore, rdBefore;
  std::optional<std::string> gpsAfter, rdAfter;  // read after a completed Download
  double seconds = 0;                            // from found to its result
  WorkflowResult result = WorkflowResult::Completed;
  Failure failure;  // category None when completed
  WorkflowKind workflow = WorkflowKind::Connect;  // the workflow that ended the run
};

struct SessionCounts {
  int completed = 0;
  int failed = 0;  // stopped runs included
};

// The exit status of a session, from how its loop ended (the code given to
// quit()) and the counts once every workflow has ended, the one a Ctrl-C
// stopped included: a session stopped in the middle of an update is
// interrupted (130), a bad command line stays 2, and any other end is 1 when
// a detector failed or was stopped, else 0.
int sessionExitStatus(int loopCode, const SessionCounts& counts);

class Station : public UpdateObserver {
 public:
  using Clock = std::function<double()>;              // seconds, monotonic
  using TimeOfDay = std::function<std::string()>;     // "HH:MM:SS", local time
  using Finished = std::function<void(const DetectorSummary&)>;

  Station(Clock clock, TimeOfDay timeOfDay, Finished finished);

  void onEvent(const UpdateEvent& event) override;

  // True from the moment a detector was found until its result is known.
  bool detectorInProgress() const;
  SessionCounts counts() const;
  // Exit status of the session: 0 when every detector completed, else 1.
  // Meaningful once the last workflow has ended (see sessionExitStatus).
  int exitStatus() const;

 private:
  void end(WorkflowResult result, const Failure& failure);

  const Clock clock_;
  const TimeOfDay timeOfDay_;
  const Finished finished_;
  mutable std::mutex mutex_;
  std::optional<DetectorSummary> current_;
  double startedAt_ = 0;
  SessionCounts counts_;
};

// The wall clock's local time as "HH:MM:SS".
std::string localTimeOfDay();

// One line per detector: time, model, versions before → after, duration, result.
std::string detectorLine(const DetectorSummary& summary);
// The session's closing line.
std::string sessionLine(const SessionCounts& counts);

}  // namespace zpx::terminal
