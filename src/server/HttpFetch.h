// HttpFetch: one synchronous HTTP GET.
//
// Only the body counts: the status and headers are ignored, and a transfer
// that fails (no connection, time-out, refused scheme, oversized body) yields
// no body. Safe to use from several worker threads (one request per call).
#pragma once

#include <optional>
#include <string>

#include "model/Values.h"

namespace zpx {

class HttpFetch {
 public:
  virtual ~HttpFetch() = default;
  // The body of a GET of `url`, or nothing when the transfer failed.
  virtual std::optional<Bytes> get(const std::string& url, double timeoutSeconds) = 0;

  // Shutdown: ends the transfers in flight soon (without a body) and refuses
  // later ones, so no worker outlives the window by a whole time-out.
  virtual void cancel() {}
};

}  // namespace zpx
