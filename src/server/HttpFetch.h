// SPDX-License-Identifier: GPL-3.0-or-later
// HttpFetch: one synchronous HTTP GET.
//
// Only the body counts: headers are ignored, the status too unless the
// request asks for a 2xx answer (BodyLimit::successOnly), and a transfer that
// fails (no connection, time-out, refused scheme) yields no body. Beside
// the body, transfer() tells how the transfer ended (TransferOutcome), so
// that an operation that then fails can name the real cause. Every
// request says how much of a body it may keep (BodyLimit, see
// AnswerLimits.h): a longer body either fails the request with BodyTooLarge
// or is cut to the limit, the rest left unread. Safe to use
// from several worker threads (one request per call).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/Values.h"
#include "server/FailureCategory.h"
#include "server/ServerFailure.h"

namespace zpx {

struct BodyLimit {
  enum class Beyond {
    Fail,     // a longer body throws BodyTooLarge
    Discard,  // a longer body is cut to maxBytes and not read further; the transfer succeeds
  };
  std::size_t maxBytes = 0;
  Beyond beyond = Beyond::Fail;
  const char* what = "answer";  // names the answer in the failure's reason
  // Only a 2xx answer carries a body; any other status yields none, as a
  // failed transfer does (an error page is no firmware).
  bool successOnly = false;
};

// "the <what> from the server is larger than <limit>".
class BodyTooLarge : public ServerFailure {
 public:
  explicit BodyTooLarge(const BodyLimit& limit);
};

// Applies `limit` to a body already held whole (fetches that do not stream).
void applyBodyLimit(const BodyLimit& limit, std::optional<Bytes>& body);

// How long one transfer may take. Only a transfer that has stopped is ended:
// no connection (TLS handshake included) within connectSeconds, or no byte of
// the answer for stallSeconds. A slow answer that keeps coming is never cut
// off unless wholeSeconds (above 0) bounds the whole transfer, as the
// connectivity probe's does.
struct TransferTimes {
  double connectSeconds = 15.0;
  double stallSeconds = 30.0;
  double wholeSeconds = 0.0;  // 0: no bound on the whole transfer

  // Everything, the whole transfer included, within `seconds`.
  static constexpr TransferTimes whole(double seconds) { return {seconds, seconds, seconds}; }
};

// How one transfer ended: never changes what the body is, only explains it.
struct TransferOutcome {
  enum class Kind {
    Answered,     // a body came with a status below 400
    ErrorStatus,  // a body came, with an HTTP error status (400 and above)
    Refused,      // the server refused the connection, or closed it before any answer
    TimedOut,     // no answer within the time-out
    BrokenOff,    // the connection ended before the whole body came
    Unreachable,  // no connection for another reason (name unknown, no route, address unusable)
    Cancelled,    // ended by shutdown
  };
  Kind kind = Kind::Answered;
  // The finer cause; a Kind can have several (Unreachable: name unknown, TLS, ...).
  NetworkCause cause = NetworkCause::None;
  long status = 0;      // the HTTP status when one came, else 0
  std::string url;
  std::string error;    // the client's own words (curl's error text), when it has some
  // What the transfer cost, when the fetch knows: body bytes as they came
  // over the wire (compressed, when they were), and connections it opened.
  std::uint64_t bodyBytesOnWire = 0;
  long newConnections = 0;

  bool failed() const { return kind != Kind::Answered; }
  // "connection refused", "time-out", "HTTP status 503", ... (for the failure's detail).
  std::string kindText() const;
  // "<kind>: <error> (<url>)", the kind "no connection" told by its cause
  // ("TLS: the server's certificate is not trusted"): for logs and failure details.
  std::string describe() const;
  // What a user can act on: the cause as precisely as the fetch knows it
  // (ServerUnreachable when it knows no more). Never NoInternet: only the
  // connectivity probe says that.
  FailureCategory category() const;
};

// Body and outcome of one transfer.
struct Transfer {
  std::optional<Bytes> body;
  TransferOutcome outcome;
};

// Bytes of an answer received so far (decoded), and its announced size (0
// when the server does not say; of a compressed answer, the size on the wire).
struct TransferProgress {
  std::uint64_t received = 0;
  std::uint64_t total = 0;
};
// Called on the worker that fetches, a few times a second while bytes come
// and once when the body is complete; must not block.
using ProgressObserver = std::function<void(const std::string& url, const TransferProgress& progress)>;

class HttpFetch {
 public:
  virtual ~HttpFetch() = default;
  // The body of a GET of `url`, or nothing when the transfer failed (or, with
  // limit.successOnly, was answered with a status outside 2xx). Throws
  // BodyTooLarge for a body above limit.maxBytes when limit.beyond is Fail.
  virtual std::optional<Bytes> get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) = 0;

  // The same GET with its outcome. A fetch that does not override it knows
  // only whether a body came (Answered, or Unreachable without one).
  virtual Transfer transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit);

  // The same GET, ended only as `times` says (see TransferTimes). A fetch
  // that does not override it treats a whole bound, or else the stall limit,
  // as its time-out.
  virtual Transfer transfer(const std::string& url, const TransferTimes& times, const BodyLimit& limit);

  // The update file whose answers this fetch gives instead of the network's
  // (as the plan names it); empty while the answers come from the network.
  virtual std::string answersFile() const { return {}; }

  // Who hears of the bytes received by every later transfer (none: nobody).
  // A fetch that cannot tell ignores it. Set before the workers fetch.
  virtual void setProgressObserver(ProgressObserver observer) { (void)observer; }

  // Shutdown: ends the transfers in flight soon (without a body) and refuses
  // later ones, so no worker outlives the window by a whole time-out.
  virtual void cancel() {}
};

}  // namespace zpx
