// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/Autopilot.h"

#include <QAction>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <QTimer>
#include <cstdio>

#include "app/desktop/AboutDialog.h"
#include "app/desktop/DetailsDialog.h"
#include "app/desktop/MainWindow.h"
#include "app/desktop/QtWindowSurface.h"
#include "app/desktop/SelectionSheet.h"
#include "app/desktop/WayForward.h"
#include "ui_Main.h"
#include "ui_SelectionDBView.h"

namespace zpx::desktop {

namespace {
// The downloading picture is taken once a component is well under way.
constexpr int kDownloadingSnapshotPercent = 40;
// Room around a sheet larger than the window in its picture.
constexpr int kOverMargin = 16;
}  // namespace

Autopilot::Autopilot(MainWindow& window, QString snapshotDir, bool quitWhenDone)
    : QObject(&window), window_(window), snapshotDir_(std::move(snapshotDir)), quitWhenDone_(quitWhenDone) {
  if (!snapshotDir_.isEmpty()) QDir().mkpath(snapshotDir_);
  connect(&window_, &MainWindow::connectFinished, this, &Autopilot::onConnectFinished);
  connect(&window_, &MainWindow::downloadFinished, this, &Autopilot::onDownloadFinished);
  connect(&window_.surface(), &QtWindowSurface::sheetPresented, this, &Autopilot::onSheet);
  connect(window_.ui().progressbar_download, &QProgressBar::valueChanged, this, &Autopilot::onProgress);
  connect(&window_.wayForward(), &WayForward::readyForNext, this, &Autopilot::onReadyForNext);
}

void Autopilot::start() {
  QTimer::singleShot(0, this, [this] {
    say("ready");
    snapshot("1-ready");
    window_.ui().btn_connect->click();
  });
}

void Autopilot::say(const char* state) {
  std::printf("zpx-updater: %s\n", state);
  std::fflush(stdout);
}

void Autopilot::snapshot(const QString& name, QWidget* sheet) {
  if (snapshotDir_.isEmpty()) return;
  QPixmap picture = window_.grab();
  // Composed in device pixels: at a scale of 2 both grabs are twice the size.
  picture.setDevicePixelRatio(1.0);
  if (sheet) {
    // The sheet or dialog as it stands over the window, centred; a sheet
    // taller or wider than the window gets a black margin around both.
    QPixmap over = sheet->grab();
    over.setDevicePixelRatio(1.0);
    const QSize size = picture.size().expandedTo(over.size() + QSize(2 * kOverMargin, 2 * kOverMargin));
    QPixmap canvas(size);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.drawPixmap((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2, picture);
    painter.fillRect(canvas.rect(), QColor(0, 0, 0, 110));
    const QPoint at((size.width() - over.width()) / 2, (size.height() - over.height()) / 2);
    painter.drawPixmap(at, over);
    painter.setPen(QColor(0x5a, 0x60, 0x68));
    painter.drawRect(QRect(at, over.size()).adjusted(0, 0, -1, -1));
    painter.end();
    picture = canvas;
  }
  picture.save(QDir(snapshotDir_).filePath(name + ".png"));
}

void Autopilot::onConnectFinished(bool ok) {
  if (!ok) {
    say("failed");
    if (round_ == 2) {
      showFailure();
      return;
    }
    finish();
    return;
  }
  say("connected");
  if (round_ == 1) snapshot("2-ready-to-download");
  if (round_ == 2 && armFault_) armFault_();
  if (window_.ui().btn_download->isEnabled()) window_.ui().btn_download->click();
}

void Autopilot::onSheet(SelectionSheet* sheet) {
  say("selecting");
  QTableWidget* table = sheet->ui().tty;
  // Every country in turn; the sheet refuses whatever would pass the limit.
  for (int row = 0; row < table->rowCount(); ++row) emit table->cellClicked(row, 0);
  // Let the sheet lay itself out before it is pictured.
  QTimer::singleShot(0, sheet, [this, sheet] {
    if (round_ == 1) snapshot("3-selection-sheet", sheet);
    if (sheet->ui().btn_Select->isVisible()) {
      sheet->ui().btn_Select->click();
    } else {
      sheet->reject();
      say("failed");
      finish();
    }
  });
}

void Autopilot::onProgress(int value) {
  if (downloadingSeen_ || value < kDownloadingSnapshotPercent) return;
  if (!window_.ui().circle_progressbar_download->isVisible()) return;
  downloadingSeen_ = true;
  say("downloading");
  // The worker posts the bar first and the percentage line next: picture the
  // window once the line has caught up (or after a short while regardless).
  auto* waiter = new QTimer(this);
  waiter->setInterval(10);
  connect(waiter, &QTimer::timeout, this, [this, waiter, tries = 0]() mutable {
    const QString line = window_.ui().txt_Infomation->text();
    const QString bar = QString::number(window_.ui().progressbar_download->value());
    if (line.startsWith(bar + QLatin1Char(' ')) || ++tries >= 50) {
      waiter->stop();
      waiter->deleteLater();
      snapshot("4-downloading");
    }
  });
  waiter->start();
}

void Autopilot::onDownloadFinished(bool ok) {
  if (ok) {
    say("complete");
    if (round_ == 1) snapshot("5-complete");
  } else {
    say("failed");
    if (round_ == 2) {
      showFailure();
      return;
    }
  }
  // The next round starts once the window is ready for the next detector.
  if (round_ == 1 && ok && armFault_) return;
  finish();
}

void Autopilot::onReadyForNext() {
  if (round_ != 1 || !armFault_) return;
  say("ready again");
  round_ = 2;
  // The fresh detector is plugged in by the demo a moment later; Connect waits for it.
  window_.ui().btn_connect->click();
}

void Autopilot::showFailure() {
  snapshot("6-failed");
  // About first; the Details stay open at the end, for whoever looks at the screen.
  auto* about = window_.findChild<QAction*>(QStringLiteral("action_about"));
  if (about) about->trigger();
  QTimer::singleShot(0, this, [this] {
    if (auto* dialog = window_.findChild<AboutDialog*>(QStringLiteral("about_dialog"))) {
      say("about");
      snapshot("8-about", dialog);
      dialog->accept();
    }
    window_.wayForward().detailsButton()->click();
    DetailsDialog* details = window_.wayForward().detailsDialog();
    if (!details) {
      finish();
      return;
    }
    // Announced once it is on the screen.
    auto* waiter = new QTimer(this);
    waiter->setInterval(10);
    QPointer<DetailsDialog> shown(details);
    connect(waiter, &QTimer::timeout, this, [this, waiter, details = shown, tries = 0]() mutable {
      const bool exposed = details && details->windowHandle() && details->windowHandle()->isExposed();
      if (details && !exposed && ++tries < 100) return;
      waiter->stop();
      waiter->deleteLater();
      if (details) {
        snapshot("7-details", details);
        say("details");
      }
      finish();
    });
    waiter->start();
  });
}

void Autopilot::finish() {
  if (quitWhenDone_) QTimer::singleShot(0, &window_, [this] { window_.close(); });
}

}  // namespace zpx::desktop
