// SPDX-License-Identifier: GPL-3.0-or-later
// What an interrupt (Ctrl-C, SIGTERM, SIGHUP) does to a running zpx-update.
//
// Stopping while the detector is being written may leave it unusable, so the
// first Ctrl-C of a write only warns; the next one stops. A termination
// request (SIGTERM, or SIGHUP when the terminal goes away) is never held back.
#pragma once

namespace zpx::terminal {

enum class InterruptAction {
  ExitNow,  // nothing runs that needs stopping: end the process
  Warn,     // print the write warning and go on
  Stop      // stop the workflows and end with 130
};

struct InterruptState {
  bool asking = false;   // the user is being asked a question
  bool writing = false;  // the detector is being written
  bool warned = false;   // the write warning was given
};

InterruptAction onInterrupt(bool ctrlC, const InterruptState& state);

}  // namespace zpx::terminal
