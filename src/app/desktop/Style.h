// SPDX-License-Identifier: GPL-3.0-or-later
// The window's look beyond the layouts: orange actions on black.
#pragma once

namespace zpx::desktop::style {

inline constexpr const char* kButton =
    "QPushButton { background-color: #ff8a00; color: #111111; border: none; border-radius: 8px;"
    " padding: 8px 22px; font-weight: bold; }"
    "QPushButton:hover { background-color: #ffa033; }"
    "QPushButton:pressed { background-color: #e07000; }"
    "QPushButton:focus { border: 2px solid #ffffff; }"
    "QPushButton:disabled { background-color: #24272c; color: #8d959f; }";

// Secondary actions: outlined, so the orange button stays the one to press.
inline constexpr const char* kQuietButton =
    "QPushButton { background-color: transparent; color: #ffffff; border: 1px solid #4a5058;"
    " border-radius: 6px; padding: 5px 14px; }"
    "QPushButton:hover { border-color: #ff8a00; }"
    "QPushButton:focus { border-color: #ff8a00; }"
    "QPushButton:pressed { background-color: #24272c; }";

inline constexpr const char* kLineEdit =
    "QLineEdit { background-color: #0d0f12; color: #ffffff; border: 1px solid #2a2f36; border-radius: 6px;"
    " padding: 5px 8px; }"
    "QLineEdit:focus { border-color: #ff8a00; }";

inline constexpr const char* kProgress =
    "QProgressBar { background-color: #1c1f24; border: none; border-radius: 4px; }"
    "QProgressBar::chunk { border-radius: 4px; background-color: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
    " stop:0 #ffb400, stop:1 #ff6a00); }";

// The box itself is drawn by CheckMarkStyle (a tick mark on every ticked box).
inline constexpr const char* kCheckBox =
    "QCheckBox { color: #ffffff; spacing: 8px; }"
    "QCheckBox:disabled { color: #b4bcc6; }";

// The upper information line: a frame only while keyboard focus rests on it.
inline constexpr const char* kStatusLine =
    "QLabel { border: 1px solid transparent; border-radius: 4px; }"
    "QLabel:focus { border-color: #ff8a00; }";

inline constexpr const char* kTable =
    "QTableWidget { background-color: #0d0f12; alternate-background-color: #15181c; color: #ffffff;"
    " border: 2px solid #2a2f36; border-radius: 6px; selection-background-color: #30506f;"
    " selection-color: #ffffff; }"
    // The same width focused or not: the rows keep their place.
    "QTableWidget:focus { border-color: #ff8a00; }"
    "QHeaderView::section { background-color: #1c1f24; color: #9aa4b1; border: none; padding: 5px 8px; }"
    "QTableCornerButton::section { background-color: #1c1f24; border: none; }"
    "QScrollBar:vertical { background: #0d0f12; width: 10px; margin: 2px; }"
    "QScrollBar::handle:vertical { background: #3a4048; border-radius: 3px; min-height: 24px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

}  // namespace zpx::desktop::style
