#include "server/HttpFetch.h"

#include <charconv>

namespace zpx {
namespace {

// "64 KiB", "16 MiB", "1000 bytes".
std::string sizeText(std::size_t bytes) {
  const char* unit = " bytes";
  std::size_t value = bytes;
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0) {
    value = bytes >> 20;
    unit = " MiB";
  } else if (bytes >= 1024 && bytes % 1024 == 0) {
    value = bytes >> 10;
    unit = " KiB";
  }
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end) + unit;
}

}  // namespace

BodyTooLarge::BodyTooLarge(const BodyLimit& limit)
    : ServerFailure(std::string(failure_name::kTooLarge),
                    std::string("the ") + limit.what + " from the server is larger than " + sizeText(limit.maxBytes)) {}

void applyBodyLimit(const BodyLimit& limit, std::optional<Bytes>& body) {
  if (!body || body->size() <= limit.maxBytes) return;
  if (limit.beyond == BodyLimit::Beyond::Fail) throw BodyTooLarge(limit);
  body->resize(limit.maxBytes);
}

}  // namespace zpx
