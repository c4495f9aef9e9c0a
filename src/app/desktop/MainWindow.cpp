// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/MainWindow.h"

#include <utility>

#include <QCheckBox>
#include <QMenuBar>
#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QDate>
#include <QLocale>

#include "app/core/UpdatePlan.h"
#include "app/desktop/AboutDialog.h"
#include "app/desktop/Accessibility.h"
#include "app/desktop/Announcer.h"
#include "app/desktop/CheckMarkStyle.h"
#include "app/desktop/EventBridge.h"
#include "app/desktop/ReceivedLine.h"
#include "app/desktop/PlanPanel.h"
#include "app/desktop/QtWindowSurface.h"
#include "app/desktop/Style.h"
#include "app/desktop/UpdateFileMenu.h"
#include "app/desktop/WayForward.h"
#include "app/desktop/WriteGuard.h"
#include "ui_Main.h"

namespace zpx::desktop {

namespace {

// Sets only the WindowText role, which labels draw their text in. The widget's other palette
// colours are left as they are.
void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

void keepPlaceWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  // The hidden widget keeps its space in the layout, so the widgets around it do not move.
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

}  // namespace

QString databaseCaption(const ConnectedTargetInfo& record) {
  const std::optional<CalendarDate> offered = offeredDatabaseDate(record);
  // With no offered database the caption is empty.
  if (!offered) return {};
  // Day without a leading zero, the month's full name in the current locale, four-digit year.
  return QLocale().toString(QDate(offered->year, offered->month, offered->day), QStringLiteral("d MMMM yyyy"));
}

MainWindow::MainWindow(AppEnvironment environment, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::Main>()) {
  ui_->setupUi(this);
  surface_ = std::make_unique<QtWindowSurface>(*ui_, this);
  // Read out before the environment is moved into the controller, as its members cannot be relied
  // on after the move.
  const std::shared_ptr<DeviceAttacher> attacher = environment.attacher;
  const std::string serverAddress = environment.server.config.baseAddress;
  std::function<void(const std::string&)> log = environment.log;
  controller_ = std::make_unique<ViewController>(*surface_, std::move(environment));
  // Registers the event bridge with the controller and hands the log to the write guard's
  // inhibitor, before anything can run.
  addPlanAndGuard(std::move(log));
  // Hooks run on the worker; the signals arrive queued on the GUI thread.
  controller_->onConnectFinished = [this](bool ok) { emit connectFinished(ok); };
  controller_->onDownloadFinished = [this](bool ok) { emit downloadFinished(ok); };
  // The database actually offered, by its date; nothing when none is.
  surface_->setDatabaseCaption([this]() -> std::optional<QString> {
    // Asked each time a caption is wanted. There is none until Connect has recorded a target.
    const auto record = controller_->connectedTargetInfo();
    if (!record) return std::nullopt;
    return databaseCaption(*record);
  });
  connect(ui_->btn_connect, &QPushButton::clicked, this, [this] { controller_->btn_Start(); });
  connect(ui_->btn_download, &QPushButton::clicked, this, &MainWindow::requestDownload);
  connect(this, &MainWindow::connectFinished, this, [this](bool ok) {
    // The pending press is cleared whatever the result. It is carried out only after a successful
    // Connect, so a press during a failed Connect is dropped.
    if (std::exchange(downloadPending_, false) && ok) requestDownload();
  });
  // After the buttons' own actions: its Connect handler runs after the controller's.
  wayForward_ = new WayForward(*ui_, *surface_, *controller_, attacher, serverAddress, this);
  addHelpMenu(*this, serverAddress);
  // Needs the plan panel, the way forward and the guard, so it is created after all three. Its
  // event connection is made after addPlanAndGuard's, and Qt calls slots in connection order.
  announcer_ = new Announcer(*ui_, *planPanel_, *wayForward_, *guard_, this);
  connect(events_, &EventBridge::event, announcer_, &Announcer::onEvent);

  applyLook();
  makeAccessible();
  // Runs once the widgets are styled, named and ordered.
  controller_->viewDidLoad();
  ui_->btn_connect->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow() {
  // Workers are stopped and joined first. The controller goes before the surface it was given by
  // reference.
  shutdown();
  controller_.reset();
  surface_.reset();
}

void MainWindow::applyLook() {
  // The bar counts in percent.
  ui_->progressbar_download->setRange(0, 100);
  setWindowTitle(qtTrId("ui_window_title"));

  QPalette window = palette();
  window.setColor(QPalette::Window, Colours::background());
  window.setColor(QPalette::WindowText, Colours::text());
  setPalette(window);
  setAutoFillBackground(true);
  // The central widget fills its background too, so the window colour shows through it.
  ui_->centralwidget->setAutoFillBackground(true);

  for (QWidget* label : {ui_->txt_Infomation_upper, ui_->txt_Infomation, ui_->txt_device_name,
                         ui_->txt_device_gps_version, ui_->txt_device_rd_version, ui_->txt_ZPX_DB, ui_->txt_checkbox}) {
    setTextColour(label, Colours::text());
  }
  ui_->ImageView_ZPX_DB->hide();
  ui_->databaseHeading->setText(qtTrId("ui_database_heading"));
  ui_->databaseHeading->hide();
  setTextColour(ui_->databaseHeading, QColor(0x9a, 0xa4, 0xb1));

  ui_->btn_connect->setText(qtTrId("ui_connect"));
  ui_->btn_download->setText(qtTrId("ui_download"));
  ui_->btn_connect->setStyleSheet(style::kButton);
  ui_->btn_download->setStyleSheet(style::kButton);
  ui_->progressbar_download->setStyleSheet(style::kProgress);
  ui_->checkbox_gui_audio->setStyleSheet(style::kCheckBox);

  // Widgets the workflows hide and show keep their place: nothing jumps.
  keepPlaceWhenHidden(ui_->checkbox_gui_audio);
  keepPlaceWhenHidden(ui_->txt_checkbox);
  keepPlaceWhenHidden(ui_->btn_connect);
  keepPlaceWhenHidden(ui_->btn_download);
}

void MainWindow::makeAccessible() {
  // The upper information line becomes the status region a screen reader follows.
  makeStatusRegion(ui_->txt_Infomation_upper);
  ui_->txt_Infomation_upper->setStyleSheet(style::kStatusLine);
  ui_->btn_connect->setAccessibleDescription(qtTrId("ui_a11y_connect_description"));
  ui_->btn_download->setAccessibleDescription(qtTrId("ui_a11y_download_description"));
  ui_->circle_progressbar_connect->setAccessibleName(qtTrId("ui_a11y_busy"));
  ui_->circle_progressbar_download->setAccessibleName(qtTrId("ui_a11y_busy"));
  ui_->imageView_logo_download->setAccessibleName(qtTrId("ui_window_title"));
  ui_->ImageView_Device->setAccessibleName(qtTrId("ui_a11y_device_picture"));
  ui_->ImageView_ZPX_DB->setAccessibleName(qtTrId("ui_database_heading"));
  // The caption beside the box names it, and its mnemonic ticks it.
  ui_->txt_checkbox->setBuddy(ui_->checkbox_gui_audio);
  CheckMarkStyle::apply(ui_->checkbox_gui_audio);

  // Return presses the focused button, as Space does.
  for (QPushButton* button : {ui_->btn_connect, ui_->btn_download, wayForward_->detailsButton()}) {
    // The Details button is included, so it is created by WayForward before this runs.
    button->setAutoDefault(true);
  }
  // Alt letters: the menus first (their letters are the translators'), then
  // the buttons; the box's caption takes one of those left when it is shown.
  QString taken;
  assignMenuMnemonics(menuBar(), taken);
  assignMnemonics({ui_->btn_connect, ui_->btn_download, wayForward_->detailsButton()}, taken);
  // The surface keeps the letters already used, from which the check box's caption later takes
  // one.
  surface_->setMnemonicsTaken(taken);
  keepWholeText(ui_->btn_connect);
  keepWholeText(ui_->btn_download);

  // Screen order: the status, the box, then the buttons.
  setTabOrder(ui_->txt_Infomation_upper, ui_->checkbox_gui_audio);
  setTabOrder(ui_->checkbox_gui_audio, wayForward_->detailsButton());
  setTabOrder(wayForward_->detailsButton(), ui_->btn_connect);
  setTabOrder(ui_->btn_connect, ui_->btn_download);
}

void MainWindow::requestDownload() {
  // The button is enabled a moment before Connect's worker ends, and the
  // controller takes no Download until it has: a press in between is kept.
  if (controller_->busy()) {
    downloadPending_ = true;
    return;
  }
  // The Download starts only when confirmChangedImages returns true.
  if (confirmChangedImages(this, controller_->plan())) controller_->btn_DownloadStart();
}

void MainWindow::shutdown() {
  // Called from closeEvent and again from the destructor; every step must bear a second call.
  if (surface_) surface_->close();
  if (controller_) controller_->shutdown();
  if (wayForward_) wayForward_->shutdown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The guard can refuse the close, for example while a Download writes. An ignored event keeps
  // the window open.
  if (!guard_->allowClose()) {
    event->ignore();
    return;
  }
  shutdown();
  guard_->windowClosed();
  QMainWindow::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous show events come from the window system. Only a show asked for by the program
  // takes the keyboard.
  if (!event->spontaneous()) activateWindow();
}

void MainWindow::addPlanAndGuard(std::function<void(const std::string&)> log) {
  events_ = new EventBridge(this);
  // The observer is registered before viewDidLoad, so no event a workflow reports is missed.
  controller_->addObserver(events_->observer());
  // The panel has no parent until the layout below takes it, and it stays hidden until a Connect
  // completes.
  planPanel_ = new PlanPanel;
  planPanel_->hide();
  guard_ = new WriteGuard(this, std::make_unique<LogindInhibitor>(std::move(log)));
  auto* area = new QWidget;
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 4, 0, 0);
  column->setSpacing(6);
  received_ = new ReceivedLine;
  column->addWidget(received_);
  column->addWidget(planPanel_);
  column->addWidget(guard_->panel());
  // Placed just below the progress bar in the root layout.
  ui_->rootLayout->insertWidget(ui_->rootLayout->indexOf(ui_->progressbar_download) + 1, area);
  // Slots run in connection order: the guard, the received line, the window, and then the
  // announcer.
  connect(events_, &EventBridge::event, guard_, &WriteGuard::onEvent);
  connect(events_, &EventBridge::event, received_, &ReceivedLine::onEvent);
  connect(events_, &EventBridge::event, this, &MainWindow::onEvent);
  // The box decides what the Download writes: the plan follows it.
  connect(ui_->checkbox_gui_audio, &QCheckBox::toggled, this, [this] {
    // Only a plan on screen is redrawn, that is, after a completed Connect and before the next
    // workflow starts.
    if (planPanel_->isVisible()) showPlan();
  });
}

void MainWindow::showPlan() {
  const auto record = controller_->connectedTargetInfo();
  const UpdatePlan plan = controller_->plan();
  planPanel_->showPlan(plan, record ? databaseCaption(*record) : QString());
  planPanel_->show();
  // A refused Download would write nothing: it is not offered until the box
  // (the only choice left) gives a plan that may run.
  if (plan.refused() && ui_->btn_download->isEnabled()) {
    ui_->btn_download->setEnabled(false);
    downloadHeldBack_ = true;
  } else if (!plan.refused() && downloadHeldBack_) {
    ui_->btn_download->setEnabled(true);
    downloadHeldBack_ = false;
  }
}

void MainWindow::onEvent(const UpdateEvent& event) {
  if (std::holds_alternative<WorkflowStarted>(event)) {
    planPanel_->hide();
    // A new workflow clears the flag, so a plan change can no longer enable a button that this
    // window did not disable during that workflow.
    downloadHeldBack_ = false;
  } else if (const auto* finished = std::get_if<WorkflowFinished>(&event)) {
    // The plan is shown only after a Connect that completed.
    if (finished->workflow == WorkflowKind::Connect && finished->result == WorkflowResult::Completed) showPlan();
  }
}

}  // namespace zpx::desktop
