#include "app/desktop/SelectionSheet.h"

#include <QHeaderView>
#include <QTableWidgetItem>

#include "app/desktop/QtWindowSurface.h"
#include "app/desktop/Style.h"
#include "ui_SelectionDBView.h"

namespace zpx::desktop {

namespace {

constexpr int kColumnIdRole = Qt::UserRole;

QTableWidgetItem* makeCell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

SelectionSheet::SelectionSheet(std::shared_ptr<SelectionDBViewController> controller, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::SelectionDBView>()), controller_(std::move(controller)) {
  ui_->setupUi(this);
  setWindowModality(Qt::WindowModal);
  setWindowTitle(QStringLiteral("Загрузка завершена."));

  // Black sheet, white texts.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Colours::background());
  palette.setColor(QPalette::WindowText, Colours::text());
  palette.setColor(QPalette::Base, QColor(0x12, 0x14, 0x18));
  palette.setColor(QPalette::AlternateBase, QColor(0x1a, 0x1d, 0x22));
  palette.setColor(QPalette::Text, Colours::text());
  palette.setColor(QPalette::Button, QColor(0x2a, 0x2f, 0x36));
  palette.setColor(QPalette::ButtonText, Colours::text());
  palette.setColor(QPalette::Highlight, QColor(0x3a, 0x3f, 0x46));
  palette.setColor(QPalette::HighlightedText, Colours::text());
  setPalette(palette);
  setAutoFillBackground(true);

  ui_->sheetHeading->setText(qtTrId("ui_sheet_heading"));
  ui_->CheckBox_Strelka->setText(qtTrId("ui_sheet_no_strelka"));
  ui_->CheckBox_Fake->setText(qtTrId("ui_sheet_no_fake"));
  ui_->btn_Select->setText(qtTrId("ui_sheet_select"));

  ui_->btn_Select->setStyleSheet(style::kButton);
  ui_->CheckBox_Strelka->setStyleSheet(style::kCheckBox);
  ui_->CheckBox_Fake->setStyleSheet(style::kCheckBox);
  ui_->tty->setStyleSheet(style::kTable);
  ui_->sheetSummary->setPalette(palette);

  QTableWidget* table = ui_->tty;
  table->horizontalHeaderItem(0)->setData(kColumnIdRole, QString::fromLatin1(kCityColumn));
  table->horizontalHeaderItem(0)->setText(qtTrId("ui_sheet_country"));
  table->horizontalHeaderItem(1)->setData(kColumnIdRole, QStringLiteral("Mark"));
  table->horizontalHeaderItem(1)->setText(qtTrId("ui_sheet_mark"));
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  table->setAlternatingRowColors(true);
  table->setFocusPolicy(Qt::NoFocus);

  // Showing the sheet: select button hidden, both boxes off, total hidden.
  QSizePolicy keep = ui_->btn_Select->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  ui_->btn_Select->setSizePolicy(keep);
  ui_->btn_Select->hide();
  ui_->CheckBox_Strelka->setChecked(false);
  ui_->CheckBox_Fake->setChecked(false);
  ui_->label_main->hide();

  table->setRowCount(static_cast<int>(controller_->rowCount()));
  for (std::size_t row = 0; row < controller_->rowCount(); ++row) {
    table->setItem(static_cast<int>(row), 0, makeCell(QString::fromStdString(controller_->countryName(row))));
    table->setItem(static_cast<int>(row), 1, makeCell(QString()));
  }
  reload();

  connect(table, &QTableWidget::cellClicked, this, [this](int row, int) { rowClicked(row); });
  connect(ui_->CheckBox_Strelka, &QCheckBox::toggled, this, &SelectionSheet::checkBoxChanged);
  connect(ui_->CheckBox_Fake, &QCheckBox::toggled, this, &SelectionSheet::checkBoxChanged);
  connect(ui_->btn_Select, &QPushButton::clicked, this, &SelectionSheet::selectClicked);
}

SelectionSheet::~SelectionSheet() = default;

int SelectionSheet::cityColumn() const {
  for (int column = 0; column < ui_->tty->columnCount(); ++column) {
    const QTableWidgetItem* header = ui_->tty->horizontalHeaderItem(column);
    if (header && header->data(kColumnIdRole).toString() == QLatin1String(kCityColumn)) return column;
  }
  return -1;
}

void SelectionSheet::rowClicked(int row) {
  if (row < 0) return;
  controller_->shouldSelectRow(static_cast<std::size_t>(row));
  ui_->tty->clearSelection();
  reload();
}

void SelectionSheet::checkBoxChanged() {
  controller_->checkBoxChanged(ui_->CheckBox_Strelka->isChecked(), ui_->CheckBox_Fake->isChecked());
  reload();
}

void SelectionSheet::selectClicked() {
  const std::uint32_t total = controller_->total_selected_db_num;
  if (total == 0 || total > SelectionDBViewController::kLimit) return;
  // The sheet closes before the choice is reported; the controller outlives it.
  auto controller = controller_;
  accept();
  controller->selectClicked();
}

void SelectionSheet::reload() {
  QTableWidget* table = ui_->tty;
  const int city = cityColumn();
  for (int row = 0; row < table->rowCount(); ++row) {
    const QString mark = QString::fromStdString(controller_->mark(static_cast<std::size_t>(row)));
    for (int column = 0; column < table->columnCount(); ++column) {
      if (column == city) continue;
      QTableWidgetItem* cell = table->item(row, column);
      cell->setText(mark);
      cell->setForeground(mark == QLatin1String("YES") ? Colours::complete() : QColor(0x8a, 0x93, 0x9e));
    }
  }
  ui_->btn_Select->setVisible(controller_->selectButtonVisible());
  const QString total = QString::fromStdString(controller_->totalText());
  ui_->label_main->setText(total);
  const QString summary = qtTrId("ui_sheet_total");
  ui_->sheetSummary->setText(summary.contains(QLatin1String("%2"))
                                 ? summary.arg(total).arg(SelectionDBViewController::kLimit)
                                 : total);
}

}  // namespace zpx::desktop
