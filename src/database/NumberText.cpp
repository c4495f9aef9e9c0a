#include "database/NumberText.h"

#include <charconv>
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

}  // namespace

double readLeadingDouble(std::string_view text) {
  text = skipSpace(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // from_chars takes no sign of its own here; a second sign is no number.
  if (text.empty() || text[0] == '+' || text[0] == '-') return 0.0;
  double value = 0.0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::invalid_argument) return 0.0;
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

std::int32_t truncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace zpx
