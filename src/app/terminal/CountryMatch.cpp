#include "CountryMatch.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace zpx::terminal {
namespace {

// A byte that starts no valid sequence: kept apart from every code point.
constexpr char32_t kBrokenByte = 0x110000;

// Code points of UTF-8 text; a broken byte becomes kBrokenByte + byte.
std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(kBrokenByte + lead);
      ++i;
      continue;
    }
    out.push_back(code);
    i += length;
  }
  return out;
}

void encode(char32_t code, std::string& out) {
  if (code >= kBrokenByte) {
    out += static_cast<char>(code - kBrokenByte);
  } else if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

char32_t lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;    // Latin-1 capitals
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // А..Я
  if (c == 0x401 || c == 0x451) return 0x435;                   // Ё, ё read as е
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Ѐ..Џ
  return c;
}

std::u32string folded(std::string_view text) {
  std::u32string codes = decode(text);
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
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

constexpr std::size_t kSuggestions = 3;

}  // namespace

std::string foldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : folded(text)) encode(c, out);
  return out;
}

CountryMatch matchCountry(const std::vector<std::string>& names, std::string_view typed) {
  CountryMatch match;
  std::size_t number = 0;
  auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), number);
  if (ec == std::errc() && end == typed.data() + typed.size() && number >= 1 && number <= names.size()) {
    match.kind = CountryMatch::Kind::Found;
    match.row = number - 1;
    return match;
  }

  const std::u32string wanted = folded(typed);
  if (wanted.empty()) return match;
  std::vector<std::u32string> keys;
  keys.reserve(names.size());
  for (const std::string& name : names) keys.push_back(folded(name));

  for (std::size_t row = 0; row < names.size(); ++row) {
    if (keys[row] == wanted) {
      match.kind = CountryMatch::Kind::Found;
      match.row = row;
      return match;
    }
  }
  for (std::size_t row = 0; row < names.size(); ++row) {
    if (keys[row].compare(0, wanted.size(), wanted) == 0) {
      match.row = row;
      match.names.push_back(names[row]);
    }
  }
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
    if (d <= 1 + std::max(wanted.size(), keys[row].size()) / 4) close.emplace_back(d, row);
  }
  std::stable_sort(close.begin(), close.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < close.size() && i < kSuggestions; ++i) match.names.push_back(names[close[i].second]);
  return match;
}

}  // namespace zpx::terminal
