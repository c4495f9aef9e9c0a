// Autopilot: drives the window through a whole update for demos, tests and
// screenshots (--autorun). It presses the buttons a user would press and, on
// the selection sheet, clicks every country in turn (the sheet itself refuses
// those over the camera limit), then confirms.
//
// It prints one line per state reached ("zpx-updater: ready", "connected",
// "selecting", "downloading", "complete", "failed") and, given a directory,
// saves a picture of each of the ready, ready-to-download, selection-sheet,
// downloading and complete states, rendered from the live widgets.
#pragma once

#include <QObject>
#include <QString>

namespace zpx::desktop {

class MainWindow;
class SelectionSheet;

class Autopilot : public QObject {
  Q_OBJECT
 public:
  Autopilot(MainWindow& window, QString snapshotDir, bool quitWhenDone);

  // Starts the run once the event loop runs.
  void start();

 private:
  void say(const char* state);
  void snapshot(const QString& name, SelectionSheet* sheet = nullptr);
  void onConnectFinished(bool ok);
  void onSheet(SelectionSheet* sheet);
  void onProgress(int value);
  void onDownloadFinished(bool ok);
  void finish();

  MainWindow& window_;
  QString snapshotDir_;
  bool quitWhenDone_;
  bool downloadingSeen_ = false;
};

}  // namespace zpx::desktop
