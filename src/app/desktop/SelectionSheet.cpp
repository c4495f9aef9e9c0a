// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/SelectionSheet.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidgetItem>

#include "app/desktop/Accessibility.h"
#include "app/desktop/CheckMarkStyle.h"

#include "app/desktop/QtWindowSurface.h"
#include "app/desktop/Style.h"
#include "ui_SelectionDBView.h"

namespace zpx::desktop {

namespace {

// Shows a SelectionDBViewController's countries as a window-modal table of name, mark and camera
// count. Clicks, keys, the two check boxes, the filter and the buttons become controller calls.
// Each change goes to the controller first, and reload() then repaints marks, counts, totals and
// the Select button from it, so the table keeps no selection of its own. A row counts as chosen
// when its mark is "YES"; comparing the mark before and after a call tells whether the controller
// refused it, which the refusal line then explains. Header items carry a column id under
// Qt::UserRole, which cityColumn() searches.
constexpr int kColumnIdRole = Qt::UserRole;

// Cells can be selected but not edited.
QTableWidgetItem* makeCell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// Numbers use the user's locale, including its digit grouping.
QString number(qint64 value) { return QLocale().toString(value); }

// The mark cells are checkable for assistive technology, but a click or key
// on them is the sheet's row toggle, never the view's own.
class MarkDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Returning false for every event keeps the delegate from toggling the check state itself.
  // Toggling happens only through rowClicked, from clicks, Space and itemChanged.
  bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
    return false;
  }
};

// The contribution as "%d" would show it: a wrapped one is negative.
qint64 signedCount(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

// setupUi must come first: everything below uses the widgets it creates.
SelectionSheet::SelectionSheet(std::shared_ptr<SelectionDBViewController> controller, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::SelectionDBView>()), controller_(std::move(controller)) {
  ui_->setupUi(this);
  // Modal only to the window it belongs to, not the whole application.
  setWindowModality(Qt::WindowModal);
  // Shown in the title bar, so it says what the sheet is for.
  setWindowTitle(qtTrId("ui_sheet_title"));

  // Black sheet, white texts.
  QPalette palette = this->palette();
  // The sheet's own palette: dark bases, white texts and a muted highlight, so selected rows stay
  // readable.
  palette.setColor(QPalette::Window, Colours::background());
  palette.setColor(QPalette::WindowText, Colours::text());
  palette.setColor(QPalette::Base, QColor(0x12, 0x14, 0x18));
  palette.setColor(QPalette::AlternateBase, QColor(0x1a, 0x1d, 0x22));
  palette.setColor(QPalette::Text, Colours::text());
  palette.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x93, 0x9e));
  palette.setColor(QPalette::Button, QColor(0x2a, 0x2f, 0x36));
  palette.setColor(QPalette::ButtonText, Colours::text());
  palette.setColor(QPalette::Highlight, QColor(0x3a, 0x3f, 0x46));
  palette.setColor(QPalette::HighlightedText, Colours::text());
  setPalette(palette);
  setAutoFillBackground(true);

  ui_->sheetHeading->setText(qtTrId("ui_sheet_heading"));
  ui_->filter->setPlaceholderText(qtTrId("ui_sheet_filter"));
  ui_->btn_all->setText(qtTrId("ui_sheet_all"));
  ui_->btn_none->setText(qtTrId("ui_sheet_none"));
  ui_->CheckBox_Strelka->setText(qtTrId("ui_sheet_no_strelka"));
  ui_->CheckBox_Fake->setText(qtTrId("ui_sheet_no_fake"));
  ui_->btn_Select->setText(qtTrId("ui_sheet_select"));
  // Return in the sheet confirms; on a focused button it presses that one.
  ui_->btn_Select->setDefault(true);
  ui_->btn_all->setAutoDefault(true);
  ui_->btn_none->setAutoDefault(true);
  QString taken;
  // One shared taken string across the five controls, so their Alt letters are chosen against each
  // other.
  assignMnemonics({ui_->btn_Select, ui_->btn_all, ui_->btn_none, ui_->CheckBox_Strelka, ui_->CheckBox_Fake}, taken);
  ui_->filter->setAccessibleName(qtTrId("ui_a11y_sheet_filter"));
  ui_->tty->setAccessibleName(qtTrId("ui_a11y_sheet_table"));
  ui_->tty->setAccessibleDescription(qtTrId("ui_a11y_sheet_table_description"));

  ui_->btn_Select->setStyleSheet(style::kButton);
  keepWholeText(ui_->btn_Select);
  ui_->btn_all->setStyleSheet(style::kQuietButton);
  ui_->btn_none->setStyleSheet(style::kQuietButton);
  ui_->filter->setStyleSheet(style::kLineEdit);
  ui_->CheckBox_Strelka->setStyleSheet(style::kCheckBox);
  ui_->CheckBox_Fake->setStyleSheet(style::kCheckBox);
  CheckMarkStyle::apply(ui_->CheckBox_Strelka);
  CheckMarkStyle::apply(ui_->CheckBox_Fake);
  CheckMarkStyle::apply(ui_->tty);
  ui_->tty->setStyleSheet(style::kTable);
  // The summary uses the sheet's palette. The refusal line uses the downloading colour as its
  // warning colour and starts hidden.
  ui_->sheetSummary->setPalette(palette);
  QPalette warning = palette;
  warning.setColor(QPalette::WindowText, Colours::downloading());
  ui_->refusal->setPalette(warning);
  ui_->refusal->hide();

  QTableWidget* table = ui_->tty;
  // Besides the translated text, each header carries a fixed id, so cityColumn finds the name
  // column in any language.
  table->horizontalHeaderItem(kNameColumn)->setData(kColumnIdRole, QString::fromLatin1(kCityColumn));
  table->horizontalHeaderItem(kNameColumn)->setText(qtTrId("ui_sheet_country"));
  table->horizontalHeaderItem(kMarkColumn)->setData(kColumnIdRole, QStringLiteral("Mark"));
  table->horizontalHeaderItem(kMarkColumn)->setText(qtTrId("ui_sheet_mark"));
  table->horizontalHeaderItem(kCountColumn)->setData(kColumnIdRole, QStringLiteral("Cameras"));
  table->horizontalHeaderItem(kCountColumn)->setText(qtTrId("ui_sheet_cameras"));
  // The country name stretches; the mark and count columns fit their contents.
  table->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  table->horizontalHeader()->setSectionResizeMode(kMarkColumn, QHeaderView::ResizeToContents);
  table->horizontalHeader()->setSectionResizeMode(kCountColumn, QHeaderView::ResizeToContents);
  table->setAlternatingRowColors(true);
  table->setFocusPolicy(Qt::StrongFocus);
  table->setTabKeyNavigation(false);  // Tab leaves the table for the check boxes
  // The filter sees key presses before the table does, so Space and Return reach the sheet's own
  // handling.
  table->installEventFilter(this);

  // Showing the sheet: select button hidden, both boxes off, total hidden.
  QSizePolicy keep = ui_->btn_Select->sizePolicy();
  // Select keeps its place while hidden, so the layout does not jump when it appears.
  keep.setRetainSizeWhenHidden(true);
  ui_->btn_Select->setSizePolicy(keep);
  ui_->btn_Select->hide();
  ui_->CheckBox_Strelka->setChecked(false);
  ui_->CheckBox_Fake->setChecked(false);
  ui_->label_main->hide();

  // One table row per controller row. Names are set here; marks and counts are filled by reload.
  table->setRowCount(static_cast<int>(controller_->rowCount()));
  for (std::size_t row = 0; row < controller_->rowCount(); ++row) {
    const int r = static_cast<int>(row);
    table->setItem(r, kNameColumn, makeCell(QString::fromStdString(controller_->countryName(row))));
    QTableWidgetItem* mark = makeCell(QString());
    // Drawn as a check box; a click on it is a row click like any other.
    mark->setFlags(mark->flags() | Qt::ItemIsUserCheckable);
    // Starts unchecked until reload sets the real state. The accessible text gives the box the
    // country's name.
    mark->setData(Qt::CheckStateRole, Qt::Unchecked);
    mark->setData(Qt::AccessibleTextRole, QString::fromStdString(controller_->countryName(row)));
    table->setItem(r, kMarkColumn, mark);
    QTableWidgetItem* count = makeCell(QString());
    count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(r, kCountColumn, count);
  }
  // The table owns the delegate.
  table->setItemDelegateForColumn(kMarkColumn, new MarkDelegate(table));
  // Runs before itemChanged is connected, so its first check-state writes trigger no toggles.
  reload();
  // The current row is always selected: it is where the keyboard is.
  if (table->rowCount() > 0) table->setCurrentCell(0, kNameColumn);
  table->setFocus();
  // A mark cell ticked by assistive technology asks for the row's toggle.
  connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Writes made by reload are ignored through reloading_. A row is toggled only when the item's
    // state and the controller's mark disagree, so a redundant tick does not flip the row back.
    if (reloading_ || item->column() != kMarkColumn) return;
    const auto row = static_cast<std::size_t>(item->row());
    if ((item->checkState() == Qt::Checked) != (controller_->mark(row) == "YES")) {
      rowClicked(item->row());
    }
  });

  // A click in any column toggles the row.
  connect(table, &QTableWidget::cellClicked, this, [this](int row, int) { rowClicked(row); });
  connect(ui_->CheckBox_Strelka, &QCheckBox::toggled, this, &SelectionSheet::checkBoxChanged);
  connect(ui_->CheckBox_Fake, &QCheckBox::toggled, this, &SelectionSheet::checkBoxChanged);
  connect(ui_->btn_Select, &QPushButton::clicked, this, &SelectionSheet::selectClicked);
  connect(ui_->btn_all, &QPushButton::clicked, this, &SelectionSheet::selectAll);
  connect(ui_->btn_none, &QPushButton::clicked, this, &SelectionSheet::selectNone);
  connect(ui_->filter, &QLineEdit::textChanged, this, &SelectionSheet::applyFilter);
}

SelectionSheet::~SelectionSheet() = default;

// Returns -1 when no header carries the city id.
int SelectionSheet::cityColumn() const {
  for (int column = 0; column < ui_->tty->columnCount(); ++column) {
    const QTableWidgetItem* header = ui_->tty->horizontalHeaderItem(column);
    if (header && header->data(kColumnIdRole).toString() == QLatin1String(kCityColumn)) return column;
  }
  return -1;
}

bool SelectionSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->tty && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Any modifier other than keypad lets the key through unchanged, so keypad Enter counts as
    // plain Enter.
    if (key->modifiers() & ~Qt::KeypadModifier) return QDialog::eventFilter(watched, event);
    switch (key->key()) {
      case Qt::Key_Space:
        // Space toggles the current row; a current row of -1 is ignored by rowClicked.
        rowClicked(ui_->tty->currentRow());
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Return confirms like the default button, with the same total checks.
        selectClicked();
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void SelectionSheet::rowClicked(int row) {
  // Rows outside the controller's range are ignored.
  if (row < 0 || static_cast<std::size_t>(row) >= controller_->rowCount()) return;
  const auto r = static_cast<std::size_t>(row);
  // The mark, total and contribution are read before the toggle, because shouldSelectRow changes
  // them.
  const bool adding = controller_->mark(r) != "YES";
  const qint64 before = signedCount(controller_->total_selected_db_num);
  const qint64 adds = signedCount(controller_->contribution(r));
  controller_->shouldSelectRow(r);
  reload();

  // Refused only when a row was meant to be added and is still not "YES". A removal never shows
  // the refusal line.
  const bool refused = adding && controller_->mark(r) != "YES";
  if (!refused) {
    ui_->refusal->hide();
    ui_->tty->setAccessibleDescription(qtTrId("ui_a11y_sheet_table_description"));
    return;
  }
  const QString name = QString::fromStdString(controller_->countryName(r));
  // The total the row would have given, for example 900 chosen plus 250 gives 1150, shown next to
  // kLimit. A negative sum gets the wording without counts.
  const qint64 wouldBe = before + adds;
  ui_->refusal->setText(wouldBe < 0 ? qtTrId("ui_sheet_refused_counts").arg(name)
                                    : qtTrId("ui_sheet_refused")
                                          .arg(name, number(wouldBe), number(SelectionDBViewController::kLimit)));
  ui_->refusal->show();
  // Focus is on the table: a change of its description is what is heard.
  announce(ui_->tty, ui_->refusal->text());
}

void SelectionSheet::checkBoxChanged() {
  // Whether any row was chosen is read before the controller sees the new boxes.
  bool anyChosen = false;
  for (std::size_t row = 0; row < controller_->rowCount() && !anyChosen; ++row) {
    anyChosen = controller_->mark(row) == "YES";
  }
  controller_->checkBoxChanged(ui_->CheckBox_Strelka->isChecked(), ui_->CheckBox_Fake->isChecked());
  reload();
  // The controller starts the choice over when the new boxes break the limit.
  const bool cleared = anyChosen && controller_->total_selected_db_num == 0;
  // The text is always refreshed, but it is shown only when the choice was cleared.
  ui_->refusal->setText(qtTrId("ui_sheet_cleared").arg(number(SelectionDBViewController::kLimit)));
  ui_->refusal->setVisible(cleared);
}

void SelectionSheet::selectClicked() {
  const std::uint32_t total = controller_->total_selected_db_num;
  // Reported only for a total between 1 and kLimit. The check also covers Return, which bypasses
  // the button's visibility.
  if (total == 0 || total > SelectionDBViewController::kLimit) return;
  // The sheet closes before the choice is reported; the controller outlives it.
  auto controller = controller_;
  QPointer<SelectionSheet> self(this);
  accept();
  controller->selectClicked();
  if (self) emit self->choiceReported();
}

void SelectionSheet::selectAll() {
  // Goes through visible, unchosen rows in table order. A row the controller refuses is flagged,
  // but later rows may still fit and are tried.
  bool refused = false;
  for (int row = 0; row < ui_->tty->rowCount(); ++row) {
    const auto r = static_cast<std::size_t>(row);
    if (ui_->tty->isRowHidden(row) || controller_->mark(r) == "YES") continue;
    controller_->shouldSelectRow(r);
    refused = refused || controller_->mark(r) != "YES";
  }
  reload();
  ui_->refusal->setText(qtTrId("ui_sheet_some_refused").arg(number(SelectionDBViewController::kLimit)));
  ui_->refusal->setVisible(refused);
}

void SelectionSheet::selectNone() {
  // Only visible chosen rows are toggled off; rows hidden by the filter keep their marks.
  for (int row = 0; row < ui_->tty->rowCount(); ++row) {
    const auto r = static_cast<std::size_t>(row);
    if (!ui_->tty->isRowHidden(row) && controller_->mark(r) == "YES") controller_->shouldSelectRow(r);
  }
  reload();
  ui_->refusal->hide();
}

void SelectionSheet::applyFilter(const QString& text) {
  // An empty filter shows every row; otherwise the name must contain the text, ignoring case.
  const QString wanted = text.trimmed();
  for (int row = 0; row < ui_->tty->rowCount(); ++row) {
    const QString name = ui_->tty->item(row, kNameColumn)->text();
    ui_->tty->setRowHidden(row, !wanted.isEmpty() && !name.contains(wanted, Qt::CaseInsensitive));
  }
}

void SelectionSheet::reload() {
  QTableWidget* table = ui_->tty;
  // Saved and restored rather than cleared, so a reload inside another keeps the flag set until
  // the outer one ends.
  const bool wasReloading = reloading_;
  reloading_ = true;
  for (int row = 0; row < table->rowCount(); ++row) {
    const auto r = static_cast<std::size_t>(row);
    const bool chosen = controller_->mark(r) == "YES";
    QTableWidgetItem* mark = table->item(row, kMarkColumn);
    // Setting the check state emits itemChanged, which reloading_ tells the handler to ignore.
    mark->setData(Qt::CheckStateRole, chosen ? Qt::Checked : Qt::Unchecked);
    QTableWidgetItem* count = table->item(row, kCountColumn);
    count->setText(number(signedCount(controller_->contribution(r))));
    // Chosen counts show in the complete colour, the others in grey.
    count->setForeground(chosen ? Colours::complete() : QColor(0x8a, 0x93, 0x9e));
  }
  ui_->btn_Select->setVisible(controller_->selectButtonVisible());
  // label_main stays hidden but keeps the controller's total text, while the summary shows the
  // total against kLimit.
  const QString total = QString::fromStdString(controller_->totalText());
  ui_->label_main->setText(total);
  ui_->sheetSummary->setText(qtTrId("ui_sheet_total")
                                 .arg(number(signedCount(controller_->total_selected_db_num)),
                                      number(SelectionDBViewController::kLimit)));
  reloading_ = wasReloading;
}

void SelectionSheet::done(int result) {
  // The owner is held by a QPointer, so it is used only if it still exists after the dialog
  // closes.
  QPointer<QWidget> owner = parentWidget() ? parentWidget()->window() : nullptr;
  QDialog::done(result);
  // After accept or reject, focus goes back to the owning window if it is still shown.
  if (owner && owner->isVisible()) owner->activateWindow();
}

}  // namespace zpx::desktop
