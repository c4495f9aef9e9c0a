// CurlFetch: the HttpFetch of the running program, on libcurl.
//
// Every call makes its own easy handle, so worker threads may fetch at the
// same time. Addresses come from the server and are fetched as they stand,
// hence the limits: only http and https are spoken, also across redirects
// (a file:// or ftp:// address gives no body and never touches the disk);
// at most kMaxRedirects redirects are followed; a body is held only up to its
// request's limit (beyond it the transfer stops), and never beyond the
// fetch's own ceiling, which lowers every request's limit. The HTTP status
// is ignored (an error page is a body like any other) unless the request
// asks for a 2xx answer: then any other status gives no body, and the error
// page is not read. The status, and curl's error, also go into the
// transfer's outcome.
// Local caches are bypassed.
#pragma once

#include <atomic>
#include <cstddef>

#include "server/HttpFetch.h"
#include "server/ServerAccess.h"

namespace zpx {

class CurlFetch : public HttpFetch {
 public:
  // The ceiling: no request's limit reaches beyond it.
  static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{256} << 20;
  static constexpr long kMaxRedirects = 5;

  explicit CurlFetch(std::size_t maxBodyBytes = kDefaultMaxBodyBytes);

  std::optional<Bytes> get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  Transfer transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  void cancel() override { cancelled_.store(true); }

 private:
  std::size_t maxBodyBytes_;
  std::atomic<bool> cancelled_{false};
};

// The program's server access: a CurlFetch and ServerConfig::fromEnvironment().
ServerAccess standardServerAccess();

}  // namespace zpx
