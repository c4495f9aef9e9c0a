// SPDX-License-Identifier: GPL-3.0-or-later
// JsonEvents: the core's update events as JSON, one object per line.
//
// Every line is one event: {"schema":1,"event":"<name>",...} with the
// event's fields in snake_case (docs/json-events.md lists them). Texts from
// the device or the server are escaped and broken UTF-8 bytes become U+FFFD,
// so every line parses; numbers never follow the user's locale.
#pragma once

#include <iosfwd>
#include <mutex>
#include <string>

#include "Station.h"
#include "app/core/UpdateEvents.h"

namespace zpx::terminal {

inline constexpr int kJsonSchema = 1;

// The event's line, without the line end.
std::string jsonLine(const UpdateEvent& event);

// The plan as a JSON object (the "plan" of a plan-ready line).
std::string jsonPlan(const UpdatePlan& plan);

// --loop's own lines: "detector-done" after each detector, "session-finished" at the end.
std::string jsonDetectorLine(const DetectorSummary& summary);
std::string jsonSessionLine(const SessionCounts& counts);

// Writes each event's line to `out` and flushes it (the worker threads of
// both workflows may call it; lines never interleave).
class JsonEventWriter : public UpdateObserver {
 public:
  explicit JsonEventWriter(std::ostream& out) : out_(out) {}
  void onEvent(const UpdateEvent& event) override;
  // A line of the front end's own, kept whole among the events' lines.
  void write(const std::string& line);

 private:
  std::ostream& out_;
  std::mutex mutex_;
};

}  // namespace zpx::terminal
