// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/WriteGuard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "app/desktop/Accessibility.h"
#include "app/desktop/PlanPanel.h"

namespace zpx::desktop {

WriteGuard::WriteGuard(QWidget* window, std::unique_ptr<SleepInhibitor> inhibitor)
    : QObject(window), window_(window), inhibitor_(std::move(inhibitor)) {
  // Created without a parent; the destructor deletes it only while it is still unplaced.
  panel_ = new QWidget;
  panel_->setObjectName(QStringLiteral("writeGuard"));
  auto* row = new QHBoxLayout(panel_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  warning_ = new QLabel(qtTrId("ui_guard_do_not_unplug"));
  warning_->setObjectName(QStringLiteral("guardWarning"));
  QFont bold = warning_->font();
  bold.setBold(true);
  bold.setPointSize(12);
  warning_->setFont(bold);
  warning_->setStyleSheet(QStringLiteral("color: #ffd60a;"));
  timeLeft_ = new QLabel;
  timeLeft_->setObjectName(QStringLiteral("guardTimeLeft"));
  QFont plain = timeLeft_->font();
  plain.setPointSize(11);
  timeLeft_->setFont(plain);
  timeLeft_->setStyleSheet(QStringLiteral("color: #c8ccd2;"));
  row->addStretch(1);
  row->addWidget(warning_);
  row->addWidget(timeLeft_);
  row->addStretch(1);
  panel_->hide();
}

WriteGuard::~WriteGuard() {
  // The lock is let go even if no Download ended before destruction.
  if (inhibitor_) inhibitor_->release();
  // Unplaced, the panel is ours.
  if (panel_ && !panel_->parent()) delete panel_.data();
}

void WriteGuard::setInhibitor(std::unique_ptr<SleepInhibitor> inhibitor) {
  // The old lock is released before the swap. The new one is taken at once only while writing, so
  // a write stays covered.
  if (inhibitor_) inhibitor_->release();
  inhibitor_ = std::move(inhibitor);
  if (writing_ && inhibitor_) inhibitor_->take();
}

void WriteGuard::onEvent(const UpdateEvent& event) {
  if (const auto* started = std::get_if<WorkflowStarted>(&event)) {
    // Any workflow start drops the plan, so a plan from an earlier Download never decides what
    // writes.
    downloading_ = started->workflow == WorkflowKind::Download;
    plan_ = {};
  } else if (const auto* ready = std::get_if<PlanReady>(&event)) {
    if (downloading_) plan_ = ready->plan;
  } else if (const auto* component = std::get_if<ComponentStarted>(&event)) {
    // The guard starts once per Download; later components only refresh the time left.
    if (!downloading_ || writing_) return;
    // With no plan, any component with bytes to send counts as a write. With a plan, its writes
    // flag decides, so a component marked not writing is skipped even if bytesTotal is above zero.
    const bool writes =
        plan_.components.empty() ? component->bytesTotal > 0 : plan_.at(component->component).writes;
    if (writes) startWriting();
  } else if (const auto* page = std::get_if<PageProgress>(&event)) {
    if (writing_) timeLeft_->setText(timeLeftText(page->secondsLeft));
  } else if (const auto* finished = std::get_if<WorkflowFinished>(&event)) {
    // Only the end of a Download, whatever its result, lets go; a Connect's end changes nothing.
    if (finished->workflow == WorkflowKind::Download) {
      downloading_ = false;
      stopWriting();
    }
  }
}

void WriteGuard::startWriting() {
  writing_ = true;
  if (inhibitor_) inhibitor_->take();
  timeLeft_->setText(timeLeftText(plan_.estimatedSeconds()));
  panel_->show();
  emit writingChanged(true);
}

void WriteGuard::stopWriting() {
  // The lock is released, the panel hidden and the question rejected even when no write began.
  // writingChanged is emitted only on a real change.
  if (inhibitor_) inhibitor_->release();
  if (panel_) panel_->hide();
  // Nothing is written any more: the question no longer applies.
  if (question_) question_->reject();
  if (!writing_) return;
  writing_ = false;
  emit writingChanged(false);
}

bool WriteGuard::allowClose() {
  // Once confirmed, every later close is allowed, including the one closeAnyway makes.
  if (!writing_ || confirmed_) return true;
  if (question_) {
    question_->raise();
    return false;
  }
  auto* box = new QMessageBox(QMessageBox::Warning, qtTrId("ui_window_title"), qtTrId("ui_guard_close_question"),
                              QMessageBox::NoButton, window_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  closeAnyway_ = box->addButton(qtTrId("ui_guard_close_anyway"), QMessageBox::DestructiveRole);
  keepUpdating_ = box->addButton(qtTrId("ui_guard_keep_updating"), QMessageBox::RejectRole);
  // Alt letters, the safe answer choosing first.
  QString taken;
  assignMnemonics({keepUpdating_.data(), closeAnyway_.data()}, taken);
  box->setDefaultButton(keepUpdating_);
  box->setEscapeButton(keepUpdating_);
  // "Keep updating" only closes the box; the guard acts on "Close anyway" alone.
  connect(box, &QMessageBox::buttonClicked, this, [this](QAbstractButton* button) {
    if (button == closeAnyway_.data()) closeAnyway();
  });
  question_ = box;
  box->open();
  return false;
}

void WriteGuard::closeAnyway(const std::string& why) {
  // The history and the journal learn why before the stop begins.
  if (writing_ && !confirmed_ && stopNote_) stopNote_(why);
  confirmed_ = true;
  if (question_) question_->close();
  // This close passes allowClose because confirmed_ is now set.
  window_->close();
}

void WriteGuard::windowClosed() {
  // Unlike stopWriting, emits no writingChanged and leaves any open question alone.
  if (inhibitor_) inhibitor_->release();
  downloading_ = false;
  writing_ = false;
  if (panel_) panel_->hide();
}

}  // namespace zpx::desktop
