#include "app/desktop/MainWindow.h"

#include <QCloseEvent>

#include "app/desktop/QtWindowSurface.h"
#include "ui_Main.h"

namespace zpx::desktop {

namespace {

const char* const kButtonStyle =
    "QPushButton { background-color: #ff8a00; color: #111111; border: none; border-radius: 8px;"
    " padding: 8px 22px; font-weight: bold; }"
    "QPushButton:hover { background-color: #ffa033; }"
    "QPushButton:pressed { background-color: #e07000; }"
    "QPushButton:disabled { background-color: #24272c; color: #5f6670; }";

const char* const kProgressStyle =
    "QProgressBar { background-color: #1c1f24; border: none; border-radius: 4px; }"
    "QProgressBar::chunk { border-radius: 4px; background-color: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
    " stop:0 #ffb400, stop:1 #ff6a00); }";

const char* const kCheckStyle =
    "QCheckBox { spacing: 0px; }"
    "QCheckBox::indicator { width: 18px; height: 18px; border: 2px solid #9aa4b1; border-radius: 4px;"
    " background: #101214; }"
    "QCheckBox::indicator:checked { background: #ff8a00; border-color: #ff8a00; }"
    "QCheckBox::indicator:disabled { border-color: #4a5058; }"
    "QCheckBox::indicator:checked:disabled { background: #8a5410; border-color: #8a5410; }";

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

  ui_->btn_connect->setText(qtTrId("ui_connect"));
  ui_->btn_download->setText(qtTrId("ui_download"));
  ui_->btn_connect->setStyleSheet(kButtonStyle);
  ui_->btn_download->setStyleSheet(kButtonStyle);
  ui_->progressbar_download->setStyleSheet(kProgressStyle);
  ui_->checkbox_gui_audio->setStyleSheet(kCheckStyle);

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
