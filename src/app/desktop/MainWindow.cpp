#include "app/desktop/MainWindow.h"

#include <QCloseEvent>

#include "app/desktop/QtWindowSurface.h"
#include "app/desktop/Style.h"
#include "ui_Main.h"

namespace zpx::desktop {

namespace {

void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

void keepPlaceWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

}  // namespace

MainWindow::MainWindow(AppEnvironment environment, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::Main>()) {
  ui_->setupUi(this);
  surface_ = std::make_unique<QtWindowSurface>(*ui_, this);
  controller_ = std::make_unique<ViewController>(*surface_, std::move(environment));
  // Hooks run on the worker; the signals arrive queued on the GUI thread.
  controller_->onConnectFinished = [this](bool ok) { emit connectFinished(ok); };
  controller_->onDownloadFinished = [this](bool ok) { emit downloadFinished(ok); };
  connect(ui_->btn_connect, &QPushButton::clicked, this, [this] { controller_->btn_Start(); });
  connect(ui_->btn_download, &QPushButton::clicked, this, [this] { controller_->btn_DownloadStart(); });

  applyLook();
  controller_->viewDidLoad();
}

MainWindow::~MainWindow() {
  shutdown();
  controller_.reset();
  surface_.reset();
}

void MainWindow::applyLook() {
  ui_->progressbar_download->setRange(0, 100);
  setWindowTitle(qtTrId("ui_window_title"));

  QPalette window = palette();
  window.setColor(QPalette::Window, Colours::background());
  window.setColor(QPalette::WindowText, Colours::text());
  setPalette(window);
  setAutoFillBackground(true);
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

void MainWindow::shutdown() {
  if (surface_) surface_->close();
  if (controller_) controller_->shutdown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  shutdown();
  QMainWindow::closeEvent(event);
}

}  // namespace zpx::desktop
