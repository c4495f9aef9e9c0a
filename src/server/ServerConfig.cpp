// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

#include "server/ServerAccess.h"

namespace zpx {
namespace {

// The maker's update server and a public page that answers from anywhere.
constexpr const char* kDefaultBaseAddress = "http://update.zpx-detector.ru";
constexpr const char* kDefaultProbeAddress = "http://www.google.com";

std::string fromEnv(const char* name, const char* fallback) {
  // An unset variable and an empty one both fall back to the compiled-in default.
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string(fallback);
}

}  // namespace

// ZPX_SERVER_URL: scheme and host (and port) of the update server, no trailing
// slash, e.g. "http://127.0.0.1:8080" for a local test server.
// ZPX_PROBE_URL: the page the connectivity probe fetches.
// Unset or empty variables leave the compiled-in defaults.
ServerConfig ServerConfig::fromEnvironment() {
  // Only the two addresses come from the environment; the time-outs keep their member defaults.
  ServerConfig config;
  config.baseAddress = fromEnv("ZPX_SERVER_URL", kDefaultBaseAddress);
  config.probeAddress = fromEnv("ZPX_PROBE_URL", kDefaultProbeAddress);
  return config;
}

std::optional<AddressFault> serverAddressFault(std::string_view address) {
  using Kind = AddressFault::Kind;
  for (unsigned char c : address) {
    if (c <= ' ' || c == 0x7F) return AddressFault{Kind::Blank, {}};
  }
  const std::size_t colon = address.find("://");
  if (colon == std::string_view::npos) return AddressFault{Kind::NoScheme, {}};
  std::string scheme(address.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (scheme != "http" && scheme != "https") return AddressFault{Kind::OtherScheme, std::string(address.substr(0, colon))};
  std::string_view rest = address.substr(colon + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  const std::size_t at = rest.rfind('@');
  if (at != std::string_view::npos) rest.remove_prefix(at + 1);
  // The host ends at a port; a bracketed IPv6 host keeps its colons.
  const std::string_view host =
      !rest.empty() && rest.front() == '[' ? rest.substr(0, rest.find(']') + 1) : rest.substr(0, rest.find(':'));
  if (host.empty() || host == "[]") return AddressFault{Kind::NoHost, {}};
  return std::nullopt;
}

std::optional<std::string> serverAddressProblem(std::string_view address) {
  const std::optional<AddressFault> fault = serverAddressFault(address);
  if (!fault) return std::nullopt;
  // Each fault kind maps to one English reason; NoHost falls through to the final return.
  switch (fault->kind) {
    case AddressFault::Kind::Blank: return std::string("it holds a blank or a control character");
    case AddressFault::Kind::NoScheme: return std::string("it does not start with http:// or https://");
    case AddressFault::Kind::OtherScheme: return "its scheme \"" + fault->scheme + "\" is neither http nor https";
    case AddressFault::Kind::NoHost: break;
  }
  return std::string("it names no host");
}

// Every byte outside the unreserved set becomes %XX in upper-case hex, so "../x?y" becomes
// "..%2Fx%3Fy" and a byte 0xC3 becomes "%C3".
std::string pathPiece(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string piece;
  piece.reserve(text.size());
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      piece += static_cast<char>(c);
    } else {
      piece += '%';
      piece += kHex[c >> 4];
      piece += kHex[c & 0x0F];
    }
  }
  return piece;
}

std::string FailedTransfer::reason(const std::string& ownReason) const {
  // note keeps only failed outcomes, so an Answered first_ cannot occur. Without a noted failure,
  // the operation's own reason is used.
  if (!first_) return ownReason;
  using Kind = TransferOutcome::Kind;
  switch (first_->kind) {
    case Kind::Answered: break;
    case Kind::ErrorStatus: return "the server answered with " + first_->kindText() + " instead of the answer";
    case Kind::Refused: return "no answer from the server: the connection was refused";
    case Kind::TimedOut: return "no answer from the server within the time-out";
    case Kind::BrokenOff: return "the server's answer broke off before its end";
    case Kind::Unreachable:
      // The client's error text is appended only when it has one.
      return "the server could not be reached" + (first_->error.empty() ? std::string() : ": " + first_->error);
    case Kind::Cancelled: return "the transfer was cancelled";
  }
  return ownReason;
}

}  // namespace zpx
