// SPDX-License-Identifier: GPL-3.0-or-later
// DetailsDialog: the facts of a failed update as selectable text, with a
// button that copies them, for a message to support.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace zpx::desktop {

class DetailsDialog : public QDialog {
  Q_OBJECT
 public:
  DetailsDialog(const QString& text, QWidget* parent = nullptr);

  QString text() const;
  QPlainTextEdit* textView() const { return view_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* closeButton() const { return close_; }

 protected:
  // Gives the keyboard back to the window it came from, with or without a
  // window manager to do it.
  void done(int result) override;

 private:
  QPlainTextEdit* view_;
  QPushButton* copy_;
  QPushButton* close_;
};

}  // namespace zpx::desktop
