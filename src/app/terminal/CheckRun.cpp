// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckRun.h"

#include <string_view>

#include "PlanText.h"
#include "Texts.h"
#include "model/DeviceFamily.h"
#include "server/TextCase.h"

namespace zpx::terminal {
namespace {

std::string_view trimmedVersion(std::string_view version) {
  while (!version.empty() && (version.back() == ',' || version.back() == ' ')) version.remove_suffix(1);
  while (!version.empty() && version.front() == ' ') version.remove_prefix(1);
  return version;
}

// What the version check compared: the raw version read from the detector
// ("UNKNOWN" when it had none), the texts shown for it and the server's, and
// the switch the check left.
bool newer(const Text& raw, const Text& current, const Text& target, bool checkSwitch, bool ruleApplies) {
  const std::string_view shownCurrent = trimmedVersion(textOf(current));
  const std::string_view shownTarget = trimmedVersion(textOf(target));
  if (shownCurrent.empty() || shownTarget.empty() || equalsIgnoringCase(textOf(raw), "UNKNOWN")) return false;
  return ruleApplies ? checkSwitch : shownCurrent != shownTarget;
}

}  // namespace

std::vector<Component> newerOnServer(const ConnectedTargetInfo& record) {
  // A dongle has no version rule: its GPS firmware is always written.
  const bool rule = !family::isType(record.UpdateType(), family::UpdateType::Dongle);
  std::vector<Component> found;
  if (newer(record.ConnectedDevice_Version_RD_Current(), record.ConnectedDevice_Version_RD_Current_detail(),
            record.ConnectedDevice_Version_RD_Update_detail(), record.ConnectedDevice_Enable_RD_Firmware(), rule)) {
    found.push_back(Component::Rd);
  }
  if (newer(record.ConnectedDevice_Version_GPS_Current(), record.ConnectedDevice_Version_GPS_Current_detail(),
            record.ConnectedDevice_Version_GPS_Update_detail(), record.ConnectedDevice_Enable_GPS_Firmware(), rule)) {
    found.push_back(Component::Gps);
  }
  return found;
}

int finishCheck(bool connected, const UpdatePlan& plan, const ConnectedTargetInfo* record, TerminalSurface& surface) {
  if (!connected || !record) return kExitFailed;
  for (const std::string& line : planLines(plan)) surface.note(line);
  if (plan.refused()) {
    surface.result(planResult(plan));
    return kExitFailed;  // the Download would write nothing at all
  }
  const bool nothingNewer = newerOnServer(*record).empty();
  surface.result(nothingNewer ? text("cli_plan_result_up_to_date") : planResult(plan));
  return nothingNewer ? kExitCompleted : kExitUpdateAvailable;
}

}  // namespace zpx::terminal
