// SPDX-License-Identifier: GPL-3.0-or-later
// UpdateEvents: the typed account of every Connect and Download.
//
// The workflows report what happens as small event structs, one
// std::variant, to every registered UpdateObserver. The window's string
// operations keep driving the window; these events run beside them, so that
// front ends, machine-readable output and the history log read one account
// instead of parsing window texts.
//
// Threading and order: onEvent() is called on the worker thread of the
// workflow (the Download's "rebuild failed" end, see slectedData, on the
// thread that called it), always after the window change it belongs to, one
// event at a time per workflow. Every started workflow ends with exactly one
// WorkflowFinished, runs stopped by shutdown included.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "app/core/UpdatePlan.h"
#include "server/FailureCategory.h"

namespace zpx {

// One failure as a value: never recovered by parsing the shown text.
struct Failure {
  Failure() = default;
  // Brace-initialised as {category, shown, detail} by most callers; the argument is rarer.
  Failure(FailureCategory category, std::string shown, std::string detail = {}, std::string argument = {})
      : category(category), shown(std::move(shown)), detail(std::move(detail)), argument(std::move(argument)) {}

  FailureCategory category = FailureCategory::None;
  std::string shown;   // the record's own error text (its ErrorMessage, or the lower line): a detail, never a main line
  std::string detail;  // the underlying cause: curl's error, the HTTP status, the transfer that failed
  std::string argument;  // what the user's texts name for some categories: the HTTP status of ServerHttpStatus
};

enum class WorkflowKind { Connect, Download };
const char* workflowName(WorkflowKind kind);  // "connect", "download"

// The stages of Connect, in order; number n of kConnectStageCount.
enum class ConnectStage {
  DeviceSetUp,        // waiting for the device and opening it
  DeviceLink,         // the link check
  Record,             // a fresh connection record
  Identification,     // pipe check, inquiry, name block
  Internet,           // the connectivity probe
  DeviceInformation,  // the server's description of the model
  CurrentVersions,    // the versions the device holds
  Database,           // the camera database
  Firmware,           // the firmware index and images
  VersionCheck,       // the images' versions
  UpdateOptions,      // which components will be written
};
inline constexpr int kConnectStageCount = 11;
const char* connectStageName(ConnectStage stage);  // "device-set-up", ..., "update-options"

enum class WorkflowResult { Completed, Failed, Stopped };
const char* resultName(WorkflowResult result);  // "completed", "failed", "stopped"

struct WorkflowStarted {
  WorkflowKind workflow = WorkflowKind::Connect;
};

struct ConnectStageStarted {
  ConnectStage stage = ConnectStage::DeviceSetUp;
  int number = 1;                    // 1-based
  int count = kConnectStageCount;
};

struct DeviceIdentified {
  std::string model;    // e.g. "4820LX"
  std::string edition;  // one letter, or empty when the model has none
  bool star = false;    // the "*" mark of the inquiry answer (writes go to the other memory)
  std::string keyword;  // what the server is asked about, e.g. "4820LXE"
};

// The versions as the device reports them: after Connect's reading, and again
// after a completed Download (afterDownload).
struct VersionsRead {
  std::string gps;
  std::string rd;
  bool afterDownload = false;
};

// After a successful Connect (with the check box as offered then), and again
// at the start of a Download (with the box as the user left it: the plan the
// Download follows).
struct PlanReady {
  UpdatePlan plan;
};

struct ComponentStarted {
  Component component = Component::Rd;
  int number = 1;  // 1-based among the components this Download runs
  int count = 1;
  std::uint64_t bytesTotal = 0;  // of this component
};

// After every page the image writer sent and read back equal.
struct PageProgress {
  Component component = Component::Rd;
  std::uint64_t componentBytesWritten = 0;
  std::uint64_t componentBytesTotal = 0;
  std::uint64_t bytesWritten = 0;  // the whole Download so far
  std::uint64_t bytesTotal = 0;    // the whole Download
  // Seconds left for the whole Download (every later page and pause included),
  // from the plan, refined by the time the pages so far really took.
  double secondsLeft = 0;
};

struct ComponentFinished {
  Component component = Component::Rd;
  bool ok = true;
  Failure failure;  // category None when ok
};

// Bytes of one server answer received while a Connect stage fetches it: a
// few times a second while they come, and once when the answer is complete.
// None for the connectivity probe, nor for answers a session cache or an
// update file gives.
struct AnswerProgress {
  ConnectStage stage = ConnectStage::Database;  // whose answer: Database or Firmware
  std::uint64_t received = 0;
  std::uint64_t total = 0;  // the size the server announced; 0 while it is not known
  bool complete = false;    // the whole answer is here (total then equals received)
  double seconds = 0;       // since the answer's first report, by the controller's clock
};

// The device stopped answering or was unplugged during a workflow.
struct DeviceGone {
  std::string detail;
};

struct WorkflowFinished {
  WorkflowKind workflow = WorkflowKind::Connect;
  WorkflowResult result = WorkflowResult::Completed;
  Failure failure;       // category None when completed, Stopped when stopped
  double seconds = 0;    // from WorkflowStarted, by the controller's clock
};

using UpdateEvent = std::variant<WorkflowStarted, ConnectStageStarted, DeviceIdentified, VersionsRead, PlanReady,
                                 ComponentStarted, PageProgress, ComponentFinished, DeviceGone, WorkflowFinished,
                                 AnswerProgress>;

// "workflow-started", "connect-stage", "device-identified", "versions-read",
// "plan-ready", "component-started", "page-progress", "component-finished",
// "device-gone", "workflow-finished", "answer-progress".
const char* eventName(const UpdateEvent& event);

// Receives the events. onEvent runs on the worker: it must return soon and
// must not call back into the controller's buttons or shutdown(). An
// exception it throws is logged and otherwise ignored; it never changes the
// workflow.
class UpdateObserver {
 public:
  virtual ~UpdateObserver() = default;
  virtual void onEvent(const UpdateEvent& event) = 0;
};

}  // namespace zpx
