// SPDX-License-Identifier: GPL-3.0-or-later
// Lenient Base64 decoding, as the update server's text envelopes need it.
//
// The 64 characters of the standard alphabet (RFC 4648) are decoded; every
// other byte ("=", blanks, line breaks, "-", "_", control and high bytes) is
// skipped wherever it stands. A final group of two or three characters gives
// one or two bytes; a lone character gives none. Nothing is ever an error.
// (The camera database uses strict decoding instead; that lives with it.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "model/Values.h"

namespace zpx {

// Marks a byte outside the alphabet in base64DecodeLookup.
inline constexpr std::uint8_t kBase64Skip = 65;

// Byte -> 6-bit value, or kBase64Skip.
extern const std::array<std::uint8_t, 256> base64DecodeLookup;

// Decodes `length` bytes of `input` (length SIZE_MAX: up to the first zero
// byte) into a new array of *outputLength bytes. The array is never null.
std::unique_ptr<std::uint8_t[]> NewBase64Decode(const char* input, std::size_t length, std::size_t* outputLength);

// The bytes of `text`; empty when the text holds any non-ASCII byte.
Bytes dataFromBase64String(std::string_view text);

}  // namespace zpx
