// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestUpdateServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

namespace zpx::sim {
namespace {

// Above the client's 256 MiB limit; streamed in small pieces, never held whole.
constexpr std::size_t kOversizedBytes = (std::size_t{256} << 20) + (std::size_t{1} << 20);
constexpr std::size_t kChunk = 64 * 1024;

// A body that no envelope decoder makes sense of: not even UTF-8.
const std::string kGarbage = "\xff\xfe<html>502 Bad Gateway</html>\x80$$";

int portOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return -1;
}

// httplib hands a handler no socket; find the accepted one by its two ports
// and shut it, so the client sees the connection end before any answer.
void shutConnection(int localPort, int remotePort) {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    sockaddr_storage local{}, peer{};
    socklen_t localLength = sizeof local, peerLength = sizeof peer;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
    if (portOf(local) == localPort && portOf(peer) == remotePort) {
      shutdown(static_cast<int>(fd), SHUT_RDWR);
      break;
    }
  }
  closedir(dir);
}

// The gzip stream of `bytes`.
std::shared_ptr<const Bytes> gzipOf(const Bytes& bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("test update server: no zlib");
  }
  auto out = std::make_shared<Bytes>(deflateBound(&stream, bytes.size()));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out->data();
  stream.avail_out = static_cast<uInt>(out->size());
  const int result = deflate(&stream, Z_FINISH);
  out->resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("test update server: gzip failed");
  return out;
}

bool offersGzip(const httplib::Request& request) {
  const std::string offered = request.get_header_value("Accept-Encoding");
  return offered.find("gzip") != std::string::npos;
}

}  // namespace

struct TestUpdateServer::Impl {
  std::unique_ptr<httplib::Server> server;
  bool tls = false;
  std::thread thread;
  int port = -1;
  bool running = false;

  mutable std::mutex mutex;
  std::condition_variable stopping;
  bool stopRequested = false;
  std::map<std::string, std::shared_ptr<const Route>> routes;
  std::map<const Route*, std::shared_ptr<const Bytes>> gzipped;  // by route, made on first request
  std::vector<std::string> requests;
  std::set<std::pair<std::string, int>> peers;  // one per connection
  std::uint64_t bytesSent = 0;
  httplib::Headers lastHeaders;
  std::size_t rate = 0;
  bool compress = false;

  void handle(const httplib::Request& request, httplib::Response& response);
  // Waits `seconds` or until the server stops, whichever comes first.
  void pause(double seconds);
  // Whether the server is stopping.
  bool stopped() const {
    std::lock_guard lock(mutex);
    return stopRequested;
  }
  // Serves `bytes[0, size)` (`owner` keeps them alive) at the rate limit; with
  // `stallAfter` below size, sends that much and then nothing until the server stops.
  void sendBody(httplib::Response& response, std::shared_ptr<const void> owner, const std::uint8_t* bytes,
                std::size_t size, std::size_t promised, std::size_t stallAfter);
  void counted(std::size_t n) {
    std::lock_guard lock(mutex);
    bytesSent += n;
  }
};

void TestUpdateServer::Impl::pause(double seconds) {
  std::unique_lock lock(mutex);
  stopping.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopRequested; });
}

void TestUpdateServer::Impl::sendBody(httplib::Response& response, std::shared_ptr<const void> owner,
                                      const std::uint8_t* bytes, std::size_t size, std::size_t promised,
                                      std::size_t stallAfter) {
  std::size_t bytesPerSecond = 0;
  {
    std::lock_guard lock(mutex);
    bytesPerSecond = rate;
  }
  // Ten pieces a second at a limited rate, so the flow is steady.
  const std::size_t piece = bytesPerSecond ? std::clamp<std::size_t>(bytesPerSecond / 10, 1, kChunk) : kChunk;
  const auto start = std::chrono::steady_clock::now();
  response.set_content_provider(
      promised, "application/octet-stream",
      [this, owner, bytes, size, piece, bytesPerSecond, start, stallAfter](std::size_t offset, std::size_t length,
                                                                          httplib::DataSink& sink) {
        if (offset >= stallAfter) {
          pause(3600);  // until the server stops
          return false;
        }
        if (offset >= size) return false;  // promised more than there is: drop the connection
        if (bytesPerSecond) {
          const auto due = start + std::chrono::duration<double>(static_cast<double>(offset) / bytesPerSecond);
          std::unique_lock lock(mutex);
          stopping.wait_until(lock, due, [this] { return stopRequested; });
          if (stopRequested) return false;
        }
        const std::size_t n = std::min({length, piece, size - offset, stallAfter - offset});
        counted(n);
        return sink.write(reinterpret_cast<const char*>(bytes) + offset, n);
      });
}

void TestUpdateServer::Impl::handle(const httplib::Request& request, httplib::Response& response) {
  std::shared_ptr<const Route> route;
  bool gzip = false;
  {
    std::lock_guard lock(mutex);
    requests.push_back(request.target);
    peers.emplace(request.remote_addr, request.remote_port);
    lastHeaders = request.headers;
    auto found = routes.find(request.path);
    if (found != routes.end()) route = found->second;
    gzip = compress && offersGzip(request);
  }
  if (!route) {
    response.status = 404;
    return;
  }

  response.status = route->status;
  if (!route->location.empty()) response.set_header("Location", route->location);
  switch (route->fault) {
    case ServerFault::None:
      break;
    case ServerFault::Refuse:
      shutConnection(request.local_port, request.remote_port);
      return;
    case ServerFault::Delay:
      pause(route->delaySeconds);
      break;
    case ServerFault::CloseMidBody:
      // Promise more than is ever sent, send half, then drop the connection.
      sendBody(response, route, route->body.data(), route->body.size() / 2, route->body.size() + 1024,
               SIZE_MAX);
      return;
    case ServerFault::Stall:
      sendBody(response, route, route->body.data(), route->body.size(), route->body.size(), route->body.size() / 2);
      return;
    case ServerFault::ErrorStatus:
      response.status = 500;
      break;
    case ServerFault::Garbage:
      response.set_content(kGarbage, "text/html");
      return;
    case ServerFault::Oversized:
      // Chunked, so no announced size warns the client: it has to count.
      response.set_chunked_content_provider("application/octet-stream",
                                            [](std::size_t offset, httplib::DataSink& sink) {
                                              // Never destroyed: a sender may still run while the program exits.
                                              static const std::string& zeros = *new std::string(kChunk, '\0');
                                              if (offset >= kOversizedBytes) {
                                                sink.done();
                                                return true;
                                              }
                                              const std::size_t n = std::min(kChunk, kOversizedBytes - offset);
                                              return sink.write(zeros.data(), n);
                                            });
      return;
  }

  // Served straight from the route's buffer: large images are not copied.
  const std::size_t size = route->body.size();
  if (size == 0) {
    response.set_content("", "application/octet-stream");
    return;
  }
  if (!route->contentEncoding.empty()) {
    response.set_header("Content-Encoding", route->contentEncoding);
  } else if (gzip) {
    std::shared_ptr<const Bytes> packed;
    {
      std::lock_guard lock(mutex);
      packed = gzipped[route.get()];
    }
    if (!packed) {
      packed = gzipOf(route->body);
      std::lock_guard lock(mutex);
      gzipped[route.get()] = packed;
    }
    response.set_header("Content-Encoding", "gzip");
    sendBody(response, packed, packed->data(), packed->size(), packed->size(), SIZE_MAX);
    return;
  }
  sendBody(response, route, route->body.data(), size, size, SIZE_MAX);
}

TestUpdateServer::TestUpdateServer(TestServerOptions options) : impl_(std::make_unique<Impl>()) {
  if (!options.certificateFile.empty() && !options.keyFile.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(options.certificateFile.c_str(), options.keyFile.c_str());
    if (!tls->is_valid()) throw std::runtime_error("test update server: the certificate or key is not usable");
    impl_->server = std::move(tls);
    impl_->tls = true;
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  // One Connect's requests over one connection, as a real server keeps them.
  impl_->server->set_keep_alive_max_count(1000);
  // Headers and body go out in separate writes; on a kept connection Nagle
  // would hold the body until the client's delayed ACK (40 ms an answer).
  impl_->server->set_tcp_nodelay(true);
  impl_->server->Get(".*", [impl = impl_.get()](const httplib::Request& request, httplib::Response& response) {
    impl->handle(request, response);
  });
}

TestUpdateServer::~TestUpdateServer() { stop(); }

void TestUpdateServer::start() {
  if (impl_->running) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopRequested = false;
  }
  impl_->port = impl_->server->bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("test update server: cannot bind 127.0.0.1");
  impl_->thread = std::thread([this] { impl_->server->listen_after_bind(); });
  // stop() before the loop runs would be lost and join() would hang.
  while (!impl_->server->is_running()) std::this_thread::yield();
  impl_->running = true;
}

void TestUpdateServer::stop() {
  if (!impl_->running) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopRequested = true;
  }
  impl_->stopping.notify_all();
  impl_->server->stop();
  impl_->thread.join();
  impl_->running = false;
}

std::string TestUpdateServer::baseUrl() const {
  return (impl_->tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(impl_->port);
}

int TestUpdateServer::port() const { return impl_->port; }

void TestUpdateServer::setRateLimit(std::size_t bytesPerSecond) {
  std::lock_guard lock(impl_->mutex);
  impl_->rate = bytesPerSecond;
}

void TestUpdateServer::setCompression(bool on) {
  std::lock_guard lock(impl_->mutex);
  impl_->compress = on;
}

std::size_t TestUpdateServer::connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->peers.size();
}

std::uint64_t TestUpdateServer::bodyBytesSent() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->bytesSent;
}

void TestUpdateServer::setRoute(const std::string& path, Route route) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[path] = std::make_shared<const Route>(std::move(route));
}

void TestUpdateServer::setRoute(const std::string& path, const std::string& body) {
  Route route;
  route.body.assign(body.begin(), body.end());
  setRoute(path, std::move(route));
}

void TestUpdateServer::setFault(const std::string& path, ServerFault fault, double delaySeconds) {
  std::lock_guard lock(impl_->mutex);
  auto& slot = impl_->routes[path];
  Route route = slot ? *slot : Route{};
  route.fault = fault;
  route.delaySeconds = delaySeconds;
  slot = std::make_shared<const Route>(std::move(route));
}

std::vector<std::string> TestUpdateServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::string TestUpdateServer::lastRequestHeader(const std::string& name) const {
  std::lock_guard lock(impl_->mutex);
  auto found = impl_->lastHeaders.find(name);  // the map ignores case
  return found == impl_->lastHeaders.end() ? std::string() : found->second;
}

void TestUpdateServer::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
  impl_->peers.clear();
  impl_->bytesSent = 0;
}

}  // namespace zpx::sim
