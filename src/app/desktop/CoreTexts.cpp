// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/CoreTexts.h"

#include <QCoreApplication>
#include <string_view>

#include "app/core/FixedTexts.h"

namespace zpx::desktop {

namespace {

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
  return qs(text);
}

}  // namespace zpx::desktop
