// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/WayForward.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QThread>
#include <mutex>

#include "app/core/ViewController.h"
#include "app/desktop/DetailsDialog.h"
#include "app/desktop/QtWindowSurface.h"
#include "app/desktop/Style.h"
#include "ui_Main.h"
#include "usb/DeviceAttacher.h"

namespace zpx::desktop {

namespace {

// Sets both the WindowText and Text roles, so the colour holds whether the widget paints as a
// label or as a text field. Here it puts the information lines back to the normal text colour.
void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  widget->setPalette(palette);
}

// These are the only event kinds WayForward reacts to. Everything else is dropped on the worker's
// thread, before the lock or any queued call, so progress events are never posted to the GUI
// thread.
bool wanted(const UpdateEvent& event) {
  return std::holds_alternative<WorkflowStarted>(event) || std::holds_alternative<DeviceIdentified>(event) ||
         std::holds_alternative<VersionsRead>(event) || std::holds_alternative<PlanReady>(event) ||
         std::holds_alternative<WorkflowFinished>(event);
}

}  // namespace

// An empty or relative XDG_STATE_HOME is ignored. For example, with it unset and home at /home/u,
// the log is /home/u/.local/state/zpx-updater/history.jsonl.
QString historyLogPath() {
  const QString state = qEnvironmentVariable("XDG_STATE_HOME");
  const QString base =
      !state.isEmpty() && QDir::isAbsolutePath(state) ? state : QDir::homePath() + QStringLiteral("/.local/state");
  return base + QStringLiteral("/zpx-updater/history.jsonl");
}

// Hands the events it needs to the GUI thread, in the order they came. A
// workflow that ends on the GUI thread itself (a refused selection) is handled
// at once, so it comes before the completion signal that follows it.
class WayForward::Forwarder : public UpdateObserver {
 public:
  explicit Forwarder(WayForward* target) : target_(target) {}
  // Takes the same mutex as onEvent. Once it returns, no worker can be inside onEvent reading
  // target_ or queueing another call to it.
  void detach() {
    std::lock_guard lock(mutex_);
    target_ = nullptr;
  }
  void onEvent(const UpdateEvent& event) override {
    if (!wanted(event)) return;
    std::lock_guard lock(mutex_);
    if (!target_) return;
    // On the GUI thread the event is handled at once, before any signal queued after it. From a
    // worker it is copied into a queued call with target_ as context, which keeps the workers'
    // order and which Qt drops if WayForward is already gone.
    if (QThread::currentThread() == target_->thread()) {
      target_->onEvent(event);
    } else {
      QMetaObject::invokeMethod(
          target_, [target = target_, event] { target->onEvent(event); }, Qt::QueuedConnection);
    }
  }

 private:
  std::mutex mutex_;
  // Null after detach(); read and written only under mutex_.
  WayForward* target_;
};

// The window is the QObject parent, so WayForward is deleted along with the window.
WayForward::WayForward(Ui::Main& ui, QtWindowSurface& surface, ViewController& controller,
                       std::shared_ptr<DeviceAttacher> attacher, std::string serverAddress, QWidget* window)
    : QObject(window),
      ui_(ui),
      surface_(surface),
      controller_(controller),
      attacher_(std::move(attacher)),
      forwarder_(std::make_shared<Forwarder>(this)),
      window_(window),
      historyPath_(historyLogPath()) {
  facts_.server = std::move(serverAddress);
  details_ = new QPushButton(qtTrId("ui_details"), ui_.centralwidget);
  details_->setObjectName(QStringLiteral("btn_details"));
  details_->setStyleSheet(QString::fromLatin1(style::kQuietButton));
  details_->setMinimumHeight(34);
  details_->hide();
  // Beside the main buttons, where the eye goes after reading the failure.
  const int spacer = ui_.controls->indexOf(ui_.controlsSpacer);
  ui_.controls->insertWidget(spacer + 1, details_);
  connect(details_, &QPushButton::clicked, this, &WayForward::openDetails);
  // Runs after the controller's own Connect action.
  connect(ui_.btn_connect, &QPushButton::clicked, this, &WayForward::clearEndScreen);
  // The controller shares ownership of the forwarder, so it may outlive this object; detach() in
  // the destructor makes it inert then.
  controller_.addObserver(forwarder_);
}

WayForward::~WayForward() {
  // The removal thread captures this, so it is ended and joined before the forwarder is cut off
  // and the members go away.
  shutdown();
  forwarder_->detach();
}

void WayForward::shutdown() {
  stopping_ = true;
  // No wait was started, or it was already joined: nothing to do. This check makes a second call
  // harmless.
  if (!removalWait_.joinable()) return;
  if (attacher_) attacher_->endRemovalWait();
  removalWait_.join();
}

void WayForward::onEvent(const UpdateEvent& event) {
  if (const auto* started = std::get_if<WorkflowStarted>(&event)) {
    // Only a Connect begins a new detector's facts; a Download keeps the model, edition and
    // versions read during the Connect. The server address survives both.
    if (started->workflow == WorkflowKind::Connect) {
      std::string server = facts_.server;
      facts_ = {};
      facts_.server = std::move(server);
    }
    facts_.workflow = started->workflow;
    facts_.failure = {};
    details_->hide();
  } else if (const auto* identified = std::get_if<DeviceIdentified>(&event)) {
    facts_.model = identified->model;
    facts_.edition = identified->edition;
  } else if (const auto* versions = std::get_if<VersionsRead>(&event)) {
    // Versions read after a Download are the new ones, so they must not overwrite the "before"
    // values the Details show.
    if (!versions->afterDownload) {
      facts_.gpsBefore = versions->gps;
      facts_.rdBefore = versions->rd;
    }
  } else if (const auto* plan = std::get_if<PlanReady>(&event)) {
    // Targets are taken only from a plan that covers every component; a partial plan leaves the
    // earlier targets as they were.
    if (plan->plan.components.size() == kComponentCount) {
      facts_.gpsTarget = plan->plan.at(Component::Gps).targetVersion;
      facts_.rdTarget = plan->plan.at(Component::Rd).targetVersion;
    }
  } else if (const auto* finished = std::get_if<WorkflowFinished>(&event)) {
    onFinished(*finished);
  }
}

void WayForward::onFinished(const WorkflowFinished& finished) {
  // A stopped workflow, or any finish during shutdown or while the window closes, shows no end
  // screen and starts no removal wait.
  if (finished.result == WorkflowResult::Stopped || stopping_ || surface_.closing()) return;
  facts_.workflow = finished.workflow;
  const bool failed = finished.result == WorkflowResult::Failed;
  // A success clears the failure, so lastFailure() reads None and detailsText() is empty.
  facts_.failure = failed ? finished.failure : Failure{};
  if (failed) showFailure();
  // A Connect that succeeded leaves the window ready to download.
  if (finished.workflow == WorkflowKind::Connect && !failed) return;
  // Reached for any finished Download and for a failed Connect. The screen stays until the unplug.
  waitForUnplug();
  emit endScreenShown(failed);
}

void WayForward::showFailure() {
  // The workflow's own lines ("Error" over the record's error text) give way
  // to what happened and what to do; the record's text is in the Details.
  const ShownFailure shown = shownFailure(facts_.failure, facts_.workflow);
  ui_.txt_Infomation_upper->setText(shown.happened);
  ui_.txt_Infomation->setText(shown.advice);
  // The version texts say it once, not twice.
  if (facts_.workflow == WorkflowKind::Download) ui_.txt_device_rd_version->clear();
  details_->show();
}

void WayForward::waitForUnplug() {
  if (!attacher_) return;
  // The previous wait ended before this end screen could come.
  if (removalWait_.joinable()) removalWait_.join();
  waiting_ = true;
  // The result comes back as a queued call on the GUI thread, and only when waitForRemoval returns
  // true; a false return posts nothing and leaves waiting_ set.
  removalWait_ = std::thread([this, attacher = attacher_] {
    if (attacher->waitForRemoval()) {
      QMetaObject::invokeMethod(this, [this] { onUnplugged(); }, Qt::QueuedConnection);
    }
  });
}

void WayForward::onUnplugged() {
  waiting_ = false;
  // waiting_ is cleared first in every case. An unplug during shutdown, while closing, or after a
  // new workflow has already started leaves the screen alone and emits nothing.
  if (stopping_ || surface_.closing() || controller_.busy()) return;
  if (facts_.failure.category == FailureCategory::DeviceDisconnected) {
    // Its advice is to plug the detector in and press Connect: keep it.
    keptFailureScreen_ = true;
    surface_.setConnectEnabled(true);
  } else {
    returnToReady();
  }
  emit readyForNext();
}

void WayForward::returnToReady() {
  keptFailureScreen_ = false;
  controller_.viewDidLoad();
  surface_.setLogoVisible(true);
  surface_.setProgress(0);
  surface_.setDatabasePanel(true, "");
  setTextColour(ui_.txt_Infomation_upper, Colours::text());
  setTextColour(ui_.txt_Infomation, Colours::text());
  details_->hide();
  surface_.setConnectEnabled(true);
}

void WayForward::clearEndScreen() {
  // Acts only on a kept lost-detector screen; after any other end the window was already returned
  // to Ready.
  if (!keptFailureScreen_) return;
  keptFailureScreen_ = false;
  details_->hide();
  surface_.setDevicePanel(true, "", "", "", VersionState::Normal);
  surface_.setCheckbox(true, false, false, "");
  surface_.setDatabasePanel(true, "");
  surface_.setProgress(0);
  setTextColour(ui_.txt_Infomation_upper, Colours::text());
  setTextColour(ui_.txt_Infomation, Colours::text());
}

QString WayForward::detailsText() const {
  if (facts_.failure.category == FailureCategory::None) return {};
  // The history lines go into a copy, so facts_ stays as it was and the log is read afresh on each
  // call.
  FailureFacts facts = facts_;
  facts.history = lastLines(historyPath_, kHistoryLines);
  return desktop::detailsText(facts);
}

void WayForward::openDetails() {
  // dialog_ becomes null once the dialog closes and deletes itself, so at most one Details dialog
  // exists; a second click raises it. Its text is taken when it opens.
  if (dialog_) {
    dialog_->raise();
    return;
  }
  auto* dialog = new DetailsDialog(detailsText(), window_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog_ = dialog;
  dialog->open();
}

}  // namespace zpx::desktop
