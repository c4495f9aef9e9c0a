// SPDX-License-Identifier: GPL-3.0-or-later
#include "CountryMatch.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "Utf8Codec.h"

namespace zpx::terminal {
namespace {

// Lowers only a few ranges of code points, each by a fixed offset, so that two spellings differing
// in case compare equal; every other code point is returned as it is.
char32_t lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  // One code point inside this range is left as it is.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;    // Latin-1 capitals
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // А..Я
  if (c == 0x401 || c == 0x451) return 0x435;                   // Ё, ё read as е
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Ѐ..Џ
  return c;
}

// Decodes to code points before lowering, so the ranges above work on characters and never on
// single UTF-8 bytes.
std::u32string folded(std::string_view text) {
  std::u32string codes = decodeUtf8(text);
  for (char32_t& c : codes) c = lower(c);
  return codes;
}

// Edits (insert, delete, replace) turning one into the other.
std::size_t distance(const std::u32string& a, const std::u32string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // Delete, insert, or replace (free when the letters match), whichever costs least.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

constexpr std::size_t kSuggestions = 3;

}  // namespace

// Folds and encodes back to UTF-8, so names can be compared as plain strings.
std::string foldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : folded(text)) encodeUtf8(c, out);
  return out;
}

CountryMatch matchCountry(const std::vector<std::string>& names, std::string_view typed) {
  CountryMatch match;
  std::size_t number = 0;
  // A number counts only if it is the whole text and from 1 to the list size: with 5 names, "2"
  // gives row 1, while "0", "6" or "2a" go on to be read as a name.
  auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), number);
  if (ec == std::errc() && end == typed.data() + typed.size() && number >= 1 && number <= names.size()) {
    match.kind = CountryMatch::Kind::Found;
    match.row = number - 1;
    return match;
  }

  const std::u32string wanted = folded(typed);
  // Empty or blank-free nothing to match: the result is Unknown with no suggestions.
  if (wanted.empty()) return match;
  std::vector<std::u32string> keys;
  keys.reserve(names.size());
  for (const std::string& name : names) keys.push_back(folded(name));

  // An exact (case-folded) name wins before any prefix is tried, so a name that is also the start
  // of a longer one is still Found.
  for (std::size_t row = 0; row < names.size(); ++row) {
    if (keys[row] == wanted) {
      match.kind = CountryMatch::Kind::Found;
      match.row = row;
      return match;
    }
  }
  for (std::size_t row = 0; row < names.size(); ++row) {
    // A key shorter than the typed text never compares equal here; each prefix match overwrites
    // row, so row is right when only one name matches.
    if (keys[row].compare(0, wanted.size(), wanted) == 0) {
      match.row = row;
      match.names.push_back(names[row]);
    }
  }
  // Exactly one name starts with the text: Found at that row, and the list of names is dropped.
  if (match.names.size() == 1) {
    match.kind = CountryMatch::Kind::Found;
    match.names.clear();
    return match;
  }
  if (!match.names.empty()) {
    match.kind = CountryMatch::Kind::Ambiguous;
    return match;
  }

  // Close enough to be a slip: about one edit in four letters.
  std::vector<std::pair<std::size_t, std::size_t>> close;  // distance, row
  for (std::size_t row = 0; row < names.size(); ++row) {
    const std::size_t d = distance(wanted, keys[row]);
    // The limit grows with length: "frnce" against "france" allows 1 + 6/4 = 2 edits, and the
    // distance is 1, so the name is suggested.
    if (d <= 1 + std::max(wanted.size(), keys[row].size()) / 4) close.emplace_back(d, row);
  }
  // A stable sort keeps names with the same distance in list order.
  std::stable_sort(close.begin(), close.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // At most kSuggestions names; when none is close, the result is Unknown with an empty list.
  for (std::size_t i = 0; i < close.size() && i < kSuggestions; ++i) match.names.push_back(names[close[i].second]);
  return match;
}

}  // namespace zpx::terminal
