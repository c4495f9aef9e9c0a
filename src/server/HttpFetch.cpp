// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/HttpFetch.h"

#include <charconv>

namespace zpx {
namespace {

// "64 KiB", "16 MiB", "1000 bytes".
std::string sizeText(std::size_t bytes) {
  // Picks the largest unit that divides the size exactly: 65536 gives "64 KiB", 16777216 gives "16
  // MiB", and 1536 stays "1536 bytes".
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

FailureCategory TransferOutcome::category() const {
  // The finer cause decides first, and both time-out causes map to ServerTimedOut. Any other cause
  // falls through to the kind, so an error status or a broken-off body is still named even without
  // a cause, and everything else becomes ServerUnreachable.
  switch (cause) {
    case NetworkCause::NameNotResolved: return FailureCategory::ServerNameNotResolved;
    case NetworkCause::ConnectionRefused: return FailureCategory::ServerRefused;
    case NetworkCause::TlsUntrusted: return FailureCategory::TlsUntrusted;
    case NetworkCause::TlsNameMismatch: return FailureCategory::TlsNameMismatch;
    case NetworkCause::TlsExpired: return FailureCategory::TlsExpired;
    case NetworkCause::ConnectTimedOut:
    case NetworkCause::TimedOut: return FailureCategory::ServerTimedOut;
    case NetworkCause::Stalled: return FailureCategory::ServerStalled;
    case NetworkCause::HttpStatus: return FailureCategory::ServerHttpStatus;
    case NetworkCause::BrokenOff: return FailureCategory::ServerBrokenOff;
    default: break;
  }
  if (kind == Kind::ErrorStatus) return FailureCategory::ServerHttpStatus;
  if (kind == Kind::BrokenOff) return FailureCategory::ServerBrokenOff;
  return FailureCategory::ServerUnreachable;
}

std::string TransferOutcome::kindText() const {
  switch (kind) {
    case Kind::Answered: return "answered";
    // The status goes into the text, so 503 reads "HTTP status 503".
    case Kind::ErrorStatus: {
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, status).ptr;
      return "HTTP status " + std::string(digits, end);
    }
    case Kind::Refused: return "connection refused";
    case Kind::TimedOut: return "time-out";
    case Kind::BrokenOff: return "transfer broken off";
    case Kind::Unreachable: return "no connection";
    case Kind::Cancelled: return "cancelled";
  }
  return "?";
}

// An unreachable transfer with cause TlsUntrusted, error "e" and url "u" reads "TLS: the server's
// certificate is not trusted: e (u)". Without a finer cause it reads "no connection: e (u)".
std::string TransferOutcome::describe() const {
  // "no connection" is the one kind with several causes worth telling apart.
  std::string text = kind == Kind::Unreachable && cause != NetworkCause::None && cause != NetworkCause::Unreachable
                         ? std::string(networkCauseText(cause))
                         : kindText();
  if (!error.empty()) text += ": " + error;
  if (!url.empty()) text += " (" + url + ")";
  return text;
}

Transfer HttpFetch::transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  Transfer t;
  // A BodyTooLarge thrown by get passes through uncaught. A body leaves the outcome at its
  // defaults: Answered, with status 0.
  t.body = get(url, timeoutSeconds, limit);
  t.outcome.url = url;
  if (!t.body) {
    t.outcome.kind = TransferOutcome::Kind::Unreachable;
    t.outcome.cause = NetworkCause::Unreachable;
  }
  return t;
}

Transfer HttpFetch::transfer(const std::string& url, const TransferTimes& times, const BodyLimit& limit) {
  // A whole-transfer bound above 0 is used as the time-out; otherwise the stall limit is.
  // connectSeconds plays no part in this version.
  return transfer(url, times.wholeSeconds > 0 ? times.wholeSeconds : times.stallSeconds, limit);
}

void applyBodyLimit(const BodyLimit& limit, std::optional<Bytes>& body) {
  // A body of exactly maxBytes is kept whole, and an absent body is left absent.
  if (!body || body->size() <= limit.maxBytes) return;
  if (limit.beyond == BodyLimit::Beyond::Fail) throw BodyTooLarge(limit);
  // Discard keeps the first maxBytes bytes.
  body->resize(limit.maxBytes);
}

}  // namespace zpx
