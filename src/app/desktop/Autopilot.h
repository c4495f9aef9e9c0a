// SPDX-License-Identifier: GPL-3.0-or-later
// Autopilot: drives the window through a whole update for demos, tests and
// screenshots (--autorun). It presses the buttons a user would press and, on
// the selection sheet, clicks every country in turn (the sheet itself refuses
// those over the camera limit), then confirms.
//
// It prints one line per state reached ("zpx-updater: ready", "connected",
// "selecting", "downloading", "complete", "failed") and, given a directory,
// saves a picture of each of the ready, ready-to-download, selection-sheet,
// downloading and complete states, rendered from the live widgets.
//
// With a failure round it goes on once the window is ready for the next
// detector ("ready again"): it arms a fault, updates again, and on the
// failure screen opens the About dialog ("about") and then the Details
// ("details", left open), picturing the failure screen and both dialogs.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace zpx::desktop {

class MainWindow;
class SelectionSheet;

class Autopilot : public QObject {
  Q_OBJECT
 public:
  Autopilot(MainWindow& window, QString snapshotDir, bool quitWhenDone);

  // Starts the run once the event loop runs.
  void start();

  // Run before the second update's Download is pressed; makes it fail.
  void setFailureRound(std::function<void()> armFault) { armFault_ = std::move(armFault); }

 private:
  void say(const char* state);
  // The window, with `over` (a sheet or dialog) drawn over it when given.
  void snapshot(const QString& name, QWidget* over = nullptr);
  void onConnectFinished(bool ok);
  void onSheet(SelectionSheet* sheet);
  void onProgress(int value);
  void onDownloadFinished(bool ok);
  void onReadyForNext();
  void showFailure();
  void finish();

  MainWindow& window_;
  QString snapshotDir_;
  bool quitWhenDone_;
  bool downloadingSeen_ = false;
  std::function<void()> armFault_;
  int round_ = 1;
};

}  // namespace zpx::desktop
