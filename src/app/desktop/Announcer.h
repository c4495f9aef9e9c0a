// SPDX-License-Identifier: GPL-3.0-or-later
// Announcer: says each change of the workflow's state once, and keeps
// keyboard focus on something meaningful.
//
// It follows the core's events on the GUI thread (after the window has
// changed for them) and the way forward's end screens: connecting, ready to
// download with what the update writes, writing each component, complete,
// failed with its advice, the detector unplugged. Each is spoken once through
// the status region (see Accessibility.h). Focus: on the status region while
// a workflow runs, on Download once Connect succeeded, on Details after a
// failure, on Connect when the window is ready for the next detector. The
// progress bar's name says what it measures.
#pragma once

#include <QObject>
#include <QString>

#include "app/core/UpdateEvents.h"

namespace Ui {
class Main;
}

namespace zpx::desktop {

class PlanPanel;
class WayForward;
class WriteGuard;

class Announcer : public QObject {
  Q_OBJECT
 public:
  Announcer(Ui::Main& ui, PlanPanel& plan, WayForward& wayForward, WriteGuard& guard, QObject* parent = nullptr);

  // The last thing spoken (tests).
  QString lastAnnouncement() const { return last_; }

 public slots:
  void onEvent(const zpx::UpdateEvent& event);

 signals:
  void announced(const QString& text);

 private:
  void say(const QString& text);
  void onEndScreen(bool failed);
  void onReadyForNext();
  QString planSummary() const;

  Ui::Main& ui_;
  PlanPanel& plan_;
  WayForward& wayForward_;
  WriteGuard& guard_;
  QString last_;
  bool writingAnnounced_ = false;
};

// What the progress bar measures while `component` is written.
QString writingProgressName(Component component);

}  // namespace zpx::desktop
