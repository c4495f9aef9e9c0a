// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <cstdint>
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

// Why a transfer brought no usable answer, by cause. The fetch sets it; a
// front end turns it into words of the user's language. An untrusted
// certificate is a TLS cause, never a missing network.
enum class NetworkCause : std::uint8_t {
  None,               // answered (any status below 400)
  NameNotResolved,    // the host name is unknown to the name service
  ConnectionRefused,  // nothing listens there, or the server closed before any answer
  Unreachable,        // no route, network down, or another reason for no connection
  AddressUnusable,    // not an http or https address, or not an address at all
  ConnectTimedOut,    // no connection (TLS handshake included) within the connect time-out
  Stalled,            // connected, then no byte came for the stall limit
  TimedOut,           // a bound on the whole transfer ran out (the connectivity probe's)
  TlsUntrusted,       // the certificate does not lead to a trusted authority
  TlsNameMismatch,    // the certificate is for another host name
  TlsExpired,         // the certificate is outside its validity dates
  TlsOther,           // another TLS failure (handshake, unreadable trust file, ...)
  HttpStatus,         // the server answered with an error status
  BrokenOff,          // the answer ended before its end
  Cancelled,          // ended by shutdown
};

// A stable identifier ("tls-untrusted"), for logs and machine-readable output.
inline constexpr std::string_view networkCauseName(NetworkCause cause) {
  switch (cause) {
    case NetworkCause::None: return "none";
    case NetworkCause::NameNotResolved: return "name-not-resolved";
    case NetworkCause::ConnectionRefused: return "connection-refused";
    case NetworkCause::Unreachable: return "unreachable";
    case NetworkCause::AddressUnusable: return "address-unusable";
    case NetworkCause::ConnectTimedOut: return "connect-timed-out";
    case NetworkCause::Stalled: return "stalled";
    case NetworkCause::TimedOut: return "timed-out";
    case NetworkCause::TlsUntrusted: return "tls-untrusted";
    case NetworkCause::TlsNameMismatch: return "tls-name-mismatch";
    case NetworkCause::TlsExpired: return "tls-expired";
    case NetworkCause::TlsOther: return "tls-other";
    case NetworkCause::HttpStatus: return "http-status";
    case NetworkCause::BrokenOff: return "broken-off";
    case NetworkCause::Cancelled: return "cancelled";
  }
  return "?";
}

// The cause in English words, for the record's detail and logs.
inline constexpr std::string_view networkCauseText(NetworkCause cause) {
  switch (cause) {
    case NetworkCause::None: return "answered";
    case NetworkCause::NameNotResolved: return "the server's name could not be resolved";
    case NetworkCause::ConnectionRefused: return "connection refused";
    case NetworkCause::Unreachable: return "the server could not be reached";
    case NetworkCause::AddressUnusable: return "not an http or https address";
    case NetworkCause::ConnectTimedOut: return "no connection within the connect time-out";
    case NetworkCause::Stalled: return "the server stopped sending (stall limit reached)";
    case NetworkCause::TimedOut: return "time-out";
    case NetworkCause::TlsUntrusted: return "TLS: the server's certificate is not trusted";
    case NetworkCause::TlsNameMismatch: return "TLS: the server's certificate is for another name";
    case NetworkCause::TlsExpired: return "TLS: the server's certificate has expired or is not yet valid";
    case NetworkCause::TlsOther: return "TLS: no secure connection";
    case NetworkCause::HttpStatus: return "HTTP error status";
    case NetworkCause::BrokenOff: return "transfer broken off";
    case NetworkCause::Cancelled: return "cancelled";
  }
  return "?";
}

inline constexpr bool isTlsCause(NetworkCause cause) {
  return cause == NetworkCause::TlsUntrusted || cause == NetworkCause::TlsNameMismatch ||
         cause == NetworkCause::TlsExpired || cause == NetworkCause::TlsOther;
}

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
