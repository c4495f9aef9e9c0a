// SPDX-License-Identifier: GPL-3.0-or-later
// The look of the window's small dialogs (Details, About): black like the
// window, white texts, the same buttons.
#pragma once

#include <QDialog>
#include <QPalette>

#include "app/desktop/QtWindowSurface.h"

namespace zpx::desktop {

inline constexpr const char* kDialogTextView =
    "QPlainTextEdit { background-color: #0d0f12; color: #ffffff; border: 1px solid #2a2f36; border-radius: 6px;"
    " padding: 6px; selection-background-color: #ff8a00; selection-color: #111111; }";

inline void applyDialogLook(QDialog* dialog) {
  QPalette palette = dialog->palette();
  palette.setColor(QPalette::Window, Colours::background());
  palette.setColor(QPalette::WindowText, Colours::text());
  palette.setColor(QPalette::Base, QColor(0x0d, 0x0f, 0x12));
  palette.setColor(QPalette::Text, Colours::text());
  palette.setColor(QPalette::Link, QColor(0xff, 0x8a, 0x00));
  dialog->setPalette(palette);
  dialog->setAutoFillBackground(true);
}

}  // namespace zpx::desktop
