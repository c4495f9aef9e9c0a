// The end of a --check run: Connect alone decides, nothing is written.
#pragma once

#include "TerminalSurface.h"
#include "app/core/UpdatePlan.h"

namespace zpx::terminal {

// Shows the plan of a successful Connect (the surface's mode decides how much
// of it) and returns the exit status: kExitCompleted when nothing needs
// writing, kExitUpdateAvailable when something does, kExitFailed when Connect
// failed (its failure is already on the screen) or the plan is refused (its
// reason is in the plan lines).
int finishCheck(bool connected, const UpdatePlan& plan, TerminalSurface& surface);

}  // namespace zpx::terminal
