// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/StrictBase64.h"

#include "server/Utf8.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zpx {
namespace {

// Every valid value (0..63) has its top two bits clear, and 0xFF has them set. One OR and a mask
// therefore catch an invalid character anywhere in a group. '=' maps to kInvalid as well.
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

// Empty text decodes to nothing and succeeds. A length that is not a multiple of four fails and
// clears out. '=' is accepted only in the last one or two places. ascii is set first, so it reads
// true after a failure.
bool strictBase64Decode(std::string_view text, std::string& out, bool* ascii) {
  std::uint32_t highBits = 0;  // bit 7 of every output byte, ORed
  const std::size_t length = text.size();
  if (ascii) *ascii = true;
  if (length % 4 != 0 || length == 0) {
    out.clear();
    return length == 0;
  }

  std::size_t padding = 0;
  // Example: "QQ==" gives padding 2, no full groups and a one-byte output.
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
    // Only the bits of bytes that are actually written count: two bytes when padding is 1, one
    // byte when padding is 2.
    highBits |= padding == 1 ? (bits & 0xFFFF00) : (bits & 0xFF0000);
    dst[0] = static_cast<char>(bits >> 16);
    if (padding == 1) dst[1] = static_cast<char>(bits >> 8);
  }
  // The mask tests bit 7 of each of the three byte positions.
  if (ascii) *ascii = (highBits & 0x808080) == 0;
  return true;
}


BodyScan scanBody(std::string_view bytes) {
  Utf8Scan counts;
  BodyScan scan;
  scan.utf8 = scanUtf8(bytes, counts);
  scan.carriageReturn = counts.carriageReturn;
  scan.newlines = counts.newlines;
  return scan;
}

std::string decodeStrictText(std::string_view text) {
  std::string out;
  // Invalid base64 and output that is not UTF-8 both give an empty result, which cannot be told
  // apart from empty input.
  if (!strictBase64Decode(text, out) || !isValidUtf8(out)) out.clear();
  return out;
}

}  // namespace zpx
