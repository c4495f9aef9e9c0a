// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/Announcer.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/desktop/Accessibility.h"
#include "app/desktop/PlanPanel.h"
#include "app/desktop/WayForward.h"
#include "app/desktop/WriteGuard.h"
#include "ui_Main.h"

namespace zpx::desktop {

namespace {

// Two lines as one sentence each.
QString joined(const QString& first, const QString& second) {
  // Both parts are simplified, and if one is empty the other is returned alone. Otherwise a full
  // stop is added only when the first part does not already end a sentence. For example,
  // "Connected" + "Ready" gives "Connected. Ready", and "Done!" + "Ready" gives "Done! Ready".
  const QString a = first.simplified();
  const QString b = second.simplified();
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  const QChar end = a.back();
  const bool closed = end == QLatin1Char('.') || end == QLatin1Char('!') || end == QLatin1Char('?') ||
                      end == QChar(0x2026);
  return closed ? a + QLatin1Char(' ') + b : a + QStringLiteral(". ") + b;
}

// A target that is null, hidden or disabled sends focus to the fallback instead, so keyboard focus
// never lands on a control that cannot be used.
void focusIfUsable(QWidget* widget, QWidget* fallback) {
  if (widget && widget->isVisible() && widget->isEnabled()) {
    widget->setFocus(Qt::OtherFocusReason);
  } else if (fallback) {
    fallback->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace

QString writingProgressName(Component component) {
  return qtTrId("ui_a11y_progress_writing").arg(qtTrId(componentTextId(component)));
}

Announcer::Announcer(Ui::Main& ui, PlanPanel& plan, WayForward& wayForward, WriteGuard& guard, QObject* parent)
    : QObject(parent), ui_(ui), plan_(plan), wayForward_(wayForward), guard_(guard) {
  // Named idle until a workflow starts. onEvent renames it for each step and sets it back to idle
  // when the workflow finishes.
  ui_.progressbar_download->setAccessibleName(qtTrId("ui_a11y_progress_idle"));
  connect(&wayForward_, &WayForward::endScreenShown, this, &Announcer::onEndScreen);
  connect(&wayForward_, &WayForward::readyForNext, this, &Announcer::onReadyForNext);
}

void Announcer::say(const QString& text) {
  // last_ is updated and the signal is emitted even for empty text, which announce() itself
  // ignores.
  last_ = text.simplified();
  announce(ui_.txt_Infomation_upper, last_);
  emit announced(last_);
}

void Announcer::onEvent(const UpdateEvent& event) {
  QLabel* status = ui_.txt_Infomation_upper;
  if (const auto* started = std::get_if<WorkflowStarted>(&event)) {
    writingAnnounced_ = false;
    setBusy(status, true);
    status->setFocus(Qt::OtherFocusReason);
    // Only Connect speaks when it starts; other workflows are first spoken at their first
    // ComponentStarted.
    if (started->workflow == WorkflowKind::Connect) {
      ui_.progressbar_download->setAccessibleName(qtTrId("ui_a11y_progress_connect"));
      say(status->text());
    }
  } else if (const auto* component = std::get_if<ComponentStarted>(&event)) {
    // The spoken line fills its placeholders with the component's name, its number and the count,
    // in that order.
    ui_.progressbar_download->setAccessibleName(writingProgressName(component->component));
    // Said from the event itself: the upper line may still show the step before.
    QString text = qtTrId("ui_a11y_writing")
                       .arg(qtTrId(componentTextId(component->component)))
                       .arg(component->number)
                       .arg(component->count);
    // The first write also says what the user must not do now.
    if (!writingAnnounced_ && guard_.writing()) text = joined(text, guard_.warningLine()->text());
    // Set whether or not the warning was added, so no later component of this workflow adds it.
    writingAnnounced_ = true;
    say(text);
  } else if (const auto* finished = std::get_if<WorkflowFinished>(&event)) {
    setBusy(status, false);
    ui_.progressbar_download->setAccessibleName(qtTrId("ui_a11y_progress_idle"));
    // Only a completed Connect speaks here, joining the status line with the plan. Focus then
    // moves to Download, or stays on the status line if Download cannot be used.
    if (finished->workflow == WorkflowKind::Connect && finished->result == WorkflowResult::Completed) {
      say(joined(status->text(), planSummary()));
      focusIfUsable(ui_.btn_download, status);
    }
  }
}

void Announcer::onEndScreen(bool failed) {
  QLabel* status = ui_.txt_Infomation_upper;
  say(joined(status->text(), ui_.txt_Infomation->text()));
  // Only a failure moves focus to Details. Otherwise null is passed, which sends focus to the
  // status line.
  focusIfUsable(failed ? wayForward_.detailsButton() : nullptr, status);
}

void Announcer::onReadyForNext() {
  QLabel* status = ui_.txt_Infomation_upper;
  say(joined(qtTrId("ui_a11y_detector_removed"), status->text()));
  focusIfUsable(ui_.btn_connect, status);
}

QString Announcer::planSummary() const {
  // A hidden plan adds nothing, so joined() returns only the other text.
  if (!plan_.isVisible()) return {};
  QStringList rows;
  for (int row = 0; row < plan_.rowCount(); ++row) {
    // Each row fills the template with its first two cells. The rows are joined by "; " after the
    // heading, and the plan's own summary follows as a further sentence.
    rows << qtTrId("ui_a11y_plan_row").arg(plan_.cell(row, 0), plan_.cell(row, 1));
  }
  QString text;
  if (!rows.isEmpty()) text = qtTrId("ui_plan_heading") + QStringLiteral(": ") + rows.join(QStringLiteral("; "));
  return joined(text, plan_.summary());
}

}  // namespace zpx::desktop
