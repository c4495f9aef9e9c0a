// SPDX-License-Identifier: GPL-3.0-or-later
// The selection sheet driven by real clicks on its table, check boxes and button.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>

#include "DesktopTestSupport.h"
#include "app/desktop/SelectionSheet.h"

using namespace zpx;
using namespace zpx::desktop;
using namespace zpx::desktop::testing;

namespace {

// One row of test data: the country name and its total, Strelka and Fake counts as decimal
// strings, handed to the controller unchanged as four parallel columns.
struct Country {
  std::string name, total, strelka, fake;
};

// Records what a confirmation delivers: how many times it came, the per-row marks in table order,
// and the two box flags turned into bools (any nonzero byte is true); calls stays 0 when the sheet
// closes without confirming.
struct RecordingDelegate : SelectDelegate {
  int calls = 0;
  std::vector<std::string> marks;
  bool strelka = false, fake = false;
  void slectedData(const std::vector<std::string>& m, std::uint8_t s, std::uint8_t f) override {
    ++calls;
    marks = m;
    strelka = s != 0;
    fake = f != 0;
  }
};

}  // namespace

// Each test builds a fresh sheet through open; init clears the delegate's record and cleanup
// destroys the sheet, so no state passes from one test to the next.
class SheetTest : public QObject {
  Q_OBJECT

 private:
  EnglishTable table_;
  RecordingDelegate delegate_;
  std::unique_ptr<SelectionSheet> sheet_;

  // Splits the rows into the four columns the controller takes, hands it the row count and the
  // recording delegate, then shows the sheet and waits until it is exposed so later clicks land on
  // laid-out widgets.
  void open(const std::vector<Country>& countries) {
    std::vector<std::string> names, totals, strelka, fake;
    for (const Country& c : countries) {
      names.push_back(c.name);
      totals.push_back(c.total);
      strelka.push_back(c.strelka);
      fake.push_back(c.fake);
    }
    auto controller = std::make_shared<SelectionDBViewController>();
    controller->setDataValue(names, totals, strelka, fake, static_cast<std::uint32_t>(countries.size()));
    // The controller keeps a pointer to delegate_, a member that lives longer than the sheet,
    // which cleanup destroys first.
    controller->setDelegate(&delegate_);
    sheet_ = std::make_unique<SelectionSheet>(controller);
    sheet_->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet_.get()));
  }
  // Gives the tests the sheet's generated widgets by their designer names.
  Ui::SelectionDBView& ui() { return sheet_->ui(); }
  // The mark as the sheet shows it: a ticked box is "YES".
  QString markCell(int row) {
    // The row must exist: item returns null for a row past the end, and this dereferences it.
    const QTableWidgetItem* cell = ui().tty->item(row, SelectionSheet::kMarkColumn);
    return cell->checkState() == Qt::Checked ? QStringLiteral("YES") : QStringLiteral("NO");
  }
  // Typing any text, one key per character (keyClicks takes Latin letters only).
  static void type(QWidget* widget, const QString& text) {
    // Key_unknown with the character as its text makes the widget insert that text as typed input;
    // each character is sent as one press and release.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  // The count column as displayed, which uses the locale's digit grouping, unlike the plain total
  // label.
  QString countCell(int row) { return ui().tty->item(row, SelectionSheet::kCountColumn)->text(); }
  QString total() { return ui().label_main->text(); }
  // Select is visible only while at least one country is marked.
  bool selectShown() { return ui().btn_Select->isVisible(); }

  // A (5000, 100 Strelka, 50 Fake) and B (4400, 10, 0).
  void openAB() { open({{"A", "5000", "100", "50"}, {"B", "4400", "10", "0"}}); }

 private slots:
  // Assigning a fresh delegate keeps its address, so the pointer the next controller gets points
  // at an empty record.
  void init() { delegate_ = RecordingDelegate(); }
  void cleanup() { sheet_.reset(); }

  // A new sheet starts with nothing marked, both boxes clear, Select and the total hidden, no
  // refusal, and counts shown with locale grouping.
  void opensEmptyAndBlack() {
    openAB();
    QCOMPARE(sheet_->windowTitle(), QStringLiteral("Choose countries"));
    QCOMPARE(sheet_->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(sheet_->cityColumn(), 0);
    QCOMPARE(ui().tty->item(1, 0)->text(), QStringLiteral("B"));
    QCOMPARE(markCell(0), QStringLiteral("NO"));
    QCOMPARE(markCell(1), QStringLiteral("NO"));
    QVERIFY(!selectShown());
    QVERIFY(ui().label_main->isHidden());
    QVERIFY(!ui().CheckBox_Strelka->isChecked());
    QVERIFY(!ui().CheckBox_Fake->isChecked());
    // The marks are check boxes, never the logic's words.
    QVERIFY(ui().tty->item(0, SelectionSheet::kMarkColumn)->text().isEmpty());
    QCOMPARE(countCell(0), QLocale().toString(5000));
    QVERIFY(ui().refusal->isHidden());
  }

  // The limit is 9300: A (5000) fits, A plus B (9400) is refused. Ticking Strelka subtracts each
  // row's Strelka count, A 4900 and B 4390, so B then fits at 9290.
  void refusedRowAndRecompute() {
    openAB();
    clickRow(ui().tty, 0);
    QCOMPARE(markCell(0), QStringLiteral("YES"));
    QCOMPARE(total(), QStringLiteral("5000"));
    QVERIFY(selectShown());
    // The clicked row stays current and highlighted: it is where the keyboard is.
    QCOMPARE(ui().tty->currentRow(), 0);
    QVERIFY(ui().tty->item(0, SelectionSheet::kNameColumn)->isSelected());

    clickRow(ui().tty, 1);  // 9400: refused
    QCOMPARE(markCell(1), QStringLiteral("NO"));
    QCOMPARE(total(), QStringLiteral("5000"));
    QVERIFY(selectShown());

    // A alone drops to 5000 - 100 = 4900 once Strelka counts are taken off.
    click(ui().CheckBox_Strelka);
    QCOMPARE(total(), QStringLiteral("4900"));
    clickRow(ui().tty, 1);
    QCOMPARE(markCell(1), QStringLiteral("YES"));
    QCOMPARE(total(), QStringLiteral("9290"));
  }

  // With both boxes ticked A counts 4850 and B 4390, 9240 in all; unticking Strelka raises them to
  // 4950 + 4400 = 9350, over the limit, so every mark is cleared rather than keeping a choice that
  // no longer fits.
  void checkBoxOverLimitResetsChoice() {
    openAB();
    click(ui().CheckBox_Strelka);
    click(ui().CheckBox_Fake);
    clickRow(ui().tty, 0);
    clickRow(ui().tty, 1);
    QCOMPARE(total(), QStringLiteral("9240"));
    click(ui().CheckBox_Strelka);  // 9350 with Strelka back in
    QCOMPARE(markCell(0), QStringLiteral("NO"));
    QCOMPARE(markCell(1), QStringLiteral("NO"));
    QCOMPARE(total(), QStringLiteral("0"));
    QVERIFY(!selectShown());
  }

  // A total equal to the limit is accepted, one more is refused: 5000 + 4300 = 9300 marks B, 5000
  // + 4301 does not.
  void limitIsInclusive_data() {
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("mark");
    QTest::newRow("exactly 9300") << "4300" << "YES";
    QTest::newRow("9301") << "4301" << "NO";
  }
  void limitIsInclusive() {
    QFETCH(QString, second);
    QFETCH(QString, mark);
    open({{"A", "5000", "0", "0"}, {"B", second.toStdString(), "0", "0"}});
    clickRow(ui().tty, 0);
    clickRow(ui().tty, 1);
    QCOMPARE(markCell(1), mark);
  }

  // With Strelka ticked B counts 10 - 50 = -40. Added to A it gives 60 and is accepted. A total
  // below zero is refused when adding a row but not when removing one: removing A leaves B alone
  // at -40, and B on its own is then refused.
  void negativeContributionWrapsAndIsRefused() {
    open({{"A", "100", "0", "0"}, {"B", "10", "50", "50"}});
    click(ui().CheckBox_Strelka);
    clickRow(ui().tty, 0);
    clickRow(ui().tty, 1);  // 100 - 40 is fine: B's contribution is -40
    QCOMPARE(markCell(1), QStringLiteral("YES"));
    QCOMPARE(total(), QStringLiteral("60"));
    clickRow(ui().tty, 0);  // taking A out would leave -40: wrapped, but removal is allowed
    clickRow(ui().tty, 1);
    QCOMPARE(markCell(1), QStringLiteral("NO"));
    clickRow(ui().tty, 1);  // alone it wraps below zero: refused
    QCOMPARE(markCell(1), QStringLiteral("NO"));
    QVERIFY(!selectShown());
  }

  // A marked row whose contribution is zero shows Select, yet pressing it neither reports to the
  // delegate nor closes the sheet.
  void zeroContributionCannotBeConfirmed() {
    open({{"A", "0", "0", "0"}});
    clickRow(ui().tty, 0);
    QCOMPARE(markCell(0), QStringLiteral("YES"));
    QVERIFY(selectShown());
    QCOMPARE(total(), QStringLiteral("0"));
    click(ui().btn_Select);
    QCOMPARE(delegate_.calls, 0);
    QVERIFY(sheet_->isVisible());
  }

  void takingLastCountryOutHidesSelect() {
    openAB();
    clickRow(ui().tty, 0);
    QVERIFY(selectShown());
    clickRow(ui().tty, 0);
    QCOMPARE(markCell(0), QStringLiteral("NO"));
    QCOMPARE(total(), QStringLiteral("0"));
    QVERIFY(!selectShown());
  }

  // With no rows, ticking a box still leaves Select hidden.
  void noCountriesNoSelect() {
    open({});
    QCOMPARE(ui().tty->rowCount(), 0);
    click(ui().CheckBox_Fake);
    QVERIFY(!selectShown());
  }

  // The report carries one "YES" or "NO" per row in table order and the boxes as they stand when
  // Select is pressed: Strelka, ticked and unticked again, reports false.
  void confirmationReportsBoxesAtThatMoment() {
    openAB();
    click(ui().CheckBox_Fake);
    clickRow(ui().tty, 1);
    click(ui().CheckBox_Strelka);
    click(ui().CheckBox_Strelka);
    click(ui().btn_Select);
    QCOMPARE(delegate_.calls, 1);
    QCOMPARE(delegate_.marks, (std::vector<std::string>{"NO", "YES"}));
    QVERIFY(!delegate_.strelka);
    QVERIFY(delegate_.fake);
    QVERIFY(!sheet_->isVisible());
  }

  // Arrows move, Space toggles, Enter confirms; Tab follows the screen:
  // filter, table, Select all, Select none, boxes, button.
  void keyboardAlone() {
    // Focus starts on the table, which the Tab cycle below relies on.
    openAB();
    sheet_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sheet_.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ui().tty));
    QTest::keyClick(ui().tty, Qt::Key_Down);
    QCOMPARE(ui().tty->currentRow(), 1);
    QTest::keyClick(ui().tty, Qt::Key_Space);
    QCOMPARE(markCell(1), QStringLiteral("YES"));
    QTest::keyClick(ui().tty, Qt::Key_Space);
    QCOMPARE(markCell(1), QStringLiteral("NO"));
    QTest::keyClick(ui().tty, Qt::Key_Up);
    QTest::keyClick(ui().tty, Qt::Key_Space);
    QCOMPARE(markCell(0), QStringLiteral("YES"));
    // Space leaves the current row highlighted.
    QCOMPARE(ui().tty->currentRow(), 0);
    QVERIFY(ui().tty->item(0, SelectionSheet::kNameColumn)->isSelected());

    const std::vector<QWidget*> order = {ui().btn_all,         ui().btn_none,     ui().CheckBox_Strelka,
                                         ui().CheckBox_Fake,   ui().btn_Select,   ui().filter,
                                         ui().tty};
    // Seven Tabs from the table visit each listed widget once and come back to the table.
    for (QWidget* next : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    // Return on a focused button presses it, not the sheet's default.
    ui().btn_none->setFocus();
    // Select none on Return clears A's mark and leaves the sheet open.
    QTest::keyClick(ui().btn_none, Qt::Key_Return);
    QCOMPARE(markCell(0), QStringLiteral("NO"));
    QVERIFY(sheet_->isVisible());
    QTest::keyClick(ui().btn_none, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(ui().CheckBox_Strelka->isChecked());
    QTest::keyClick(ui().CheckBox_Strelka, Qt::Key_Space);
    // Space on the table toggles the current row, so row 0 is made current before it.
    ui().tty->setCurrentCell(0, SelectionSheet::kNameColumn);
    QTest::keyClick(ui().tty, Qt::Key_Space);
    QCOMPARE(markCell(0), QStringLiteral("YES"));
    ui().tty->setFocus();
    // Return on the table confirms the sheet, reporting A marked and B not.
    QTest::keyClick(ui().tty, Qt::Key_Return);
    QCOMPARE(delegate_.calls, 1);
    QCOMPARE(delegate_.marks, (std::vector<std::string>{"YES", "NO"}));
    QVERIFY(!sheet_->isVisible());
  }

  // What assistive technology reads: the mark cells are checkable and say
  // whether the country is chosen, the table and filter are named, a refusal
  // is heard on the focused table, and no two Alt letters clash.
  void accessibleMarksNamesAndMnemonics() {
    // B is refused here (9400), which puts the refusal text on the table for the checks below.
    openAB();
    clickRow(ui().tty, 0);
    clickRow(ui().tty, 1);  // refused
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(ui().tty);
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->text(QAccessible::Name), text("ui_a11y_sheet_table"));
    for (int row : {0, 1}) {
      QAccessibleInterface* cell = table->tableInterface()->cellAt(row, SelectionSheet::kMarkColumn);
      QVERIFY(cell);
      QVERIFY(cell->state().checkable);
      // Each mark cell reports checkable, and checked only for the marked row A.
      QCOMPARE(bool(cell->state().checked), row == 0);
      QCOMPARE(cell->text(QAccessible::Name), row == 0 ? QStringLiteral("A") : QStringLiteral("B"));
    }
    // The refusal reaches assistive technology as the table's accessible description.
    QCOMPARE(ui().tty->accessibleDescription(), ui().refusal->text());
    QCOMPARE(QAccessible::queryAccessibleInterface(ui().filter)->text(QAccessible::Name),
             text("ui_a11y_sheet_filter"));

    QSet<QChar> letters;
    const std::vector<QAbstractButton*> buttons = {ui().btn_all, ui().btn_none, ui().CheckBox_Strelka,
                                                   ui().CheckBox_Fake, ui().btn_Select};
    for (QAbstractButton* button : buttons) {
      const QKeySequence key = QKeySequence::mnemonic(button->text());
      QVERIFY2(!key.isEmpty(), qPrintable(button->text()));
      // The mnemonic letter is the character after the first '&', lowercased; it is reached only
      // after the check above has found a mnemonic, and a second button with the same letter fails
      // the test.
      const QChar letter = button->text().at(button->text().indexOf(QLatin1Char('&')) + 1).toLower();
      QVERIFY2(!letters.contains(letter), qPrintable(button->text()));
      letters.insert(letter);
    }
    // Toggling a mark cell from outside (an assistive technology's action)
    // is the row's toggle, refused or not like a click.
    ui().tty->item(0, SelectionSheet::kMarkColumn)->setCheckState(Qt::Unchecked);
    QCOMPARE(markCell(0), QStringLiteral("NO"));
    QCOMPARE(total(), QStringLiteral("0"));
  }

  void enterWithNothingChosenKeepsTheSheet() {
    openAB();
    // Enter with nothing marked does not confirm.
    QTest::keyClick(ui().tty, Qt::Key_Enter);
    QCOMPARE(delegate_.calls, 0);
    QVERIFY(sheet_->isVisible());
  }

  // The count column shows each row net of the ticked boxes: A 5000, then 4900 with Strelka, then
  // 4850 with Fake; B 4400 - 10 - 0 = 4390.
  void countColumnFollowsTheBoxes() {
    openAB();
    QCOMPARE(countCell(0), QLocale().toString(5000));
    click(ui().CheckBox_Strelka);
    QCOMPARE(countCell(0), QLocale().toString(4900));
    click(ui().CheckBox_Fake);
    QCOMPARE(countCell(0), QLocale().toString(4850));
    QCOMPARE(countCell(1), QLocale().toString(4390));
  }

  // The refusal says which country, what the total would be and what fits.
  void refusalInWords() {
    // A plus B is 9512, over 9300, so B is refused and the text names B, the would-be total and
    // the limit; adding D instead gives 5001, which fits and hides the refusal.
    open({{"A", "5000", "0", "0"}, {"B", "4512", "0", "0"}, {"C", "10", "50", "0"}, {"D", "1", "0", "0"}});
    clickRow(ui().tty, 0);
    clickRow(ui().tty, 1);
    QVERIFY(ui().refusal->isVisible());
    const QString said = ui().refusal->text();
    QVERIFY2(said.contains(QLatin1String("B")) && said.contains(QLocale().toString(9512)) &&
                 said.contains(QLocale().toString(9300)),
             qPrintable(said));
    clickRow(ui().tty, 3);  // fits: the refusal goes
    QVERIFY(ui().refusal->isHidden());

    click(ui().btn_none);
    click(ui().CheckBox_Strelka);
    // C at 10 - 50 = -40 is refused for going below zero, so the refusal text leaves out the 9300
    // limit.
    clickRow(ui().tty, 2);  // -40 alone wraps: refused for its counts, not for a size
    QCOMPARE(markCell(2), QStringLiteral("NO"));
    QVERIFY(ui().refusal->isVisible());
    QVERIFY(!ui().refusal->text().contains(QLocale().toString(9300)));
  }

  void selectAllAndNoneFollowTheLimit() {
    // Select all tries the rows in order against the limit: A 5000 fits, B would make 9400 and is
    // refused, C makes 5300 and fits, and B's refusal stays shown.
    open({{"A", "5000", "0", "0"}, {"B", "4400", "0", "0"}, {"C", "300", "0", "0"}});
    click(ui().btn_all);
    QCOMPARE(markCell(0), QStringLiteral("YES"));
    QCOMPARE(markCell(1), QStringLiteral("NO"));
    QCOMPARE(markCell(2), QStringLiteral("YES"));
    QCOMPARE(total(), QStringLiteral("5300"));
    QVERIFY(selectShown());
    QVERIFY(ui().refusal->isVisible());

    click(ui().btn_none);
    for (int row = 0; row < 3; ++row) QCOMPARE(markCell(row), QStringLiteral("NO"));
    QCOMPARE(total(), QStringLiteral("0"));
    QVERIFY(!selectShown());
    QVERIFY(ui().refusal->isHidden());
  }

  // The filter narrows the list as one types; select all then takes the rows shown.
  void filterNarrowsTheList() {
    // "ия" matches Россия and Латвия but not Беларусь; adding "Р" leaves no match, and "РОС"
    // matches Россия ignoring case. Select all then marks only the shown row, and clearing the
    // filter shows every row again.
    open({{"Россия", "100", "0", "0"}, {"Беларусь", "200", "0", "0"}, {"Латвия", "300", "0", "0"}});
    type(ui().filter, QStringLiteral("ия"));
    QVERIFY(!ui().tty->isRowHidden(0));
    QVERIFY(ui().tty->isRowHidden(1));
    QVERIFY(!ui().tty->isRowHidden(2));
    type(ui().filter, QStringLiteral("Р"));  // "иЯР": nothing matches
    for (int row = 0; row < 3; ++row) QVERIFY(ui().tty->isRowHidden(row));
    ui().filter->clear();
    type(ui().filter, QStringLiteral("РОС"));  // case ignored
    QVERIFY(!ui().tty->isRowHidden(0));
    QVERIFY(ui().tty->isRowHidden(2));
    click(ui().btn_all);
    QCOMPARE(markCell(0), QStringLiteral("YES"));
    QCOMPARE(markCell(1), QStringLiteral("NO"));
    QCOMPARE(markCell(2), QStringLiteral("NO"));
    ui().filter->clear();
    for (int row = 0; row < 3; ++row) QVERIFY(!ui().tty->isRowHidden(row));
  }

  void boxesThatBreakTheLimitSayWhyTheChoiceWasCleared() {
    // Same totals as the reset test: 9240 fits, and unticking Strelka makes 9350, which clears the
    // choice and shows the refusal.
    openAB();
    click(ui().CheckBox_Strelka);
    click(ui().CheckBox_Fake);
    clickRow(ui().tty, 0);
    clickRow(ui().tty, 1);
    QVERIFY(ui().refusal->isHidden());
    click(ui().CheckBox_Strelka);
    QCOMPARE(total(), QStringLiteral("0"));
    QVERIFY(ui().refusal->isVisible());
  }

  // Escape hides the sheet without calling the delegate, even with a country marked.
  void closingOtherwiseReportsNothing() {
    openAB();
    clickRow(ui().tty, 0);
    QTest::keyClick(sheet_.get(), Qt::Key_Escape);
    QVERIFY(!sheet_->isVisible());
    QCOMPARE(delegate_.calls, 0);
  }
};

// Creates the application, runs each private slot as a test with init and cleanup around it, and
// exits with the failure count.
QTEST_MAIN(SheetTest)
#include "SheetTest.moc"
