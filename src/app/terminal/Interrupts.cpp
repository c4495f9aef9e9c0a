// SPDX-License-Identifier: GPL-3.0-or-later
#include "Interrupts.h"

namespace zpx::terminal {

// An open question ends the program at once, a first Ctrl-C during a write only warns, and
// everything else stops.
InterruptAction onInterrupt(bool ctrlC, const InterruptState& state) {
  if (state.asking) return InterruptAction::ExitNow;
  if (ctrlC && state.writing && !state.warned) return InterruptAction::Warn;
  return InterruptAction::Stop;
}

}  // namespace zpx::terminal
