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

// Decodes `text`; nothing when it is not strict Base64. Appends to `out`
// (cleared first) so a caller can reuse one buffer for many lines.
bool strictBase64Decode(std::string_view text, std::string& out);

// True when `bytes` is well-formed UTF-8; skips ASCII eight bytes at a time,
// as database bodies run to tens of megabytes (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isWellFormedUtf8(std::string_view bytes);

// Strict Base64, then the bytes as UTF-8 text. Text that does not decode,
// or decodes to bytes that are not UTF-8, reads as empty text.
std::string decodeStrictText(std::string_view text);

}  // namespace zpx
