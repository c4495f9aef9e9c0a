// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's presentation operations, through the real widgets.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <thread>

#include "DesktopTestSupport.h"
#include "app/desktop/CoreTexts.h"
#include "app/desktop/Spinner.h"

using namespace zpx;
using namespace zpx::desktop;
using namespace zpx::desktop::testing;

namespace {

// Translation ids that everyKeyTranslatedInBothLanguages requires to have a real, non-empty text
// in both English and Russian.
const char* const kKeys[] = {"str_ready_upper",
                             "str_ready_under",
                             "str_searching_device",
                             "str_empty",
                             "str_connect_server",
                             "str_read_update_file",
                             "str_check_internet",
                             "str_clickDownload",
                             "str_FW_downloading_coment_RD",
                             "str_FW_downloading_coment_GPS",
                             "str_FW_downloading_coment_DB",
                             "str_FW_downloading_coment_Audio",
                             "str_FW_downloading_coment_Image",
                             "str_download_success",
                             "str_finish_coment",
                             "str_download_fail"};

// Label colours are checked through the palette's WindowText role, so this reads that role rather
// than any style sheet.
QColor textColour(QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<EnglishTable> table_;
  // Declared after table_, so it is destroyed first even without cleanup; cleanup also resets the
  // window before the table.
  std::unique_ptr<MainWindow> window_;
  Ui::Main& ui() { return window_->ui(); }
  Presentation& presentation() { return window_->controller().presentation(); }

 private slots:
  // Each test gets a fresh table and window. Waiting for exposure matters: isVisible checks, such
  // as the logo's in readyState, only hold once the window is actually shown.
  void init() {
    table_ = std::make_unique<EnglishTable>();
    QVERIFY(table_->loaded());
    window_ = std::make_unique<MainWindow>(idleEnvironment());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() {
    window_.reset();
    table_.reset();
  }

  // Pins the state a freshly built window must show: black filled background, the two ready texts,
  // white labels, Connect enabled and Download disabled, everything but the logo hidden, a 0 to
  // 100 bar, and all three pictures loaded even while hidden.
  void readyState() {
    QCOMPARE(window_->palette().color(QPalette::Window), QColor(Qt::black));
    QVERIFY(window_->centralWidget()->autoFillBackground());
    QCOMPARE(ui().txt_Infomation_upper->text(), text("str_ready_upper"));
    QCOMPARE(ui().txt_Infomation->text(), text("str_ready_under"));
    for (QWidget* label : {ui().txt_Infomation_upper, ui().txt_Infomation, ui().txt_device_name,
                           ui().txt_device_gps_version, ui().txt_device_rd_version, ui().txt_ZPX_DB, ui().txt_checkbox}) {
      QCOMPARE(textColour(label), QColor(Qt::white));
    }
    QVERIFY(ui().btn_connect->isEnabled());
    QVERIFY(!ui().btn_download->isEnabled());
    QVERIFY(ui().imageView_logo_download->isVisible());
    // The casts give the initializer list one element type; without them the mixed widget pointer
    // types would not deduce a std::initializer_list.
    for (QWidget* hidden : {static_cast<QWidget*>(ui().circle_progressbar_connect),
                            static_cast<QWidget*>(ui().circle_progressbar_download),
                            static_cast<QWidget*>(ui().ImageView_Device), static_cast<QWidget*>(ui().txt_device_name),
                            static_cast<QWidget*>(ui().txt_device_gps_version),
                            static_cast<QWidget*>(ui().txt_device_rd_version),
                            static_cast<QWidget*>(ui().ImageView_ZPX_DB),
                            static_cast<QWidget*>(ui().checkbox_gui_audio), static_cast<QWidget*>(ui().txt_checkbox)}) {
      // The object name in the failure message identifies which of the nine widgets was left
      // visible.
      QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    }
    QCOMPARE(ui().progressbar_download->minimum(), 0);
    QCOMPARE(ui().progressbar_download->maximum(), 100);
    QVERIFY(!ui().imageView_logo_download->pixmap().isNull());
    QVERIFY(!ui().ImageView_Device->pixmap().isNull());
    QVERIFY(!ui().ImageView_ZPX_DB->pixmap().isNull());
  }

  // The word is compared without regard to case: any casing of yes enables and any casing of no
  // disables. Any other word, including the empty one and near misses such as YESS, leaves the
  // button as it was.
  void buttonSwitches_data() {
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("endEnabled");
    QTest::newRow("lower-case yes enables") << false << "yes" << true;
    QTest::newRow("YES enables") << false << "YES" << true;
    QTest::newRow("mixed-case No disables") << true << "nO" << false;
    QTest::newRow("other word leaves enabled") << true << "maybe" << true;
    QTest::newRow("other word leaves disabled") << false << "YESS" << false;
    QTest::newRow("empty leaves enabled") << true << "" << true;
  }
  void buttonSwitches() {
    QFETCH(bool, startEnabled);
    QFETCH(QString, word);
    QFETCH(bool, endEnabled);
    // Each row sets the start state first, so a word that changes nothing is told apart from one
    // that sets the same value.
    ui().btn_connect->setEnabled(startEnabled);
    ui().btn_download->setEnabled(startEnabled);
    presentation().setBtnConnect(word.toStdString());
    presentation().setBtnDownload(word.toStdString());
    QCOMPARE(ui().btn_connect->isEnabled(), endEnabled);
    QCOMPARE(ui().btn_download->isEnabled(), endEnabled);
  }

  // The setter takes four comma-separated fields. Traced through the rows: exactly YES in the
  // first hides box and caption; exactly YES in the second ticks the box; exactly YES in the third
  // enables it; the fourth is the caption.
  void checkboxFieldsNeedExactYes() {
    presentation().setCheckbox_gui("NO,YES,NO,GUI AUDIO");
    QVERIFY(!ui().checkbox_gui_audio->isHidden());
    QVERIFY(!ui().txt_checkbox->isHidden());
    QVERIFY(ui().checkbox_gui_audio->isChecked());
    QVERIFY(!ui().checkbox_gui_audio->isEnabled());
    QCOMPARE(withoutMnemonic(ui().txt_checkbox->text()), QStringLiteral("GUI AUDIO"));
    // The surface keeps its own copy of the tick, which worker threads read, and it must agree
    // with the widget.
    QVERIFY(window_->surface().isCheckboxTicked());

    // "yes" is not "YES": shown, unticked, locked.
    presentation().setCheckbox_gui("yes,yes,yes,STRELKA");
    QVERIFY(!ui().checkbox_gui_audio->isHidden());
    QVERIFY(!ui().checkbox_gui_audio->isChecked());
    QVERIFY(!ui().checkbox_gui_audio->isEnabled());
    QVERIFY(!window_->surface().isCheckboxTicked());

    presentation().setCheckbox_gui("NO,NO,YES,STRELKA");
    QVERIFY(ui().checkbox_gui_audio->isEnabled());
    // The user's tick reaches the workers' mirror.
    QTest::mouseClick(ui().checkbox_gui_audio, Qt::LeftButton);
    QVERIFY(ui().checkbox_gui_audio->isChecked());
    QVERIFY(window_->surface().isCheckboxTicked());

    presentation().setCheckbox_gui("YES,NO,NO,NONE");
    QVERIFY(ui().checkbox_gui_audio->isHidden());
    QVERIFY(ui().txt_checkbox->isHidden());
  }

  // The fifth field picks the version colour by exact upper-case word; the lower-case complete row
  // shows that any other word falls back to the normal text colour.
  void versionColoursByState_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("NORMAL") << "NORMAL" << Colours::text();
    QTest::newRow("unknown word") << "complete" << Colours::text();
    QTest::newRow("DOWNLOADING") << "DOWNLOADING" << Colours::downloading();
    QTest::newRow("COMPLETE") << "COMPLETE" << Colours::complete();
    QTest::newRow("FAIL") << "FAIL" << Colours::error();
  }
  void versionColoursByState() {
    QFETCH(QString, state);
    QFETCH(QColor, colour);
    // Fields as these rows use them: first NO shows the device, then name, GPS version, RD version
    // and state. Only the two version labels take the state colour; the name stays white.
    presentation().setDeviceLabel(("NO,4820LX,GPS 2.10,RD 1.07," + state).toStdString());
    QCOMPARE(textColour(ui().txt_device_gps_version), colour);
    QCOMPARE(textColour(ui().txt_device_rd_version), colour);
    QCOMPARE(textColour(ui().txt_device_name), QColor(Qt::white));
    QCOMPARE(ui().txt_device_name->text(), QStringLiteral("4820LX"));
    QCOMPARE(ui().txt_device_gps_version->text(), QStringLiteral("GPS 2.10"));
    QCOMPARE(ui().txt_device_rd_version->text(), QStringLiteral("RD 1.07"));
    QVERIFY(!ui().ImageView_Device->isHidden());

    // A first field of YES hides the device picture and the version labels.
    presentation().setDeviceLabel("YES,4820LX,a,b,NORMAL");
    QVERIFY(ui().ImageView_Device->isHidden());
    QVERIFY(ui().txt_device_rd_version->isHidden());
  }

  // The picture is shown before each call so that its hidden state afterwards proves the setter
  // hid it. The text is hidden only when the first field is YES.
  void databasePictureAlwaysHidden() {
    ui().ImageView_ZPX_DB->show();
    presentation().setZPXDB("NO,v2.1.A");
    QVERIFY(ui().ImageView_ZPX_DB->isHidden());
    QVERIFY(!ui().txt_ZPX_DB->isHidden());
    QCOMPARE(ui().txt_ZPX_DB->text(), QStringLiteral("v2.1.A"));
    ui().ImageView_ZPX_DB->show();
    presentation().setZPXDB("YES,v2.1.A");
    QVERIFY(ui().ImageView_ZPX_DB->isHidden());
    QVERIFY(ui().txt_ZPX_DB->isHidden());
  }

  // Only the leading number counts. It is rounded (99.6 gives 100) and clamped to 0..100 (250
  // gives 100, -5 gives 0); text without a number gives 0.
  void progressReadsLeadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("16") << "16" << 16;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("percent text") << "57 %" << 57;
    QTest::newRow("fraction") << "99.6" << 100;
    QTest::newRow("above range") << "250" << 100;
    QTest::newRow("negative") << "-5" << 0;
  }
  void progressReadsLeadingNumber() {
    QFETCH(QString, text);
    QFETCH(int, value);
    // Starting from 42 shows that a result of 0 was written by the setter, not left over.
    ui().progressbar_download->setValue(42);
    presentation().setProgBar(text.toStdString());
    QCOMPARE(ui().progressbar_download->value(), value);
  }

  // A key missing from the table is shown as the key itself. Once table_ is destroyed, the lookup
  // finds nothing, so even a key the table holds comes back unchanged.
  void missingTranslationShowsKey() {
    presentation().setInfoUpperLabel(window_->surface().localized("str_not_in_the_table"));
    QCOMPARE(ui().txt_Infomation_upper->text(), QStringLiteral("str_not_in_the_table"));
    // Without any table even a known key shows as itself.
    table_.reset();
    presentation().setInfoUpperLabel(window_->surface().localized("str_clickDownload"));
    QCOMPARE(ui().txt_Infomation_upper->text(), QStringLiteral("str_clickDownload"));
  }

  void everyKeyTranslatedInBothLanguages() {
    // With the table gone, only the translator installed below can supply the text.
    table_.reset();
    for (const QLocale::Language language : {QLocale::English, QLocale::Russian}) {
      std::unique_ptr<QTranslator> translator = loadTranslations(QLocale(language));
      QVERIFY(translator);
      QCoreApplication::installTranslator(translator.get());
      for (const char* key : kKeys) {
        const QString shown = qtTrId(key);
        // A translation counts as present when it differs from its id and is not empty.
        QVERIFY2(shown != QLatin1String(key) && !shown.isEmpty(), key);
      }
      if (language == QLocale::Russian) QVERIFY(qtTrId("str_download_success").contains(QChar(0x041E)));  // "О"
      // The translator must be removed before the unique_ptr destroys it at the end of the
      // iteration, or the application would keep a pointer to a destroyed translator.
      QCoreApplication::removeTranslator(translator.get());
    }
  }

  // The core's fixed texts: unchanged in English, in Russian only the sentence.
  void coreTextsInBothLanguages_data() {
    QTest::addColumn<QString>("core");
    QTest::addColumn<QString>("russian");
    QTest::newRow("upper line of a failed Connect") << "Error" << "Ошибка";
    QTest::newRow("failed versions") << "Update Failed" << "Не обновлено";
    QTest::newRow("box caption") << "GUI AUDIO" << "Голос и графика";
    QTest::newRow("database write") << "DB Firmware Error" << "Ошибка записи базы камер";
    QTest::newRow("GPS version missing") << "the GPS firmware from the server carries no version"
                                         << "В прошивке GPS с сервера не указана версия";
    QTest::newRow("unknown update type") << "the update type from the server is not one this updater knows"
                                         << "Сервер указал тип обновления, неизвестный этой программе";
    // The record's error texts are never recognised: a failure's lines come typed.
    QTest::newRow("server record text") << "Error_Code_401/ HttpStatus / the server answered 404 "
                                        << "Error_Code_401/ HttpStatus / the server answered 404 ";
    // The device link's statuses are not recognised either: front ends read the typed problem.
    QTest::newRow("USB status") << "USB is not available: LIBUSB_ERROR_NO_MEM"
                                << "USB is not available: LIBUSB_ERROR_NO_MEM";
    QTest::newRow("no code") << "Error_Code_/ x / y " << "Error_Code_/ x / y ";
    QTest::newRow("version passes") << "4x20Gx1503160102" << "4x20Gx1503160102";
    QTest::newRow("localized passes") << "Обновление завершено" << "Обновление завершено";
  }
  // The first comparison runs with the English table alive and expects the core text unchanged;
  // the second runs under the Russian translator.
  void coreTextsInBothLanguages() {
    QFETCH(QString, core);
    QFETCH(QString, russian);
    QCOMPARE(shownText(core.toStdString()), core);
    table_.reset();
    std::unique_ptr<QTranslator> translator = loadTranslations(QLocale(QLocale::Russian));
    QVERIFY(translator);
    QCoreApplication::installTranslator(translator.get());
    const QString shown = shownText(core.toStdString());
    // Removed before the comparison: a failing QCOMPARE returns at once, and a translator still
    // installed would outlive the translator object.
    QCoreApplication::removeTranslator(translator.get());
    QCOMPARE(shown, russian);
  }

  // The spinner turns only while visible. QTRY_VERIFY runs the event loop until the angle moves or
  // the timeout ends, so the turning is driven by the GUI thread's event processing.
  void spinnerTurnsOnlyWhileShown() {
    auto* spinner = ui().circle_progressbar_connect;
    window_->surface().setConnectSpinnerVisible(true);
    QVERIFY(spinner->isTurning());
    const int start = spinner->angle();
    QTRY_VERIFY(spinner->angle() != start);
    window_->surface().setConnectSpinnerVisible(false);
    QVERIFY(!spinner->isTurning());
  }

  // Calls from a worker run on the GUI thread, each applied before the next is made.
  void workerCallsRunInOrderOnGuiThread() {
    // Filled only on the GUI thread, in the valueChanged handler. The worker reads its size at
    // moments when, per the comment below, the GUI thread is blocked.
    std::vector<int> seen;
    connect(ui().progressbar_download, &QProgressBar::valueChanged, this, [&](int value) {
      QVERIFY(QThread::currentThread() == qApp->thread());
      seen.push_back(value);
    });
    std::atomic<bool> done{false};
    std::vector<int> appliedBeforeReturn;
    // Each setProgress from this thread waits until the GUI thread has applied it, which is why
    // the main thread must keep running its event loop in QTRY_VERIFY; without that the worker
    // would never return.
    std::thread worker([&] {
      for (int value = 1; value <= 20; ++value) {
        window_->surface().setProgress(value);
        appliedBeforeReturn.push_back(static_cast<int>(seen.size()));  // the GUI thread is waiting for us now
      }
      done = true;
    });
    QTRY_VERIFY(done.load());
    worker.join();
    std::vector<int> expected;
    for (int value = 1; value <= 20; ++value) expected.push_back(value);
    QCOMPARE(seen, expected);
    // After the i-th call returns, exactly i + 1 values have been seen. For example, the third
    // call (value 3) is recorded as 3, showing that each call returns only after its own change is
    // applied.
    for (int i = 0; i < 20; ++i) QCOMPARE(appliedBeforeReturn[i], i + 1);
  }

  // A worker blocked in a post (the GUI thread not serving) is released by close, and nothing applies afterwards.
  void closeReleasesWaitingWorker() {
    // Captured before the worker starts, so the final comparison shows that no worker text was
    // ever applied.
    const QString before = ui().txt_Infomation_upper->text();
    std::atomic<int> returned{0};
    std::thread worker([&] {
      for (int i = 0; i < 50; ++i) {
        window_->surface().setUpperText("from worker");
        ++returned;
      }
    });
    // Called on the GUI thread while it is not processing events, so a worker post may be blocked
    // at this moment; the test expects close to release it.
    window_->surface().close();
    worker.join();
    // All 50 calls must return, including any made after close.
    QCOMPARE(returned.load(), 50);
    // Runs any still-queued work so that a change applied late would show up in the comparison
    // below.
    QCoreApplication::processEvents();
    QCOMPARE(ui().txt_Infomation_upper->text(), before);
  }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
