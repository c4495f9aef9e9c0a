// SPDX-License-Identifier: GPL-3.0-or-later
// OriginText: where the plan's server answers came from, as lines for a
// person: nothing when all came from the network.
#pragma once

#include <string>
#include <vector>

#include "app/core/AnswerOrigin.h"

namespace zpx::terminal {

std::vector<std::string> originLines(const AnswerOrigin& origin);

}  // namespace zpx::terminal
