// SPDX-License-Identifier: GPL-3.0-or-later
// WriteGuard: the window's care while a Download writes the detector.
//
// From the first component that writes until the Download ends it shows
// "Do not unplug the detector" and the time left (refreshed page by page),
// holds the sleep inhibitor lock, and makes closing the window ask first
// ("Close anyway" / "Keep updating"). It follows the core's events on the GUI
// thread (see EventBridge); on any end of the Download (success, failure,
// stop) everything is let go.
#pragma once

#include <QObject>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "app/core/UpdateEvents.h"
#include "app/desktop/SleepInhibitor.h"

class QLabel;
class QWidget;

namespace zpx::desktop {

class WriteGuard : public QObject {
  Q_OBJECT
 public:
  // `window` is the one closing asks for; the guard's panel is not placed anywhere yet.
  WriteGuard(QWidget* window, std::unique_ptr<SleepInhibitor> inhibitor);
  ~WriteGuard() override;

  // The lines shown while writing, for the window's layout.
  QWidget* panel() const { return panel_; }
  QLabel* warningLine() const { return warning_; }
  QLabel* timeLeftLine() const { return timeLeft_; }

  // Replaces the inhibitor (tests point it at another bus); releases the old one.
  void setInhibitor(std::unique_ptr<SleepInhibitor> inhibitor);
  SleepInhibitor* inhibitor() const { return inhibitor_.get(); }

  bool writing() const { return writing_; }

  // Called when the window is asked to close: true when it may close now.
  // While writing it opens the question instead and returns false; the
  // answer "Close anyway" closes the window again, this time for good.
  bool allowClose();
  // The open question, if any, and its two answers.
  QMessageBox* question() const { return question_.data(); }
  QPushButton* closeAnywayButton() const { return closeAnyway_.data(); }
  QPushButton* keepUpdatingButton() const { return keepUpdating_.data(); }
  // "Close anyway" without the question (a second request to quit); `why`
  // names the stop in the history and the journal when a write is cut.
  void closeAnyway(const std::string& why = "closed anyway");
  // Told why a write is being cut, before the window closes.
  void setStopNote(std::function<void(const std::string& why)> note) { stopNote_ = std::move(note); }

  // The window goes away (its workers are stopped): the lock is let go.
  void windowClosed();

 public slots:
  void onEvent(const zpx::UpdateEvent& event);

 signals:
  void writingChanged(bool writing);

 private:
  void startWriting();
  void stopWriting();

  QWidget* window_;
  std::unique_ptr<SleepInhibitor> inhibitor_;
  QPointer<QWidget> panel_;  // the window's layout owns it once placed
  QLabel* warning_;
  QLabel* timeLeft_;
  QPointer<QMessageBox> question_;
  QPointer<QPushButton> closeAnyway_;
  QPointer<QPushButton> keepUpdating_;
  bool downloading_ = false;
  bool writing_ = false;
  bool confirmed_ = false;
  UpdatePlan plan_;
  std::function<void(const std::string&)> stopNote_;
};

}  // namespace zpx::desktop
