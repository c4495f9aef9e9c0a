// SPDX-License-Identifier: GPL-3.0-or-later
// ASCII-only case handling for server keywords: independent of the locale.
#pragma once

#include <string>
#include <string_view>

namespace zpx {

inline char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whole-text comparison ignoring ASCII case.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  }
  return true;
}

inline std::string asciiUpperCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

}  // namespace zpx
