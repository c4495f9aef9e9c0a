// SPDX-License-Identifier: GPL-3.0-or-later
// Whole demo runs in the window: a simulated detector, the in-process update
// server, real clicks; and closing the window while a workflow runs.
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "DesktopTestSupport.h"
#include "app/desktop/SelectionSheet.h"
#include "app/desktop/Spinner.h"
#include "app/desktop/WriteGuard.h"

using namespace zpx;
using namespace zpx::desktop;
using namespace zpx::desktop::testing;

namespace {

// Pauses for real once held; only shutdown's interrupt ends such a pause.
struct HoldingPacer : SleepPacer {
  // pause returns at once until hold is set, so connecting and everything before it run without
  // waiting.
  HoldingPacer() : SleepPacer(1.0) {}
  // Once held, each pause sets holding and sleeps an hour longer than asked, so the test only sees
  // it end through shutdown's interrupt.
  void pause(double seconds) override {
    if (!hold.load()) return;
    holding = true;
    SleepPacer::pause(seconds + 3600.0);
  }
  // hold is set by the test thread and read by the worker that calls pause, holding the other way
  // round, hence atomics.
  std::atomic<bool> hold{false};
  std::atomic<bool> holding{false};
};

}  // namespace

// Each slot drives a demo through one window; cleanup destroys the window before the demo
// environment it was built from.
class DemoRunTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<EnglishTable> table_;
  std::unique_ptr<sim::DemoEnvironment> demo_;
  std::unique_ptr<MainWindow> window_;

  Ui::Main& ui() { return window_->ui(); }

  // A fresh demo environment for the model, with pace passed through to demoEnvironment; the tests
  // here pass 0.0.
  void openWindow(const std::string& model, double pace) {
    demo_ = sim::DemoEnvironment::start(model);
    QVERIFY(demo_);
    window_ = std::make_unique<MainWindow>(demoEnvironment(*demo_, pace));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void connectUntilReady(const std::string& model) {
    // Right after the click the logo is hidden, the connect spinner turns and Connect is off.
    click(ui().btn_connect);
    QVERIFY(ui().imageView_logo_download->isHidden());
    QVERIFY(ui().circle_progressbar_connect->isTurning());
    QVERIFY(!ui().btn_connect->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(ui().btn_download->isEnabled(), kRunTimeoutMs);
    // The button is on before Connect's worker has ended, and the controller
    // takes no Download until it has: a click in between would be lost.
    QTRY_VERIFY_WITH_TIMEOUT(!window_->controller().busy(), kRunTimeoutMs);
    QCOMPARE(ui().txt_Infomation_upper->text(), text("str_clickDownload"));
    QVERIFY(ui().circle_progressbar_connect->isHidden());
    // Ready state: progress full, the device named after the demo model, the device image shown
    // and the database image hidden.
    QCOMPARE(ui().progressbar_download->value(), 100);
    QCOMPARE(ui().txt_device_name->text(), QString::fromStdString(model));
    QVERIFY(!ui().ImageView_Device->isHidden());
    QVERIFY(ui().ImageView_ZPX_DB->isHidden());
    // The offered database by its date (the catalog's is of 18 March 2024); none, no caption.
    if (window_->controller().connectedTargetInfo()->ConnectedDevice_Enable_DATABASE_Firmware()) {
      QCOMPARE(ui().txt_ZPX_DB->text(), QLocale().toString(QDate(2024, 3, 18), QStringLiteral("d MMMM yyyy")));
      QVERIFY(!ui().txt_ZPX_DB->isHidden());
    } else {
      QVERIFY(ui().txt_ZPX_DB->isHidden());
    }
  }

  // Both completion lines, both version labels in the complete colour, no spinner and both buttons
  // off; the worker's end is awaited last.
  void expectComplete() {
    QTRY_COMPARE_WITH_TIMEOUT(ui().txt_Infomation_upper->text(), text("str_download_success"), kRunTimeoutMs);
    // The lower line is a window operation of its own, after the upper one.
    QTRY_COMPARE_WITH_TIMEOUT(ui().txt_Infomation->text(), text("str_finish_coment"), kRunTimeoutMs);
    QCOMPARE(ui().txt_device_gps_version->palette().color(QPalette::WindowText), Colours::complete());
    QCOMPARE(ui().txt_device_rd_version->palette().color(QPalette::WindowText), Colours::complete());
    QVERIFY(ui().circle_progressbar_download->isHidden());
    QVERIFY(!ui().btn_connect->isEnabled());
    QVERIFY(!ui().btn_download->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!window_->controller().busy(), kRunTimeoutMs);
  }

 private slots:
  void init() { table_ = std::make_unique<EnglishTable>(); }
  void cleanup() {
    window_.reset();
    demo_.reset();
    table_.reset();
  }

  void originalModelWithSheet() {
    // The type 0 model hides the audio box and asks for countries through a sheet on Download.
    const sim::DemoModel* model = firstModelOfType(0);
    QVERIFY(model);
    openWindow(model->name, 0.0);
    connectUntilReady(model->name);
    QVERIFY(ui().checkbox_gui_audio->isHidden());

    SelectionSheet* sheet = nullptr;
    // Connected before the click so the presented sheet is caught as it appears.
    connect(&window_->surface(), &QtWindowSurface::sheetPresented, this, [&](SelectionSheet* s) { sheet = s; });
    click(ui().btn_download);
    QVERIFY(sheet);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QVERIFY(sheet->ui().tty->rowCount() > 0);
    // Nothing is written while the sheet is open.
    QVERIFY(!window_->controller().busy());
    QVERIFY(ui().btn_download->isEnabled());

    // Every row is clicked, then the Fake box; Select must be visible for the confirmation, after
    // which the stored exclude-fake flag reads 1.
    for (int row = 0; row < sheet->ui().tty->rowCount(); ++row) clickRow(sheet->ui().tty, row);
    click(sheet->ui().CheckBox_Fake);
    QVERIFY(sheet->ui().btn_Select->isVisible());
    click(sheet->ui().btn_Select);
    QCOMPARE(window_->controller().connectedTargetInfo()->isExcludeFake(), std::uint8_t{1});
    expectComplete();
  }

  void databaseCaptionFollowsTheOffer_data() {
    QTest::addColumn<QString>("model");
    // One data row per demo model, named after it.
    for (const sim::DemoModel& model : sim::demoModels()) {
      QTest::newRow(model.name.c_str()) << QString::fromStdString(model.name);
    }
  }
  void databaseCaptionFollowsTheOffer() {
    QFETCH(QString, model);
    openWindow(model.toStdString(), 0.0);
    // Connecting alone is enough: connectUntilReady checks the database caption for whichever case
    // the model offers.
    connectUntilReady(model.toStdString());
  }

  void sheetClosedWithoutChoiceLeavesReadyToDownload() {
    const sim::DemoModel* model = firstModelOfType(0);
    QVERIFY(model);
    openWindow(model->name, 0.0);
    connectUntilReady(model->name);
    click(ui().btn_download);
    SelectionSheet* sheet = window_->surface().currentSheet();
    QVERIFY(sheet);
    // Escape dismisses the sheet with no choice made, and nothing is started.
    QTest::keyClick(sheet, Qt::Key_Escape);
    QVERIFY(!window_->controller().busy());
    QVERIFY(ui().btn_download->isEnabled());
    QCOMPARE(ui().txt_Infomation_upper->text(), text("str_clickDownload"));
  }

  void dongleModel() {
    const sim::DemoModel* model = firstModelOfType(3);
    QVERIFY(model);
    openWindow(model->name, 0.0);
    connectUntilReady(model->name);
    // The type 3 model shows the box, labelled STRELKA once the mnemonic marker is removed.
    QVERIFY(!ui().checkbox_gui_audio->isHidden());
    QCOMPARE(withoutMnemonic(ui().txt_checkbox->text()), QStringLiteral("STRELKA"));
    QTest::mouseClick(ui().checkbox_gui_audio, Qt::LeftButton);
    QVERIFY(window_->surface().isCheckboxTicked());
    click(ui().btn_download);
    // The box locks as soon as the download starts.
    QVERIFY(!ui().checkbox_gui_audio->isEnabled());
    expectComplete();
  }

  // The worker is held in a pause of the download (as with real pacing) when the window closes.
  void closeDuringDownloadEndsPromptly() {
    const sim::DemoModel* model = firstModelOfType(3);
    QVERIFY(model);
    demo_ = sim::DemoEnvironment::start(model->name);
    QVERIFY(demo_);
    AppEnvironment environment = demoEnvironment(*demo_);
    // Replaces the environment's pacer so the download can be held mid-run.
    auto pacer = std::make_shared<HoldingPacer>();
    environment.pacer = pacer;
    window_ = std::make_unique<MainWindow>(std::move(environment));
    window_->show();
    connectUntilReady(model->name);
    // Holding only from here on lets connectUntilReady finish unpaused.
    pacer->hold = true;
    click(ui().btn_download);
    QTRY_VERIFY_WITH_TIMEOUT(pacer->holding.load(), kRunTimeoutMs);
    QVERIFY(window_->controller().busy());
    // Held in a page of its first component: a write is under way, so
    // closing asks first; closing anyway ends it at once.
    QTRY_VERIFY_WITH_TIMEOUT(window_->guard().writing(), kRunTimeoutMs);
    // close() is refused while writing, and the guard's question is shown instead.
    QVERIFY(!window_->close());
    QVERIFY(window_->guard().question());
    // Closing anyway hides the window at once and leaves the controller idle, so the held pause
    // was ended rather than waited out.
    click(window_->guard().closeAnywayButton());
    QVERIFY(!window_->isVisible());
    QVERIFY(!window_->controller().busy());
    QVERIFY(window_->surface().closing());
  }

  void closeWhileWaitingForDevice() {
    demo_ = sim::DemoEnvironment::start(sim::demoModels().front().name);
    QVERIFY(demo_);
    AppEnvironment environment = demoEnvironment(*demo_, 1.0);
    // With this attacher Connect is left searching for the device, and awaitWaiter must report
    // that something is waiting on it.
    auto unplugged = std::make_shared<sim::SimulatedAttacher>(demo_->device(), false);
    environment.attacher = unplugged;
    window_ = std::make_unique<MainWindow>(std::move(environment));
    window_->show();
    click(ui().btn_connect);
    QVERIFY(unplugged->awaitWaiter(30.0));
    QCOMPARE(ui().txt_Infomation_upper->text(), text("str_searching_device"));
    // Closing while the workflow waits for the device also leaves the controller idle straight
    // away.
    window_->close();
    QVERIFY(!window_->controller().busy());
  }
};

QTEST_MAIN(DemoRunTest)
#include "DemoRunTest.moc"
