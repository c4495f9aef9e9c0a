// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonEvents.h"

#include <cstdint>
#include <ostream>

#include "Texts.h"
#include "app/core/JsonText.h"
#include "app/core/UserText.h"

namespace zpx::terminal {
namespace {

using json::Object;

// A failure of category None is written without texts; any other failure also carries its rendered
// happened and advice lines, which depend on the workflow.
std::string failureJson(const Failure& failure, WorkflowKind workflow) {
  if (failure.category == FailureCategory::None) return json::failure(failure);
  const FailureLines lines = failureLines(failure, workflow);
  return json::failure(failure, rendered(lines.happened), rendered(lines.advice));
}

// The event's own fields after "schema" and "event".
struct Fields {
  Object& o;
  void operator()(const WorkflowStarted& e) const { o.text("workflow", workflowName(e.workflow)); }
  void operator()(const ConnectStageStarted& e) const {
    o.text("stage", connectStageName(e.stage)).count("number", e.number).count("count", e.count);
  }
  void operator()(const DeviceIdentified& e) const {
    o.text("model", e.model).text("edition", e.edition).flag("star", e.star).text("keyword", e.keyword);
  }
  void operator()(const VersionsRead& e) const {
    o.text("gps", e.gps).text("rd", e.rd).flag("after_download", e.afterDownload);
  }
  // raw() puts the plan in as a JSON object rather than as an escaped string.
  void operator()(const PlanReady& e) const { o.raw("plan", jsonPlan(e.plan)); }
  // Byte sizes are cast to std::int64_t for count().
  void operator()(const ComponentStarted& e) const {
    o.text("component", componentName(e.component))
        .count("number", e.number)
        .count("count", e.count)
        .count("bytes_total", static_cast<std::int64_t>(e.bytesTotal));
  }
  void operator()(const PageProgress& e) const {
    o.text("component", componentName(e.component))
        .count("component_bytes_written", static_cast<std::int64_t>(e.componentBytesWritten))
        .count("component_bytes_total", static_cast<std::int64_t>(e.componentBytesTotal))
        .count("bytes_written", static_cast<std::int64_t>(e.bytesWritten))
        .count("bytes_total", static_cast<std::int64_t>(e.bytesTotal))
        .number("seconds_left", e.secondsLeft);
  }
  void operator()(const ComponentFinished& e) const {
    // A component only finishes inside a Download, so its failure is always phrased for that
    // workflow.
    o.text("component", componentName(e.component)).flag("ok", e.ok).raw("failure", failureJson(e.failure, WorkflowKind::Download));
  }
  void operator()(const DeviceGone& e) const { o.text("detail", e.detail); }
  void operator()(const AnswerProgress& e) const {
    o.text("stage", connectStageName(e.stage))
        .count("bytes_received", static_cast<std::int64_t>(e.received))
        .count("bytes_total", static_cast<std::int64_t>(e.total))
        .flag("complete", e.complete)
        .number("seconds", e.seconds);
  }
  void operator()(const WorkflowFinished& e) const {
    o.text("workflow", workflowName(e.workflow))
        .text("result", resultName(e.result))
        .raw("failure", failureJson(e.failure, e.workflow))
        .number("seconds", e.seconds);
  }
};

}  // namespace

std::string jsonPlan(const UpdatePlan& plan) { return json::plan(plan); }

std::string jsonLine(const UpdateEvent& event) {
  Object o;
  // schema and event are written first, so they lead every line, ahead of the event's own fields.
  o.count("schema", kJsonSchema).text("event", eventName(event));
  std::visit(Fields{o}, event);
  return o.done();
}

std::string jsonDetectorLine(const DetectorSummary& summary) {
  Object o;
  o.count("schema", kJsonSchema)
      .text("event", "detector-done")
      .text("time", summary.timeOfDay)
      .text("model", summary.model)
      .text("gps_before", summary.gpsBefore)
      .text("rd_before", summary.rdBefore);
  // gpsAfter alone decides whether the after-versions were read; if it is set but rdAfter is not,
  // rd_after is written as "".
  if (summary.gpsAfter) {
    o.text("gps_after", *summary.gpsAfter).text("rd_after", summary.rdAfter.value_or(""));
  } else {
    // Both after-fields are null together when no versions were read after a write.
    o.raw("gps_after", "null").raw("rd_after", "null");
  }
  return o.text("result", resultName(summary.result))
      .raw("failure", failureJson(summary.failure, summary.workflow))
      .number("seconds", summary.seconds)
      .done();
}

// A line that tells how many detectors completed and failed in the whole --loop session.
std::string jsonSessionLine(const SessionCounts& counts) {
  return Object()
      .count("schema", kJsonSchema)
      .text("event", "session-finished")
      .count("completed", counts.completed)
      .count("failed", counts.failed)
      .done();
}

// Each event becomes exactly one line, and it goes through write() so that it shares the same
// lock.
void JsonEventWriter::onEvent(const UpdateEvent& event) { write(jsonLine(event)); }

void JsonEventWriter::write(const std::string& line) {
  // The lock keeps a line from one worker thread whole when another thread writes at the same
  // moment.
  std::lock_guard lock(mutex_);
  // Flushed at each line, so a reader on a pipe sees every event as soon as it happens.
  out_ << line << '\n' << std::flush;
}

}  // namespace zpx::terminal
