// SPDX-License-Identifier: GPL-3.0-or-later
// TestUpdateServer: a local HTTP update server for the tests and the demo.
//
// Serves GET requests from a table of routes (exact path -> body) on
// 127.0.0.1 at a free port, and injects server faults per route on demand.
// What the bodies hold (Base64 envelopes, firmware files, database text) is
// the caller's business; the demo catalog fills a server with a whole
// product line. Unknown paths answer 404 with an empty body.
// It can also serve over TLS (a certificate from TestCertificates), send
// every body at a limited rate, and gzip bodies for a client that accepts
// it, and it counts the connections and body bytes it served.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/Values.h"

namespace zpx::sim {

enum class ServerFault {
  None,
  Refuse,          // the connection is closed before any answer
  Delay,           // the answer comes only after `delaySeconds`
  CloseMidBody,    // the headers promise more bytes than are sent, then the connection closes
  ErrorStatus,     // status 500 with the route's body
  Garbage,         // a body that is no valid envelope at all
  Oversized,       // a body larger than any client accepts (streamed, not held in memory)
  Stall            // half the body, then nothing more (the connection stays open) until the server stops
};

struct TestServerOptions {
  // Both set: serve HTTPS with this certificate (PEM files); else plain HTTP.
  std::string certificateFile;
  std::string keyFile;
};

struct Route {
  Bytes body;
  int status = 200;
  ServerFault fault = ServerFault::None;
  double delaySeconds = 0;
  std::string location;  // sent as the Location header when set (for redirects)
  // Sent as the Content-Encoding header when set: the body is already encoded
  // so (a gzip bomb, a broken gzip stream).
  std::string contentEncoding;
};

class TestUpdateServer {
 public:
  explicit TestUpdateServer(TestServerOptions options = TestServerOptions());
  ~TestUpdateServer();  // stops the server

  // Starts listening on 127.0.0.1 at a free port; returns once requests are served.
  void start();
  void stop();
  // "http://127.0.0.1:<port>" ("https://..." over TLS)
  std::string baseUrl() const;
  int port() const;

  // Every body is sent at no more than this many bytes a second, in steady
  // small pieces (0: as fast as it goes).
  void setRateLimit(std::size_t bytesPerSecond);
  // Bodies go gzip-compressed to a client whose Accept-Encoding offers gzip.
  void setCompression(bool on);

  void setRoute(const std::string& path, Route route);
  void setRoute(const std::string& path, const std::string& body);
  void setFault(const std::string& path, ServerFault fault, double delaySeconds = 0);

  // Paths requested so far, in order (query strings included).
  std::vector<std::string> requests() const;
  // Since the last clearRequests(): connections the requests came over, and
  // body bytes sent (as sent: compressed, when they were; headers not counted).
  std::size_t connections() const;
  std::uint64_t bodyBytesSent() const;
  void clearRequests();
  // A header of the latest request ("" when it had none), e.g. "Cache-Control".
  std::string lastRequestHeader(const std::string& name) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zpx::sim
