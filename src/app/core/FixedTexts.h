// SPDX-License-Identifier: GPL-3.0-or-later
// The core's whole fixed texts that a front end shows in the user's language.
//
// The workflows, the services and the device link keep their English values
// ("Error", "Update Failed", "GUI AUDIO", what a failed version check lacks...):
// they are compared, stored and logged as they are. Each has the id of its
// entry in the translation files, so both front ends put it into the user's
// language the same way.
#pragma once

#include <string_view>

namespace zpx {

// The translation id of a whole fixed core text; nullptr for any other text.
const char* fixedTextId(std::string_view text);

}  // namespace zpx
