#include "JsonEvents.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "Utf8Codec.h"
#include "app/core/JsonText.h"

namespace zpx::terminal {
namespace {

// One JSON object, built field by field (names are ours and need no escaping).
class JsonObject {
 public:
  JsonObject& text(std::string_view name, std::string_view value) {
    key(name);
    quoted(value);
    return *this;
  }
  JsonObject& flag(std::string_view name, bool value) {
    key(name);
    out_ += value ? "true" : "false";
    return *this;
  }
  JsonObject& count(std::string_view name, std::int64_t value) {
    key(name);
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // always fits
    out_.append(digits, end);
    return *this;
  }
  JsonObject& number(std::string_view name, double value) {
    key(name);
    if (!std::isfinite(value)) {
      out_ += "null";
      return *this;
    }
    // Milliseconds are all a reader needs; the shortest form of the rounded value, '.' always.
    value = std::round(value * 1000) / 1000;
    char digits[32];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // always fits
    out_.append(digits, end);
    return *this;
  }
  JsonObject& object(std::string_view name, const std::string& json) {
    key(name);
    out_ += json;
    return *this;
  }
  std::string done() { return out_ + "}"; }

 private:
  void key(std::string_view name) {
    out_ += out_.size() > 1 ? ",\"" : "\"";
    out_ += name;
    out_ += "\":";
  }
  // One escaping for every JSON line the programs write.
  void quoted(std::string_view value) { out_ += json::quoted(value); }

  std::string out_ = "{";
};

std::string failureJson(const Failure& failure) {
  if (failure.category == FailureCategory::None) return "null";
  return JsonObject()
      .text("category", categoryName(failure.category))
      .text("shown", failure.shown)
      .text("detail", failure.detail)
      .done();
}

std::string componentJson(const ComponentPlan& c) {
  return JsonObject()
      .text("component", componentName(c.component))
      .flag("offered", c.offered)
      .flag("runs", c.runs)
      .flag("writes", c.writes)
      .flag("up_to_date", c.upToDate)
      .flag("needs_box", c.needsBox)
      .text("current_version", c.currentVersion)
      .text("target_version", c.targetVersion)
      .count("pages", static_cast<std::int64_t>(c.pages))
      .count("bytes", static_cast<std::int64_t>(c.bytes))
      .number("pause_seconds", c.pauseSeconds)
      .done();
}

// The event's own fields after "schema" and "event".
struct Fields {
  JsonObject& o;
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
  void operator()(const PlanReady& e) const { o.object("plan", jsonPlan(e.plan)); }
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
    o.text("component", componentName(e.component)).flag("ok", e.ok).object("failure", failureJson(e.failure));
  }
  void operator()(const DeviceGone& e) const { o.text("detail", e.detail); }
  void operator()(const WorkflowFinished& e) const {
    o.text("workflow", workflowName(e.workflow))
        .text("result", resultName(e.result))
        .object("failure", failureJson(e.failure))
        .number("seconds", e.seconds);
  }
};

}  // namespace

std::string jsonPlan(const UpdatePlan& plan) {
  std::string components = "[";
  for (const ComponentPlan& c : plan.components) components += (components.size() > 1 ? "," : "") + componentJson(c);
  components += "]";
  return JsonObject()
      .count("update_type", plan.updateType)
      .text("model", plan.model)
      .text("edition", plan.edition)
      .flag("box_ticked", plan.boxTicked)
      .flag("nothing_to_write", plan.nothingToWrite())
      .count("bytes_total", static_cast<std::int64_t>(plan.bytesTotal()))
      .count("pages_total", static_cast<std::int64_t>(plan.pagesTotal()))
      .number("estimated_seconds", plan.estimatedSeconds())
      .object("components", components)
      .done();
}

std::string jsonLine(const UpdateEvent& event) {
  JsonObject o;
  o.count("schema", kJsonSchema).text("event", eventName(event));
  std::visit(Fields{o}, event);
  return o.done();
}

std::string jsonDetectorLine(const DetectorSummary& summary) {
  JsonObject o;
  o.count("schema", kJsonSchema)
      .text("event", "detector-done")
      .text("time", summary.timeOfDay)
      .text("model", summary.model)
      .text("gps_before", summary.gpsBefore)
      .text("rd_before", summary.rdBefore);
  if (summary.gpsAfter) {
    o.text("gps_after", *summary.gpsAfter).text("rd_after", summary.rdAfter.value_or(""));
  } else {
    o.object("gps_after", "null").object("rd_after", "null");
  }
  return o.text("result", resultName(summary.result))
      .object("failure", failureJson(summary.failure))
      .number("seconds", summary.seconds)
      .done();
}

std::string jsonSessionLine(const SessionCounts& counts) {
  return JsonObject()
      .count("schema", kJsonSchema)
      .text("event", "session-finished")
      .count("completed", counts.completed)
      .count("failed", counts.failed)
      .done();
}

void JsonEventWriter::onEvent(const UpdateEvent& event) { write(jsonLine(event)); }

void JsonEventWriter::write(const std::string& line) {
  std::lock_guard lock(mutex_);
  out_ << line << '\n' << std::flush;
}

}  // namespace zpx::terminal
