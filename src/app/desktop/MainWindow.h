// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the window of the layout "Main" with its controller.
//
// Builds the widgets, the surface the workflows talk to and the
// ViewController, then runs viewDidLoad. Closing the window ends everything
// promptly: the surface stops serving (releasing a worker waiting in a post),
// then the controller cancels a device wait, interrupts pauses and joins its
// workers.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "app/core/ViewController.h"

namespace Ui {
class Main;
}

namespace zpx::desktop {

class Announcer;
class EventBridge;
class PlanPanel;
class ReceivedLine;
class QtWindowSurface;
class WayForward;
class WriteGuard;

// The database caption for what Connect found: the offered database's date
// in the user's language, or empty when the model is offered none.
QString databaseCaption(const ConnectedTargetInfo& record);

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(AppEnvironment environment, QWidget* parent = nullptr);
  ~MainWindow() override;

  Ui::Main& ui() { return *ui_; }
  QtWindowSurface& surface() { return *surface_; }
  ViewController& controller() { return *controller_; }
  // What follows an end screen: failure advice, Details, back to Ready.
  WayForward& wayForward() { return *wayForward_; }
  // The core's events on the GUI thread.
  EventBridge& events() { return *events_; }
  // What a Download will write, shown once Connect succeeded.
  PlanPanel& planPanel() { return *planPanel_; }
  ReceivedLine& receivedLine() { return *received_; }
  // The care taken while a Download writes.
  WriteGuard& guard() { return *guard_; }
  // What a screen reader hears of the workflows.
  Announcer& announcer() { return *announcer_; }

  // Stops serving the workers and joins them; idempotent.
  void shutdown();

 signals:
  // A workflow ended (emitted from its worker, delivered on the GUI thread).
  void connectFinished(bool ok);
  void downloadFinished(bool ok);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Takes the keyboard when shown, so focus starts on Connect, not on nothing.
  void showEvent(QShowEvent* event) override;

 private:
  // Download pressed: carried out now, or once Connect's worker has ended.
  void requestDownload();
  void applyLook();
  // Names, mnemonics, Return on buttons, the status region and the Tab order.
  void makeAccessible();
  // The plan after Connect and the guard while writing, below the progress bar.
  void addPlanAndGuard(std::function<void(const std::string&)> log);
  void showPlan();
  void onEvent(const UpdateEvent& event);

  std::unique_ptr<Ui::Main> ui_;
  std::unique_ptr<QtWindowSurface> surface_;
  std::unique_ptr<ViewController> controller_;
  WayForward* wayForward_ = nullptr;  // a child of the window
  EventBridge* events_ = nullptr;
  PlanPanel* planPanel_ = nullptr;
  ReceivedLine* received_ = nullptr;
  WriteGuard* guard_ = nullptr;
  bool downloadHeldBack_ = false;  // Download disabled because the plan is refused
  bool downloadPending_ = false;   // Download pressed while Connect's worker was ending
  Announcer* announcer_ = nullptr;
};

}  // namespace zpx::desktop
