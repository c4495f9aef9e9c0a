// SPDX-License-Identifier: GPL-3.0-or-later
// What makes a line unfit for a user to read, for the tests of both front
// ends: the record's parse-step labels, and in Russian any Latin word but the
// few names a Russian user types or reads as they are (model names and
// versions carry digits, so any word with a digit passes).
#pragma once

#include <string>
#include <string_view>

namespace zpx::testing {

inline bool isLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Why `line` is unfit; empty when it is fit.
inline std::string unreadable(std::string_view line, bool russian) {
  for (std::string_view label : {"Error_Code", "FieldTooShort", "FieldMissing", "NotText", "TooLarge"}) {
    if (line.find(label) != std::string_view::npos) return "holds " + std::string(label);
  }
  if (!russian) return {};
  // Words are runs of Latin letters, digits and "_-."; placeholders are not words.
  constexpr std::string_view kAllowed[] = {"zpx-update", "SSL_CERT_FILE", "udev", "ZPX", "GPS", "USB"};
  std::size_t i = 0;
  while (i < line.size()) {
    const auto inWord = [&](char c) { return isLatinLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; };
    if (!inWord(line[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && (inWord(line[end]) || (line[end] == '.' && end + 1 < line.size() && inWord(line[end + 1])))) ++end;
    std::string_view word = line.substr(i, end - i);
    while (!word.empty() && word.back() == '-') word.remove_suffix(1);
    bool letters = false, digits = false;
    for (char c : word) {
      letters = letters || isLatinLetter(c);
      digits = digits || (c >= '0' && c <= '9');
    }
    bool allowed = !letters || digits;
    for (std::string_view name : kAllowed) allowed = allowed || word == name;
    if (!allowed) return "Latin word \"" + std::string(word) + "\"";
    i = end;
  }
  return {};
}

// The number of sentences: ends of sentence (". ", "! ", "? " or one at the end).
inline int sentences(std::string_view line) {
  int count = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if ((c == '.' || c == '!' || c == '?') && (i + 1 == line.size() || line[i + 1] == ' ')) ++count;
  }
  return count;
}

// Russian forms a native speaker would not write here: a participle that
// cannot agree with every component it stands beside, a count glued on with
// a colon instead of its plural form, "loading" for what is a write into the
// detector, a second word for the fake cameras (they are «муляжи»), and the
// Latin names the window's own words replace.
inline constexpr std::string_view kForbiddenRussian[] = {
    "будет записано", "не выбрано", "не записывается", "страниц: ",
    "Загрузка базы", "Загрузка голос", "Загрузка граф", "ложн", "STRELKA", " RD ",
};

// The forbidden form `line` holds; empty when it holds none.
inline std::string forbiddenRussianForm(std::string_view line) {
  for (std::string_view form : kForbiddenRussian) {
    if (line.find(form) != std::string_view::npos) return std::string(form);
  }
  return {};
}

}  // namespace zpx::testing
