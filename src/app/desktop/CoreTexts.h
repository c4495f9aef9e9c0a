// SPDX-License-Identifier: GPL-3.0-or-later
// The core's literal texts as the window shows them.
//
// The workflows keep their fixed English values ("Error", "Update Failed",
// "GUI AUDIO", "DB Firmware Error", the device link's status lines...): they
// are compared, stored and logged as they are. A failure's lines come typed
// (FailureTexts.h); the record's error codes are never recognised here. The window passes every text it is given through shownText(),
// which puts a known value into the user's language and leaves anything else
// (model names, versions, localized texts) as it is. The English table gives
// each value back unchanged.
#pragma once

#include <QString>
#include <string>

namespace zpx::desktop {

QString shownText(const std::string& coreText);

}  // namespace zpx::desktop
