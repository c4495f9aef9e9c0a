// ServerFailure: why a server operation gave up, and the one place where the
// record's error text for it is formatted.
//
// A server operation runs its steps under one handler; a step that cannot go
// on throws a ServerFailure with a short name (its kind, one word) and a
// reason (a sentence for the user's eyes). The handler stores
// serverErrorMessage(code, failure) in ErrorMessage, which reads
// "Error_Code_<code>/ <name> / <reason> " (trailing blank included). Codes in
// use: 301 device information, 401 camera database, 501 firmware.
#pragma once

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zpx {

class ServerFailure : public std::runtime_error {
 public:
  ServerFailure(std::string name, std::string reason)
      : std::runtime_error(reason), name_(std::move(name)), reason_(std::move(reason)) {}

  const std::string& name() const noexcept { return name_; }
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::string name_;
  std::string reason_;
};

// Failure names used by the server client; other services may add their own.
namespace failure_name {
inline constexpr std::string_view kFieldMissing = "FieldMissing";  // envelope has too few fields
inline constexpr std::string_view kFieldTooShort = "FieldTooShort";  // text too short for its conversion
inline constexpr std::string_view kNotText = "NotText";  // decoded payload is not UTF-8 text
inline constexpr std::string_view kTooLarge = "TooLarge";  // an answer above its size limit
}  // namespace failure_name

// "Error_Code_<code>/ <name> / <reason> "
inline std::string serverErrorMessage(int code, std::string_view name, std::string_view reason) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, code);
  (void)ec;  // an int always fits
  std::string message = "Error_Code_";
  message.append(digits, end);
  message += "/ ";
  message += name;
  message += " / ";
  message += reason;
  message += ' ';
  return message;
}

inline std::string serverErrorMessage(int code, const ServerFailure& failure) {
  return serverErrorMessage(code, failure.name(), failure.reason());
}

}  // namespace zpx
