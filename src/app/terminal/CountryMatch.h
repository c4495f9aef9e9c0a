// SPDX-License-Identifier: GPL-3.0-or-later
// CountryMatch: finding a country of the server's list by what a user typed.
//
// A name matches without regard to case (Latin and Cyrillic letters, "ё" as
// "е"), or as the start of exactly one name; a number from 1 picks that row.
// A name that matches nothing gets the closest names as suggestions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zpx::terminal {

struct CountryMatch {
  enum class Kind { Found, Ambiguous, Unknown };
  Kind kind = Kind::Unknown;
  std::size_t row = 0;               // Found: the row
  std::vector<std::string> names;    // Ambiguous: the names it starts; Unknown: the closest names
};

CountryMatch matchCountry(const std::vector<std::string>& names, std::string_view typed);

// UTF-8 text in lower case for comparing: Latin, Latin-1 and Cyrillic capitals
// lowered, "ё" read as "е"; other characters (and broken bytes) kept.
std::string foldCase(std::string_view text);

}  // namespace zpx::terminal
