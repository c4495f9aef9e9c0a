// SelectionSheet: the country and category sheet, bound to SelectionDBViewController.
//
// A window-modal dialog from the layout "SelectionDBView". It only binds
// widgets: a row click is the controller's toggle request, a check box change
// its recompute, the select button its confirmation (which closes the sheet
// and calls the delegate). Closing it any other way reports nothing.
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

  SelectionSheet(std::shared_ptr<SelectionDBViewController> controller, QWidget* parent = nullptr);
  ~SelectionSheet() override;

  Ui::SelectionDBView& ui() { return *ui_; }
  SelectionDBViewController& controller() { return *controller_; }

  // The column whose identifier is "City"; -1 when none.
  int cityColumn() const;

 private:
  void rowClicked(int row);
  void checkBoxChanged();
  void selectClicked();
  // Table marks, select button and the totals from the controller's state.
  void reload();

  std::unique_ptr<Ui::SelectionDBView> ui_;
  std::shared_ptr<SelectionDBViewController> controller_;
};

}  // namespace zpx::desktop
