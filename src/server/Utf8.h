// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 validation for server bodies and decoded payloads.
//
// Well-formed means no overlong forms, no surrogates, nothing above
// U+10FFFF. ASCII runs are skipped sixteen (SSE2) or eight bytes at a time,
// as database bodies run to tens of megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zpx {

// What a counting walk notes on the way: "\n" count and whether any "\r" occurs.
struct Utf8Scan {
  bool carriageReturn = false;
  std::size_t newlines = 0;
};

namespace utf8_detail {
inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

// 0x01 in every byte of an ASCII `word` that equals `c`, 0 elsewhere.
inline std::uint64_t bytesEqual(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;
}

// Validates UTF-8; with Count, also counts "\n" and notes "\r" on the way.
template <bool Count>
bool walkUtf8(std::string_view bytes, Utf8Scan* scan) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
#if defined(__SSE2__)
    // ASCII runs are the common case: sixteen bytes at a time where SSE2 is
    // there (every x86-64), else eight.
    while (end - p >= 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      if (_mm_movemask_epi8(block)) break;
      if constexpr (Count) {
        // Lines are longer than a block: the mask rarely has more than one bit.
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
             mask != 0; mask &= mask - 1) {
          ++scan->newlines;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')))) scan->carriageReturn = true;
      }
      p += 16;
    }
#endif
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) break;
      if constexpr (Count) {
        scan->newlines += static_cast<std::size_t>((bytesEqual(word, '\n') * kOnes) >> 56);
        if (bytesEqual(word, '\r')) scan->carriageReturn = true;
      }
      p += 8;
    }
    if (p == end) break;
    const unsigned char lead = *p;
    if (lead < 0x80) {
      if constexpr (Count) {
        scan->newlines += lead == '\n';
        if (lead == '\r') scan->carriageReturn = true;
      }
      ++p;
      continue;
    }
    std::size_t extra;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - p) <= extra) return false;
    if (p[1] < low || p[1] > high) return false;
    for (std::size_t k = 2; k <= extra; ++k) {
      if (p[k] < 0x80 || p[k] > 0xBF) return false;
    }
    p += extra + 1;
  }
  return true;
}

}  // namespace utf8_detail

// True when `text` is well-formed UTF-8.
inline bool isValidUtf8(std::string_view text) { return utf8_detail::walkUtf8<false>(text, nullptr); }

// Validates `text` and counts its line feeds and carriage returns in one pass.
inline bool scanUtf8(std::string_view text, Utf8Scan& scan) { return utf8_detail::walkUtf8<true>(text, &scan); }

}  // namespace zpx
