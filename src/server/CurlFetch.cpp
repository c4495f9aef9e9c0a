#include "server/CurlFetch.h"

#include <curl/curl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// A large body arrives into fresh memory; in 2 MiB pages the kernel faults it
// in 512 times less often, which is most of the cost of a firmware-sized fetch.
void adviseHugePages(void* start, std::size_t length) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + length) & ~(page - 1);
  if (length < (std::size_t{4} << 20) || end <= first) return;
  (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // advice only: failure changes nothing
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
      adviseHugePages(download->body.data(), download->body.capacity());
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
  return transfer(url, timeoutSeconds, limit).body;
}

Transfer CurlFetch::transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  Transfer t;
  t.outcome.url = url;
  const auto fail = [&](TransferOutcome::Kind kind, std::string error) {
    t.outcome.kind = kind;
    t.outcome.error = std::move(error);
    return std::move(t);
  };
  // A NUL would silently cut the address short: fetch nothing instead.
  if (url.find('\0') != std::string::npos) return fail(TransferOutcome::Kind::Unreachable, "address holds a NUL");
  if (cancelled_.load()) return fail(TransferOutcome::Kind::Cancelled, "");

  char errorText[CURL_ERROR_SIZE] = {};  // outlives the handle that writes into it
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return fail(TransferOutcome::Kind::Unreachable, "no curl handle");
  std::unique_ptr<curl_slist, HeaderListDeleter> headers(
      curl_slist_append(nullptr, "Cache-Control: no-cache"));
  if (!headers) return fail(TransferOutcome::Kind::Unreachable, "no memory for a header");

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
  ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK;
  if (!ok) return fail(TransferOutcome::Kind::Unreachable, "the request could not be set up");

  const CURLcode result = curl_easy_perform(e);
  long status = 0;
  if (curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) t.outcome.status = status;
  const bool outside2xx = status != 0 && (status < 200 || status > 299);
  if (status >= 400 || (download.successOnly && outside2xx)) t.outcome.kind = TransferOutcome::Kind::ErrorStatus;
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
    if (cancelled_.load()) return fail(TransferOutcome::Kind::Cancelled, std::move(error));
    switch (result) {
      case CURLE_COULDNT_CONNECT: return fail(TransferOutcome::Kind::Refused, std::move(error));
      case CURLE_OPERATION_TIMEDOUT: return fail(TransferOutcome::Kind::TimedOut, std::move(error));
      case CURLE_PARTIAL_FILE: return fail(TransferOutcome::Kind::BrokenOff, std::move(error));
      case CURLE_GOT_NOTHING:
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR:
        // Closed before any answer is a refusal too; after the head, the answer broke off.
        return fail(status == 0 ? TransferOutcome::Kind::Refused : TransferOutcome::Kind::BrokenOff, std::move(error));
      default: return fail(TransferOutcome::Kind::Unreachable, std::move(error));
    }
  }
  t.body = std::move(download.body);
  return t;
}

ServerAccess standardServerAccess() {
  return ServerAccess{std::make_shared<CurlFetch>(), ServerConfig::fromEnvironment()};
}

}  // namespace zpx
