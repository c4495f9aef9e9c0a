// SPDX-License-Identifier: GPL-3.0-or-later
// CurlFetch against the local test update server: what reaches the caller
// for each way a transfer can go.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>

#include "server/CurlFetch.h"
#include "server/TestUpdateServer.h"

namespace zpx {
namespace {

using sim::Route;
using sim::ServerFault;

// Exercises CurlFetch against sim::TestUpdateServer, whose routes give a body, a status and an
// optional redirect location, and whose faults refuse, delay, break off, inflate or error an
// answer. get() returns the body or nothing. transfer() also returns a TransferOutcome with kind,
// cause, status, address and curl's error text. The BodyLimit passed on each call decides how much
// body is kept and what happens beyond that, within the ceiling the CurlFetch was built with. The
// fixture starts its server in SetUp, and every path is appended to server.baseUrl().
constexpr double kTimeout = 10.0;  // generous: these answers come at once
// With kWhole, a body that exceeds the fetch's ceiling throws BodyTooLarge instead of being cut
// short.
constexpr BodyLimit kWhole{SIZE_MAX};  // only the fetch's own ceiling limits it

std::string text(const std::optional<Bytes>& body) { return body ? std::string(body->begin(), body->end()) : "<none>"; }

class CurlFetchTest : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }
  std::string url(const std::string& path) const { return server.baseUrl() + path; }

  sim::TestUpdateServer server;
  CurlFetch fetch;
};

// i * 7 cycles through all 256 byte values because 7 is odd, so any lost or reordered byte changes
// the comparison.
TEST_F(CurlFetchTest, ReturnsTheBodyByteForByte) {
  Route route;
  for (int i = 0; i < 300000; ++i) route.body.push_back(static_cast<std::uint8_t>(i * 7));
  server.setRoute("/fw/image.bin", route);
  const auto body = fetch.get(url("/fw/image.bin"), kTimeout, kWhole);
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, route.body);

  server.setRoute("/empty", "");
  const auto empty = fetch.get(url("/empty"), kTimeout, kWhole);
  ASSERT_TRUE(empty);  // an empty body is still a body
  EXPECT_TRUE(empty->empty());
}

// Without successOnly the status is ignored: the 500 page comes back as the body, and the server's
// own 404 gives an empty body.
TEST_F(CurlFetchTest, StatusIsIgnoredAnErrorPageIsABody) {
  server.setRoute("/err", "<html>Internal error</html>");
  server.setFault("/err", ServerFault::ErrorStatus);
  EXPECT_EQ(text(fetch.get(url("/err"), kTimeout, kWhole)), "<html>Internal error</html>");
  EXPECT_EQ(text(fetch.get(url("/no/such/path"), kTimeout, kWhole)), "");  // 404, empty body
}

// With successOnly, only a final 2xx answer gives a body. Any other status gives nothing, even
// when a body was sent.
TEST_F(CurlFetchTest, ARequestForA2xxAnswerGetsNoBodyFromAnyOther) {
  BodyLimit successOnly = kWhole;
  successOnly.successOnly = true;
  Route hop;
  hop.status = 302;
  hop.location = "/ok";
  server.setRoute("/hop", hop);
  server.setRoute("/ok", "image");
  struct Case {
    const char* path;
    int status;
    const char* body;
    const char* expected;
  } cases[] = {
      {"/ok", 200, "image", "image"},
      {"/empty", 200, "", ""},
      {"/created", 201, "made", "made"},
      {"/hop", 0, nullptr, "image"},  // only the answer at the end of a redirect counts
      {"/gone", 404, "<html>404 not found</html>", "<none>"},
      {"/broken", 500, "<html>500</html>", "<none>"},
      {"/bare", 503, "", "<none>"},
      {"/stuck", 302, "no location", "<none>"},
      {"/no/such/path", 0, nullptr, "<none>"},  // the server's own 404
  };
  for (const auto& c : cases) {
    // Cases with no body use routes set above (/hop, /ok) or no route at all (/no/such/path).
    if (c.body) {
      Route route;
      route.body = Bytes(c.body, c.body + std::strlen(c.body));
      route.status = c.status;
      server.setRoute(c.path, route);
    }
    EXPECT_EQ(text(fetch.get(url(c.path), kTimeout, successOnly)), c.expected) << c.path;
  }
  // The error page does not count as oversized either.
  CurlFetch small(8);
  // An 8-byte ceiling is smaller than this error page, yet the result is no body rather than
  // BodyTooLarge.
  EXPECT_EQ(small.get(url("/gone"), kTimeout, successOnly), std::nullopt);
}

TEST_F(CurlFetchTest, BrokenTransfersGiveNoBody) {
  server.setRoute("/r", std::string(5000, 'x'));
  // Neither a refused connection nor one closed partway through gives a partial body.
  for (ServerFault fault : {ServerFault::Refuse, ServerFault::CloseMidBody}) {
    server.setFault("/r", fault);
    EXPECT_EQ(fetch.get(url("/r"), kTimeout, kWhole), std::nullopt) << static_cast<int>(fault);
  }
}

TEST_F(CurlFetchTest, GivesUpAtTheTimeOut) {
  server.setRoute("/slow", "late");
  server.setFault("/slow", ServerFault::Delay, 30);  // the server's stop cuts the wait short
  // With a 0.3 s limit against a 30 s delay, the fetch must give up and return nothing.
  EXPECT_EQ(fetch.get(url("/slow"), 0.3, kWhole), std::nullopt);
}

TEST_F(CurlFetchTest, CancelEndsATransferInFlightAndRefusesLaterOnes) {
  server.setRoute("/slow", "late");
  server.setFault("/slow", ServerFault::Delay, 30);
  auto pending = std::async(std::launch::async, [&] { return fetch.get(url("/slow"), 60.0, kWhole); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (server.requests().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  // The loop waits, for at most 20 s, until the server has seen the request, so cancel() hits a
  // transfer that is already running.
  ASSERT_FALSE(server.requests().empty());
  fetch.cancel();
  // Well before the server's 30 s or the client's 60 s.
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(pending.get(), std::nullopt);
  server.setRoute("/fast", "now");
  // After cancel(), a fast route is refused too, so cancelling stays in force for later calls.
  EXPECT_EQ(fetch.get(url("/fast"), kTimeout, kWhole), std::nullopt);
}

TEST_F(CurlFetchTest, UnreachableServerGivesNoBody) {
  sim::TestUpdateServer closed;
  closed.start();
  const std::string address = closed.baseUrl() + "/zpx_products/info/4820LX";
  closed.stop();  // nothing listens on that port any more: the connection is refused
  EXPECT_EQ(fetch.get(address, kTimeout, kWhole), std::nullopt);
}

// The table sets each kind next to its cause, its status, whether a body arrives, and its text. An
// error status still has a body, while a break mid-body still reports 200.
TEST_F(CurlFetchTest, EachTransferSaysHowItEnded) {
  using Kind = TransferOutcome::Kind;
  sim::TestUpdateServer closed;
  closed.start();
  const std::string closedAddress = closed.baseUrl() + "/r";
  closed.stop();
  server.setRoute("/r", std::string(5000, 'x'));
  struct Case {
    const char* what;
    std::optional<ServerFault> fault;  // on "/r"; none: the address below as it is
    std::string address;
    double timeout;
    Kind kind;
    NetworkCause cause;
    long status;
    bool body;
    const char* kindText;
  };
  const std::vector<Case> cases = {
      {"answered", ServerFault::None, url("/r"), kTimeout, Kind::Answered, NetworkCause::None, 200, true, "answered"},
      {"error status", ServerFault::ErrorStatus, url("/r"), kTimeout, Kind::ErrorStatus, NetworkCause::HttpStatus,
       500, true, "HTTP status 500"},
      {"no such path", std::nullopt, url("/no/such/path"), kTimeout, Kind::ErrorStatus, NetworkCause::HttpStatus,
       404, true, "HTTP status 404"},
      {"closed before any answer", ServerFault::Refuse, url("/r"), kTimeout, Kind::Refused,
       NetworkCause::ConnectionRefused, 0, false, "connection refused"},
      {"nothing listens", std::nullopt, closedAddress, kTimeout, Kind::Refused, NetworkCause::ConnectionRefused, 0,
       false, "connection refused"},
      {"closed mid-body", ServerFault::CloseMidBody, url("/r"), kTimeout, Kind::BrokenOff, NetworkCause::BrokenOff,
       200, false, "transfer broken off"},
      {"late", ServerFault::Delay, url("/r"), 0.3, Kind::TimedOut, NetworkCause::TimedOut, 0, false, "time-out"},
      {"not http", std::nullopt, "file:///etc/hostname", kTimeout, Kind::Unreachable,
       NetworkCause::AddressUnusable, 0, false, "no connection"},
      {"name unknown", std::nullopt, "http://no-such-host.invalid/r", kTimeout, Kind::Unreachable,
       NetworkCause::NameNotResolved, 0, false, "no connection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fault persists on "/r". A case with no fault leaves the previous one in place, but those
    // cases use other addresses.
    if (c.fault) server.setFault("/r", *c.fault, 30);
    const Transfer t = fetch.transfer(c.address, c.timeout, kWhole);
    EXPECT_EQ(t.outcome.kind, c.kind);
    EXPECT_EQ(networkCauseName(t.outcome.cause), networkCauseName(c.cause));
    EXPECT_EQ(t.outcome.status, c.status);
    EXPECT_EQ(t.body.has_value(), c.body);
    EXPECT_EQ(t.outcome.kindText(), c.kindText);
    EXPECT_EQ(t.outcome.url, c.address);
    // A failure carries curl's own words, and the description names the address.
    if (t.outcome.failed() && c.kind != Kind::ErrorStatus) {
      EXPECT_FALSE(t.outcome.error.empty());
    }
    EXPECT_NE(t.outcome.describe().find(c.address), std::string::npos) << t.outcome.describe();
    // get() gives the same body.
    if (c.kind != Kind::TimedOut) {
      EXPECT_EQ(fetch.get(c.address, c.timeout, kWhole).has_value(), c.body);
    }
  }
}

TEST_F(CurlFetchTest, OnlyHttpAndHttpsAreSpoken) {
  const std::string path = ::testing::TempDir() + "zpx_curlfetch_local.bin";
  std::ofstream(path) << "local secret";
  EXPECT_EQ(fetch.get("file://" + path, kTimeout, kWhole), std::nullopt);
  EXPECT_EQ(fetch.get("FILE://" + path, kTimeout, kWhole), std::nullopt);
  EXPECT_EQ(fetch.get("ftp://127.0.0.1:1/x.bin", kTimeout, kWhole), std::nullopt);
  EXPECT_EQ(fetch.get("gopher://127.0.0.1/x", kTimeout, kWhole), std::nullopt);
  EXPECT_EQ(fetch.get("", kTimeout, kWhole), std::nullopt);
  EXPECT_EQ(fetch.get("not a url", kTimeout, kWhole), std::nullopt);
  // The 6-byte piece holds a NUL, so the address must be refused rather than fetched as the part
  // before it.
  EXPECT_EQ(fetch.get(url("/r") + std::string("\0/../x", 6), kTimeout, kWhole), std::nullopt);

  // Nor across a redirect.
  Route toFile;
  toFile.status = 302;
  toFile.location = "file://" + path;
  server.setRoute("/to-file", toFile);
  EXPECT_EQ(fetch.get(url("/to-file"), kTimeout, kWhole), std::nullopt);
  // Removes the temporary file this test wrote.
  std::remove(path.c_str());
}

// A single hop is followed. A route that redirects to itself ends with no body after kMaxRedirects
// + 1 requests: the first one plus each redirect followed.
TEST_F(CurlFetchTest, FollowsAFewRedirectsButNoLoop) {
  server.setRoute("/target", "found");
  Route hop;
  hop.status = 302;
  hop.location = "/target";
  server.setRoute("/hop", hop);
  EXPECT_EQ(text(fetch.get(url("/hop"), kTimeout, kWhole)), "found");

  Route loop;
  loop.status = 302;
  loop.location = "/loop";
  server.setRoute("/loop", loop);
  // Clears earlier requests so the count below covers the loop alone.
  server.clearRequests();
  EXPECT_EQ(fetch.get(url("/loop"), kTimeout, kWhole), std::nullopt);
  EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(CurlFetch::kMaxRedirects) + 1);
}

// The 120 s limit lets the streamed body grow until the ceiling stops it. With a 1000-byte
// ceiling, exactly 1000 bytes pass and 1001 throw.
TEST_F(CurlFetchTest, BodiesAboveTheLimitAreRefused) {
  server.setFault("/huge", ServerFault::Oversized);  // streamed without a length
  EXPECT_THROW(fetch.get(url("/huge"), 120.0, kWhole), BodyTooLarge);

  // A smaller ceiling, with and without an announced length.
  CurlFetch small(1000);
  server.setRoute("/limit", std::string(1000, 'a'));
  server.setRoute("/over", std::string(1001, 'a'));
  EXPECT_EQ(small.get(url("/limit"), kTimeout, kWhole)->size(), 1000u);
  EXPECT_THROW(small.get(url("/over"), kTimeout, kWhole), BodyTooLarge);
}

// A Fail limit throws a message naming the limit's label, whether the size was announced or
// counted while reading. A Discard limit returns the first 1000 bytes.
TEST_F(CurlFetchTest, EachRequestKeepsAtMostItsOwnLimit) {
  server.setRoute("/limit", std::string(1000, 'a'));
  server.setRoute("/over", std::string(1001, 'a'));
  server.setFault("/huge", ServerFault::Oversized);  // streamed without a length
  const BodyLimit fail{1000, BodyLimit::Beyond::Fail, "test answer"};
  const BodyLimit discard{1000, BodyLimit::Beyond::Discard, "test answer"};
  struct Case {
    const char* path;
    BodyLimit limit;
    const char* expected;  // the body's size, or what was thrown
  } cases[] = {
      {"/limit", fail, "1000"},
      {"/over", fail, "TooLarge: the test answer from the server is larger than 1000 bytes"},  // announced
      {"/huge", fail, "TooLarge: the test answer from the server is larger than 1000 bytes"},  // counted
      {"/limit", discard, "1000"},
      {"/over", discard, "1000"},
      {"/huge", discard, "1000"},  // the rest is never read
  };
  for (const Case& c : cases) {
    std::string outcome;
    try {
      const auto body = fetch.get(url(c.path), 120.0, c.limit);
      outcome = body ? std::to_string(body->size()) : "<none>";
    } catch (const BodyTooLarge& failure) {
      // name() and reason() together give the text checked against the case's expected value.
      outcome = failure.name() + ": " + failure.reason();
    }
    EXPECT_EQ(outcome, c.expected) << c.path << (c.limit.beyond == BodyLimit::Beyond::Fail ? " fail" : " discard");
  }
}

// Four threads share one fetch, alternating between the 5-byte and the 200000-byte route, ten
// requests each. That makes 40 requests, and every one must arrive whole and carry Cache-Control:
// no-cache.
TEST_F(CurlFetchTest, SendsNoCacheAndServesSeveralThreadsAtOnce) {
  server.setRoute("/a", "alpha");
  server.setRoute("/b", std::string(200000, 'b'));
  std::vector<std::future<bool>> results;
  for (int t = 0; t < 4; ++t) {
    results.push_back(std::async(std::launch::async, [&, t] {
      bool ok = true;
      for (int i = 0; i < 10; ++i) {
        const auto body = fetch.get(url(t % 2 ? "/a" : "/b"), kTimeout, kWhole);
        ok = ok && body && body->size() == (t % 2 ? 5u : 200000u);
      }
      return ok;
    }));
  }
  for (auto& result : results) EXPECT_TRUE(result.get());
  EXPECT_EQ(server.requests().size(), 40u);
  EXPECT_EQ(server.lastRequestHeader("Cache-Control"), "no-cache");
}

}  // namespace
}  // namespace zpx
