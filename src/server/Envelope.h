// SPDX-License-Identifier: GPL-3.0-or-later
// The update server's text envelope: Base64 of UTF-8 text whose fields are
// separated by "$".
//
// An absent body, or one that is not ASCII, reads as empty text, which
// splits into one empty field: an unreachable server and an error page thus
// both look like an answer with a single empty field.
#pragma once

#include "server/Utf8.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Values.h"

namespace zpx {

// Splits at every `separator`; empty fields are kept, nothing is trimmed.
// Empty text gives one empty field. For short texts: one string per field.
std::vector<std::string> splitFields(std::string_view text, char separator);

// A text's fields, split at a separator without being copied apart: the text
// is held once and only the first few field starts are noted, so a text of
// nothing but separators costs no more than its own bytes. Empty fields are
// kept, nothing is trimmed; empty text is one empty field.
class FieldText {
 public:
  FieldText(std::string text, char separator);

  std::size_t size() const { return count_; }
  // Field `index` (a copy); throws ServerFailure (FieldMissing) past the end.
  std::string at(std::size_t index) const;
  std::string operator[](std::size_t index) const { return at(index); }
  std::string_view view(std::size_t index) const;
  // Every field (one string each): for small texts only.
  std::vector<std::string> all() const;

 private:
  static constexpr std::size_t kNotedStarts = 32;
  std::string text_;
  char separator_;
  std::size_t count_ = 1;
  std::vector<std::size_t> starts_;  // where the first fields begin
};

// The envelope's fields. Throws ServerFailure (NotText) when the decoded
// payload is not UTF-8 text.
FieldText decodeEnvelope(const std::optional<Bytes>& body);

// fields[index]; throws ServerFailure (FieldMissing) past the end.
std::string fieldAt(const FieldText& fields, std::size_t index);
const std::string& fieldAt(const std::vector<std::string>& fields, std::size_t index);

}  // namespace zpx
