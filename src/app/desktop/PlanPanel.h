// SPDX-License-Identifier: GPL-3.0-or-later
// PlanPanel: what a Download will write, shown once Connect succeeded.
//
// One row per component the server offers: its name, the change (current
// version → new one, "up to date", or why it is left out) and the size it
// writes; below them the estimated duration, or, when nothing will be
// written, a plain sentence saying so. Also the wording of durations and
// sizes the window shares with the guard while writing.
#pragma once

#include <QFrame>
#include <QString>
#include <cstdint>

#include "app/core/UpdatePlan.h"

class QGridLayout;
class QLabel;

namespace zpx::desktop {

// The translation id of a component's name ("ui_component_rd", ...).
const char* componentTextId(Component component);
// "45 s", "1 min 10 s", "3 min": rounded up to 5 s below a minute, to the
// nearest 10 s above, in the window's language.
QString durationText(double seconds);
// "about 1 min 10 s left"; "almost done" when under a second remains.
QString timeLeftText(double seconds);
// "700 bytes", "48 KB", "1.2 MB" (binary units, the locale's decimal point).
QString sizeText(std::uint64_t bytes);

class PlanPanel : public QFrame {
  Q_OBJECT
 public:
  explicit PlanPanel(QWidget* parent = nullptr);
  ~PlanPanel() override;

  // Fills the panel from `plan`; `databaseName` names the offered database
  // (its date), empty when unknown.
  void showPlan(const UpdatePlan& plan, const QString& databaseName = {});

  // What is shown (tests): rows of name, change, size; the line below them.
  int rowCount() const { return rows_; }
  QString cell(int row, int column) const;
  QString summary() const;

 private:
  QGridLayout* grid_;
  QLabel* heading_;
  QLabel* summary_;
  int rows_ = 0;
};

}  // namespace zpx::desktop
