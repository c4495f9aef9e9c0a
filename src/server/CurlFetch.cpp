#include "server/CurlFetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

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
  std::size_t limit = 0;  // bytes kept at most
  bool discardBeyond = false;  // past the limit: keep the head and stop, successfully
  bool successOnly = false;    // a status outside 2xx gives no body
  bool overLimit = false;
  bool reserved = false;
};

bool successStatus(CURL* easy) {
  long status = 0;
  return curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 && status <= 299;
}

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
    // One allocation for the whole body when the server announces its size.
    download->reserved = true;
    curl_off_t announced = -1;
    if (curl_easy_getinfo(download->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0) {
      download->body.reserve(std::min(static_cast<std::size_t>(announced), download->limit));
    }
  }
  download->body.insert(download->body.end(), data, data + length);
  return length;
}

// Called by libcurl during a transfer (about once a second when idle); non-zero aborts it.
int onProgress(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

long timeoutMilliseconds(double seconds) {
  // curl reads 0 as "never"; anything that small or odd becomes 1 ms.
  if (!(seconds > 0.001)) return 1;
  if (seconds > 86400.0) return 86400L * 1000;
  return static_cast<long>(std::ceil(seconds * 1000.0));
}

}  // namespace

CurlFetch::CurlFetch(std::size_t maxBodyBytes) : maxBodyBytes_(maxBodyBytes) { initCurlOnce(); }

std::optional<Bytes> CurlFetch::get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  // A NUL would silently cut the address short: fetch nothing instead.
  if (url.find('\0') != std::string::npos || cancelled_.load()) return std::nullopt;

  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return std::nullopt;
  std::unique_ptr<curl_slist, HeaderListDeleter> headers(
      curl_slist_append(nullptr, "Cache-Control: no-cache"));
  if (!headers) return std::nullopt;

  // The ceiling lowers every request's limit.
  BodyLimit effective = limit;
  effective.maxBytes = std::min(limit.maxBytes, maxBodyBytes_);
  Download download;
  download.easy = easy.get();
  download.limit = effective.maxBytes;
  download.discardBeyond = limit.beyond == BodyLimit::Beyond::Discard;
  download.successOnly = limit.successOnly;

  CURL* e = easy.get();
  bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMilliseconds(timeoutSeconds)) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
  if (!download.discardBeyond) {
    // Refuses an announced oversized body before any of it is read.
    ok = ok && curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(download.limit)) == CURLE_OK;
  }
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBodyBytes) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, &download) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_XFERINFODATA, &cancelled_) == CURLE_OK;
  // Larger reads than libcurl's 16 KiB default keep firmware downloads at the speed of the curl tool.
  ok = ok && curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_USERAGENT, "ZPX-Updater/1.0") == CURLE_OK;
  if (!ok) return std::nullopt;

  const CURLcode result = curl_easy_perform(e);
  // Also an error answer without a body, or one announced above the limit:
  // an error answer is no body, not an oversized one.
  if (download.successOnly && !successStatus(e)) return std::nullopt;
  if (download.overLimit && download.discardBeyond) return std::move(download.body);  // cut short on purpose
  const bool tooLarge = download.overLimit || result == CURLE_FILESIZE_EXCEEDED;
  if (tooLarge && !cancelled_.load()) throw BodyTooLarge(effective);
  if (result != CURLE_OK) return std::nullopt;
  return std::move(download.body);
}

ServerAccess standardServerAccess() {
  return ServerAccess{std::make_shared<CurlFetch>(), ServerConfig::fromEnvironment()};
}

}  // namespace zpx
