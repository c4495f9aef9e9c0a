#include "TestUpdateServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <thread>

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

}  // namespace

struct TestUpdateServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = -1;
  bool running = false;

  mutable std::mutex mutex;
  std::condition_variable stopping;
  bool stopRequested = false;
  std::map<std::string, std::shared_ptr<const Route>> routes;
  std::vector<std::string> requests;
  httplib::Headers lastHeaders;

  void handle(const httplib::Request& request, httplib::Response& response);
  // Waits `seconds` or until the server stops, whichever comes first.
  void pause(double seconds);
};

void TestUpdateServer::Impl::pause(double seconds) {
  std::unique_lock lock(mutex);
  stopping.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopRequested; });
}

void TestUpdateServer::Impl::handle(const httplib::Request& request, httplib::Response& response) {
  std::shared_ptr<const Route> route;
  {
    std::lock_guard lock(mutex);
    requests.push_back(request.target);
    lastHeaders = request.headers;
    auto found = routes.find(request.path);
    if (found != routes.end()) route = found->second;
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
    case ServerFault::CloseMidBody: {
      // Promise more than is ever sent, send half, then drop the connection.
      const std::size_t promised = route->body.size() + 1024;
      response.set_content_provider(promised, "application/octet-stream",
                                    [route](std::size_t, std::size_t, httplib::DataSink& sink) {
                                      const std::size_t half = route->body.size() / 2;
                                      if (half > 0) sink.write(reinterpret_cast<const char*>(route->body.data()), half);
                                      return false;
                                    });
      return;
    }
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
  response.set_content_provider(size, "application/octet-stream",
                                [route](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                  const std::size_t n = std::min({length, kChunk, route->body.size() - offset});
                                  return sink.write(reinterpret_cast<const char*>(route->body.data()) + offset, n);
                                });
}

TestUpdateServer::TestUpdateServer() : impl_(std::make_unique<Impl>()) {
  impl_->server.Get(".*", [impl = impl_.get()](const httplib::Request& request, httplib::Response& response) {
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
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("test update server: cannot bind 127.0.0.1");
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // stop() before the loop runs would be lost and join() would hang.
  while (!impl_->server.is_running()) std::this_thread::yield();
  impl_->running = true;
}

void TestUpdateServer::stop() {
  if (!impl_->running) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopRequested = true;
  }
  impl_->stopping.notify_all();
  impl_->server.stop();
  impl_->thread.join();
  impl_->running = false;
}

std::string TestUpdateServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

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
}

}  // namespace zpx::sim
