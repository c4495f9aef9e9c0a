// SPDX-License-Identifier: GPL-3.0-or-later
#include "Station.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "Texts.h"

namespace zpx::terminal {
namespace {

// Pads with leading zeros to `width`: (7, 2) gives "07", and (123, 2) stays "123".
std::string decimal(long long value, int width = 1) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // always fits
  std::string text(digits, end);
  while (static_cast<int>(text.size()) < width) text.insert(text.begin(), '0');
  return text;
}

// "m:ss"; hours as "h:mm:ss".
std::string duration(double seconds) {
  // Rounds to whole seconds, treating a negative or non-finite time as 0. 65 gives "1:05", and
  // 3725 gives "1:02:05".
  const long long total = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds) : 0;
  const long long hours = total / 3600, minutes = total / 60 % 60, rest = total % 60;
  if (hours > 0) return decimal(hours) + ":" + decimal(minutes, 2) + ":" + decimal(rest, 2);
  return decimal(minutes) + ":" + decimal(rest, 2);
}

// The dongle's versions end in a comma that says nothing.
std::string shown(std::string version) {
  while (!version.empty() && version.back() == ',') version.pop_back();
  return version;
}

// `label` is the version's label with its place for the version at the end ("RD ").
void addVersion(std::string& out, const std::string& label, const std::string& before,
                const std::optional<std::string>& after) {
  const std::string from = shown(before);
  const std::string to = after ? shown(*after) : std::string();
  if (from.empty() && to.empty()) return;
  if (!out.empty()) out += ", ";
  out += label;
  out += from.empty() ? "?" : from;
  if (after && to != from) out += " → " + (to.empty() ? "?" : to);
}

}  // namespace

Station::Station(Clock clock, TimeOfDay timeOfDay, Finished finished)
    : clock_(std::move(clock)), timeOfDay_(std::move(timeOfDay)), finished_(std::move(finished)) {}

// All state changes under `mutex_`. A detector starts at the device link stage and ends at the
// first finished workflow other than a completed Connect. Events with no detector in progress are
// ignored.
void Station::onEvent(const UpdateEvent& event) {
  std::unique_lock lock(mutex_);
  if (const auto* stage = std::get_if<ConnectStageStarted>(&event)) {
    // The device link stage begins once the wait for a detector has ended.
    if (stage->stage == ConnectStage::DeviceLink && !current_) {
      current_ = DetectorSummary{};
      current_->timeOfDay = timeOfDay_();
      startedAt_ = clock_();
    }
    return;
  }
  if (!current_) return;
  if (const auto* identified = std::get_if<DeviceIdentified>(&event)) {
    current_->model = identified->model;
  } else if (const auto* versions = std::get_if<VersionsRead>(&event)) {
    if (versions->afterDownload) {
      current_->gpsAfter = versions->gps;
      current_->rdAfter = versions->rd;
    } else {
      current_->gpsBefore = versions->gps;
      current_->rdBefore = versions->rd;
    }
  } else if (const auto* finished = std::get_if<WorkflowFinished>(&event)) {
    // A completed Connect goes on to the Download; anything else ends the detector's run.
    if (finished->workflow == WorkflowKind::Connect && finished->result == WorkflowResult::Completed) return;
    DetectorSummary summary = std::move(*current_);
    current_.reset();
    summary.seconds = clock_() - startedAt_;
    summary.result = finished->result;
    summary.failure = finished->failure;
    summary.workflow = finished->workflow;
    if (summary.result == WorkflowResult::Completed) {
      ++counts_.completed;
    } else {
      ++counts_.failed;
    }
    // Unlocked before the callback, so the callback can call counts() or detectorInProgress()
    // without locking the non-recursive mutex twice.
    lock.unlock();
    if (finished_) finished_(summary);
  }
}

bool Station::detectorInProgress() const {
  std::lock_guard lock(mutex_);
  return current_.has_value();
}

SessionCounts Station::counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

int Station::exitStatus() const {
  const SessionCounts now = counts();
  // Stopped runs are counted in `failed`, so a stopped detector also gives 1.
  return now.failed == 0 ? 0 : 1;
}

int sessionExitStatus(int loopCode, const SessionCounts& counts) {
  // Exit codes of TerminalSurface.h: 2 bad command line, 130 interrupted.
  if (loopCode == 2 || loopCode == 130) return loopCode;
  return counts.failed == 0 ? 0 : 1;
}

std::string localTimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is the POSIX reentrant form, so concurrent callers do not share one static tm.
  localtime_r(&now, &local);
  return decimal(local.tm_hour, 2) + ":" + decimal(local.tm_min, 2) + ":" + decimal(local.tm_sec, 2);
}

std::string detectorLine(const DetectorSummary& summary) {
  std::string versions;
  addVersion(versions, "GPS ", summary.gpsBefore, summary.gpsAfter);
  // A dongle's second version is its database ("DB:..."), as the detector's panel shows it: not a radar's.
  const bool database = namesItself(summary.rdBefore) || namesItself(summary.rdAfter.value_or(""));
  addVersion(versions, database ? "" : text("cli_panel_rd", {""}), summary.rdBefore, summary.rdAfter);
  if (versions.empty()) versions = text("cli_station_no_versions");
  std::string result;
  switch (summary.result) {
    case WorkflowResult::Completed:
      result = text("cli_station_completed");
      break;
    case WorkflowResult::Failed:
      result = text("cli_station_failed", {rendered(failureLines(summary.failure, summary.workflow).happened)});
      break;
    case WorkflowResult::Stopped:
      result = text("cli_station_stopped");
      break;
  }
  const std::string model = summary.model.empty() ? text("cli_station_unknown_model") : summary.model;
  // Fields are joined by two spaces: time, model, versions, duration, result.
  return summary.timeOfDay + "  " + model + "  " + versions + "  " + duration(summary.seconds) + "  " + result;
}

std::string sessionLine(const SessionCounts& counts) {
  return text("cli_station_session", {decimal(counts.completed), decimal(counts.failed)});
}

}  // namespace zpx::terminal
