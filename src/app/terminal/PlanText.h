// PlanText: what a Download would write, as lines for a person (--check).
#pragma once

#include <string>
#include <vector>

#include "app/core/UpdatePlan.h"

namespace zpx::terminal {

// One line per component: its name, then versions and pages, or why it is left out.
std::vector<std::string> planLines(const UpdatePlan& plan);
// The result line: up to date, or what an update would write and about how long it takes.
std::string planResult(const UpdatePlan& plan);

}  // namespace zpx::terminal
