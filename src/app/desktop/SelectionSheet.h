// SPDX-License-Identifier: GPL-3.0-or-later
// SelectionSheet: the country and category sheet, bound to SelectionDBViewController.
//
// A window-modal dialog from the layout "SelectionDBView". It only binds
// widgets: a row click (or Space on the current row) is the controller's
// toggle request, a check box change its recompute, the select button (or
// Enter in the table) its confirmation, which closes the sheet and calls the
// delegate. Closing it any other way (Esc) reports nothing.
//
// Beyond the controller's state it shows: a check box per country for its
// mark, the cameras each country adds with the boxes as they are, a filter
// that hides the rows whose name does not contain the typed text, "Select
// all" / "Select none" over the rows shown, and in words why a country was
// refused.
#pragma once

#include <QDialog>
#include <memory>

#include "database/SelectionDBViewController.h"

namespace Ui {
class SelectionDBView;
}

namespace zpx::desktop {

class SelectionSheet : public QDialog {
  Q_OBJECT
 public:
  // Identifier of the table column that shows the country name.
  static constexpr const char* kCityColumn = "City";
  // Columns of the table.
  enum Column { kNameColumn = 0, kMarkColumn = 1, kCountColumn = 2 };

  SelectionSheet(std::shared_ptr<SelectionDBViewController> controller, QWidget* parent = nullptr);
  ~SelectionSheet() override;

  Ui::SelectionDBView& ui() { return *ui_; }
  SelectionDBViewController& controller() { return *controller_; }

  // The column whose identifier is "City"; -1 when none.
  int cityColumn() const;

 signals:
  // The choice went to the delegate (after the sheet closed).
  void choiceReported();

 protected:
  // Gives the keyboard back to the window it came from, with or without a
  // window manager to do it.
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rowClicked(int row);
  void checkBoxChanged();
  void selectClicked();
  void selectAll();
  void selectNone();
  void applyFilter(const QString& text);
  // Table marks, counts, select button and the totals from the controller's state.
  void reload();

  std::unique_ptr<Ui::SelectionDBView> ui_;
  std::shared_ptr<SelectionDBViewController> controller_;
  bool reloading_ = false;  // the marks change from the controller's state, not a request
};

}  // namespace zpx::desktop
