// HttpFetch: one synchronous HTTP GET.
//
// Only the body counts: headers are ignored, the status too unless the
// request asks for a 2xx answer (BodyLimit::successOnly), and a transfer that
// fails (no connection, time-out, refused scheme) yields no body. Every
// request says how much of a body it may keep (BodyLimit, see
// AnswerLimits.h): a longer body either fails the request with BodyTooLarge
// or is cut to the limit, the rest left unread. Safe to use
// from several worker threads (one request per call).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "model/Values.h"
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

class HttpFetch {
 public:
  virtual ~HttpFetch() = default;
  // The body of a GET of `url`, or nothing when the transfer failed (or, with
  // limit.successOnly, was answered with a status outside 2xx). Throws
  // BodyTooLarge for a body above limit.maxBytes when limit.beyond is Fail.
  virtual std::optional<Bytes> get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) = 0;

  // Shutdown: ends the transfers in flight soon (without a body) and refuses
  // later ones, so no worker outlives the window by a whole time-out.
  virtual void cancel() {}
};

}  // namespace zpx
