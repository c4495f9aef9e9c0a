// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceText.h"

#include <algorithm>

namespace zpx::device_text {

std::string upToZero(const Bytes& bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return std::string(bytes.begin(), end);
}

bool contains(std::string_view text, std::string_view wanted) { return text.find(wanted) != std::string_view::npos; }

bool containsBytes(const Bytes& bytes, std::string_view wanted) {
  const auto found = std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end(),
                                 [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
  // For an empty `wanted`, std::search returns begin, which equals end when `bytes` is empty too,
  // so the second test makes an empty search count as found in every buffer.
  return found != bytes.end() || wanted.empty();
}

std::string digitRun(std::string_view name) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto first = std::find_if(name.begin(), name.end(), isDigit);
  // Searching on from `first` keeps the run contiguous: "4x20" gives "4"; with no digit, `first`
  // is already end and the result is empty.
  const auto last = std::find_if_not(first, name.end(), isDigit);
  return std::string(first, last);
}

std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace zpx::device_text
