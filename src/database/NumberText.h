// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the leading number of a text, independent of the user's locale.
//
// The server's texts always use "." as the decimal point. Both readers skip
// leading white space (space, tab, LF, VT, FF, CR), take the longest prefix
// that forms a number and ignore the rest; a text without a leading number
// reads as 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace zpx {

// A decimal floating-point number as the C library's strtod reads it in the
// "C" locale: optional sign, digits with an optional "." fraction, an
// optional exponent, or "inf"/"infinity"/"nan". Out-of-range values give
// +-infinity (too large) or a signed zero (too small). Hexadecimal floats are
// not accepted (the "0" of "0x1" is read).
double readLeadingDouble(std::string_view text);
// The same, and `used` gets the number of characters the number took (blanks
// and sign included; 0 when there was no number).
double readLeadingDouble(std::string_view text, std::size_t& used);

// A whole number: optional sign and decimal digits. Values beyond the signed
// 32-bit range are clamped to it.
std::int32_t readLeadingInt(std::string_view text);

// A double truncated toward zero into a signed 32-bit integer; values out of
// range saturate and NaN gives 0 (the plain C++ conversion would be undefined).
inline std::int32_t truncateToInt32(double value) {
  if (!(value == value)) return 0;  // NaN
  if (value >= 2147483648.0) return INT32_MAX;
  if (value <= -2147483649.0) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace zpx
