// SPDX-License-Identifier: GPL-3.0-or-later
// ReceivedLine: the bytes of the update server's answer being received while
// Connect fetches the camera database and the firmware ("Camera database:
// 1.2 MB of 20.0 MB received"), so a slow line is seen to move. Shown while an
// answer comes, hidden once it is complete and when Connect ends. It follows
// the core's events on the GUI thread (see EventBridge).
#pragma once

#include <QLabel>

#include "app/core/UpdateEvents.h"

namespace zpx::desktop {

// The line's text for `progress`, in the user's language.
QString answerProgressText(const AnswerProgress& progress);

class ReceivedLine : public QLabel {
  Q_OBJECT
 public:
  explicit ReceivedLine(QWidget* parent = nullptr);

  void onEvent(const UpdateEvent& event);
};

}  // namespace zpx::desktop
