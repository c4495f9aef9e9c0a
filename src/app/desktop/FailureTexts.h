// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tells a driver about a failed update: one sentence in the
// user's language saying what happened (the upper line), one saying what to
// do (the lower line), and the facts a support person needs, the record's own
// error text among them, as the Details dialog shows them.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "app/core/UserText.h"

namespace zpx::desktop {

// `text` with "%1".."%9" replaced by the arguments in one pass, so an
// argument holding "%2" (a typed address, a path) stays as it is.
QString filledIn(const QString& text, const std::vector<std::string>& arguments);

// A core text in the user's language: its translation with the arguments in place.
QString rendered(const UserText& text);

// The two lines of a failure screen, rendered.
struct ShownFailure {
  QString happened;  // upper line
  QString advice;    // lower line
};
ShownFailure shownFailure(const Failure& failure, WorkflowKind workflow);

// What is known about the update that failed. Empty texts are left out.
struct FailureFacts {
  std::string model;
  std::string edition;
  std::string gpsBefore, rdBefore;  // as read at Connect
  std::string gpsTarget, rdTarget;  // what the Download was to write
  std::string server;               // the update server's base address
  WorkflowKind workflow = WorkflowKind::Connect;
  Failure failure;
  QStringList history;  // the last lines of the history log, oldest first; none when there is no log
};

// One "Name: value" line per known fact, the history lines last.
QString detailsText(const FailureFacts& facts);

// The last `count` lines of a text file, oldest first; none when it cannot be read.
QStringList lastLines(const QString& path, int count);

}  // namespace zpx::desktop
