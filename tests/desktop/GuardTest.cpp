// SPDX-License-Identifier: GPL-3.0-or-later
// The plan shown after Connect, the guard while a Download writes, and the
// question before closing the window in the middle of a write.
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "DesktopTestSupport.h"
#include "HoldPacer.h"
#include "app/desktop/EventBridge.h"
#include "app/desktop/Accessibility.h"
#include "app/desktop/PlanPanel.h"
#include "app/desktop/ReceivedLine.h"
#include "app/desktop/SelectionSheet.h"
#include "app/desktop/WriteGuard.h"

using namespace zpx;
using namespace zpx::desktop;
using namespace zpx::desktop::testing;

namespace {

// Holds Connect's worker at its plan, the moment after Download was enabled,
// until let go.
class PlanGate : public UpdateObserver {
 public:
  // Only PlanReady events are held. The thread that delivers the first one, Connect's worker,
  // waits here until open(). Once passed_ is set, any later plan goes straight through, so a plan
  // sent again does not stop the worker a second time.
  void onEvent(const UpdateEvent& event) override {
    if (!std::holds_alternative<PlanReady>(event)) return;
    std::unique_lock lock(mutex_);
    if (passed_) return;
    held_ = true;
    changed_.wait(lock, [&] { return open_; });
    passed_ = true;
  }
  // Polled from the test thread; it turns true as soon as the worker has reached the wait.
  bool held() {
    std::lock_guard lock(mutex_);
    return held_;
  }
  // open_ is set under the mutex before the notify, so the wait's predicate sees it. If open()
  // comes before the plan, the wait returns at once.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, open_ = false, passed_ = false;
};

// Counts what the guard asks of the lock.
struct CountingInhibitor : SleepInhibitor {
  // Counts changes of state, not calls. A second take() while held, or a release() with nothing
  // held, leaves the counters alone, so taken_ and released_ count real acquisitions and releases.
  // The counters belong to the fixture, which outlives the window that owns this inhibitor.
  explicit CountingInhibitor(int& taken, int& released) : taken_(taken), released_(released) {}
  void take() override {
    if (!held) ++taken_;
    held = true;
  }
  void release() override {
    if (held) ++released_;
    held = false;
  }
  bool held = false;
  int& taken_;
  int& released_;
};

// Sets only the component and whether it is offered; every other field keeps its default, so the
// component neither runs nor writes.
ComponentPlan component(Component which, bool offered) {
  ComponentPlan c;
  c.component = which;
  c.offered = offered;
  return c;
}

// Five components as a plan holds them: RD written, GPS up to date, no
// database, audio waiting for the box, no image.
UpdatePlan mixedPlan() {
  UpdatePlan plan;
  plan.components = {component(Component::Rd, true), component(Component::Gps, true),
                     component(Component::Database, false), component(Component::Audio, true),
                     component(Component::Image, false)};
  // References into the vector stay valid because nothing is added to it after the list assignment
  // above.
  ComponentPlan& rd = plan.components[0];
  rd.runs = rd.writes = true;
  rd.currentVersion = "RD 1.07";
  rd.targetVersion = "RD 1.09";
  // 48 * 1024 = 49152 bytes, which the panel is expected to show as "48 KB".
  rd.bytes = 48 * 1024;
  // With RD the only writer, these 70 seconds are what the summary is expected to show as "about 1
  // min 10 s".
  rd.pauseSeconds = 70;
  ComponentPlan& gps = plan.components[1];
  gps.upToDate = true;
  // The trailing comma is deliberate: the panel is expected to drop it ("up to date (GPS 2.10)"),
  // and the every-model test strips trailing commas from target versions in the same way.
  gps.currentVersion = "GPS 2.10,";
  // Index 3 is Audio. needsBox makes its row show the "needs the box" text instead of a version
  // change.
  plan.components[3].needsBox = true;
  return plan;
}

}  // namespace

// Each test builds a fresh MainWindow on a demo environment. The window gets a HoldPacer, so the
// worker can be stopped mid-write, and a CountingInhibitor, so lock requests land in taken_ and
// released_.
class GuardTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<EnglishTable> table_;
  std::unique_ptr<sim::DemoEnvironment> demo_;
  std::unique_ptr<MainWindow> window_;
  std::shared_ptr<HoldPacer> pacer_;
  int taken_ = 0;
  int released_ = 0;

  Ui::Main& ui() { return window_->ui(); }

  // The old window is destroyed before its demo is replaced, so it never outlives the environment
  // it was built on.
  void openWindow(const std::string& model, std::shared_ptr<UpdateObserver> observer = nullptr) {
    window_.reset();
    demo_ = sim::DemoEnvironment::start(model);
    QVERIFY(demo_);
    AppEnvironment environment = demoEnvironment(*demo_);
    if (observer) environment.observers.push_back(observer);
    // The pacer from demoEnvironment is swapped for a HoldPacer, which the fixture keeps so tests
    // can hold and release the worker.
    pacer_ = std::make_shared<HoldPacer>();
    environment.pacer = pacer_;
    window_ = std::make_unique<MainWindow>(std::move(environment));
    // The inhibitor is installed before show(), so every take and release during the test is
    // counted.
    window_->guard().setInhibitor(std::make_unique<CountingInhibitor>(taken_, released_));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  // The plan panel must be hidden before Connect. The three waits run in order: Download enabled,
  // then the plan queued at Connect's end becomes visible, then the controller is idle and will
  // accept a Download press.
  void connectUntilReady() {
    QVERIFY(window_->planPanel().isHidden());
    click(ui().btn_connect);
    QTRY_VERIFY_WITH_TIMEOUT(ui().btn_download->isEnabled(), kRunTimeoutMs);
    // The plan comes with the end of Connect, through the event queue.
    QTRY_VERIFY_WITH_TIMEOUT(window_->planPanel().isVisible(), kRunTimeoutMs);
    // The controller takes no Download until Connect's worker has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!window_->controller().busy(), kRunTimeoutMs);
  }

  // Presses Download; through the sheet (every country that fits) when one opens.
  void startDownload() {
    click(ui().btn_download);
    // Checked right after the click: only some models open a selection sheet.
    if (SelectionSheet* sheet = window_->surface().currentSheet()) {
      click(sheet->ui().btn_all);
      click(sheet->ui().btn_Select);
    }
  }

  // Holds the Download in its first pause (after the first page went out).
  void downloadUntilHeld() {
    // The hold is armed before the click, so the very first writer pause is caught.
    pacer_->hold();
    startDownload();
    QTRY_VERIFY_WITH_TIMEOUT(pacer_->holding(), kRunTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(window_->guard().writing(), kRunTimeoutMs);
  }

 private slots:
  // A fresh English table for each test, because durationsAndSizes drops the fixture's table
  // partway through.
  void init() {
    table_ = std::make_unique<EnglishTable>();
    taken_ = released_ = 0;
  }
  void cleanup() {
    // A held worker is let go first, so it can leave its pause. The window is then dropped before
    // the demo it uses, and the table last.
    if (pacer_) pacer_->release();
    window_.reset();
    demo_.reset();
    pacer_.reset();
    table_.reset();
  }

  // kind picks the formatter. Traces: 41 s rounds up to 45 s; 58 s becomes 1 min; 124 s goes to
  // the nearest ten seconds, 120, shown as "2 min"; 0 and NaN both give the 5 s floor; 1258291 /
  // 1048576 ≈ 1.2 MB, with a decimal comma in Russian.
  void durationsAndSizes_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("nothing left") << "duration" << 0.0 << "5 s" << "5 с";
    QTest::newRow("seconds round up to 5") << "duration" << 41.0 << "45 s" << "45 с";
    QTest::newRow("just under a minute") << "duration" << 58.0 << "1 min" << "1 мин";
    QTest::newRow("minutes and seconds") << "duration" << 70.0 << "1 min 10 s" << "1 мин 10 с";
    QTest::newRow("nearest ten seconds") << "duration" << 124.0 << "2 min" << "2 мин";
    QTest::newRow("garbage") << "duration" << std::nan("") << "5 s" << "5 с";
    QTest::newRow("time left") << "left" << 69.0 << "about 1 min 10 s left" << "осталось около 1 мин 10 с";
    QTest::newRow("last pause only") << "left" << 0.4 << "almost done" << "почти готово";
    QTest::newRow("bytes") << "size" << 700.0 << "700 bytes" << "700 байт";
    QTest::newRow("kilobytes") << "size" << 49152.0 << "48 KB" << "48 КБ";
    QTest::newRow("megabytes") << "size" << 1258291.0 << "1.2 MB" << "1,2 МБ";
  }
  void durationsAndSizes() {
    QFETCH(QString, kind);
    QFETCH(double, value);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    // A lambda, so each call formats afresh under whatever locale and translator are current.
    const auto shown = [&] {
      if (kind == QLatin1String("duration")) return durationText(value);
      if (kind == QLatin1String("left")) return timeLeftText(value);
      return sizeText(static_cast<std::uint64_t>(value));
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(shown(), english);
    // The English translator is removed so that the Russian one alone answers.
    table_.reset();
    std::unique_ptr<QTranslator> translator = loadTranslations(QLocale(QLocale::Russian));
    QVERIFY(translator);
    QCoreApplication::installTranslator(translator.get());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString inRussian = shown();
    // English is restored and the translator removed before the Russian result is compared, so a
    // failing QCOMPARE, which returns at once, cannot leave Russian in place for later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication::removeTranslator(translator.get());
    QCOMPARE(inRussian, russian);
  }

  void planRowsSayWhatChanges() {
    PlanPanel panel;
    panel.showPlan(mixedPlan());
    // Offered components only, in Download order.
    QCOMPARE(panel.rowCount(), 3);
    QCOMPARE(panel.cell(0, 0), text("ui_component_rd"));
    QCOMPARE(panel.cell(0, 1), QStringLiteral("RD 1.07 → RD 1.09"));
    QCOMPARE(panel.cell(0, 2), QStringLiteral("48 KB"));
    QCOMPARE(panel.cell(1, 0), text("ui_component_gps"));
    QCOMPARE(panel.cell(1, 1), QStringLiteral("up to date (GPS 2.10)"));
    QCOMPARE(panel.cell(1, 2), QString());
    QCOMPARE(panel.cell(2, 0), text("ui_component_audio"));
    QCOMPARE(panel.cell(2, 1), text("ui_plan_needs_box"));
    QCOMPARE(panel.summary(), QStringLiteral("The update takes about 1 min 10 s."));

    // Shown again with nothing to write: said plainly, and no row stays behind.
    UpdatePlan upToDate = mixedPlan();
    // A fresh RD entry that is only up to date no longer writes, so no component writes and the
    // summary must say so.
    upToDate.components[0] = component(Component::Rd, true);
    upToDate.components[0].upToDate = true;
    // Audio is no longer offered, so the rows go from three to two.
    upToDate.components[3] = component(Component::Audio, false);
    panel.showPlan(upToDate);
    QCOMPARE(panel.rowCount(), 2);
    QCOMPARE(panel.cell(0, 1), text("ui_plan_up_to_date"));
    QCOMPARE(panel.summary(), text("ui_plan_nothing"));
    // Two rows of three, the heading and the line below them.
    QCOMPARE(panel.findChildren<QLabel*>().size(), 2 * 3 + 2);
  }

  void aRefusedPlanSaysWhyInsteadOfASize() {
    PlanPanel panel;
    UpdatePlan plan = mixedPlan();
    // A refusal replaces the version change and clears the size. The summary then names the
    // refused component instead of giving a duration.
    plan.components[0].refusal = "page size 0x1001 is not between 1 and 0x1000";
    panel.showPlan(plan);
    QCOMPARE(panel.cell(0, 1), qtTrId("ui_plan_refused").arg(QStringLiteral("page size 0x1001 is not between 1 and 0x1000")));
    QCOMPARE(panel.cell(0, 2), QString());
    QCOMPARE(panel.summary(), qtTrId("ui_plan_refused_summary").arg(text("ui_component_rd")));
  }

  // After Connect the plan of every model; while writing the guard with the
  // time left page by page; every component starts with an empty bar at "0 %".
  void planThenGuardOfEveryModel_data() {
    QTest::addColumn<QString>("model");
    // One data row per demo model, named after the model.
    for (const sim::DemoModel& model : sim::demoModels()) {
      QTest::newRow(model.name.c_str()) << QString::fromStdString(model.name);
    }
  }
  void planThenGuardOfEveryModel() {
    QFETCH(QString, model);
    openWindow(model.toStdString());
    connectUntilReady();
    // Row indices count offered components only. Size and target version are checked only where
    // the component writes; trailing commas are stripped from the target before the contains()
    // check.
    const auto expectPlan = [&] {
      const UpdatePlan plan = window_->controller().plan();
      int offered = 0;
      for (const ComponentPlan& c : plan.components) {
        if (!c.offered) continue;
        const int row = offered++;
        if (c.writes) {
          // The component's name is the failure message, so a failing row says which component it
          // was.
          QVERIFY2(window_->planPanel().cell(row, 2) == sizeText(c.bytes), componentName(c.component));
          QString target = QString::fromStdString(c.targetVersion);
          while (target.endsWith(QLatin1Char(','))) target.chop(1);
          QVERIFY2(window_->planPanel().cell(row, 1).contains(target), componentName(c.component));
        }
      }
      QCOMPARE(window_->planPanel().rowCount(), offered);
      QCOMPARE(window_->planPanel().summary(),
               plan.nothingToWrite() ? text("ui_plan_nothing")
                                     : text("ui_plan_duration").arg(durationText(plan.estimatedSeconds())));
    };
    expectPlan();
    // The box changes what is written: the plan follows at once.
    if (ui().checkbox_gui_audio->isVisible() && ui().checkbox_gui_audio->isEnabled()) {
      QTest::mouseClick(ui().checkbox_gui_audio, Qt::LeftButton);
      expectPlan();
    }
    // Connect and the shown plan never take the sleep lock.
    QCOMPARE(taken_, 0);

    int pages = 0;
    bool finished = false;
    // Every page must find the guard writing, its panel shown, the plan hidden, the time left
    // matching the event, and the lock taken exactly once.
    connect(&window_->events(), &EventBridge::event, this, [&](const UpdateEvent& event) {
      if (const auto* page = std::get_if<PageProgress>(&event)) {
        ++pages;
        QVERIFY(window_->guard().writing());
        QVERIFY(window_->guard().panel()->isVisible());
        QVERIFY(window_->planPanel().isHidden());
        QCOMPARE(window_->guard().warningLine()->text(), text("ui_guard_do_not_unplug"));
        QCOMPARE(window_->guard().timeLeftLine()->text(), timeLeftText(page->secondsLeft));
        QCOMPARE(taken_, 1);
      } else if (const auto* end = std::get_if<WorkflowFinished>(&event)) {
        finished = end->workflow == WorkflowKind::Download;
      }
    });
    // Each writing component is held before its first page is shown: the
    // window as it stands at the component's start.
    pacer_->holdAtEachComponent();
    startDownload();
    int starts = 0;
    // Each pass waits for either a new hold (a component starting) or the end of the Download. If
    // no new hold came, the run has finished. Trace: two writing components give holds 1, release,
    // holds 2, release, then finished with holds == starts == 2, so the loop breaks.
    for (;;) {
      QTRY_VERIFY_WITH_TIMEOUT(pacer_->holds() > starts || finished, kRunTimeoutMs);
      if (pacer_->holds() == starts) break;
      ++starts;
      // At each component's start the progress has been reset to empty.
      QCOMPARE(ui().txt_Infomation->text(), QStringLiteral("0 %"));
      QCOMPARE(ui().progressbar_download->value(), 0);
      QTRY_VERIFY(window_->guard().panel()->isVisible());
      pacer_->release();
    }
    QVERIFY(starts > 0);
    QVERIFY(pages > 0);
    QVERIFY(!window_->guard().writing());
    QVERIFY(window_->guard().panel()->isHidden());
    // One release matches the single take, after the Download ends.
    QCOMPARE(released_, 1);
    QCOMPARE(ui().txt_Infomation_upper->text(), text("str_download_success"));
  }

  void closeAsksOnlyWhileWriting() {
    // The first model of update type 3 is held without going through a sheet, since
    // downloadUntilHeld presses Download directly.
    const sim::DemoModel* model = firstModelOfType(3);
    QVERIFY(model);
    openWindow(model->name);
    connectUntilReady();
    downloadUntilHeld();
    QCOMPARE(taken_, 1);

    // Keep updating: the window stays and the write goes on.
    QVERIFY(!window_->close());
    QMessageBox* question = window_->guard().question();
    QVERIFY(question);
    QTRY_VERIFY(question->isVisible());
    QCOMPARE(question->text(), text("ui_guard_close_question"));
    QCOMPARE(withoutMnemonic(window_->guard().closeAnywayButton()->text()), text("ui_guard_close_anyway"));
    // Answered from the keyboard: each answer has its Alt letter.
    const QString keep = window_->guard().keepUpdatingButton()->text();
    const QString close = window_->guard().closeAnywayButton()->text();
    QVERIFY(keep.contains(QLatin1Char('&')) && close.contains(QLatin1Char('&')));
    // The mnemonic is the character after '&'. The two answers must differ in it, and the keep
    // button's shortcut is Alt plus that letter in upper case.
    const QChar letter = keep.at(keep.indexOf(QLatin1Char('&')) + 1).toUpper();
    QVERIFY(letter != close.at(close.indexOf(QLatin1Char('&')) + 1).toUpper());
    const QKeyCombination altLetter(Qt::AltModifier, static_cast<Qt::Key>(letter.unicode()));
    QCOMPARE(window_->guard().keepUpdatingButton()->shortcut(), QKeySequence(altLetter));
    click(window_->guard().keepUpdatingButton());
    // Answering removes the question; the worker stays busy and the lock stays taken.
    QTRY_VERIFY(!window_->guard().question());
    QVERIFY(window_->isVisible());
    QVERIFY(window_->controller().busy());
    QCOMPARE(released_, 0);

    // Close anyway: the workers stop and the lock goes.
    QVERIFY(!window_->close());
    QVERIFY(window_->guard().question());
    click(window_->guard().closeAnywayButton());
    QTRY_VERIFY(!window_->isVisible());
    QVERIFY(!window_->controller().busy());
    QVERIFY(window_->surface().closing());
    QCOMPARE(released_, 1);
  }

  void questionGoesWhenTheWriteEnds() {
    const sim::DemoModel* model = firstModelOfType(3);
    QVERIFY(model);
    openWindow(model->name);
    connectUntilReady();
    downloadUntilHeld();
    QVERIFY(!window_->close());
    QVERIFY(window_->guard().question());
    // Releasing the held worker lets the write finish; the open question is expected to disappear
    // without an answer.
    pacer_->release();
    QTRY_VERIFY_WITH_TIMEOUT(!window_->guard().writing(), kRunTimeoutMs);
    QTRY_VERIFY(!window_->guard().question());
    QVERIFY(window_->isVisible());
    // Nothing written any more: closing needs no question.
    QVERIFY(window_->close());
  }

  // Download is enabled a moment before Connect's worker ends: a press then
  // is carried out once it has, not lost.
  void downloadPressedWhileConnectEndsIsKept() {
    // The gate, added as an observer, stops Connect's worker at its plan, when Download is already
    // enabled but the controller is still busy.
    auto gate = std::make_shared<PlanGate>();
    openWindow("4820LX", gate);
    click(ui().btn_connect);
    QTRY_VERIFY_WITH_TIMEOUT(gate->held(), kRunTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(ui().btn_download->isEnabled(), kRunTimeoutMs);
    QVERIFY(window_->controller().busy());
    click(ui().btn_download);
    // No sheet yet: the press was kept, not carried out.
    QVERIFY(!window_->surface().currentSheet());
    gate->open();
    // Once the worker ends, the kept press opens the sheet.
    QTRY_VERIFY_WITH_TIMEOUT(window_->surface().currentSheet(), kRunTimeoutMs);
  }

  // A slow server: each large answer is shown as it comes, and gone once it is in.
  void receivedLineFollowsASlowConnect() {
    openWindow("4820LX");
    // The server's limit spreads large answers over time, so incomplete AnswerProgress events
    // occur.
    demo_->server()->setRateLimit(64 * 1024);
    int shown = 0;
    bool connected = false;
    connect(&window_->events(), &EventBridge::event, this, [&](const UpdateEvent& event) {
      const QLabel& line = window_->receivedLine();
      // An incomplete answer must show the line with its progress text; a complete one must hide
      // it.
      if (const auto* progress = std::get_if<AnswerProgress>(&event)) {
        if (progress->complete) {
          QVERIFY(line.isHidden());
        } else {
          ++shown;
          QVERIFY(line.isVisible());
          QCOMPARE(line.text(), answerProgressText(*progress));
        }
      } else if (const auto* end = std::get_if<WorkflowFinished>(&event)) {
        connected = end->workflow == WorkflowKind::Connect;
        QVERIFY(line.isHidden());
      }
    });
    connectUntilReady();
    QTRY_VERIFY_WITH_TIMEOUT(connected, kRunTimeoutMs);
    QVERIFY(shown > 0);
    QVERIFY(window_->receivedLine().isHidden());
  }

  void closeWithoutWriteNeedsNoQuestion() {
    // The first close comes before Connect, the second after it. Neither asks, and the lock is
    // never taken.
    openWindow(sim::demoModels().front().name);
    QVERIFY(window_->close());  // ready
    QVERIFY(!window_->guard().question());
    openWindow(sim::demoModels().front().name);
    connectUntilReady();
    QVERIFY(window_->close());  // ready to download
    QVERIFY(!window_->guard().question());
    QCOMPARE(taken_, 0);
  }
};

// Runs each private slot as a test, with init and cleanup around it. The moc include is needed
// because GuardTest is a Q_OBJECT defined in a .cpp file.
QTEST_MAIN(GuardTest)
#include "GuardTest.moc"
