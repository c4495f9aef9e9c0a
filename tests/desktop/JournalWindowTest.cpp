// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the update journal: a write cut by "Close anyway" or by the
// detector going away leaves a history line naming how it ended and what was
// cut, and no journal; an update left interrupted is told on the window in
// the user's language until a Download of that detector completes.
#include <QSignalSpy>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../app/MiniJson.h"
#include "DesktopTestSupport.h"
#include "HoldPacer.h"
#include "app/core/HistoryLog.h"
#include "app/core/UpdateJournal.h"
#include "app/desktop/InterruptedNotice.h"
#include "app/desktop/WriteGuard.h"

using namespace zpx;
using namespace zpx::desktop;
using namespace zpx::desktop::testing;

namespace {

namespace fs = std::filesystem;

// Tests how a MainWindow over a demo detector records a Download write that is cut, and how an
// interrupted update is reported afterwards. A HoldPacer pauses the write, and a shared HistoryLog
// and UpdateJournal observe the run. The write is then cut by Close anyway or by a Detach fault,
// and the test checks the last JSON history line and that no journal-* file remains. The second
// test fakes a journal left by a program that is gone, recovers it, and checks that
// InterruptedNotice words it in English and Russian until a completed Download clears it. Each
// case works in its own temp folder, named after the case and this process's id and emptied first.
fs::path freshFolder(const QString& name) {
  const fs::path folder = fs::temp_directory_path() / ("zpx_journal_window_" + name.toStdString() + "_" +
                                                       std::to_string(QCoreApplication::applicationPid()));
  fs::remove_all(folder);
  return folder;
}

int journalFiles(const fs::path& folder) {
  int count = 0;
  if (!fs::exists(folder)) return 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // The rfind at position 0 is a prefix test: only names starting with "journal-" count, and the
    // bool adds 1 or 0.
    count += entry.path().filename().string().rfind("journal-", 0) == 0;
  }
  return count;
}

std::string lastHistoryLine(const fs::path& folder) {
  std::ifstream in(folder / HistoryLog::kFileName);
  // Keeps only the last line read, so a missing or empty history gives an empty string.
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

std::shared_ptr<UpdateJournal> journalIn(const fs::path& folder, std::int64_t pid = 0) {
  UpdateJournalOptions options;
  options.folder = folder;
  options.program = "desktop";
  options.pid = pid;
  return std::make_shared<UpdateJournal>(options);
}

// A Download of the X500 as the workflows report it, up to page 57 of 128 of the GPS firmware.
void writeUntilCut(UpdateJournal& journal) {
  // Only component 1 writes, with 128 pages. The progress event below sends 57 * 256 of 128 * 256
  // bytes, which the notice later shows as page 57 of 128.
  UpdatePlan plan;
  for (int k = 0; k < kComponentCount; ++k) {
    ComponentPlan component;
    component.component = static_cast<Component>(k);
    plan.components.push_back(component);
  }
  plan.components[1].writes = plan.components[1].runs = true;
  plan.components[1].pages = 128;
  // The events follow a real run: Connect, identification, Download, plan, then claim before the
  // first component starts.
  journal.onEvent(WorkflowStarted{WorkflowKind::Connect});
  journal.onEvent(DeviceIdentified{"X500", "", false, "X500"});
  journal.onEvent(WorkflowStarted{WorkflowKind::Download});
  journal.onEvent(PlanReady{plan});
  journal.claim();
  journal.onEvent(ComponentStarted{Component::Gps, 1, 1, 128 * 256});
  journal.onEvent(PageProgress{Component::Gps, 57 * 256, 128 * 256, 0, 0, 0});
  journal.noteStop("closed anyway");  // written at once, with the page so far
}

}  // namespace

class JournalWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void aCutWriteIsRecordedAndLeavesNoJournal_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("close anyway") << "close";
    QTest::newRow("detector unplugged") << "unplug";
  }
  void aCutWriteIsRecordedAndLeavesNoJournal() {
    QFETCH(QString, end);
    EnglishTable table;
    const fs::path folder = freshFolder(end);
    const sim::DemoModel* model = firstModelOfType(3);
    QVERIFY(model);
    auto demo = sim::DemoEnvironment::start(model->name);
    QVERIFY(demo);
    AppEnvironment environment = demoEnvironment(*demo);
    // The pacer is held before Download is clicked, so the write is caught and paused mid-way
    // instead of racing to its end.
    auto pacer = std::make_shared<HoldPacer>();
    environment.pacer = pacer;
    HistoryLogOptions historyOptions;
    historyOptions.frontEnd = "desktop";
    historyOptions.folder = folder;
    auto history = std::make_shared<HistoryLog>(historyOptions);
    auto journal = journalIn(folder);
    environment.observers = {history, journal};
    environment.journal = journal;
    auto window = std::make_unique<MainWindow>(std::move(environment));
    // The stop reason goes to both observers: the history line gets its detail, and the journal
    // gets the stop together with the page reached.
    window->guard().setStopNote([history, journal](const std::string& why) {
      history->noteStop(why);
      journal->noteStop(why);
    });
    QSignalSpy finished(window.get(), &MainWindow::downloadFinished);
    window->show();
    click(window->ui().btn_connect);
    QTRY_VERIFY_WITH_TIMEOUT(window->ui().btn_download->isEnabled(), kRunTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window->controller().busy(), kRunTimeoutMs);
    pacer->hold();
    click(window->ui().btn_download);
    QTRY_VERIFY_WITH_TIMEOUT(pacer->holding(), kRunTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(window->guard().writing(), kRunTimeoutMs);
    // Exactly one journal exists while writing, so the count of zero at the end shows it was
    // removed, not never made.
    QCOMPARE(journalFiles(folder), 1);

    if (end == QLatin1String("close")) {
      // The window refuses to close while writing, so close() returns false and the guard offers
      // its Close anyway button.
      QVERIFY(!window->close());
      click(window->guard().closeAnywayButton());
      QTRY_VERIFY(!window->isVisible());
    } else {
      // The Detach fault is armed two pipe operations past the current count, then the pacer is
      // released so the write resumes and reaches it.
      demo->device()->addFault({sim::Fault::Kind::Detach, demo->device()->pipeOperations() + 2, 0.0});
      pacer->release();
      QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kRunTimeoutMs);
      QTRY_VERIFY_WITH_TIMEOUT(!window->controller().busy(), kRunTimeoutMs);
    }
    // In the close case the pacer is still held, so it is released before the window is destroyed.
    pacer->release();
    window.reset();

    const auto line = test::json::parse(lastHistoryLine(folder));
    QCOMPARE(QString::fromStdString(line["workflow"].text()), QStringLiteral("download"));
    if (end == QLatin1String("close")) {
      QCOMPARE(QString::fromStdString(line["result"].text()), QStringLiteral("stopped"));
      QCOMPARE(QString::fromStdString(line["reason"]["detail"].text()), QStringLiteral("stopped: closed anyway"));
    } else {
      QCOMPARE(QString::fromStdString(line["result"].text()), QStringLiteral("failed"));
      QCOMPARE(QString::fromStdString(line["reason"]["category"].text()), QStringLiteral("device-disconnected"));
    }
    // Both endings must name the component that was cut.
    QVERIFY(!line["cut"].isNull());
    QVERIFY(!line["cut"]["component"].text().empty());
    QCOMPARE(journalFiles(folder), 0);
  }

  void anInterruptedUpdateIsToldUntilACompletedOne() {
    const fs::path folder = freshFolder(QStringLiteral("notice"));
    // The pid 999999 makes the journal look like one left by another program. The journal object
    // is a temporary and is gone after this line, before recover runs.
    writeUntilCut(*journalIn(folder, 999999));  // the program is gone without an end
    UpdateJournal::recover(folder, nullptr);

    struct Language {
      QLocale locale;
      QString opening, cut;
    };
    for (const Language& language :
         {Language{QLocale(QLocale::English), QStringLiteral("The update of the X500 was interrupted on "),
                   QStringLiteral("while writing the GPS firmware (page 57 of 128). The detector may not work")},
          Language{QLocale(QLocale::Russian), QStringLiteral("Обновление X500 было прервано "),
                   QStringLiteral("во время записи прошивки GPS (страница 57 из 128). Детектор может не работать")}}) {
      // The translator is installed only while the notice is built, so its text is fixed in that
      // language when it is constructed.
      auto translator = loadTranslations(language.locale);
      QVERIFY(translator);
      QCoreApplication::installTranslator(translator.get());
      InterruptedNotice notice(folder);
      QCoreApplication::removeTranslator(translator.get());
      QVERIFY(!notice.isHidden());
      QVERIFY2(notice.text().startsWith(language.opening), qPrintable(notice.text()));
      QVERIFY2(notice.text().contains(language.cut), qPrintable(notice.text()));
      // The accessible name must match the shown text, so a screen reader hears the same words.
      QCOMPARE(notice.accessibleName(), notice.text());
    }

    // A completed Download of that detector clears it; the window's notice follows.
    InterruptedNotice notice(folder);
    auto journal = journalIn(folder);
    journal->onEvent(WorkflowStarted{WorkflowKind::Connect});
    journal->onEvent(DeviceIdentified{"X500", "", false, "X500"});
    journal->onEvent(WorkflowStarted{WorkflowKind::Download});
    journal->claim();
    journal->onEvent(WorkflowFinished{WorkflowKind::Download, WorkflowResult::Completed, {}, 1});
    // A notice built before the completion still shows; only refresh() reads the folder again and
    // hides it.
    QVERIFY(!notice.isHidden());
    notice.refresh();
    QVERIFY(notice.isHidden());
  }
};

QTEST_MAIN(JournalWindowTest)
#include "JournalWindowTest.moc"
