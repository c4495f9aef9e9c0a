// SPDX-License-Identifier: GPL-3.0-or-later
// InterruptedUpdate: how zpx-update tells of a write that was cut short, in
// the user's language (see UpdateJournal).
#pragma once

#include <string>

#include "app/core/UpdateJournal.h"

namespace zpx::terminal {

// "the GPS firmware (page 57 of 128)".
std::string cutText(const WriteCut& cut);

// "The update of the X500 was interrupted on 13 December at 14:02 while
// writing the GPS firmware (page 57 of 128). The detector may not work ...",
// the time in the local time zone.
std::string interruptedText(const JournalState& journal);

// The --json line: {"schema":1,"event":"interrupted-update",...}.
std::string jsonInterruptedLine(const JournalState& journal);

}  // namespace zpx::terminal
