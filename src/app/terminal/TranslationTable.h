// SPDX-License-Identifier: GPL-3.0-or-later
// The window's translation files as a table, generated at build time
// (cmake/TranslationTable.cmake), so the terminal shares the window's texts
// without linking Qt.
#pragma once

#include <string_view>
#include <vector>

namespace zpx::terminal {

struct TranslationEntry {
  std::string_view id;
  std::string_view english;
  std::string_view russian;
};

extern const std::vector<TranslationEntry> kTranslationTable;

}  // namespace zpx::terminal
