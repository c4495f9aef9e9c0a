// SPDX-License-Identifier: GPL-3.0-or-later
// Value types of the connection record.
//
// Text, byte-buffer and list values can be absent, which is distinct from
// empty. Byte buffers are immutable and shared, so a reader keeps a valid
// buffer however often the record's field is replaced afterwards. Lists are
// shared and mutable: whoever holds one sees in-place changes to its entries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zpx {

using Bytes = std::vector<std::uint8_t>;

// Absent (std::nullopt) or a text.
using Text = std::optional<std::string>;

// Absent (nullptr) or an immutable byte sequence.
using ByteBuffer = std::shared_ptr<const Bytes>;

// A list entry is a text ("n", "YES", "12"), a number (a key byte) or a flag.
using ListEntry = std::variant<std::string, std::int64_t, bool>;

// Absent (nullptr) or a shared list whose entries may be replaced in place.
using List = std::shared_ptr<std::vector<ListEntry>>;

inline ByteBuffer makeBuffer(Bytes bytes) {
  return std::make_shared<const Bytes>(std::move(bytes));
}

inline ByteBuffer makeBuffer(const std::string& text) {
  return std::make_shared<const Bytes>(text.begin(), text.end());
}

inline List makeList(std::vector<ListEntry> entries = {}) {
  return std::make_shared<std::vector<ListEntry>>(std::move(entries));
}

// Readers treat an absent buffer as empty.
inline std::size_t sizeOf(const ByteBuffer& buffer) { return buffer ? buffer->size() : 0; }

// An absent text formats as empty text.
inline const std::string& textOf(const Text& text) {
  static const std::string empty;
  return text ? *text : empty;
}

// The entry as a text: a text as it stands, a number in decimal, a flag as "YES"/"NO".
std::string entryText(const ListEntry& entry);

// The entry as a key byte; nothing when it is a placeholder or out of byte range.
std::optional<std::uint8_t> entryByte(const ListEntry& entry);

}  // namespace zpx
