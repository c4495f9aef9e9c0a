// TestUpdateServer: a local HTTP update server for the tests and the demo.
//
// Serves GET requests from a table of routes (exact path -> body) on
// 127.0.0.1 at a free port, and injects server faults per route on demand.
// What the bodies hold (Base64 envelopes, firmware files, database text) is
// the caller's business; the demo catalog fills a server with a whole
// product line. Unknown paths answer 404 with an empty body.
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
  Oversized        // a body larger than any client accepts (streamed, not held in memory)
};

struct Route {
  Bytes body;
  int status = 200;
  ServerFault fault = ServerFault::None;
  double delaySeconds = 0;
  std::string location;  // sent as the Location header when set (for redirects)
};

class TestUpdateServer {
 public:
  TestUpdateServer();
  ~TestUpdateServer();  // stops the server

  // Starts listening on 127.0.0.1 at a free port; returns once requests are served.
  void start();
  void stop();
  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;

  void setRoute(const std::string& path, Route route);
  void setRoute(const std::string& path, const std::string& body);
  void setFault(const std::string& path, ServerFault fault, double delaySeconds = 0);

  // Paths requested so far, in order (query strings included).
  std::vector<std::string> requests() const;
  void clearRequests();
  // A header of the latest request ("" when it had none), e.g. "Cache-Control".
  std::string lastRequestHeader(const std::string& name) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zpx::sim
