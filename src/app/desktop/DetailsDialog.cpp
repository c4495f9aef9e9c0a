// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/DetailsDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/desktop/Accessibility.h"
#include "app/desktop/DialogLook.h"
#include "app/desktop/Style.h"

namespace zpx::desktop {

DetailsDialog::DetailsDialog(const QString& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle(qtTrId("ui_details_title"));
  applyDialogLook(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 18, 20, 16);
  layout->setSpacing(10);

  auto* heading = new QLabel(qtTrId("ui_details_heading"), this);
  heading->setObjectName(QStringLiteral("heading"));
  heading->setWordWrap(true);
  layout->addWidget(heading);

  view_ = new QPlainTextEdit(text, this);
  view_->setReadOnly(true);
  // Read only, yet selectable by mouse and keyboard, so the facts can be marked and copied but not
  // edited.
  view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  view_->setMinimumSize(520, 220);
  view_->setStyleSheet(QString::fromLatin1(kDialogTextView));
  // Reachable and readable from the keyboard; Tab goes on to the buttons.
  view_->setFocusPolicy(Qt::StrongFocus);
  view_->setTabChangesFocus(true);
  view_->setAccessibleName(qtTrId("ui_a11y_details_text"));
  layout->addWidget(view_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  copy_ = new QPushButton(qtTrId("ui_details_copy"), this);
  copy_->setStyleSheet(QString::fromLatin1(style::kQuietButton));
  close_ = new QPushButton(qtTrId("ui_close"), this);
  close_->setStyleSheet(QString::fromLatin1(style::kButton));
  // Close is the dialog's default, so Return closes it. Copy is auto-default, so Return presses
  // Copy while Copy has the focus.
  close_->setDefault(true);
  copy_->setAutoDefault(true);
  QString taken;
  // The letters start from an empty set, because no other widget in this dialog claims one. Close
  // is listed first.
  assignMnemonics({close_, copy_}, taken);
  buttons->addWidget(copy_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);

  // Copies what the view holds. The view is read only, so this is the text the dialog was built
  // with.
  connect(copy_, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(this->text()); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  setTabOrder(view_, copy_);
  setTabOrder(copy_, close_);
  view_->setFocus();
}

QString DetailsDialog::text() const { return view_->toPlainText(); }

void DetailsDialog::done(int result) {
  // The owner's window is taken before QDialog::done hides the dialog. The QPointer turns null if
  // that window is destroyed meanwhile, and a hidden window is not activated.
  QPointer<QWidget> owner = parentWidget() ? parentWidget()->window() : nullptr;
  QDialog::done(result);
  if (owner && owner->isVisible()) owner->activateWindow();
}

}  // namespace zpx::desktop
