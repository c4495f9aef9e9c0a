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

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    std::uint32_t minimum;
    std::uint32_t code;
    if (lead < 0x80) { ++i; continue; }
    if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; minimum = 0x80; code = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; minimum = 0x800; code = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { extra = 3; minimum = 0x10000; code = lead & 0x07; }
    else return false;
    if (text.size() - i - 1 < extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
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
