// SPDX-License-Identifier: GPL-3.0-or-later
// The Russian window in every state of every demo model, and on the failure
// screens of injected faults: no word of Latin letters may show except model
// names, version texts and the names every Russian text writes in Latin
// (ZPX, GPS, USB, GNU). Runs under ru_RU.UTF-8 with the table the program picks
// for that locale.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>

#include "../ReadableText.h"
#include "DesktopTestSupport.h"
#include "app/desktop/AboutDialog.h"
#include "app/desktop/DetailsDialog.h"
#include "app/desktop/SelectionSheet.h"
#include "app/desktop/WayForward.h"

using namespace zpx;
using namespace zpx::desktop;
using namespace zpx::desktop::testing;

namespace {

// Words of a text: split at blanks, dashes and slashes, outer punctuation dropped.
QStringList wordsOf(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[\\s\\-/]+"));
  QStringList words;
  for (QString word : text.split(separators, Qt::SkipEmptyParts)) {
    while (!word.isEmpty() && !word.front().isLetterOrNumber()) word.remove(0, 1);
    while (!word.isEmpty() && !word.back().isLetterOrNumber()) word.chop(1);
    if (!word.isEmpty()) words << word;
  }
  return words;
}

bool hasLatinLetter(const QString& word) {
  for (const QChar c : word) {
    if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) {
      return true;
    }
  }
  return false;
}

// Every text a user can see in `top` and its visible children.
QStringList visibleTexts(QWidget* top) {
  QStringList texts{top->windowTitle()};
  const auto widgets = top->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    if (!widget->isVisibleTo(top)) continue;
    if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
    // What the user typed is theirs; only the field's own hint counts.
    if (auto* line = qobject_cast<QLineEdit*>(widget)) texts << line->placeholderText();
    if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
      for (QAction* action : bar->actions()) {
        texts << action->text();
        if (action->menu()) {
          for (QAction* item : action->menu()->actions()) texts << item->text();
        }
      }
    }
    if (auto* table = qobject_cast<QTableWidget*>(widget)) {
      for (int column = 0; column < table->columnCount(); ++column) {
        if (auto* header = table->horizontalHeaderItem(column)) texts << header->text();
        for (int row = 0; row < table->rowCount(); ++row) {
          if (auto* item = table->item(row, column)) texts << item->text();
        }
      }
    }
  }
  return texts;
}

struct Fault {
  enum class When { Connect, Download };
  When when;
  QString serverPath;  // empty: a device fault
  sim::ServerFault serverFault = sim::ServerFault::None;
  sim::Fault::Kind deviceFault = sim::Fault::Kind::FailTransfer;
  std::size_t at = 0;  // device faults: pipe operations after the fault is armed
};

}  // namespace

Q_DECLARE_METATYPE(Fault)

class RussianWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<sim::DemoEnvironment> demo_;
  std::unique_ptr<MainWindow> window_;
  QSet<QString> allowed_;
  QList<QPair<QString, QString>> seen_;  // state, text

  Ui::Main& ui() { return window_->ui(); }

  void allow(const std::string& text) {
    for (const QString& word : wordsOf(QString::fromStdString(text))) allowed_.insert(word);
  }

  // The shown version texts come from the record: allowed as they are.
  void allowRecordTexts() {
    auto record = window_->controller().connectedTargetInfo();
    if (!record) return;
    allow(textOf(record->ConnectedDevice_Name()));
    allow(textOf(record->ConnectedDevice_Version_GPS_Current_detail()));
    allow(textOf(record->ConnectedDevice_Version_RD_Current_detail()));
    allow(textOf(record->ConnectedDevice_Version_GPS_Update_detail()));
    allow(textOf(record->ConnectedDevice_Version_RD_Update_detail()));
  }

  void scan(const QString& state, QWidget* top) {
    for (const QString& text : visibleTexts(top)) {
      if (!text.isEmpty()) seen_.append({state, text});
    }
  }

  // The Details dialog: its own texts and the name of every fact. The facts
  // themselves (causes, addresses, history entries) stay as the core has them.
  void scanDetails() {
    click(window_->wayForward().detailsButton());
    DetailsDialog* dialog = window_->wayForward().detailsDialog();
    QVERIFY(dialog);
    scan(QStringLiteral("details"), dialog);
    for (const QString& line : dialog->text().split(QLatin1Char('\n'))) {
      if (line == qtTrId("ui_details_history")) break;
      seen_.append({QStringLiteral("details"), line.section(QStringLiteral(": "), 0, 0)});
    }
    click(dialog->closeButton());
  }

  // The detector leaves after the end screen: the window is Ready again.
  void unplugAndScan() {
    bool ready = false;
    auto link = connect(&window_->wayForward(), &WayForward::readyForNext, this, [&] { ready = true; });
    demo_->attacher()->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(ready, kRunTimeoutMs);
    disconnect(link);
    scan(QStringLiteral("ready again"), window_.get());
  }

  void scanAbout() {
    window_->findChild<QAction*>(QStringLiteral("action_about"))->trigger();
    auto* about = window_->findChild<AboutDialog*>(QStringLiteral("about_dialog"));
    QVERIFY(about);
    scan(QStringLiteral("about"), about);
    click(about->closeButton());
  }

  void expectNoLatinWords() {
    QStringList offending;
    for (const auto& [state, text] : seen_) {
      const std::string form = zpx::testing::forbiddenRussianForm(" " + text.toStdString() + " ");
      if (!form.empty()) offending << QStringLiteral("%1: \"%2\" in \"%3\"").arg(state, QString::fromStdString(form), text);
      for (const QString& word : wordsOf(text)) {
        if (hasLatinLetter(word) && !allowed_.contains(word)) {
          offending << QStringLiteral("%1: \"%2\" in \"%3\"").arg(state, word, text);
        }
      }
    }
    offending.removeDuplicates();
    // One line per text is enough to find it.
    QSet<QString> texts;
    offending.erase(std::remove_if(offending.begin(), offending.end(),
                                   [&](const QString& line) {
                                     const QString text = line.section(QLatin1String(" in \""), 1);
                                     if (texts.contains(text)) return true;
                                     texts.insert(text);
                                     return false;
                                   }),
                    offending.end());
    QVERIFY2(offending.isEmpty(), qPrintable(offending.join(QLatin1Char('\n'))));
  }

  void openWindow(const std::string& model) {
    demo_ = sim::DemoEnvironment::start(model);
    QVERIFY(demo_);
    allow(demo_->serverConfig().baseAddress);  // an address, shown in About and Details
    window_ = std::make_unique<MainWindow>(demoEnvironment(*demo_));
    // Every progress step is a moment the window can be seen in.
    connect(ui().progressbar_download, &QProgressBar::valueChanged, this,
            [this](int value) { scan(QStringLiteral("progress %1").arg(value), window_.get()); });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    scan(QStringLiteral("ready"), window_.get());
  }

  // Connect to its end; true when it succeeded.
  bool connectToEnd() {
    bool finished = false, ok = false;
    auto link = connect(window_.get(), &MainWindow::connectFinished, this, [&](bool result) {
      finished = true;
      ok = result;
    });
    click(ui().btn_connect);
    scan(QStringLiteral("searching"), window_.get());
    [&] { QTRY_VERIFY_WITH_TIMEOUT(finished, kRunTimeoutMs); }();
    disconnect(link);
    if (QTest::currentTestFailed()) return false;
    allowRecordTexts();
    scan(ok ? QStringLiteral("ready to download") : QStringLiteral("connect failed"), window_.get());
    return ok;
  }

  // Download to its end, through the sheet when one opens; true when it succeeded.
  bool downloadToEnd() {
    bool finished = false, ok = false;
    auto link = connect(window_.get(), &MainWindow::downloadFinished, this, [&](bool result) {
      finished = true;
      ok = result;
    });
    click(ui().btn_download);
    if (SelectionSheet* sheet = window_->surface().currentSheet()) {
      scan(QStringLiteral("sheet"), sheet);
      click(sheet->ui().btn_all);  // more than fits: the refusal shows
      QTest::keyClicks(sheet->ui().filter, QStringLiteral("x"));
      scan(QStringLiteral("sheet, all chosen"), sheet);
      sheet->ui().filter->clear();
      click(sheet->ui().btn_Select);
    }
    [&] {
      QTRY_VERIFY_WITH_TIMEOUT(finished, kRunTimeoutMs);
      QTRY_VERIFY_WITH_TIMEOUT(!window_->controller().busy(), kRunTimeoutMs);
    }();
    disconnect(link);
    if (QTest::currentTestFailed()) return false;
    allowRecordTexts();
    scan(ok ? QStringLiteral("complete") : QStringLiteral("download failed"), window_.get());
    return ok;
  }

 private slots:
  void initTestCase() {
    QCOMPARE(QLocale::system().language(), QLocale::Russian);
    QVERIFY(installTranslations());
    for (const sim::DemoModel& model : sim::demoModels()) allow(model.name);
    for (const char* name : {"ZPX", "GPS", "USB"}) allowed_.insert(QString::fromLatin1(name));
    allowed_.insert(QStringLiteral("GNU"));  // the licence's name, in About
  }
  void init() { seen_.clear(); }
  void cleanup() {
    window_.reset();
    demo_.reset();
  }

  void everyStateOfEveryModel_data() {
    QTest::addColumn<QString>("model");
    for (const sim::DemoModel& model : sim::demoModels()) {
      QTest::newRow(model.name.c_str()) << QString::fromStdString(model.name);
    }
  }
  void everyStateOfEveryModel() {
    QFETCH(QString, model);
    openWindow(model.toStdString());
    QVERIFY(connectToEnd());
    // Both check box states of models that offer one.
    if (ui().checkbox_gui_audio->isEnabled()) QTest::mouseClick(ui().checkbox_gui_audio, Qt::LeftButton);
    scan(QStringLiteral("box ticked"), window_.get());
    QVERIFY(downloadToEnd());
    unplugAndScan();
    scanAbout();
    expectNoLatinWords();
  }

  void failureScreens_data() {
    using When = Fault::When;
    QTest::addColumn<Fault>("fault");
    QTest::newRow("no internet") << Fault{When::Connect, QStringLiteral("/"), sim::ServerFault::Refuse};
    QTest::newRow("device information refused")
        << Fault{When::Connect, QStringLiteral("/zpx_products/info/4820LXE"), sim::ServerFault::Refuse};
    QTest::newRow("firmware index garbled")
        << Fault{When::Connect, QStringLiteral("/zpx_products_firmware/info/4820LXE"), sim::ServerFault::Garbage};
    QTest::newRow("firmware without version")
        << Fault{When::Connect, QStringLiteral("/files/fw/zpx/4820lxe/4820LXE_GPS_2403150124.bin"),
                 sim::ServerFault::Garbage};
    QTest::newRow("database cut off")
        << Fault{When::Connect, QStringLiteral("/zpx_database/get_id/4820LXEm"), sim::ServerFault::CloseMidBody};
    QTest::newRow("identification fails")
        << Fault{When::Connect, {}, sim::ServerFault::None, sim::Fault::Kind::FailTransfer, 0};
    QTest::newRow("write fails") << Fault{When::Download, {}, sim::ServerFault::None, sim::Fault::Kind::FailTransfer, 40};
    QTest::newRow("read-back differs")
        << Fault{When::Download, {}, sim::ServerFault::None, sim::Fault::Kind::ChangeReadBack, 3};
    QTest::newRow("unplugged while writing")
        << Fault{When::Download, {}, sim::ServerFault::None, sim::Fault::Kind::Detach, 60};
  }
  void failureScreens() {
    QFETCH(Fault, fault);
    openWindow("4820LX");
    const auto armDevice = [&] {
      std::size_t at = fault.at;
      if (fault.deviceFault != sim::Fault::Kind::ChangeReadBack) at += demo_->device()->pipeOperations();
      demo_->device()->addFault({fault.deviceFault, at, 0.0});
    };
    if (fault.when == Fault::When::Connect) {
      if (fault.serverPath.isEmpty()) {
        armDevice();
      } else {
        demo_->server()->setFault(fault.serverPath.toStdString(), fault.serverFault);
      }
      QVERIFY(!connectToEnd());
    } else {
      QVERIFY(connectToEnd());
      demo_->device()->clearTransactions();
      armDevice();
      QVERIFY(!downloadToEnd());
    }
    scanDetails();
    unplugAndScan();
    expectNoLatinWords();
  }
};

QTEST_MAIN(RussianWindowTest)
#include "RussianWindowTest.moc"
