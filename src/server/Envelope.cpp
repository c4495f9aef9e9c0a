// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/Envelope.h"

#include <algorithm>
#include <charconv>

#include "server/Base64.h"
#include "server/ServerFailure.h"

namespace zpx {
namespace {

// Writes the digits with std::to_chars into a 24-character buffer and returns them as a string, so
// 7 gives "7" and 40 gives "40".
std::string decimal(std::size_t value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  return std::string(digits, end);
}

// Always throws a FieldMissing failure: with count 3 and index 5 the reason reads "the server's
// answer has 3 fields, field 5 is missing".
[[noreturn]] void fieldMissing(std::size_t count, std::size_t index) {
  throw ServerFailure(std::string(failure_name::kFieldMissing),
                      "the server's answer has " + decimal(count) + " fields, field " + decimal(index) +
                          " is missing");
}

}  // namespace

// Each separator closes one field and the text after the last separator is the final field, so
// "a$$b$" gives "a", "", "b" and "".
std::vector<std::string> splitFields(std::string_view text, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

FieldText::FieldText(std::string text, char separator) : text_(std::move(text)), separator_(separator) {
  // One more field than separators: "" has 1 field and "$$" has 3.
  count_ = static_cast<std::size_t>(std::count(text_.begin(), text_.end(), separator_)) + 1;
  starts_.reserve(std::min(count_, kNotedStarts));
  std::size_t start = 0;
  // Notes where each of the first kNotedStarts fields begins; for "a$bc" that is 0 and 2.
  for (std::size_t k = 0; k < count_ && k < kNotedStarts; ++k) {
    starts_.push_back(start);
    start = std::min(text_.find(separator_, start), text_.size()) + 1;
  }
}

std::string_view FieldText::view(std::size_t index) const {
  if (index >= count_) fieldMissing(count_, index);
  const std::string_view text(text_);
  // starts_ holds at least one start because count_ is at least 1. A field past the noted ones is
  // found by walking on from the last noted start: with 32 noted starts, index 40 starts at
  // starts_[31] and takes 9 more separator searches.
  std::size_t start = starts_[std::min(index, starts_.size() - 1)];
  for (std::size_t k = starts_.size() - 1; k < index; ++k) start = text.find(separator_, start) + 1;
  // A field ends at the next separator or, for the last field, at the end of the text.
  const std::size_t end = std::min(text.find(separator_, start), text.size());
  return text.substr(start, end - start);
}

std::string FieldText::at(std::size_t index) const { return std::string(view(index)); }

std::vector<std::string> FieldText::all() const { return splitFields(text_, separator_); }

FieldText decodeEnvelope(const std::optional<Bytes>& body) {
  std::string_view text;
  // An absent body is passed on as empty text, so it decodes the same as an empty body.
  if (body) text = std::string_view(reinterpret_cast<const char*>(body->data()), body->size());
  // dataFromBase64String already reads any non-ASCII text as nothing.
  const Bytes payload = dataFromBase64String(text);
  std::string decoded(payload.begin(), payload.end());
  // The check runs on the whole decoded payload, before it is split into fields at '$'.
  if (!isValidUtf8(decoded)) {
    throw ServerFailure(std::string(failure_name::kNotText), "the server's answer is not readable text");
  }
  return FieldText(std::move(decoded), '$');
}

std::string fieldAt(const FieldText& fields, std::size_t index) { return fields.at(index); }

const std::string& fieldAt(const std::vector<std::string>& fields, std::size_t index) {
  if (index >= fields.size()) fieldMissing(fields.size(), index);
  return fields[index];
}

}  // namespace zpx
