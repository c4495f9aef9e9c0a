// CurlFetch: the HttpFetch of the running program, on libcurl.
//
// Every call makes its own easy handle, so worker threads may fetch at the
// same time. Addresses come from the server and are fetched as they stand,
// hence the limits: only http and https are spoken, also across redirects
// (a file:// or ftp:// address gives no body and never touches the disk);
// at most kMaxRedirects redirects are followed; a body above the size limit
// gives no body instead of exhausting memory. The HTTP status is ignored: an
// error page is a body like any other. Local caches are bypassed.
#pragma once

#include <atomic>
#include <cstddef>

#include "server/HttpFetch.h"
#include "server/ServerAccess.h"

namespace zpx {

class CurlFetch : public HttpFetch {
 public:
  // Far above any firmware image or camera database (a few MiB at most).
  static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{256} << 20;
  static constexpr long kMaxRedirects = 5;

  explicit CurlFetch(std::size_t maxBodyBytes = kDefaultMaxBodyBytes);

  std::optional<Bytes> get(const std::string& url, double timeoutSeconds) override;
  void cancel() override { cancelled_.store(true); }

 private:
  std::size_t maxBodyBytes_;
  std::atomic<bool> cancelled_{false};
};

// The program's server access: a CurlFetch and ServerConfig::fromEnvironment().
ServerAccess standardServerAccess();

}  // namespace zpx
