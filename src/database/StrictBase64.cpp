#include "database/StrictBase64.h"

#include <array>
#include <cstdint>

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

bool strictBase64Decode(std::string_view text, std::string& out) {
  out.clear();
  const std::size_t length = text.size();
  if (length % 4 != 0) return false;
  if (length == 0) return true;

  std::size_t padding = 0;
  if (text[length - 1] == '=') padding = (text[length - 2] == '=') ? 2 : 1;
  const std::size_t fullGroups = (length / 4) - (padding ? 1 : 0);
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
    dst[0] = static_cast<char>(bits >> 16);
    if (padding == 1) dst[1] = static_cast<char>(bits >> 8);
  }
  return true;
}

bool isWellFormedUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    // ASCII runs are the common case: skip eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t word;
      __builtin_memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p == end) break;
    const unsigned char lead = *p;
    if (lead < 0x80) {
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

std::string decodeStrictText(std::string_view text) {
  std::string out;
  if (!strictBase64Decode(text, out) || !isWellFormedUtf8(out)) out.clear();
  return out;
}

}  // namespace zpx
