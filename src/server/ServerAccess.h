// SPDX-License-Identifier: GPL-3.0-or-later
// ServerAccess: where the update server and the connectivity probe are, and
// the fetch that reaches them. Handed to every server service at construction.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/HttpFetch.h"

namespace zpx {

struct ServerConfig {
  // Scheme and host of the update server; paths are appended verbatim.
  std::string baseAddress;
  // The well-known public page the connectivity probe fetches.
  std::string probeAddress;
  // A server request ends when it has no connection within
  // connectTimeoutSeconds, or when no byte of its answer came for
  // serverTimeoutSeconds (the stall limit); a slow answer that keeps coming
  // is never cut off, since the database may be tens of MB on a slow line.
  double serverTimeoutSeconds = 30.0;
  double connectTimeoutSeconds = 15.0;
  // The probe's bound on its whole transfer: it only asks whether anything answers.
  double probeTimeoutSeconds = 5.0;

  TransferTimes serverTimes() const {
    return {std::min(connectTimeoutSeconds, serverTimeoutSeconds), serverTimeoutSeconds, 0.0};
  }

  // Compiled-in defaults, overridden by ZPX_SERVER_URL and ZPX_PROBE_URL when set.
  static ServerConfig fromEnvironment();
};

// What keeps `address` from serving as a server or probe address; nothing
// when it can. Typed, so each front end words it in the user's language.
struct AddressFault {
  enum class Kind {
    Blank,        // a blank or a control character anywhere
    NoScheme,     // no "scheme://" at the start
    OtherScheme,  // a scheme other than http or https
    NoHost,
  };
  Kind kind = Kind::NoHost;
  std::string scheme;  // OtherScheme: the scheme as written
  bool operator==(const AddressFault&) const = default;
};
std::optional<AddressFault> serverAddressFault(std::string_view address);

// The fault as an English reason ("its scheme ... is neither http nor https").
std::optional<std::string> serverAddressProblem(std::string_view address);

// Device or server text as one path segment: letters, digits and "-._~" as
// they are, every other byte as %XX, so a name like "../x?y" cannot leave
// its segment or start a query.
std::string pathPiece(std::string_view text);

// The first transfer of one server operation that failed. The body alone
// decides what the operation does; when it then fails, its error message and
// the workflow's failure name this transfer as the cause instead of the
// parsing step that tripped over the missing answer. One per operation, used
// on its worker.
class FailedTransfer {
 public:
  void clear() {
    first_.reset();
    settled_ = false;
  }
  void note(const TransferOutcome& outcome) {
    if (outcome.failed() && !first_ && !settled_) first_ = outcome;
  }
  // An answer came that the operation cannot use but carries on with: a
  // transfer failing after it is its consequence, not the cause.
  void answerUnusable() { settled_ = true; }
  const std::optional<TransferOutcome>& first() const { return first_; }
  // The reason part of the operation's error message: a short account of the
  // failed transfer when there was one, otherwise `ownReason`.
  std::string reason(const std::string& ownReason) const;

 private:
  std::optional<TransferOutcome> first_;
  bool settled_ = false;
};

struct ServerAccess {
  std::shared_ptr<HttpFetch> fetch;
  ServerConfig config;

  // GET of base address + path (the path already filled in), keeping at most
  // `limit`; a failed transfer is noted in `failed` when given.
  std::optional<Bytes> getPath(const std::string& path, const BodyLimit& limit,
                               FailedTransfer* failed = nullptr) const {
    return getUrl(config.baseAddress + path, limit, failed);
  }
  // The same for a whole address (as the firmware index gives them).
  std::optional<Bytes> getUrl(const std::string& url, const BodyLimit& limit, FailedTransfer* failed = nullptr) const {
    Transfer t = fetch->transfer(url, config.serverTimes(), limit);
    if (failed) failed->note(t.outcome);
    return std::move(t.body);
  }
};

}  // namespace zpx
