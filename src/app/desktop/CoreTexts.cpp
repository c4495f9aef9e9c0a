// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/CoreTexts.h"

#include <QCoreApplication>
#include <string_view>

#include "app/core/FixedTexts.h"

namespace zpx::desktop {

namespace {

// Texts with a variable English detail after a fixed head. Another language
// shows its sentence alone: the detail stays in English in the logs and in
// the Details dialog.
struct Headed {
  std::string_view head;     // what the text starts with
  std::string_view english;  // the entry's English text: the head without ": "
  const char* id;
};

constexpr Headed kHeaded[] = {
    {"USB is not available: ", "USB is not available", "core_usb_unavailable"},
    {"the device could not be opened: ", "the device could not be opened", "core_cannot_open"},
};

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The table's text for `id`; `english` when no loaded table has it.
QString translated(const char* id, const QString& english) {
  const QString text = qtTrId(id);
  return text == QLatin1String(id) ? english : text;
}

}  // namespace

QString shownText(const std::string& coreText) {
  const std::string_view text = coreText;
  if (const char* id = fixedTextId(text)) return translated(id, qs(text));
  for (const Headed& headed : kHeaded) {
    if (text.size() > headed.head.size() && text.substr(0, headed.head.size()) == headed.head) {
      const QString sentence = translated(headed.id, qs(headed.english));
      return sentence == qs(headed.english) ? qs(text) : sentence;
    }
  }
  return qs(text);
}

}  // namespace zpx::desktop
