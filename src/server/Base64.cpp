// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/Base64.h"

#include <cstring>

namespace zpx {
namespace {

// Every byte starts as kBase64Skip, then each alphabet character gets its index, so 'A' maps to 0
// and '/' to 63.
constexpr std::array<std::uint8_t, 256> makeLookup() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kBase64Skip;
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  return table;
}

// Rounds up to whole groups of four: 5 characters count as 2 groups, room for 6 bytes. Skipped
// characters only shrink the real output, so the bound holds.
std::size_t capacityFor(std::size_t length) { return (length / 4 + (length % 4 != 0)) * 3; }

// One pass; `out` holds at least capacityFor(length) bytes. Returns the bytes written.
std::size_t decodeInto(const unsigned char* input, std::size_t length, std::uint8_t* out) {
  std::size_t written = 0;
  std::uint32_t group = 0;
  int collected = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t value = base64DecodeLookup[input[i]];
    // Skipping here lets padding and line breaks stand anywhere, even inside a group.
    if (value == kBase64Skip) continue;
    group = (group << 6) | value;
    if (++collected == 4) {
      out[written++] = static_cast<std::uint8_t>(group >> 16);
      out[written++] = static_cast<std::uint8_t>(group >> 8);
      out[written++] = static_cast<std::uint8_t>(group);
      group = 0;
      collected = 0;
    }
  }
  // Two leftover characters carry 12 bits, one byte plus 4 spare. Three carry 18 bits, two bytes
  // plus 2 spare. One leftover gives nothing.
  if (collected == 2) {
    out[written++] = static_cast<std::uint8_t>(group >> 4);
  } else if (collected == 3) {
    out[written++] = static_cast<std::uint8_t>(group >> 10);
    out[written++] = static_cast<std::uint8_t>(group >> 2);
  }
  return written;
}

}  // namespace

const std::array<std::uint8_t, 256> base64DecodeLookup = makeLookup();

std::unique_ptr<std::uint8_t[]> NewBase64Decode(const char* input, std::size_t length, std::size_t* outputLength) {
  // A null input decodes as empty.
  if (input == nullptr) length = 0;
  else if (length == static_cast<std::size_t>(-1)) length = std::strlen(input);
  auto output = std::make_unique<std::uint8_t[]>(capacityFor(length) + 1);
  const std::size_t written = decodeInto(reinterpret_cast<const unsigned char*>(input), length, output.get());
  if (outputLength) *outputLength = written;
  return output;
}

Bytes dataFromBase64String(std::string_view text) {
  // A byte of 0x80 or above empties the whole result instead of being skipped.
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return {};
  }
  Bytes output(capacityFor(text.size()));
  // The buffer is sized to the bound and then cut to the bytes actually written.
  output.resize(decodeInto(reinterpret_cast<const unsigned char*>(text.data()), text.size(), output.data()));
  return output;
}

}  // namespace zpx
