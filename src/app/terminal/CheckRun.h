// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a --check run: Connect alone decides, nothing is written.
//
// The question a script asks is "is there anything newer": a component that
// the detector reports a version for, and that the version check found
// different on the server. What a Download would rewrite anyway (the GPS
// firmware and the database of some families are always written) does not
// make an update available; the plan shown still lists it.
#pragma once

#include <vector>

#include "TerminalSurface.h"
#include "app/core/UpdatePlan.h"
#include "model/ConnectedTargetInfo.h"

namespace zpx::terminal {

// The components whose version on the detector is not the server's, from a
// record after a successful Connect: the version check's own answer where it
// compares (the GPS rule looks only at the digits after the date), the
// versions themselves where it does not (a dongle's, without their trailing
// commas). A component the detector reports no version for, or the server
// names none for, is never newer.
std::vector<Component> newerOnServer(const ConnectedTargetInfo& record);

// Shows the plan of a successful Connect (the surface's mode decides how much
// of it) and returns the exit status: kExitUpdateAvailable when
// newerOnServer() names a component, kExitCompleted when it names none,
// kExitFailed when Connect failed (its failure is already on the screen),
// left no record, or the plan is refused (its reason is in the plan lines).
int finishCheck(bool connected, const UpdatePlan& plan, const ConnectedTargetInfo* record, TerminalSurface& surface);

}  // namespace zpx::terminal
