// SPDX-License-Identifier: GPL-3.0-or-later
// After an update: the failure screen in words a driver can act on, the
// Details dialog, the end screen that stays until the detector is unplugged
// and the window Ready again for the next one; the About dialog and the
// program's desktop identity.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "DesktopTestSupport.h"
#include "ProgramVersion.h"
#include "app/desktop/AboutDialog.h"
#include "app/desktop/DemoTechnician.h"
#include "app/desktop/DetailsDialog.h"
#include "app/desktop/FailureTexts.h"
#include "app/desktop/SelectionSheet.h"
#include "app/desktop/WayForward.h"
#include "../ReadableText.h"

using namespace zpx;
using namespace zpx::desktop;
using namespace zpx::desktop::testing;

namespace {

// Default model for openWindow; its Download opens the selection sheet, which downloadToEnd
// answers, and tests compare the shown device name against it.
const char* const kModel = "4820LX";  // update type 0: through the selection sheet

// One injected failure: on which workflow it strikes, and either a server path with its server
// fault or, when the path is empty, a device fault triggered after `at` further counted
// operations.
struct Fault {
  enum class When { Connect, Download };
  When when = When::Connect;
  QString serverPath;  // empty: a device fault
  sim::ServerFault serverFault = sim::ServerFault::None;
  sim::Fault::Kind deviceFault = sim::Fault::Kind::FailTransfer;
  std::size_t at = 0;  // pipe operations after the fault is armed
};

}  // namespace

// Registering the type lets Fault be a column of the data-driven failure test and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(zpx::FailureCategory)

class WayForwardTest : public QObject {
  Q_OBJECT

 private:
  // Recreated for every test by init and released by cleanup.
  std::unique_ptr<EnglishTable> table_;
  std::unique_ptr<sim::DemoEnvironment> demo_;
  std::unique_ptr<MainWindow> window_;
  // One temporary directory for the whole run; it holds the history log the window is pointed at.
  QTemporaryDir state_;

  Ui::Main& ui() { return window_->ui(); }
  // The window's after-update controller, owning the end screens, the Details dialog and the
  // unplug wait.
  WayForward& way() { return window_->wayForward(); }

  // Starts a demo for the model, builds the window on it, points the history log into the
  // temporary directory before the window shows, and waits for it to be exposed.
  void openWindow(const std::string& model = kModel) {
    demo_ = sim::DemoEnvironment::start(model);
    QVERIFY(demo_);
    window_ = std::make_unique<MainWindow>(demoEnvironment(*demo_));
    way().setHistoryPath(state_.filePath(QStringLiteral("history.jsonl")));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  // Connect to its end; true when it succeeded.
  bool connectToEnd() {
    bool finished = false, ok = false;
    // The listener is connected before the click so an immediate finish is not missed, and
    // disconnected afterwards because it captures these locals by reference.
    auto link = connect(window_.get(), &MainWindow::connectFinished, this, [&](bool result) {
      finished = true;
      ok = result;
    });
    click(ui().btn_connect);
    // QTRY_VERIFY returns from its enclosing function on timeout; inside a void lambda that return
    // leaves only the lambda, so this bool function still returns and currentTestFailed reports
    // the timeout.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(finished, kRunTimeoutMs); }();
    disconnect(link);
    return ok && !QTest::currentTestFailed();
  }

  // Download to its end, through the sheet when one opens; true when it succeeded.
  bool downloadToEnd() {
    bool finished = false, ok = false;
    auto link = connect(window_.get(), &MainWindow::downloadFinished, this, [&](bool result) {
      finished = true;
      ok = result;
    });
    click(ui().btn_download);
    // The sheet is looked for right after the click; when one is open, the first country is marked
    // and confirmed so the download can go on.
    if (SelectionSheet* sheet = window_->surface().currentSheet()) {
      clickRow(sheet->ui().tty, 0);
      click(sheet->ui().btn_Select);
    }
    [&] { QTRY_VERIFY_WITH_TIMEOUT(finished, kRunTimeoutMs); }();
    disconnect(link);
    return ok && !QTest::currentTestFailed();
  }

  void armDevice(const Fault& fault) {
    // The trigger point is counted from operations already done, so `at` means operations after
    // arming.
    const auto device = demo_->device();
    // A changed read-back counts reads, the other faults count pipe operations.
    std::size_t done = device->pipeOperations();
    if (fault.deviceFault == sim::Fault::Kind::ChangeReadBack) {
      done = 0;
      // Only transactions with this operation code are counted, matching the comment's reads.
      for (const auto& t : device->transactions()) done += t.operation == 0xD8;  // reads
    }
    device->addFault({fault.deviceFault, done + fault.at, 0.0});
  }

  // Ends at the failure screen of `fault`.
  void failWith(const Fault& fault) {
    // A connect fault is armed before connecting, on the device or on the server path; a download
    // fault is armed only after a connect that must succeed, so it strikes the download.
    if (fault.when == Fault::When::Connect) {
      if (fault.serverPath.isEmpty()) {
        armDevice(fault);
      } else {
        demo_->server()->setFault(fault.serverPath.toStdString(), fault.serverFault);
      }
      QVERIFY(!connectToEnd());
    } else {
      QVERIFY(connectToEnd());
      armDevice(fault);
      QVERIFY(!downloadToEnd());
    }
  }

  // Checks the window is back at Ready: Ready texts, Connect on and Download off, logo shown,
  // progress at 0, device and progress widgets hidden, and both message lines in the normal text
  // colour.
  void expectReady() {
    QCOMPARE(ui().txt_Infomation_upper->text(), text("str_ready_upper"));
    QCOMPARE(ui().txt_Infomation->text(), text("str_ready_under"));
    QVERIFY(ui().btn_connect->isEnabled());
    QVERIFY(!ui().btn_download->isEnabled());
    QVERIFY(!ui().imageView_logo_download->isHidden());
    QCOMPARE(ui().progressbar_download->value(), 0);
    for (QWidget* hidden :
         {static_cast<QWidget*>(ui().ImageView_Device), static_cast<QWidget*>(ui().txt_device_name),
          static_cast<QWidget*>(ui().txt_device_gps_version), static_cast<QWidget*>(ui().txt_ZPX_DB),
          static_cast<QWidget*>(ui().databaseHeading), static_cast<QWidget*>(ui().checkbox_gui_audio),
          static_cast<QWidget*>(ui().circle_progressbar_connect),
          static_cast<QWidget*>(ui().circle_progressbar_download), static_cast<QWidget*>(way().detailsButton())}) {
      // The object name tells which widget was still showing.
      QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    }
    for (QWidget* line : {ui().txt_Infomation_upper, ui().txt_Infomation}) {
      QCOMPARE(line->palette().color(QPalette::WindowText), Colours::text());
    }
  }

  // The detector leaves; true once the window offers Connect again.
  void unplugAndAwaitConnect() {
    bool offered = false;
    // Connected before the unplug so a prompt readyForNext is caught.
    auto link = connect(&way(), &WayForward::readyForNext, this, [&] { offered = true; });
    demo_->attacher()->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(offered, kRunTimeoutMs);
    disconnect(link);
    QVERIFY(ui().btn_connect->isEnabled());
    QVERIFY(!way().waitingForUnplug());
  }

 private slots:
  void initTestCase() { QVERIFY(state_.isValid()); }
  void init() { table_ = std::make_unique<EnglishTable>(); }
  void cleanup() {
    // The window goes before the demo environment it was built on.
    window_.reset();
    demo_.reset();
    table_.reset();
  }

  // Complete stays until the unplug; then Ready, and the next detector updates without a restart.
  void completeStaysUntilUnplugThenNextDetector() {
    // The end screen after Download stays with Connect disabled and no Details until the unplug; a
    // detector plugged in while Ready starts no wait, and the next connect and download work
    // without restarting the window.
    openWindow();
    QVERIFY(connectToEnd());
    QVERIFY2(!way().waitingForUnplug(), "ready to download is no end screen");
    QVERIFY(downloadToEnd());
    QVERIFY(way().waitingForUnplug());
    QVERIFY(demo_->attacher()->awaitRemovalWaiter());
    QCOMPARE(ui().txt_Infomation_upper->text(), text("str_download_success"));
    QVERIFY(!ui().btn_connect->isEnabled());
    QVERIFY(way().detailsButton()->isHidden());

    unplugAndAwaitConnect();
    expectReady();

    // A detector plugged in while Ready starts nothing by itself.
    const std::size_t waits = demo_->attacher()->waitsStarted();
    QVERIFY(demo_->plugInAnother("ZPX-RA7"));
    QCoreApplication::processEvents();
    QVERIFY(!window_->controller().busy());
    QCOMPARE(demo_->attacher()->waitsStarted(), waits);
    expectReady();

    QVERIFY(connectToEnd());
    QCOMPARE(ui().txt_device_name->text(), QStringLiteral("ZPX-RA7"));
    QVERIFY(ui().imageView_logo_download->isHidden());
    QVERIFY(downloadToEnd());
    QVERIFY(way().waitingForUnplug());
  }

  void failureScreens_data() {
    using When = Fault::When;
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("happened");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<QString>("record");  // the record's own text, in the Details
    // Record ids starting with "str_" are translated before comparing; the others are compared as
    // literal text.
    QTest::newRow("no internet") << Fault{When::Connect, QStringLiteral("/"), sim::ServerFault::Refuse}
                                 << "fail_no_internet" << "fail_no_internet_advice" << "str_check_internet";
    QTest::newRow("server answer unusable")
        << Fault{When::Connect, QStringLiteral("/zpx_products_firmware/info/4820LXE"), sim::ServerFault::Garbage}
        << "fail_server_answer_unusable" << "fail_server_answer_unusable_advice" << "Error_Code_501/";
    QTest::newRow("write not kept")
        << Fault{When::Download, {}, sim::ServerFault::None, sim::Fault::Kind::ChangeReadBack, 1}
        << "fail_write_rejected" << "fail_download_advice" << "RD Firmware Error";
  }
  // What happened above, what to do below, the record's text in the Details
  // beside the buttons; Connect comes back only after the unplug, into Ready.
  void failureScreens() {
    QFETCH(Fault, fault);
    QFETCH(QString, happened);
    QFETCH(QString, advice);
    QFETCH(QString, record);
    if (record.startsWith(QLatin1String("str_"))) record = text(record.toLatin1().constData());
    openWindow();
    failWith(fault);
    QCOMPARE(ui().txt_Infomation_upper->text(), text(happened.toLatin1().constData()));
    QCOMPARE(ui().txt_Infomation->text(), text(advice.toLatin1().constData()));
    // The Details show the record's text inside the ui_details_error line.
    QVERIFY2(way().detailsText().contains(text("ui_details_error").arg(record)), qPrintable(way().detailsText()));
    // A failed Download says "Update Failed" once, not for each version.
    if (fault.when == Fault::When::Download) QVERIFY(ui().txt_device_rd_version->text().isEmpty());
    QVERIFY(!way().detailsButton()->isHidden());
    QVERIFY(way().waitingForUnplug());
    QVERIFY(!ui().btn_connect->isEnabled());
    QVERIFY(!ui().btn_download->isEnabled());
    unplugAndAwaitConnect();
    expectReady();
  }

  // A lost detector: its screen (plug it in, press Connect) stays with Connect
  // enabled; pressing it clears what is left and connects.
  void lostDetectorKeepsItsAdvice() {
    // A transfer fault at the first connect operation reads as a lost detector; its advice and
    // Details survive the unplug, and clearing the faults lets the next connect succeed and
    // restore the normal screen.
    openWindow();
    failWith(Fault{Fault::When::Connect, {}, sim::ServerFault::None, sim::Fault::Kind::FailTransfer, 0});
    QCOMPARE(way().lastFailure().category, FailureCategory::DeviceDisconnected);
    QCOMPARE(ui().txt_Infomation->text(), text("fail_device_disconnected_advice"));
    unplugAndAwaitConnect();
    QCOMPARE(ui().txt_Infomation->text(), text("fail_device_disconnected_advice"));
    QVERIFY(!way().detailsButton()->isHidden());

    demo_->attacher()->plugIn();
    demo_->device()->clearFaults();
    QVERIFY(connectToEnd());
    QVERIFY(way().detailsButton()->isHidden());
    QCOMPARE(ui().txt_Infomation_upper->palette().color(QPalette::WindowText), Colours::text());
    QCOMPARE(ui().txt_device_name->text(), QString::fromLatin1(kModel));
  }

  // Every kind of failure, in both languages, after either workflow: one
  // sentence on what happened, one on what to do, from the translation files,
  // with no parse-step label and, in Russian, no Latin word.
  void failureLinesForEveryCategory() {
    for (const QLocale::Language language : {QLocale::English, QLocale::Russian}) {
      // The English table is released so that, for each pass, the texts come from the translator
      // installed here, which is removed at the end of the pass.
      table_.reset();
      std::unique_ptr<QTranslator> translator = loadTranslations(QLocale(language));
      QVERIFY(translator);
      QCoreApplication::installTranslator(translator.get());
      const bool russian = language == QLocale::Russian;
      for (const FailureCategory category : kFailureCategories) {
        if (category == FailureCategory::None) continue;
        for (const WorkflowKind workflow : {WorkflowKind::Connect, WorkflowKind::Download}) {
          // The record text mimics a parse error with step labels; the shown lines must not repeat
          // any of it, and "503" must appear for the HTTP-status category.
          const Failure failure{category, "Error_Code_301/ FieldTooShort / no answer ", "detail", "503"};
          const ShownFailure shown = shownFailure(failure, workflow);
          const QString where = QStringLiteral("%1 %2 %3: ")
                                    .arg(QLatin1String(categoryName(category)), QLatin1String(workflowName(workflow)),
                                         QLatin1String(russian ? "ru" : "en"));
          const FailureLines ids = failureLines(failure, workflow);
          for (const auto& [line, id] : {std::pair{shown.happened, ids.happened.id}, std::pair{shown.advice, ids.advice.id}}) {
            // A line equal to its id means the translation was missing and the id came back as the
            // text.
            QVERIFY2(line != QString::fromStdString(id), qPrintable(where + QString::fromStdString(id) + " is missing"));
            // unreadable returns an empty string when the line passes, or the reason it does not.
            const std::string why = zpx::testing::unreadable(line.toStdString(), russian);
            QVERIFY2(why.empty(), qPrintable(where + line + " " + QString::fromStdString(why)));
            QVERIFY2(zpx::testing::sentences(line.toStdString()) == 1, qPrintable(where + line));
            // A leftover '%' would be an unfilled placeholder.
            QVERIFY2(!line.contains(QLatin1Char('%')), qPrintable(where + line));
          }
          QVERIFY2(shown.happened != shown.advice, qPrintable(where + shown.happened));
          if (category == FailureCategory::ServerHttpStatus) QVERIFY(shown.happened.contains(QLatin1String("503")));
        }
      }
      QCoreApplication::removeTranslator(translator.get());
    }
  }

  void detailsDialogTellsWhatHappened() {
    // Seven history lines are written before the failure; the dialog must show only the last five.
    openWindow();
    QFile history(state_.filePath(QStringLiteral("history.jsonl")));
    QVERIFY(history.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 7; ++i) history.write(QStringLiteral("{\"line\":%1}\n").arg(i).toUtf8());
    history.close();

    failWith(Fault{Fault::When::Download, {}, sim::ServerFault::None, sim::Fault::Kind::ChangeReadBack, 1});
    click(way().detailsButton());
    DetailsDialog* dialog = way().detailsDialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QString shown = dialog->text();
    // The version lines are built from the connected record, so the expected text matches whatever
    // the demo device reports.
    const auto record = window_->controller().connectedTargetInfo();
    for (const QString& expected :
         {QStringLiteral("Model: 4820LX"), QStringLiteral("Edition: E"),
          text("ui_details_versions")
              .arg(QString::fromStdString(textOf(record->ConnectedDevice_Version_GPS_Current_detail())),
                   QString::fromStdString(textOf(record->ConnectedDevice_Version_RD_Current_detail()))),
          QStringLiteral("Update server: ") + QString::fromStdString(demo_->serverConfig().baseAddress),
          text("ui_details_stage_download"), QStringLiteral("Error: RD Firmware Error"),
          QStringLiteral("What happened: ") + text("fail_write_rejected"),
          QStringLiteral("Kind of failure: write-rejected"), QStringLiteral("Cause: rd: a write was not kept"),
          text("ui_details_history")}) {
      QVERIFY2(shown.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + shown));
    }
    // The last five history lines, oldest first.
    QVERIFY(shown.endsWith(QStringLiteral("{\"line\":3}\n{\"line\":4}\n{\"line\":5}\n{\"line\":6}\n{\"line\":7}")));
    QVERIFY(!shown.contains(QStringLiteral("{\"line\":2}")));

    // The text is read-only yet selectable, and Copy puts exactly the shown text on the clipboard.
    QVERIFY(dialog->textView()->isReadOnly());
    QVERIFY(dialog->textView()->textInteractionFlags() & Qt::TextSelectableByMouse);
    QGuiApplication::clipboard()->clear();
    click(dialog->copyButton());
    QCOMPARE(QGuiApplication::clipboard()->text(), shown);
    click(dialog->closeButton());
    QTRY_VERIFY(!way().detailsDialog());
  }

  void detailsWithoutHistoryLog() {
    openWindow();
    // Pointing at a file that does not exist makes the Details leave out the history section.
    way().setHistoryPath(state_.filePath(QStringLiteral("no-such-history.jsonl")));
    failWith(Fault{Fault::When::Connect, QStringLiteral("/"), sim::ServerFault::Refuse});
    const QString shown = way().detailsText();
    QVERIFY(shown.contains(text("ui_details_stage_connect")));
    QVERIFY(shown.contains(QStringLiteral("Kind of failure: no-internet")));
    QVERIFY(!shown.contains(text("ui_details_history")));
  }

  void lastLinesOfAFile() {
    // A missing file gives no lines, and so does asking for 0.
    QCOMPARE(lastLines(state_.filePath(QStringLiteral("none")), 5), QStringList());
    QFile file(state_.filePath(QStringLiteral("big.jsonl")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray filler(1000, 'x');
    // One hundred lines of about 1000 bytes each, each starting with its number, so the last three
    // must start 97x, 98x and 99x.
    for (int i = 0; i < 100; ++i) file.write(QByteArray::number(i) + filler + '\n');
    file.close();
    const QStringList lines = lastLines(file.fileName(), 3);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("97x")));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("99x")));
    QCOMPARE(lastLines(file.fileName(), 0), QStringList());
  }

  // In the demo the detector leaves by itself after the end screen and a fresh one comes.
  void demoTechnicianUnplugsAndBringsTheNext() {
    openWindow();
    // The technician unplugs the detector after the end screen and plugs in "NAV X1", which the
    // next connect shows.
    auto* technician = new DemoTechnician(
        way(), [this] { demo_->attacher()->unplug(); }, [this] { demo_->plugInAnother("NAV X1"); }, 0);
    QVERIFY(connectToEnd());
    QVERIFY(downloadToEnd());
    QTRY_COMPARE_WITH_TIMEOUT(technician->plugIns(), 1, kRunTimeoutMs);
    QCOMPARE(technician->unplugs(), 1);
    expectReady();
    QVERIFY(connectToEnd());
    QCOMPARE(ui().txt_device_name->text(), QStringLiteral("NAV X1"));
  }

  void closingWhileWaitingForUnplugEndsTheWait() {
    openWindow();
    QVERIFY(connectToEnd());
    QVERIFY(downloadToEnd());
    QVERIFY(demo_->attacher()->awaitRemovalWaiter());
    // After close returns the detector is still plugged in, so the wait ended because of the
    // close, not an unplug.
    window_->close();  // joins the removal wait: returns only once it ended
    QVERIFY(window_->surface().closing());
    QVERIFY(demo_->attacher()->pluggedIn());
  }

  void aboutDialog() {
    openWindow();
    auto* about = window_->findChild<QAction*>(QStringLiteral("action_about"));
    QVERIFY(about);
    // The About action uses the platform's standard help key.
    QCOMPARE(about->shortcut(), QKeySequence(QKeySequence::HelpContents));
    about->trigger();
    auto* dialog = window_->findChild<AboutDialog*>(QStringLiteral("about_dialog"));
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(dialog->versionLabel()->text().contains(QString::fromLatin1(kProgramVersion)));
    QVERIFY(dialog->serverLabel()->text().contains(QString::fromStdString(demo_->serverConfig().baseAddress)));
    QCOMPARE(dialog->licenceLabel()->text(), text("ui_about_licence"));
    click(dialog->closeButton());
    QTRY_VERIFY(!window_->findChild<AboutDialog*>(QStringLiteral("about_dialog")));
  }

  void desktopIdentity() {
    applyDesktopIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(kDesktopEntryName));
    // The desktop entry and its SVG icon are looked up in the packaging directory given at build
    // time; the entry's Icon line must name the same entry.
    QFile entry(QStringLiteral(ZPX_PACKAGING_DIR "/%1.desktop").arg(QString::fromLatin1(kDesktopEntryName)));
    QVERIFY2(entry.open(QIODevice::ReadOnly), qPrintable(entry.fileName()));
    const QByteArray content = entry.readAll();
    QVERIFY(content.contains("\nIcon=" + QByteArray(kDesktopEntryName) + "\n"));
    QVERIFY(QFile::exists(QStringLiteral(ZPX_PACKAGING_DIR "/%1.svg").arg(QString::fromLatin1(kDesktopEntryName))));
    QVERIFY(!QGuiApplication::windowIcon().isNull());
  }

  // The installed icon when the theme has it, the bundled one when not.
  void iconFromThemeWithFallback() {
    // The theme search paths and theme name are saved so they can be restored at the end.
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QTemporaryDir icons;
    QVERIFY(icons.isValid());
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    // An empty theme directory has no icon, so the bundled icon comes back, with no theme name.
    const QIcon fallback = programIcon();
    QVERIFY(!fallback.isNull());
    QVERIFY(fallback.name().isEmpty());

    QDir(icons.path()).mkpath(QStringLiteral("hicolor/48x48/apps"));
    QFile index(icons.filePath(QStringLiteral("hicolor/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // A minimal index.theme declaring one fixed 48-pixel directory, enough for the theme lookup to
    // find the PNG saved below.
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();
    QPixmap square(48, 48);
    square.fill(Qt::red);
    const QString name = QString::fromLatin1(kDesktopEntryName);
    QVERIFY(square.save(icons.filePath(QStringLiteral("hicolor/48x48/apps/%1.png").arg(name))));
    // Setting the search paths again makes the theme lookup see the newly written files.
    QIcon::setThemeSearchPaths({icons.path()});  // look again
    const QIcon themed = programIcon();
    QCOMPARE(themed.name(), QString::fromLatin1(kDesktopEntryName));
    QCOMPARE(themed.pixmap(48, 48).toImage().pixelColor(24, 24), QColor(Qt::red));

    // Restores the saved theme settings for the rest of the run.
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
  }
};

QTEST_MAIN(WayForwardTest)
#include "WayForwardTest.moc"
