// SPDX-License-Identifier: GPL-3.0-or-later
// WayForward: what the window offers once an update has ended.
//
// A failure screen says in the user's language what happened (the upper
// line) and what to do (the lower line); the workflow's own error text is in
// the Details, behind a button. The end screen (complete or failed) then stays
// until the detector is unplugged; after that the window is Ready again with
// Connect enabled, for the next detector or another try. A detector plugged
// in while the window is Ready starts nothing: Connect does.
//
// When the failure was a lost detector, its screen stays after the unplug and
// only Connect is enabled: the screen's own advice is to plug it in and press
// Connect. Pressing Connect clears what is left of it.
//
// The typed events of the workflows arrive on their workers and are handed to
// the GUI thread in order; the removal wait runs on a thread of its own,
// ended and joined by shutdown().
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <thread>

#include "app/core/UpdateEvents.h"
#include "app/desktop/DetailsDialog.h"
#include "app/desktop/FailureTexts.h"

class QPushButton;
class QWidget;

namespace Ui {
class Main;
}

namespace zpx {
class DeviceAttacher;
class ViewController;
}  // namespace zpx

namespace zpx::desktop {

class QtWindowSurface;

// Where the history log of past updates lives: $XDG_STATE_HOME/zpx-updater/
// history.jsonl, ~/.local/state by default.
QString historyLogPath();

class WayForward : public QObject {
  Q_OBJECT
 public:
  // Registers its observer with `controller`; `window` is the dialogs' parent.
  WayForward(Ui::Main& ui, QtWindowSurface& surface, ViewController& controller,
             std::shared_ptr<DeviceAttacher> attacher, std::string serverAddress, QWidget* window);
  ~WayForward() override;

  // Ends a pending removal wait and joins it; idempotent. GUI thread.
  void shutdown();

  QPushButton* detailsButton() const { return details_; }
  // The open Details dialog, if any.
  DetailsDialog* detailsDialog() const { return dialog_.data(); }
  // True while an end screen waits for the detector to be unplugged.
  bool waitingForUnplug() const { return waiting_; }
  // What the Details dialog shows for the last failure (empty when none).
  QString detailsText() const;
  // The last failure, category None when the last update did not fail.
  const Failure& lastFailure() const { return facts_.failure; }

  // How many history lines the Details dialog shows, and from where.
  static constexpr int kHistoryLines = 5;
  void setHistoryPath(QString path) { historyPath_ = std::move(path); }

 public slots:
  void openDetails();

 signals:
  // An end screen is up and waits for the unplug (failed: a failure screen).
  void endScreenShown(bool failed);
  // The detector left: Connect is enabled again.
  void readyForNext();

 private:
  class Forwarder;

  void onEvent(const UpdateEvent& event);  // GUI thread, in the workers' order
  void onFinished(const WorkflowFinished& finished);
  void showFailure();
  void waitForUnplug();
  void onUnplugged();
  void returnToReady();
  void clearEndScreen();

  Ui::Main& ui_;
  QtWindowSurface& surface_;
  ViewController& controller_;
  std::shared_ptr<DeviceAttacher> attacher_;
  std::shared_ptr<Forwarder> forwarder_;
  QPushButton* details_;
  QPointer<DetailsDialog> dialog_;
  QWidget* window_;
  FailureFacts facts_;
  QString historyPath_;
  bool waiting_ = false;
  bool keptFailureScreen_ = false;
  std::atomic<bool> stopping_{false};
  std::thread removalWait_;
};

}  // namespace zpx::desktop
