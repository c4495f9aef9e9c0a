// SPDX-License-Identifier: GPL-3.0-or-later
// The window's update files and changed images: File > "Update from a
// file..." (and back to the network), and the question before a Download
// whose firmware image changed under its version.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/core/UpdateFileSource.h"
#include "app/core/UpdatePlan.h"

namespace zpx::desktop {

// Adds the File menu to `window`. Choosing a file reads and checks it (a
// refused file is named in a message and changes nothing) and then runs
// `connect`; from then on the answers come from the file until "Update from
// the network" is chosen.
void addUpdateFileMenu(QMainWindow& window, std::shared_ptr<SwitchableAnswers> answers, std::function<void()> connect);

// True when the Download may go on: at once when no image of `plan` changed,
// else only when the user answers Yes (the default is No).
bool confirmChangedImages(QWidget* parent, const UpdatePlan& plan);

// Where the plan's answers came from and which images changed, one line
// each; empty when everything came from the network as expected.
QString originText(const AnswerOrigin& origin);

}  // namespace zpx::desktop
