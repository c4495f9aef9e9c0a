// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/NumberText.h"

#include <charconv>
#include <optional>
#include <cmath>
#include <limits>
#include <system_error>

namespace zpx {
namespace {

bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  return text.substr(i);
}

// Decimal order of magnitude of an unsigned decimal literal that from_chars
// found out of range: positive means too large, negative too small.
long long orderOfMagnitude(std::string_view literal) {
  std::size_t i = 0;
  long long order = 0;
  bool seenNonZero = false;
  for (; i < literal.size() && isDigit(literal[i]); ++i) {
    if (literal[i] != '0') seenNonZero = true;
    if (seenNonZero) ++order;
  }
  if (i < literal.size() && literal[i] == '.') {
    for (++i; i < literal.size() && isDigit(literal[i]); ++i) {
      if (seenNonZero) continue;
      if (literal[i] != '0') {
        seenNonZero = true;
      } else {
        --order;
      }
    }
  }
  if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < literal.size() && (literal[i] == '+' || literal[i] == '-')) negative = literal[i++] == '-';
    long long exponent = 0;
    for (; i < literal.size() && isDigit(literal[i]); ++i) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (literal[i] - '0');
    }
    order += negative ? -exponent : exponent;
  }
  return order;
}

// The common case of the camera lines, "12.345678": at most 15 significant
// digits and no exponent. The digits and the power of ten are both exact
// doubles, so one correctly rounded division gives the same value as a full
// decimal conversion. Anything else is left to from_chars. `used` gets the
// characters read.
std::optional<double> readPlainDecimal(std::string_view text, std::size_t& used) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::uint64_t mantissa = 0;
  int digits = 0, fractionDigits = 0;
  std::size_t i = 0;
  for (; i < text.size() && isDigit(text[i]); ++i, ++digits) mantissa = mantissa * 10 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits, ++fractionDigits) {
      mantissa = mantissa * 10 + (text[i] - '0');
    }
  }
  if (digits == 0 || digits > 15) return std::nullopt;
  // An exponent or a special value needs the full reader.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) return std::nullopt;
  used = i;
  return static_cast<double>(mantissa) / kPowers[fractionDigits];
}

}  // namespace

double readLeadingDouble(std::string_view text) {
  std::size_t used = 0;
  return readLeadingDouble(text, used);
}

double readLeadingDouble(std::string_view whole, std::size_t& used) {
  used = 0;
  std::string_view text = skipSpace(whole);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // from_chars takes no sign of its own here; a second sign is no number.
  if (text.empty() || text[0] == '+' || text[0] == '-') return 0.0;
  const std::size_t before = whole.size() - text.size();
  std::size_t digits = 0;
  if (const auto quick = readPlainDecimal(text, digits)) {
    used = before + digits;
    return negative ? -*quick : *quick;
  }
  double value = 0.0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::invalid_argument) return 0.0;
  used = before + static_cast<std::size_t>(ptr - first);
  if (ec == std::errc::result_out_of_range) {
    const auto order = orderOfMagnitude(std::string_view(first, static_cast<std::size_t>(ptr - first)));
    value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::int32_t readLeadingInt(std::string_view text) {
  text = skipSpace(text);
  bool negative = false;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long magnitude = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    if (magnitude <= std::numeric_limits<std::int32_t>::max()) magnitude = magnitude * 10 + (text[i] - '0');
  }
  long long value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace zpx
