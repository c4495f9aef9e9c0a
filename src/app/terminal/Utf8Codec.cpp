// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8Codec.h"

namespace zpx::terminal {

// At most one code point per byte, so text.size() is enough room.
std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length; a continuation byte (10xxxxxx) or a byte
    // from 0xF8 up gives 0 and is broken.
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    // For length 0 the masked value is never used, since valid is false.
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // A sequence cut off by the end of the text is broken.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      // E.g. C3 A9: (0x03 << 6) | 0x29 = 0xE9.
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text either.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // kSmallest is the least value each length may carry: C0 80 decodes to 0, below 0x80, so it is
    // an overlong form and rejected.
    if (valid && (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)) valid = false;
    if (!valid) {
      // Only the lead byte is consumed; the bytes after it are decoded anew, and stray
      // continuation bytes each become a broken byte too.
      out.push_back(kBrokenByte + lead);
      ++i;
      continue;
    }
    out.push_back(code);
    i += length;
  }
  return out;
}

void encodeUtf8(char32_t code, std::string& out) {
  // A broken byte is written back as the original byte, so encoding each decoded code point gives
  // the input bytes back.
  if (code >= kBrokenByte) {
    out += static_cast<char>(code - kBrokenByte);
  } else if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // E.g. U+1F600 gives F0 9F 98 80.
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace zpx::terminal
