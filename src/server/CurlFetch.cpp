// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/CurlFetch.h"

#include <curl/curl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

namespace zpx {
namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Download {
  CURL* easy = nullptr;
  Bytes body;
  std::size_t limit = 0;  // decoded bytes kept at most
  bool discardBeyond = false;  // past the limit: keep the head and stop, successfully
  bool successOnly = false;    // a status outside 2xx gives no body
  bool overLimit = false;
  bool reserved = false;
};

bool successStatus(CURL* easy) {
  long status = 0;
  return curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 && status <= 299;
}

// A large body arrives into fresh memory; in 2 MiB pages the kernel faults it
// in 512 times less often, which is most of the cost of a firmware-sized fetch.
void adviseHugePages(void* start, std::size_t length) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + length) & ~(page - 1);
  if (length < (std::size_t{4} << 20) || end <= first) return;
  (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // advice only: failure changes nothing
}

// Receives the decoded body (curl inflates a compressed answer first).
std::size_t onBodyBytes(char* data, std::size_t size, std::size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  const std::size_t length = size * count;  // curl promises size == 1
  // Only the final answer's body arrives here (redirects are followed first).
  if (download->successOnly && !successStatus(download->easy)) return 0;  // aborts: the error page is not kept
  const std::size_t room = download->limit - download->body.size();
  if (length > room) {
    download->overLimit = true;
    if (!download->discardBeyond) return 0;  // aborts the transfer
    download->body.insert(download->body.end(), data, data + room);
    return 0;  // enough kept: the rest is never read
  }
  if (!download->reserved) {
    // One allocation for the whole body when the server announces its size
    // (of a compressed answer that is a first guess).
    download->reserved = true;
    curl_off_t announced = -1;
    if (curl_easy_getinfo(download->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0) {
      download->body.reserve(std::min(static_cast<std::size_t>(announced), download->limit));
      adviseHugePages(download->body.data(), download->body.capacity());
    }
  }
  Bytes& body = download->body;
  if (body.size() + length > body.capacity()) {
    // Grow by doubling, but never past the limit: an inflating answer holds
    // no more memory than an announced one of the same limit.
    body.reserve(std::min(std::max(body.capacity() * 2, body.size() + length), download->limit));
  }
  body.insert(body.end(), data, data + length);
  return length;
}

// Watches a transfer about once a second, and at every arrival of bytes.
struct Watch {
  const std::atomic<bool>* cancelled = nullptr;
  CURL* easy = nullptr;
  const ProgressObserver* progress = nullptr;  // null: nobody listens
  const std::string* url = nullptr;
  const Download* download = nullptr;
  std::chrono::steady_clock::time_point lastReport;
  std::chrono::steady_clock::duration stallLimit{};
  std::chrono::steady_clock::time_point lastProgress;
  curl_off_t received = 0;
  bool stalled = false;
};

// Non-zero aborts the transfer: on shutdown, or when no byte of the answer
// came for the stall limit since the connection stood (or the last byte).
int onProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* watch = static_cast<Watch*>(user);
  if (watch->cancelled->load()) return 1;
  const auto now = std::chrono::steady_clock::now();
  if (watch->progress && received > 0 && now - watch->lastReport >= std::chrono::milliseconds(100)) {
    watch->lastReport = now;
    (*watch->progress)(*watch->url, TransferProgress{watch->download->body.size(),
                                                     total > 0 ? static_cast<std::uint64_t>(total) : 0});
  }
  curl_off_t ready = 0;  // time until the request could go: connection and TLS handshake done
  const bool connected = curl_easy_getinfo(watch->easy, CURLINFO_PRETRANSFER_TIME_T, &ready) == CURLE_OK && ready > 0;
  if (!connected || received != watch->received) {  // connecting has its own time-out
    watch->received = received;
    watch->lastProgress = now;
    return 0;
  }
  if (now - watch->lastProgress >= watch->stallLimit) {
    watch->stalled = true;
    return 1;
  }
  return 0;
}

long milliseconds(double seconds) {
  // curl reads 0 as "never"; anything that small or odd becomes 1 ms.
  if (!(seconds > 0.001)) return 1;
  if (seconds > 86400.0) return 86400L * 1000;
  return static_cast<long>(std::ceil(seconds * 1000.0));
}

std::chrono::steady_clock::duration duration(double seconds) {
  return std::chrono::milliseconds(milliseconds(seconds));
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// OpenSSL's certificate verification results (X509_V_ERR_*), as libcurl's
// OpenSSL build reports them after a failed verification.
NetworkCause tlsVerificationCause(long result) {
  switch (result) {
    case 0: return NetworkCause::TlsNameMismatch;  // the chain was good: libcurl's own host name check failed
    case 9:                                        // not yet valid
    case 10: return NetworkCause::TlsExpired;
    case 2:    // issuer unknown
    case 18:   // self-signed
    case 19:   // self-signed authority in the chain
    case 20:   // issuer not in the trusted store
    case 21:   // cannot verify the leaf
    case 24:   // authority not allowed to sign
    case 27:   // not trusted for this purpose
    case 79: return NetworkCause::TlsUntrusted;
    case 62: return NetworkCause::TlsNameMismatch;
    default: return NetworkCause::TlsOther;
  }
}

}  // namespace

// The connection pool, name cache and TLS sessions all transfers share.
struct CurlFetch::Shared {
  CURLSH* share = nullptr;
  std::mutex locks[CURL_LOCK_DATA_LAST];

  Shared() {
    share = curl_share_init();
    if (!share) return;
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~Shared() {
    if (share) curl_share_cleanup(share);  // every transfer has ended: each waits for its own
  }
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Shared*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Shared*>(user)->locks[data].unlock(); }
};

CurlFetch::CurlFetch(std::size_t maxBodyBytes, CurlTransport transport)
    : maxBodyBytes_(maxBodyBytes), transport_(transport) {
  initCurlOnce();
  // As the curl tool: CURL_CA_BUNDLE first, else SSL_CERT_FILE (and SSL_CERT_DIR).
  caFile_ = environmentValue("CURL_CA_BUNDLE");
  if (caFile_.empty()) {
    caFile_ = environmentValue("SSL_CERT_FILE");
    caFolder_ = environmentValue("SSL_CERT_DIR");
  }
  if (transport_.reuseConnections) shared_ = std::make_unique<Shared>();
}

CurlFetch::~CurlFetch() = default;

std::optional<Bytes> CurlFetch::get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  return transfer(url, timeoutSeconds, limit).body;
}

Transfer CurlFetch::transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  return transfer(url, TransferTimes::whole(timeoutSeconds), limit);
}

Transfer CurlFetch::transfer(const std::string& url, const TransferTimes& times, const BodyLimit& limit) {
  using Kind = TransferOutcome::Kind;
  Transfer t;
  t.outcome.url = url;
  const auto fail = [&](Kind kind, NetworkCause cause, std::string error) {
    t.outcome.kind = kind;
    t.outcome.cause = cause;
    t.outcome.error = std::move(error);
    return std::move(t);
  };
  // A NUL would silently cut the address short: fetch nothing instead.
  if (url.find('\0') != std::string::npos) {
    return fail(Kind::Unreachable, NetworkCause::AddressUnusable, "address holds a NUL");
  }
  if (cancelled_.load()) return fail(Kind::Cancelled, NetworkCause::Cancelled, "");

  char errorText[CURL_ERROR_SIZE] = {};  // outlives the handle that writes into it
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return fail(Kind::Unreachable, NetworkCause::Unreachable, "no curl handle");
  std::unique_ptr<curl_slist, HeaderListDeleter> headers(
      curl_slist_append(nullptr, "Cache-Control: no-cache"));
  if (!headers) return fail(Kind::Unreachable, NetworkCause::Unreachable, "no memory for a header");

  // The ceiling lowers every request's limit.
  BodyLimit effective = limit;
  effective.maxBytes = std::min(limit.maxBytes, maxBodyBytes_);
  Download download;
  download.easy = easy.get();
  download.limit = effective.maxBytes;
  download.discardBeyond = limit.beyond == BodyLimit::Beyond::Discard;
  download.successOnly = limit.successOnly;
  Watch watch;
  watch.cancelled = &cancelled_;
  watch.easy = easy.get();
  // Under a whole bound no longer than the stall limit, the whole bound is the one that ends it.
  const bool wholeFirst = times.wholeSeconds > 0 && times.stallSeconds >= times.wholeSeconds;
  watch.stallLimit = wholeFirst ? std::chrono::steady_clock::duration::max() / 2 : duration(times.stallSeconds);
  watch.lastProgress = std::chrono::steady_clock::now();
  watch.progress = progress_ ? &progress_ : nullptr;
  watch.url = &url;
  watch.download = &download;

  CURL* e = easy.get();
  bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(times.connectSeconds)) == CURLE_OK;
  if (times.wholeSeconds > 0) {
    ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(times.wholeSeconds)) == CURLE_OK;
  }
  ok = ok && curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
  if (transport_.acceptCompressed) {
    // Every encoding this libcurl decodes; the write callback sees decoded bytes.
    ok = ok && curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
  }
  if (shared_ && shared_->share) ok = ok && curl_easy_setopt(e, CURLOPT_SHARE, shared_->share) == CURLE_OK;
  if (!caFile_.empty()) ok = ok && curl_easy_setopt(e, CURLOPT_CAINFO, caFile_.c_str()) == CURLE_OK;
  if (!caFolder_.empty()) ok = ok && curl_easy_setopt(e, CURLOPT_CAPATH, caFolder_.c_str()) == CURLE_OK;
  if (!download.discardBeyond) {
    // Refuses an announced oversized body before any of it is read. The
    // announced size is the encoded one, which deflate can make a little
    // larger than the decoded body: the exact limit is kept as it is decoded.
    const std::size_t slack = transport_.acceptCompressed ? download.limit / 256 + 1024 : 0;
    const std::size_t announcedCap = download.limit > SIZE_MAX - slack ? SIZE_MAX : download.limit + slack;
    ok = ok && curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                                static_cast<curl_off_t>(std::min<std::size_t>(announcedCap, INT64_MAX))) == CURLE_OK;
  }
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBodyBytes) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, &download) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_XFERINFODATA, &watch) == CURLE_OK;
  // Larger reads than libcurl's 16 KiB default keep firmware downloads at the speed of the curl tool.
  ok = ok && curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_USERAGENT, "ZPX-Updater/1.0") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK;
  if (!ok) return fail(Kind::Unreachable, NetworkCause::Unreachable, "the request could not be set up");

  const CURLcode result = curl_easy_perform(e);
  long status = 0;
  if (curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) t.outcome.status = status;
  curl_off_t onWire = 0;
  if (curl_easy_getinfo(e, CURLINFO_SIZE_DOWNLOAD_T, &onWire) == CURLE_OK && onWire > 0) {
    t.outcome.bodyBytesOnWire = static_cast<std::uint64_t>(onWire);
  }
  long connects = 0;
  if (curl_easy_getinfo(e, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK) t.outcome.newConnections = connects;
  const bool outside2xx = status != 0 && (status < 200 || status > 299);
  if (status >= 400 || (download.successOnly && outside2xx)) {
    t.outcome.kind = Kind::ErrorStatus;
    t.outcome.cause = NetworkCause::HttpStatus;
  }
  // Also an error answer without a body, or one announced above the limit:
  // an error answer is no body, not an oversized one.
  if (download.successOnly && outside2xx) return t;
  if (download.overLimit && download.discardBeyond) {  // cut short on purpose
    t.body = std::move(download.body);
    return t;
  }
  const bool tooLarge = download.overLimit || result == CURLE_FILESIZE_EXCEEDED;
  if (tooLarge && !cancelled_.load()) throw BodyTooLarge(effective);
  if (result != CURLE_OK) {
    std::string error = errorText[0] ? errorText : curl_easy_strerror(result);
    if (cancelled_.load()) return fail(Kind::Cancelled, NetworkCause::Cancelled, std::move(error));
    // libcurl's own host name check, after a chain that verified.
    const bool nameMismatch = std::string_view(error).find("target host name") != std::string_view::npos;
    if (nameMismatch && (result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CONNECT_ERROR)) {
      return fail(Kind::Unreachable, NetworkCause::TlsNameMismatch, std::move(error));
    }
    if (watch.stalled) {
      // Milliseconds below a second (test limits), else whole seconds.
      const long ms = milliseconds(times.stallSeconds);
      const std::string limit = ms < 1000 ? std::to_string(ms) + " ms" : std::to_string(ms / 1000) + " s";
      return fail(Kind::TimedOut, NetworkCause::Stalled, "no data for " + limit + " (the stall limit)");
    }
    switch (result) {
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        return fail(Kind::Unreachable, NetworkCause::NameNotResolved, std::move(error));
      case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(e, CURLINFO_OS_ERRNO, &osError);
        // "refused" only when it was: no route, a network down or a firewall's silence are not.
        if (osError == 0 || osError == ECONNREFUSED) {
          return fail(Kind::Refused, NetworkCause::ConnectionRefused, std::move(error));
        }
        return fail(Kind::Unreachable, NetworkCause::Unreachable, std::move(error));
      }
      case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t ready = 0;
        const bool connected = curl_easy_getinfo(e, CURLINFO_PRETRANSFER_TIME_T, &ready) == CURLE_OK && ready > 0;
        return fail(Kind::TimedOut, connected ? NetworkCause::TimedOut : NetworkCause::ConnectTimedOut,
                    std::move(error));
      }
      case CURLE_PEER_FAILED_VERIFICATION: {
        long verification = 0;
        curl_easy_getinfo(e, CURLINFO_SSL_VERIFYRESULT, &verification);
        return fail(Kind::Unreachable, tlsVerificationCause(verification), std::move(error));
      }
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_CIPHER:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_ISSUER_ERROR:
      case CURLE_SSL_CRL_BADFILE:
      case CURLE_SSL_INVALIDCERTSTATUS:
      case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      case CURLE_USE_SSL_FAILED:
      case CURLE_SSL_ENGINE_INITFAILED:
        return fail(Kind::Unreachable, NetworkCause::TlsOther, std::move(error));
      case CURLE_UNSUPPORTED_PROTOCOL:
      case CURLE_URL_MALFORMAT:
        return fail(Kind::Unreachable, NetworkCause::AddressUnusable, std::move(error));
      case CURLE_PARTIAL_FILE: return fail(Kind::BrokenOff, NetworkCause::BrokenOff, std::move(error));
      case CURLE_GOT_NOTHING:
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR:
        // Closed before any answer is a refusal too; after the head, the answer broke off.
        if (status == 0) return fail(Kind::Refused, NetworkCause::ConnectionRefused, std::move(error));
        return fail(Kind::BrokenOff, NetworkCause::BrokenOff, std::move(error));
      case CURLE_BAD_CONTENT_ENCODING:  // a compressed answer that does not inflate
        return fail(Kind::BrokenOff, NetworkCause::BrokenOff, std::move(error));
      default: return fail(Kind::Unreachable, NetworkCause::Unreachable, std::move(error));
    }
  }
  if (progress_) progress_(url, TransferProgress{download.body.size(), download.body.size()});
  t.body = std::move(download.body);
  return t;
}

ServerAccess standardServerAccess() {
  return ServerAccess{std::make_shared<CurlFetch>(), ServerConfig::fromEnvironment()};
}

}  // namespace zpx
