// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlanText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "OriginText.h"
#include "Texts.h"

namespace zpx::terminal {
namespace {

// At most 20 digits for a 64-bit value, so the 24-character buffer is enough.
std::string decimal(std::uint64_t value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // always fits
  return std::string(digits, end);
}

const char* componentTextId(Component component) {
  switch (component) {
    case Component::Rd: return "cli_component_rd";
    case Component::Gps: return "cli_component_gps";
    case Component::Database: return "cli_component_database";
    case Component::Audio: return "cli_component_audio";
    case Component::Image: return "cli_component_image";
  }
  // Reached only for a value outside the enum's cases, which gives an empty text id.
  return "";
}

// A version as shown: the dongle's texts end in a comma that says nothing.
std::string shown(std::string version) {
  while (!version.empty() && version.back() == ',') version.pop_back();
  // An empty or all-comma version shows as "?". "1.2," shows as "1.2".
  return version.empty() ? "?" : version;
}

// Empty when neither version is known. Otherwise it ends in two spaces, so the page count can
// follow directly.
std::string versions(const ComponentPlan& c) {
  if (c.currentVersion.empty() && c.targetVersion.empty()) return {};
  return text("cli_plan_versions", {shown(c.currentVersion), shown(c.targetVersion)}) + "  ";
}

// The plan's components under `heading`.
std::vector<std::string> componentLines(const UpdatePlan& plan, std::string heading) {
  std::vector<std::string> lines{std::move(heading)};
  for (const ComponentPlan& c : plan.components) {
    std::string state;
    if (!c.refusal.empty()) {
      state = text("cli_plan_refused", {c.refusal});
    } else if (c.writes) {
      state = versions(c) + plural("cli_plan_pages", static_cast<long long>(c.pages));
    } else if (c.upToDate) {
      // The current version is added in parentheses only when the device reported one.
      state = text("cli_plan_up_to_date") + (c.currentVersion.empty() ? "" : " (" + shown(c.currentVersion) + ")");
    } else if (c.needsBox) {
      state = text("cli_plan_needs_box");
    } else if (c.runs) {
      state = text("cli_plan_no_write");
    } else {
      state = text("cli_plan_not_offered");
    }
    lines.push_back("  " + text(componentTextId(c.component)) + ": " + state);
  }
  for (std::string& line : originLines(plan.origin)) lines.push_back(std::move(line));
  return lines;
}

// Rounds up and never shows below one minute: 90 seconds gives 2, and 0 seconds gives 1.
std::string minutesOf(const UpdatePlan& plan) {
  return decimal(static_cast<std::uint64_t>(std::max(1.0, std::ceil(plan.estimatedSeconds() / 60.0))));
}

}  // namespace

std::vector<std::string> planLines(const UpdatePlan& plan) {
  return componentLines(plan, text("cli_plan_heading", {plan.model}));
}

std::vector<std::string> runPlanLines(const UpdatePlan& plan) {
  return componentLines(plan, text("cli_plan_heading_run", {plan.model, minutesOf(plan)}));
}

// A refused component decides the result before anything else, and only the first one the plan
// reports is named. Otherwise the result lists every component that writes, in plan order.
std::string planResult(const UpdatePlan& plan) {
  if (const ComponentPlan* refused = plan.refused())
    return text("cli_plan_result_refused", {text(componentTextId(refused->component))});
  if (plan.nothingToWrite()) return text("cli_plan_result_up_to_date");
  const std::string minutes = minutesOf(plan);
  std::string parts;
  for (const ComponentPlan& c : plan.components)
    if (c.writes) parts += (parts.empty() ? "" : ", ") + text(componentTextId(c.component));
  return text("cli_plan_result_update", {parts, minutes});
}

}  // namespace zpx::terminal
