// SPDX-License-Identifier: GPL-3.0-or-later
// PlanText: what a Download would write, as lines for a person (--check, and
// before a Download starts).
#pragma once

#include <string>
#include <vector>

#include "app/core/UpdatePlan.h"

namespace zpx::terminal {

// One line per component: its name, then versions and pages, or why it is left out.
std::vector<std::string> planLines(const UpdatePlan& plan);
// The same under a heading that says the update is about to write it, and how long it takes.
std::vector<std::string> runPlanLines(const UpdatePlan& plan);
// The result line: up to date, or what an update would write and about how long it takes.
std::string planResult(const UpdatePlan& plan);

}  // namespace zpx::terminal
