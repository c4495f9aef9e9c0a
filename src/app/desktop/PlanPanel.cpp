// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/PlanPanel.h"
#include "app/desktop/UpdateFileMenu.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zpx::desktop {

namespace {

// Builds the plan panel from an UpdatePlan and supplies the wording of durations, remaining time
// and sizes. showPlan clears the grid and puts the heading in grid row 0. Below it comes one row
// for each offered or refused component: its name, its change from changeText, and its size. The
// summary goes under the last of those rows. rows_ counts only the component rows, so cell() finds
// component row r at grid row r + 1. The heading and summary labels live for the whole panel and
// are only taken out of the grid between plans; every other label is deleted and made anew.
constexpr const char* kPanelStyle =
    "QFrame#planPanel { background-color: #111317; border: 1px solid #2a2f36; border-radius: 6px; }"
    "QLabel { background: transparent; border: none; color: #e8eaed; }"
    "QLabel[role=\"muted\"] { color: #9aa4b1; }";

// A version as shown: the dongle's texts end in a comma that says nothing.
QString version(const std::string& text) {
  // Trimmed before the commas are cut, so "1.2.3," becomes "1.2.3". A text made only of commas or
  // spaces becomes empty, which changeText treats as an unknown version.
  QString shown = QString::fromStdString(text).trimmed();
  while (shown.endsWith(QLatin1Char(','))) shown.chop(1);
  return shown;
}

QString changeText(const ComponentPlan& c, const QString& databaseName) {
  const QString current = version(c.currentVersion);
  const QString target = version(c.targetVersion);
  // A refusal takes precedence over every other state, even when writes is set.
  if (!c.refusal.empty()) return qtTrId("ui_plan_refused").arg(QString::fromStdString(c.refusal));
  if (c.writes) {
    QString change;
    // With a known target the row reads "current → target", or only the target as a new version
    // when the current one is unknown.
    if (!target.isEmpty()) {
      change = current.isEmpty() ? qtTrId("ui_plan_new_version").arg(target)
                                 : qtTrId("ui_plan_versions").arg(current, target);
    } else if (c.component == Component::Database && !databaseName.isEmpty()) {
      change = qtTrId("ui_plan_new_version").arg(databaseName);
    } else {
      change = qtTrId("ui_plan_written");
    }
    // The database of a dongle without the box: the Strelka records stay out.
    if (c.needsBox) change += QStringLiteral(" · ") + qtTrId("ui_plan_without_strelka");
    return change;
  }
  if (c.needsBox) return qtTrId("ui_plan_needs_box");
  // An up-to-date component shows its current version when there is one.
  if (c.upToDate) {
    return current.isEmpty() ? qtTrId("ui_plan_up_to_date") : qtTrId("ui_plan_up_to_date_at").arg(current);
  }
  // Offered, not refused, not written and not up to date.
  return qtTrId("ui_plan_no_write");
}

// Labels start without a parent; the grid's addWidget gives them the panel as their parent. The
// role property feeds the stylesheet's "muted" selector.
QLabel* cellLabel(const QString& text, const char* role = nullptr) {
  auto* label = new QLabel(text);
  if (role) label->setProperty("role", role);
  return label;
}

}  // namespace

const char* componentTextId(Component component) {
  switch (component) {
    case Component::Rd: return "ui_component_rd";
    case Component::Gps: return "ui_component_gps";
    case Component::Database: return "ui_component_database";
    case Component::Audio: return "ui_component_audio";
    case Component::Image: return "ui_component_image";
  }
  return "";
}

QString durationText(double seconds) {
  // NaN, infinite and negative times count as zero, which still rounds up to the 5 s minimum.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  long long rounded = 0;
  if (seconds < 60) {
    // Below a minute the value rounds up to a multiple of 5, with 5 s as the least. For example,
    // 42 s gives ceil(8.4) = 9, so 45 s; 59.9 s gives 60, which reads "1 min".
    rounded = std::max<long long>(5, static_cast<long long>(std::ceil(seconds / 5.0)) * 5);
  } else {
    // From a minute on the value rounds to the nearest 10 s. For example, 67 s gives llround(6.7)
    // = 7, so 70 s, which reads "1 min 10 s".
    rounded = std::llround(seconds / 10.0) * 10;
  }
  const long long minutes = rounded / 60;
  const long long rest = rounded % 60;
  const QLocale locale;
  if (minutes == 0) return qtTrId("ui_duration_seconds").arg(locale.toString(rest));
  if (rest == 0) return qtTrId("ui_duration_minutes").arg(locale.toString(minutes));
  return qtTrId("ui_duration_minutes_seconds").arg(locale.toString(minutes), locale.toString(rest));
}

QString timeLeftText(double seconds) {
  // Under a second, or with no finite estimate, the text says almost done instead of showing the 5
  // s minimum.
  if (!std::isfinite(seconds) || seconds < 1.0) return qtTrId("ui_time_left_almost");
  return qtTrId("ui_time_left").arg(durationText(seconds));
}

QString sizeText(std::uint64_t bytes) {
  const QLocale locale;
  constexpr std::uint64_t kKilo = 1024;
  // Below 1024 the exact byte count is shown.
  if (bytes < kKilo) return qtTrId("ui_size_bytes").arg(locale.toString(static_cast<qulonglong>(bytes)));
  if (bytes < kKilo * kKilo) {
    // Kilobytes are rounded half up: 1536 bytes gives (1536 + 512) / 1024 = 2 KB.
    const auto kilo = static_cast<qulonglong>((bytes + kKilo / 2) / kKilo);
    return qtTrId("ui_size_kb").arg(locale.toString(kilo));
  }
  // From 1024 × 1024 bytes on, megabytes are shown with one decimal in the locale's notation:
  // 1258291 bytes gives 1.2 MB.
  const double mega = static_cast<double>(bytes) / static_cast<double>(kKilo * kKilo);
  return qtTrId("ui_size_mb").arg(locale.toString(mega, 'f', 1));
}

// The object name ties the panel to kPanelStyle's selector. The heading and summary are made here
// but enter the grid only in showPlan, which is why the destructor checks their parents.
PlanPanel::PlanPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("planPanel"));
  setStyleSheet(QString::fromLatin1(kPanelStyle));
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(14, 8, 14, 8);
  grid_->setHorizontalSpacing(18);
  grid_->setVerticalSpacing(3);
  heading_ = cellLabel(QString(), "muted");
  QFont small = heading_->font();
  small.setPointSize(9);
  heading_->setFont(small);
  summary_ = cellLabel(QString());
  summary_->setWordWrap(true);
  // The change column takes all spare width; the name and size columns keep their natural size.
  grid_->setColumnStretch(1, 1);
}

// Until the first plan is shown the heading and the summary belong to no
// widget, so nothing else would delete them.
PlanPanel::~PlanPanel() {
  if (!heading_->parent()) delete heading_;
  if (!summary_->parent()) delete summary_;
}

QString PlanPanel::cell(int row, int column) const {
  // Grid row 0 holds the heading. An empty position, or a widget that is not a label, reads as an
  // empty string.
  QLayoutItem* item = grid_->itemAtPosition(row + 1, column);
  auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  return label ? label->text() : QString();
}

QString PlanPanel::summary() const { return summary_->text(); }

void PlanPanel::showPlan(const UpdatePlan& plan, const QString& databaseName) {
  // Rebuilt from scratch: the rows change with the check box.
  for (int i = grid_->count() - 1; i >= 0; --i) {
    QWidget* widget = grid_->itemAt(i)->widget();
    if (widget == heading_ || widget == summary_) {
      grid_->removeWidget(widget);
    } else if (widget) {
      delete widget;
    }
  }
  rows_ = 0;
  heading_->setText(qtTrId("ui_plan_heading"));
  grid_->addWidget(heading_, 0, 0, 1, 3);
  for (const ComponentPlan& c : plan.components) {
    // A component that is neither offered nor refused gets no row; a refused one gets a row even
    // when not offered.
    if (!c.offered && c.refusal.empty()) continue;
    const int row = ++rows_;
    grid_->addWidget(cellLabel(qtTrId(componentTextId(c.component))), row, 0);
    const bool refused = !c.refusal.empty();
    // The change is muted unless it is really written. Only a refusal wraps, because its reason
    // can be long.
    auto* change = cellLabel(changeText(c, databaseName), c.writes && !refused ? nullptr : "muted");
    change->setWordWrap(refused);
    grid_->addWidget(change, row, 1);
    // Written, non-refused components with a known size show it. Every other row gets an empty
    // muted cell so the column stays aligned.
    auto* size = cellLabel(c.writes && !refused && c.bytes > 0 ? sizeText(c.bytes) : QString(), "muted");
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->addWidget(size, row, 2);
  }
  // A refused component replaces the duration sentence in the summary.
  if (const ComponentPlan* refused = plan.refused()) {
    summary_->setText(qtTrId("ui_plan_refused_summary").arg(qtTrId(componentTextId(refused->component))));
  } else {
    summary_->setText(plan.nothingToWrite() ? qtTrId("ui_plan_nothing")
                                            : qtTrId("ui_plan_duration").arg(durationText(plan.estimatedSeconds())));
  }
  // When originText yields a text, it is appended to the summary as a second line.
  if (const QString origin = originText(plan.origin); !origin.isEmpty()) summary_->setText(summary_->text() + '\n' + origin);
  // The summary sits just under the last component row and spans all three columns.
  grid_->addWidget(summary_, rows_ + 1, 0, 1, 3);
  // The heading only introduces rows.
  heading_->setVisible(rows_ > 0);
}

}  // namespace zpx::desktop
