// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/ReceivedLine.h"

#include "app/desktop/PlanPanel.h"

namespace zpx::desktop {

// Words the received-bytes line for the database stage or, for any other stage, the firmware. When
// total is zero the line shows only the bytes received so far, without an "of" part.
QString answerProgressText(const AnswerProgress& progress) {
  const QString what =
      qtTrId(progress.stage == ConnectStage::Database ? componentTextId(Component::Database) : "ui_answer_firmware");
  if (progress.total == 0) return qtTrId("ui_received").arg(what, sizeText(progress.received));
  return qtTrId("ui_received_of").arg(what, sizeText(progress.received), sizeText(progress.total));
}

// Starts hidden; onEvent shows it only while an answer is arriving.
ReceivedLine::ReceivedLine(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("receivedLine"));
  setAlignment(Qt::AlignCenter);
  QFont plain = font();
  plain.setPointSize(11);
  setFont(plain);
  setStyleSheet(QStringLiteral("color: #c8ccd2;"));
  hide();
}

void ReceivedLine::onEvent(const UpdateEvent& event) {
  if (const auto* progress = std::get_if<AnswerProgress>(&event)) {
    // A completed answer hides the line instead of showing its final count.
    if (progress->complete) {
      hide();
      return;
    }
    setText(answerProgressText(*progress));
    // Each progress event rewrites the text and makes sure the line is visible.
    show();
  } else if (std::holds_alternative<WorkflowStarted>(event) || std::holds_alternative<WorkflowFinished>(event)) {
    // An answer broken off leaves nothing behind.
    hide();
  }
}

}  // namespace zpx::desktop
