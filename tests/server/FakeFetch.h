// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles for the server client: a scripted HttpFetch and the
// envelope encoding the update server uses.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/HttpFetch.h"
#include "server/ServerAccess.h"

namespace zpx::test {

// Encodes standard Base64 with '=' padding. Each full group of three bytes becomes four
// characters; a tail of one byte gives two characters plus "==", and a tail of two gives three
// characters plus "=".
inline std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The bytes are cast to unsigned char before shifting so values above 0x7F cannot sign-extend.
    // They are packed big-endian into 24 bits, and each 6-bit slice from the top indexes the
    // alphabet.
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
  }
  if (bytes.size() - i == 1) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
  } else if (bytes.size() - i == 2) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
  }
  return out;
}

// Fields joined with "$", Base64-encoded: a body as the update server sends it.
inline std::string envelope(const std::vector<std::string>& fields) {
  std::string text;
  // Separators go only between fields, so {"a", ""} becomes "a$" and a list with one empty field
  // encodes to an empty string.
  for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "$" : "") + fields[i];
  return base64(text);
}

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Answers from a table of URL -> body; unknown URLs fail (no body).
class FakeFetch : public HttpFetch {
 public:
  // Records every call, unknown URLs included, before the lookup, so tests can check which
  // addresses were asked for and in what order. A known body is copied and passed to
  // applyBodyLimit with the caller's limit before it is returned.
  std::optional<Bytes> get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override {
    std::lock_guard lock(mutex_);
    calls_.push_back({url, timeoutSeconds, limit.maxBytes});
    auto found = bodies_.find(url);
    if (found == bodies_.end()) return std::nullopt;
    std::optional<Bytes> body = found->second;
    applyBodyLimit(limit, body);
    return body;
  }
  // Replaces any earlier body for the same URL. It takes no lock, so answers are set up before
  // fetching starts.
  void answer(const std::string& url, std::string_view body) { bodies_[url] = bytesOf(body); }
  struct Call {
    std::string url;
    double timeoutSeconds;
    std::size_t limitBytes;
  };
  // Returns a copy made under the lock, so the caller never sees calls_ change underneath it.
  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Bytes> bodies_;
  std::vector<Call> calls_;
};

inline constexpr const char* kBase = "http://update.test";

// The caller keeps its own shared pointer to the fake, so it can script answers and read calls
// after ServerAccess has taken its copy.
inline ServerAccess accessWith(std::shared_ptr<FakeFetch> fetch) {
  ServerConfig config;
  config.baseAddress = kBase;
  config.probeAddress = "http://probe.test/";
  return ServerAccess{std::move(fetch), config};
}

}  // namespace zpx::test
