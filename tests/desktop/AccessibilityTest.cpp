// SPDX-License-Identifier: GPL-3.0-or-later
// What a keyboard or screen-reader user gets from the window: mnemonics that
// never clash, a status region that says each change of state once, focus
// that always rests on something meaningful, and names on every control.
#include <QAccessible>
#include <cmath>
#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "DesktopTestSupport.h"
#include "app/desktop/Announcer.h"
#include "app/desktop/CheckMarkStyle.h"
#include "app/desktop/FailureTexts.h"
#include "app/desktop/PlanPanel.h"
#include "app/desktop/WayForward.h"
#include "app/desktop/WriteGuard.h"

using namespace zpx;
using namespace zpx::desktop;
using namespace zpx::desktop::testing;

// Qt Test case: each private slot is a test, with init run before and cleanup after each, so every
// test gets a fresh table, window and set of capture lists.
class AccessibilityTest : public QObject {
  Q_OBJECT

 private:
  // Rebuilt in init for each test and released last in cleanup, after the window.
  std::unique_ptr<EnglishTable> table_;
  // Set only by openDemo; tests that open an idleEnvironment leave it empty.
  std::unique_ptr<sim::DemoEnvironment> demo_;
  std::unique_ptr<MainWindow> window_;
  // Filled together by the announced handler in openWindow, so index i of each list describes the
  // same announcement: its text, whether the status region was marked busy at that moment, and
  // which widget had focus.
  QStringList spoken_;
  QList<bool> busyWhenSpoken_;
  QList<QWidget*> focusWhenSpoken_;

  Ui::Main& ui() { return window_->ui(); }
  QWidget* focus() const { return window_->focusWidget(); }

  // The announcer is connected before show, so announcements made while the window appears are
  // captured too; waiting for exposure lets the focus and key checks act on a shown window.
  void openWindow(AppEnvironment environment) {
    window_ = std::make_unique<MainWindow>(std::move(environment));
    connect(&window_->announcer(), &Announcer::announced, this, [this](const QString& text) {
      spoken_ << text;
      busyWhenSpoken_ << accessible(ui().txt_Infomation_upper)->state().busy;
      focusWhenSpoken_ << focus();
    });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  // A demo detector whose update needs no country sheet (the box instead).
  void openDemo(bool offline = false) {
    // Takes the first demo model of types 1 to 4; type 0 is the model that, in DemoRunTest, opens
    // the country sheet on Download.
    const sim::DemoModel* model = nullptr;
    for (std::uint32_t type = 1; !model && type < 5; ++type) model = firstModelOfType(type);
    QVERIFY(model);
    demo_ = sim::DemoEnvironment::start(model->name);
    QVERIFY(demo_);
    AppEnvironment environment = demoEnvironment(*demo_);
    // Pointing the probe at this local address makes Connect fail, which
    // failureIsAnnouncedWithItsAdvice expects as a NoInternet failure.
    if (offline) environment.server.config.probeAddress = "http://127.0.0.1:9";
    openWindow(std::move(environment));
  }

  QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

  // Relative luminance of an sRGB colour as WCAG defines it: each channel is linearised, then
  // weighted; white gives 1.0 and black 0.0.
  static double luminance(QColor c) {
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  }
  // WCAG contrast ratio, independent of argument order: white against black is (1.0 + 0.05) / (0.0
  // + 0.05) = 21.
  static double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  }

 private slots:
  void init() {
    table_ = std::make_unique<EnglishTable>();
    spoken_.clear();
    busyWhenSpoken_.clear();
    focusWhenSpoken_.clear();
  }
  void cleanup() {
    // The window goes before the demo environment it was built from.
    window_.reset();
    demo_.reset();
    table_.reset();
  }

  void mnemonics_data() {
    // Each row gives a text, the letters already taken before the call, the expected text with its
    // marker, and the taken letters afterwards.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("takenAfter");
    QTest::newRow("first letter") << "Connect"
                                  << "" << "&Connect"
                                  << "c";
    QTest::newRow("next free letter, case ignored") << "Details…"
                                                    << "cd" << "D&etails…"
                                                    << "cde";
    QTest::newRow("translator's mark kept when free") << "&Help"
                                                      << "" << "&Help"
                                                      << "h";
    QTest::newRow("translator's mark moved when taken") << "&Help"
                                                        << "h" << "H&elp"
                                                        << "he";
    QTest::newRow("Cyrillic") << "Справка"
                              << "пз" << "&Справка"
                              << "пзс";
    QTest::newRow("spaces and signs skipped") << "… GUI AUDIO"
                                              << "g" << "… G&UI AUDIO"
                                              << "gu";
    QTest::newRow("every letter taken") << "ab"
                                        << "ab" << "ab"
                                        << "ab";
  }
  void mnemonics() {
    QFETCH(QString, text);
    QFETCH(QString, taken);
    QFETCH(QString, shown);
    QFETCH(QString, takenAfter);
    // withMnemonic both marks a letter and appends that letter, lowercased, to taken; stripping
    // the marker from both sides checks that only the marker moved. Example: for "Details…" with
    // "cd" taken, D counts as taken regardless of case, so the marker goes before e and taken
    // becomes "cde".
    QCOMPARE(withMnemonic(text, taken), shown);
    QCOMPARE(taken, takenAfter);
    QCOMPARE(withoutMnemonic(shown), withoutMnemonic(text));
  }

  // Every box is seen: an unticked one stands out 3:1 from the backgrounds
  // it is drawn on, every ticked one (locked too) carries a tick mark.
  void checkBoxesAreVisible_data() {
    QTest::addColumn<int>("element");
    QTest::newRow("check box") << int(QStyle::PE_IndicatorCheckBox);
    QTest::newRow("table cell") << int(QStyle::PE_IndicatorItemViewItemCheck);
  }
  void checkBoxesAreVisible() {
    // Draws the indicator off and on, enabled and locked, over each background, for both the plain
    // check box and the table-cell check.
    QFETCH(int, element);
    const QColor backgrounds[] = {QColor(Qt::black), QColor(0x0d, 0x0f, 0x12), QColor(0x15, 0x18, 0x1c),
                                  QColor(0x30, 0x50, 0x6f)};
    auto draw = [&](QStyle::State state, QColor background) {
      // A 24 by 24 image filled with the background, with the indicator drawn in the 18 by 18
      // square inset by 3 pixels.
      QImage image(24, 24, QImage::Format_RGB32);
      image.fill(background);
      QPainter painter(&image);
      QStyleOptionButton option;
      option.rect = QRect(3, 3, 18, 18);
      option.state = state;
      CheckMarkStyle::shared()->drawPrimitive(QStyle::PrimitiveElement(element), &option, &painter);
      return image;
    };
    auto maxContrast = [](const QImage& image, QColor against) {
      // The highest contrast of any single pixel, so one stroke that stands out 3:1 is enough to
      // pass.
      double best = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) best = std::max(best, contrast(image.pixelColor(x, y), against));
      }
      return best;
    };
    for (const QColor& background : backgrounds) {
      for (QStyle::State enabled : {QStyle::State(QStyle::State_Enabled), QStyle::State()}) {
        // A locked box is never on a selected row (the highlight).
        if (!(enabled & QStyle::State_Enabled) && background == backgrounds[3]) continue;
        const QImage unticked = draw(enabled | QStyle::State_Off, background);
        QVERIFY2(maxContrast(unticked, background) >= 3.0, qPrintable(background.name()));
        // The tick: dark strokes inside the box, 3:1 against its fill.
        const QImage ticked = draw(enabled | QStyle::State_On, background);
        // Pixel (6, 18) lies inside the drawn square, off its centre, and is sampled as the box
        // fill that the tick strokes must stand out from.
        const QColor fill = ticked.pixelColor(6, 18);
        QVERIFY2(maxContrast(ticked, fill) >= 3.0, qPrintable(fill.name()));
        // The ticked box itself must also be seen: either its fill or some pixel of it stands out
        // 3:1 from the background.
        QVERIFY(contrast(fill, background) >= 3.0 || maxContrast(ticked, background) >= 3.0);
      }
    }
  }

  // Names and roles at rest; Alt letters unique across menu and buttons.
  void namedAtRest() {
    // At rest the status label is a status bar named by its own text and not busy, and focus
    // starts on Connect.
    openWindow(idleEnvironment());
    QAccessibleInterface* status = accessible(ui().txt_Infomation_upper);
    QCOMPARE(status->role(), QAccessible::StatusBar);
    QCOMPARE(status->text(QAccessible::Name), ui().txt_Infomation_upper->text());
    QVERIFY(!status->state().busy);
    QCOMPARE(accessible(ui().progressbar_download)->text(QAccessible::Name), text("ui_a11y_progress_idle"));
    QCOMPARE(focus(), static_cast<QWidget*>(ui().btn_connect));
    QVERIFY(ui().btn_connect->autoDefault() && ui().btn_download->autoDefault());
    QCOMPARE(ui().txt_checkbox->buddy(), static_cast<QWidget*>(ui().checkbox_gui_audio));

    // For each collected text, the character after its first & is its Alt letter, compared
    // lowercased; a text without a marker or ending in &, or any letter used twice, fails.
    QSet<QChar> letters;
    QStringList texts;
    for (QAction* menu : window_->menuBar()->actions()) texts << menu->text();
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui().btn_connect),
                                    static_cast<QAbstractButton*>(ui().btn_download),
                                    static_cast<QAbstractButton*>(window_->wayForward().detailsButton())}) {
      texts << button->text();
    }
    // The check-box label is made of the other controls' own words, so its letter has to be picked
    // around theirs.
    window_->surface().setCheckbox(false, false, true, "Connect Download Help");
    texts << ui().txt_checkbox->text();
    for (const QString& shown : texts) {
      const qsizetype at = shown.indexOf(QLatin1Char('&'));
      QVERIFY2(at >= 0 && at + 1 < shown.size(), qPrintable(shown));
      const QChar letter = shown.at(at + 1).toLower();
      QVERIFY2(!letters.contains(letter), qPrintable(shown));
      letters.insert(letter);
    }
    // The accessible name is the label text without its mnemonic marker.
    QCOMPARE(accessible(ui().checkbox_gui_audio)->text(QAccessible::Name), QStringLiteral("Connect Download Help"));
  }

  // The Russian menu opens on Alt+С, its own letter, which no button takes.
  void russianMenuOpensOnItsLetter() {
    std::unique_ptr<QTranslator> russian = loadTranslations(QLocale(QLocale::Russian));
    QVERIFY(russian);
    QCoreApplication::installTranslator(russian.get());
    openWindow(idleEnvironment());
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // The first menu-bar action is the Help menu.
    QAction* help = window_->menuBar()->actions().value(0);
    QVERIFY(help && help->menu());
    // Checking the translated mnemonic first tells a translation that marks another letter apart
    // from a key press that fails to open the menu.
    QCOMPARE(QKeySequence::mnemonic(help->text()), QKeySequence(Qt::ALT | Qt::Key(0x0421)));
    QTest::sendKeyEvent(QTest::Click, window_.get(), Qt::Key(0x0421), QString(QChar(0x0421)), Qt::AltModifier);
    QTRY_VERIFY(help->menu()->isVisible());
    help->menu()->close();
    // The window is destroyed before the translator is removed, and the removal keeps the
    // translation out of the tests that follow.
    window_.reset();
    QCoreApplication::removeTranslator(russian.get());
  }

  // A whole update by keys: each state said once, focus never lost.
  void keyboardUpdateIsAnnounced() {
    openDemo();
    QTest::keyClick(ui().btn_connect, Qt::Key_Return);
    // Right after Return the controller is either still busy or already done with Download
    // enabled.
    QVERIFY(window_->controller().busy() || ui().btn_download->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(ui().btn_download->isEnabled(), kRunTimeoutMs);
    // Exactly two announcements: searching, then ready to download with the plan heading and its
    // summary.
    QTRY_COMPARE_WITH_TIMEOUT(spoken_.size(), 2, kRunTimeoutMs);
    QCOMPARE(spoken_.at(0), text("str_searching_device"));
    QVERIFY2(spoken_.at(1).startsWith(text("str_clickDownload")), qPrintable(spoken_.at(1)));
    QVERIFY2(spoken_.at(1).contains(text("ui_plan_heading") + QStringLiteral(": ")), qPrintable(spoken_.at(1)));
    QVERIFY2(spoken_.at(1).contains(window_->planPanel().summary()), qPrintable(spoken_.at(1)));
    // The status region's description holds the latest announcement.
    QCOMPARE(ui().txt_Infomation_upper->accessibleDescription(), spoken_.at(1));
    QVERIFY(!accessible(ui().txt_Infomation_upper)->state().busy);
    QCOMPARE(focus(), static_cast<QWidget*>(ui().btn_download));

    // The progress bar names the component being written, and the status
    // region holds focus while nothing can be pressed.
    QStringList progressNames;
    connect(ui().progressbar_download, &QProgressBar::valueChanged, this, [&] {
      const QString name = ui().progressbar_download->accessibleName();
      // A name is appended only when it differs from the last one, so each run of progress updates
      // for one component counts once.
      if (progressNames.isEmpty() || progressNames.back() != name) progressNames << name;
    });
    QTest::keyClick(ui().btn_download, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(window_->wayForward().waitingForUnplug(), kRunTimeoutMs);
    QCOMPARE(focus(), static_cast<QWidget*>(ui().txt_Infomation_upper));
    QVERIFY(!accessible(ui().txt_Infomation_upper)->state().busy);
    QVERIFY(progressNames.contains(writingProgressName(Component::Gps)));

    // Everything after the first two announcements and before the last, the completion line,
    // belongs to writing.
    const QStringList writing = spoken_.mid(2, spoken_.size() - 3);
    QVERIFY(!writing.isEmpty());
    // Connecting and writing are busy and hold focus on the status region.
    for (int i = 0; i < spoken_.size() - 1; ++i) {
      if (i == 1) continue;  // ready to download
      QVERIFY2(busyWhenSpoken_.at(i), qPrintable(spoken_.at(i)));
      QCOMPARE(focusWhenSpoken_.at(i), static_cast<QWidget*>(ui().txt_Infomation_upper));
    }
    // Ready to download is said with the status region no longer busy.
    QVERIFY(!busyWhenSpoken_.at(1));
    // Only the first writing announcement carries the warning not to unplug.
    QVERIFY2(writing.front().contains(text("ui_guard_do_not_unplug")), qPrintable(writing.front()));
    for (const QString& line : writing.mid(1)) QVERIFY(!line.contains(text("ui_guard_do_not_unplug")));
    // GPS must be announced as step 2 out of a count equal to the number of writing announcements.
    QVERIFY2(writing.contains(text("ui_a11y_writing").arg(text("ui_component_gps")).arg(2).arg(writing.size())),
             qPrintable(writing.join(QLatin1Char('|'))));
    QCOMPARE(spoken_.back(), text("str_download_success") + QStringLiteral(". ") + text("str_finish_coment"));
    // removeDuplicates returns how many entries it dropped, so 0 means no state was said twice.
    QCOMPARE(spoken_.removeDuplicates(), 0);

    // Unplugged: said so, and focus goes to Connect for the next one.
    demo_->attacher()->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(ui().btn_connect->isEnabled(), kRunTimeoutMs);
    // Waits for the removal line, which comes after Connect is enabled again.
    QTRY_VERIFY(spoken_.back().startsWith(text("ui_a11y_detector_removed")));
    QCOMPARE(focus(), static_cast<QWidget*>(ui().btn_connect));
  }

  // A failure says what happened, what to do and its cause; focus on Details, whose text is
  // reachable with Tab and which Escape closes.
  void failureIsAnnouncedWithItsAdvice() {
    openDemo(true);
    QTest::keyClick(ui().btn_connect, Qt::Key_Return);
    // An offline connect ends waiting for unplug, after two announcements: searching and the
    // failure.
    QTRY_VERIFY_WITH_TIMEOUT(window_->wayForward().waitingForUnplug(), kRunTimeoutMs);
    QTRY_COMPARE(spoken_.size(), 2);
    // The failure line opens with the happened text of a NoInternet connect failure, whitespace
    // simplified, and also carries the lower information line.
    QVERIFY2(spoken_.back().startsWith(shownFailure(Failure{FailureCategory::NoInternet, ""}, WorkflowKind::Connect).happened.simplified()),
             qPrintable(spoken_.back()));
    QVERIFY2(spoken_.back().contains(ui().txt_Infomation->text().simplified()), qPrintable(spoken_.back()));
    QPushButton* details = window_->wayForward().detailsButton();
    QCOMPARE(focus(), static_cast<QWidget*>(details));

    QTest::keyClick(details, Qt::Key_Return);
    QTRY_VERIFY(window_->wayForward().detailsDialog());
    DetailsDialog* dialog = window_->wayForward().detailsDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The dialog opens on its text view; Tab moves to Copy and then to Close, and Escape closes
    // it.
    QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(dialog->textView()));
    QCOMPARE(accessible(dialog->textView())->text(QAccessible::Name), text("ui_a11y_details_text"));
    QTest::keyClick(dialog->textView(), Qt::Key_Tab);
    QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(dialog->copyButton()));
    QTest::keyClick(dialog->copyButton(), Qt::Key_Tab);
    QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(dialog->closeButton()));
    QTest::keyClick(dialog->closeButton(), Qt::Key_Escape);
    QTRY_VERIFY(!window_->wayForward().detailsDialog());
  }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
