#include "database/StrictBase64.h"

#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zpx {
namespace {

constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& value : table) value = kInvalid;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
  return table;
}

constexpr auto kTable = makeTable();

}  // namespace

bool strictBase64Decode(std::string_view text, std::string& out, bool* ascii) {
  std::uint32_t highBits = 0;  // bit 7 of every output byte, ORed
  const std::size_t length = text.size();
  if (ascii) *ascii = true;
  if (length % 4 != 0 || length == 0) {
    out.clear();
    return length == 0;
  }

  std::size_t padding = 0;
  if (text[length - 1] == '=') padding = (text[length - 2] == '=') ? 2 : 1;
  const std::size_t fullGroups = (length / 4) - (padding ? 1 : 0);
  // Resized, not cleared first: a reused buffer then fills no bytes it already has.
  out.resize(fullGroups * 3 + (padding ? 3 - padding : 0));

  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  char* dst = out.data();
  for (std::size_t g = 0; g < fullGroups; ++g, in += 4, dst += 3) {
    const std::uint8_t a = kTable[in[0]], b = kTable[in[1]], c = kTable[in[2]], d = kTable[in[3]];
    if ((a | b | c | d) & 0xC0) {  // an invalid character has the high bits set
      out.clear();
      return false;
    }
    const std::uint32_t bits = (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
    highBits |= bits;
    dst[0] = static_cast<char>(bits >> 16);
    dst[1] = static_cast<char>(bits >> 8);
    dst[2] = static_cast<char>(bits);
  }
  if (padding) {
    const std::uint8_t a = kTable[in[0]], b = kTable[in[1]];
    const std::uint8_t c = padding == 1 ? kTable[in[2]] : 0;
    if ((a | b | c) & 0xC0) {
      out.clear();
      return false;
    }
    const std::uint32_t bits = (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6);
    highBits |= padding == 1 ? (bits & 0xFFFF00) : (bits & 0xFF0000);
    dst[0] = static_cast<char>(bits >> 16);
    if (padding == 1) dst[1] = static_cast<char>(bits >> 8);
  }
  if (ascii) *ascii = (highBits & 0x808080) == 0;
  return true;
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

// 0x01 in every byte of an ASCII `word` that equals `c`, 0 elsewhere.
inline std::uint64_t bytesEqual(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;
}

// Validates UTF-8; with Count, also counts "\n" and notes "\r" on the way.
template <bool Count>
bool walkUtf8(std::string_view bytes, BodyScan* scan) {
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

}  // namespace

bool isWellFormedUtf8(std::string_view bytes) { return walkUtf8<false>(bytes, nullptr); }

BodyScan scanBody(std::string_view bytes) {
  BodyScan scan;
  scan.utf8 = walkUtf8<true>(bytes, &scan);
  return scan;
}

std::string decodeStrictText(std::string_view text) {
  std::string out;
  if (!strictBase64Decode(text, out) || !isWellFormedUtf8(out)) out.clear();
  return out;
}

}  // namespace zpx
