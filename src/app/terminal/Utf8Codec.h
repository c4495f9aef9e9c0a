// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 to code points and back, keeping broken bytes: text from a server or
// a device is never trusted to be valid.
#pragma once

#include <string>
#include <string_view>

namespace zpx::terminal {

// A byte that starts no valid sequence decodes to kBrokenByte + the byte,
// apart from every code point.
inline constexpr char32_t kBrokenByte = 0x110000;

std::u32string decodeUtf8(std::string_view text);
// Appends one code point (or a broken byte, as that byte).
void encodeUtf8(char32_t code, std::string& out);

}  // namespace zpx::terminal
