#include "server/Envelope.h"

#include <charconv>

#include "server/Base64.h"
#include "server/ServerFailure.h"

namespace zpx {
namespace {

std::string decimal(std::size_t value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  return std::string(digits, end);
}

}  // namespace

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

std::vector<std::string> decodeEnvelope(const std::optional<Bytes>& body) {
  std::string_view text;
  if (body) text = std::string_view(reinterpret_cast<const char*>(body->data()), body->size());
  // dataFromBase64String already reads any non-ASCII text as nothing.
  const Bytes payload = dataFromBase64String(text);
  std::string decoded(payload.begin(), payload.end());
  if (!isValidUtf8(decoded)) {
    throw ServerFailure(std::string(failure_name::kNotText), "the server's answer is not readable text");
  }
  return splitFields(decoded, '$');
}

const std::string& fieldAt(const std::vector<std::string>& fields, std::size_t index) {
  if (index >= fields.size()) {
    throw ServerFailure(std::string(failure_name::kFieldMissing),
                        "the server's answer has " + decimal(fields.size()) + " fields, field " +
                            decimal(index) + " is missing");
  }
  return fields[index];
}

}  // namespace zpx
