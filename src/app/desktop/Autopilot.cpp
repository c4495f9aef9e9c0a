#include "app/desktop/Autopilot.h"

#include <QDir>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include "app/desktop/MainWindow.h"
#include "app/desktop/QtWindowSurface.h"
#include "app/desktop/SelectionSheet.h"
#include "ui_Main.h"
#include "ui_SelectionDBView.h"

namespace zpx::desktop {

namespace {
// The downloading picture is taken once a component is well under way.
constexpr int kDownloadingSnapshotPercent = 40;
}  // namespace

Autopilot::Autopilot(MainWindow& window, QString snapshotDir, bool quitWhenDone)
    : QObject(&window), window_(window), snapshotDir_(std::move(snapshotDir)), quitWhenDone_(quitWhenDone) {
  if (!snapshotDir_.isEmpty()) QDir().mkpath(snapshotDir_);
  connect(&window_, &MainWindow::connectFinished, this, &Autopilot::onConnectFinished);
  connect(&window_, &MainWindow::downloadFinished, this, &Autopilot::onDownloadFinished);
  connect(&window_.surface(), &QtWindowSurface::sheetPresented, this, &Autopilot::onSheet);
  connect(window_.ui().progressbar_download, &QProgressBar::valueChanged, this, &Autopilot::onProgress);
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

void Autopilot::snapshot(const QString& name, SelectionSheet* sheet) {
  if (snapshotDir_.isEmpty()) return;
  QPixmap picture = window_.grab();
  if (sheet) {
    // The sheet as it stands over the window, centred.
    const QPixmap over = sheet->grab();
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(0, 0, 0, 110));
    const QPoint at((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2);
    painter.drawPixmap(at, over);
    painter.setPen(QColor(0x5a, 0x60, 0x68));
    painter.drawRect(QRect(at, over.size()).adjusted(0, 0, -1, -1));
  }
  picture.save(QDir(snapshotDir_).filePath(name + ".png"));
}

void Autopilot::onConnectFinished(bool ok) {
  if (!ok) {
    say("failed");
    finish();
    return;
  }
  say("connected");
  snapshot("2-ready-to-download");
  if (window_.ui().btn_download->isEnabled()) window_.ui().btn_download->click();
}

void Autopilot::onSheet(SelectionSheet* sheet) {
  say("selecting");
  QTableWidget* table = sheet->ui().tty;
  // Every country in turn; the sheet refuses whatever would pass the limit.
  for (int row = 0; row < table->rowCount(); ++row) emit table->cellClicked(row, 0);
  // Let the sheet lay itself out before it is pictured.
  QTimer::singleShot(0, sheet, [this, sheet] {
    snapshot("3-selection-sheet", sheet);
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
    snapshot("5-complete");
  } else {
    say("failed");
  }
  finish();
}

void Autopilot::finish() {
  if (quitWhenDone_) QTimer::singleShot(0, &window_, [this] { window_.close(); });
}

}  // namespace zpx::desktop
