// SPDX-License-Identifier: GPL-3.0-or-later
// DeviceText: small helpers for reading texts the device hands out.
//
// Device texts are untrusted bytes: every helper works on bounded views and
// treats bytes as single characters (no decoding, no locale).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceFamily.h"
#include "model/Values.h"

namespace zpx::device_text {

// Opens every verify block; holds one ":".
inline constexpr std::string_view kMarker = family::kVerifyMarker;

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The bytes up to (not including) the first zero byte, or all of them.
std::string upToZero(const Bytes& bytes);

bool contains(std::string_view text, std::string_view wanted);
bool containsBytes(const Bytes& bytes, std::string_view wanted);

// Splits at every character for which `separator` holds; empty pieces are kept
// (so N separators give N + 1 pieces) or dropped.
template <class Separator>
std::vector<std::string> split(std::string_view text, Separator separator, bool keepEmpty) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separator(text[i])) {
      if (keepEmpty || i > start) pieces.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

// The first run of ASCII digits; empty when there is none.
std::string digitRun(std::string_view name);

// Upper-cases a to z only; every other byte stays as it is.
std::string upperAscii(std::string_view text);

}  // namespace zpx::device_text
