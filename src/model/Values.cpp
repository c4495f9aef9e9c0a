// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Values.h"

namespace zpx {

// Text and number are checked first, so only the flag can be left: 12 gives "12", and true gives
// "YES".
std::string entryText(const ListEntry& entry) {
  if (const auto* text = std::get_if<std::string>(&entry)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&entry)) return std::to_string(*number);
  return std::get<bool>(entry) ? "YES" : "NO";
}

// Only a number from 0 to 255 converts. 255 gives 0xFF, while 256, -1, a text or a flag give
// nothing.
std::optional<std::uint8_t> entryByte(const ListEntry& entry) {
  const auto* number = std::get_if<std::int64_t>(&entry);
  if (!number || *number < 0 || *number > 0xFF) return std::nullopt;
  return static_cast<std::uint8_t>(*number);
}

}  // namespace zpx
