// SPDX-License-Identifier: GPL-3.0-or-later
// CurlFetch: the HttpFetch of the running program, on libcurl.
//
// Worker threads may fetch at the same time: every call makes its own easy
// handle, and the handles share one pool of open connections (with the name
// and TLS session caches), so the requests of one Connect travel over one
// connection instead of a new one (and a new TLS handshake) each.
// Addresses come from the server and are fetched as they stand, hence the
// limits: only http and https are spoken, also across redirects (a file://
// or ftp:// address gives no body and never touches the disk); at most
// kMaxRedirects redirects are followed; a body is held only up to its
// request's limit (beyond it the transfer stops), and never beyond the
// fetch's own ceiling, which lowers every request's limit. Answers may come
// compressed (gzip, deflate): every limit counts the decoded bytes, and a
// body that inflates past its limit stops before the excess is kept.
// The HTTP status is ignored (an error page is a body like any other) unless
// the request asks for a 2xx answer: then any other status gives no body,
// and the error page is not read. The status, and curl's error with its
// cause (NetworkCause), also go into the transfer's outcome.
// Time-outs end only transfers that have stopped (TransferTimes): a connect
// time-out, and a stall limit measured here as "no byte of the answer for
// that long", checked about once a second. The progress observer hears of
// the bytes received at most ten times a second, and once at the end.
// Trust: the system's certificate store, unless CURL_CA_BUNDLE or else
// SSL_CERT_FILE names a file of trusted certificates (and SSL_CERT_DIR a
// folder of them), read at construction, as the curl tool does.
// Local caches are bypassed.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "server/HttpFetch.h"
#include "server/ServerAccess.h"

namespace zpx {

// How answers travel; both on by default. Off only to measure the difference.
struct CurlTransport {
  bool reuseConnections = true;
  bool acceptCompressed = true;
};

class CurlFetch : public HttpFetch {
 public:
  // The ceiling: no request's limit reaches beyond it.
  static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{256} << 20;
  static constexpr long kMaxRedirects = 5;

  explicit CurlFetch(std::size_t maxBodyBytes = kDefaultMaxBodyBytes, CurlTransport transport = CurlTransport());
  ~CurlFetch() override;
  CurlFetch(const CurlFetch&) = delete;
  CurlFetch& operator=(const CurlFetch&) = delete;

  std::optional<Bytes> get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  // Everything within `timeoutSeconds`, the whole transfer included.
  Transfer transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  Transfer transfer(const std::string& url, const TransferTimes& times, const BodyLimit& limit) override;
  void cancel() override { cancelled_.store(true); }
  void setProgressObserver(ProgressObserver observer) override { progress_ = std::move(observer); }

  // Where trusted certificates come from ("" for the system store).
  const std::string& trustedCertificateFile() const { return caFile_; }
  const std::string& trustedCertificateFolder() const { return caFolder_; }

 private:
  struct Shared;
  std::size_t maxBodyBytes_;
  CurlTransport transport_;
  std::string caFile_;
  std::string caFolder_;
  std::unique_ptr<Shared> shared_;
  ProgressObserver progress_;
  std::atomic<bool> cancelled_{false};
};

// The program's server access: a CurlFetch and ServerConfig::fromEnvironment().
ServerAccess standardServerAccess();

}  // namespace zpx
