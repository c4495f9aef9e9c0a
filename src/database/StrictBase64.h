// SPDX-License-Identifier: GPL-3.0-or-later
// Strict RFC 4648 Base64 and UTF-8 checks for the camera database payloads.
//
// The database texts (identifier, country list, camera lines) are decoded
// strictly: the standard alphabet, length a multiple of four, at most two "="
// and only at the very end. Anything else does not decode. Unlike the
// lenient decoder of the device information, nothing is ever skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zpx {

// Decodes `text` into `out`; false, with `out` empty, when it is not strict
// Base64. `out` may be reused for many lines. When `ascii` is given it tells
// whether every decoded byte is below 0x80 (then the text is UTF-8 as well).
bool strictBase64Decode(std::string_view text, std::string& out, bool* ascii = nullptr);

// One pass over a database body: whether it is UTF-8, how many "\n" it
// holds and whether any "\r" is present.
struct BodyScan {
  bool utf8 = true;
  bool carriageReturn = false;
  std::size_t newlines = 0;
};
BodyScan scanBody(std::string_view bytes);

// Strict Base64, then the bytes as UTF-8 text. Text that does not decode,
// or decodes to bytes that are not UTF-8, reads as empty text.
std::string decodeStrictText(std::string_view text);

}  // namespace zpx
