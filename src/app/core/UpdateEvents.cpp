// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/UpdateEvents.h"

namespace zpx {

// Any kind other than Connect is named "download".
const char* workflowName(WorkflowKind kind) { return kind == WorkflowKind::Connect ? "connect" : "download"; }

// A value outside the listed stages, such as a cast integer, matches no case and gets "?".
const char* connectStageName(ConnectStage stage) {
  switch (stage) {
    case ConnectStage::DeviceSetUp: return "device-set-up";
    case ConnectStage::DeviceLink: return "device-link";
    case ConnectStage::Record: return "record";
    case ConnectStage::Identification: return "identification";
    case ConnectStage::Internet: return "internet";
    case ConnectStage::DeviceInformation: return "device-information";
    case ConnectStage::CurrentVersions: return "current-versions";
    case ConnectStage::Database: return "database";
    case ConnectStage::Firmware: return "firmware";
    case ConnectStage::VersionCheck: return "version-check";
    case ConnectStage::UpdateOptions: return "update-options";
  }
  return "?";
}

// As with the stages, a value outside the three results gets "?".
const char* resultName(WorkflowResult result) {
  switch (result) {
    case WorkflowResult::Completed: return "completed";
    case WorkflowResult::Failed: return "failed";
    case WorkflowResult::Stopped: return "stopped";
  }
  return "?";
}

namespace {

// There is one overload for each alternative of UpdateEvent. std::visit needs every alternative
// handled, so an event type added to the variant without an overload here does not compile.
struct NameOf {
  const char* operator()(const WorkflowStarted&) const { return "workflow-started"; }
  const char* operator()(const ConnectStageStarted&) const { return "connect-stage"; }
  const char* operator()(const DeviceIdentified&) const { return "device-identified"; }
  const char* operator()(const VersionsRead&) const { return "versions-read"; }
  const char* operator()(const PlanReady&) const { return "plan-ready"; }
  const char* operator()(const ComponentStarted&) const { return "component-started"; }
  const char* operator()(const PageProgress&) const { return "page-progress"; }
  const char* operator()(const ComponentFinished&) const { return "component-finished"; }
  const char* operator()(const DeviceGone&) const { return "device-gone"; }
  const char* operator()(const WorkflowFinished&) const { return "workflow-finished"; }
  const char* operator()(const AnswerProgress&) const { return "answer-progress"; }
};

}  // namespace

// The returned names are string literals, so the pointer stays valid for the whole program.
const char* eventName(const UpdateEvent& event) { return std::visit(NameOf{}, event); }

}  // namespace zpx
