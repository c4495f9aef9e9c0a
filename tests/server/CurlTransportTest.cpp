// SPDX-License-Identifier: GPL-3.0-or-later
// CurlFetch on the network as it is: TLS with certificates the test makes,
// trusted as a user would trust them; servers that stop, or send slowly;
// compressed answers and their limits; one connection for many requests.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "server/CurlFetch.h"
#include "server/TestCertificates.h"
#include "server/TestUpdateServer.h"
#include "server/WebServerServices.h"

namespace zpx {
namespace {

using sim::Route;
using sim::ServerFault;
using sim::TestUpdateServer;
using Clock = std::chrono::steady_clock;

constexpr BodyLimit kWhole{SIZE_MAX};
// Generous: only the transfers that must stop should ever reach a limit.
constexpr TransferTimes kPatient{10.0, 10.0, 0.0};

// Sets (or unsets) an environment variable for one scope; the tests run on one thread.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string freshFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / (name + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

Bytes gzipOf(const Bytes& bytes) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&stream, bytes.size()));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

Route routeOf(Bytes body, std::string contentEncoding = "") {
  Route route;
  route.body = std::move(body);
  route.contentEncoding = std::move(contentEncoding);
  return route;
}

// Text that compresses about as well as the camera database does.
Bytes databaseLikeText(std::size_t size) {
  Bytes text;
  unsigned seed = 12345;
  while (text.size() < size) {
    seed = seed * 1103515245u + 12345u;
    const std::string line = "55." + std::to_string(seed % 1000000) + ",37." + std::to_string((seed >> 8) % 1000000) +
                             "," + std::to_string(seed % 7) + ",60," + std::to_string((seed >> 4) % 360) + "\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  text.resize(size);
  return text;
}

class TlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::string(freshFolder("zpx_tls_"));
    authority_ = new sim::TestCertificateAuthority(*folder_);
    stranger_ = new sim::TestCertificateAuthority(*folder_, "stranger");
  }
  static void TearDownTestSuite() {
    delete stranger_;
    delete authority_;
    std::filesystem::remove_all(*folder_);
    delete folder_;
  }

  // An HTTPS test server with a certificate for `names`, serving "/r".
  static std::unique_ptr<TestUpdateServer> serverFor(const std::string& label, const std::vector<std::string>& names,
                                                     long fromDays = -1, long toDays = 30) {
    const sim::IssuedCertificate issued = authority_->issue(label, names, fromDays, toDays);
    auto server = std::make_unique<TestUpdateServer>(sim::TestServerOptions{issued.certificateFile, issued.keyFile});
    server->setRoute("/r", "secure answer");
    server->start();
    return server;
  }

  static std::string* folder_;
  static sim::TestCertificateAuthority* authority_;
  static sim::TestCertificateAuthority* stranger_;
};
std::string* TlsTest::folder_ = nullptr;
sim::TestCertificateAuthority* TlsTest::authority_ = nullptr;
sim::TestCertificateAuthority* TlsTest::stranger_ = nullptr;

TEST_F(TlsTest, CertificateFailuresAreNamedAndTrustComesFromTheEnvironment) {
  const auto good = serverFor("good", {"127.0.0.1", "localhost"});
  const auto otherName = serverFor("other-name", {"update.example"});
  const auto expired = serverFor("expired", {"127.0.0.1"}, -60, -1);
  const std::string ca = authority_->certificateFile();
  const std::string strangerCa = stranger_->certificateFile();
  struct Case {
    const char* what;
    const TestUpdateServer* server;
    std::optional<std::string> bundle;    // CURL_CA_BUNDLE
    std::optional<std::string> certFile;  // SSL_CERT_FILE
    NetworkCause cause;
  } cases[] = {
      {"system store only", good.get(), std::nullopt, std::nullopt, NetworkCause::TlsUntrusted},
      {"trusted through CURL_CA_BUNDLE", good.get(), ca, std::nullopt, NetworkCause::None},
      {"trusted through SSL_CERT_FILE", good.get(), std::nullopt, ca, NetworkCause::None},
      {"CURL_CA_BUNDLE comes first", good.get(), strangerCa, ca, NetworkCause::TlsUntrusted},
      {"an empty variable is no file", good.get(), std::string(), ca, NetworkCause::None},
      {"a trust file that is not there", good.get(), *folder_ + "/missing.pem", std::nullopt, NetworkCause::TlsOther},
      {"certificate for another name", otherName.get(), ca, std::nullopt, NetworkCause::TlsNameMismatch},
      {"expired certificate", expired.get(), ca, std::nullopt, NetworkCause::TlsExpired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnvironment bundle("CURL_CA_BUNDLE", c.bundle);
    ScopedEnvironment certFile("SSL_CERT_FILE", c.certFile);
    ScopedEnvironment certDir("SSL_CERT_DIR", std::nullopt);
    CurlFetch fetch;  // reads the variables now
    const Transfer t = fetch.transfer(c.server->baseUrl() + "/r", kPatient, kWhole);
    EXPECT_EQ(networkCauseName(t.outcome.cause), networkCauseName(c.cause)) << t.outcome.describe();
    if (c.cause == NetworkCause::None) {
      ASSERT_TRUE(t.body);
      EXPECT_EQ(std::string(t.body->begin(), t.body->end()), "secure answer");
    } else {
      EXPECT_FALSE(t.body);
      // Not "no connection": the detail says it is the certificate.
      EXPECT_EQ(t.outcome.describe().rfind("TLS: ", 0), 0u) << t.outcome.describe();
    }
  }
}

TEST_F(TlsTest, AnUntrustedCertificateIsNoMissingInternet) {
  const auto good = serverFor("probe", {"127.0.0.1"});
  ScopedEnvironment bundle("CURL_CA_BUNDLE", std::nullopt);
  ScopedEnvironment certFile("SSL_CERT_FILE", std::nullopt);
  ServerConfig config;
  config.baseAddress = good->baseUrl();
  config.probeAddress = good->baseUrl() + "/r";
  WebServer_CheckInternet probe(ServerAccess{std::make_shared<CurlFetch>(), config});
  EXPECT_TRUE(probe.isNetworkAvailable());
  ASSERT_TRUE(probe.failedTransfer().first());
  EXPECT_EQ(probe.failedTransfer().first()->cause, NetworkCause::TlsUntrusted);

  // Nothing listening is still no network.
  const int port = good->port();
  good->stop();
  config.probeAddress = "https://127.0.0.1:" + std::to_string(port) + "/r";
  WebServer_CheckInternet nothing(ServerAccess{std::make_shared<CurlFetch>(), config});
  EXPECT_FALSE(nothing.isNetworkAvailable());
}

TEST_F(TlsTest, ConnectionsAndTlsSessionsAreReused) {
  const auto good = serverFor("reuse", {"127.0.0.1"});
  ScopedEnvironment bundle("CURL_CA_BUNDLE", authority_->certificateFile());
  CurlFetch fetch;
  good->clearRequests();
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(fetch.transfer(good->baseUrl() + "/r", kPatient, kWhole).body);
  EXPECT_EQ(good->requests().size(), 8u);
  EXPECT_EQ(good->connections(), 1u);
}

// A TCP port that accepts connections (the kernel does) but never says a word.
class SilentPort {
 public:
  SilentPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no silent port";
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentPort() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class TimeLimitTest : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }
  std::string url(const std::string& path) const { return server.baseUrl() + path; }
  TestUpdateServer server;
  CurlFetch fetch;
};

// Each failing case can only end by its limit (the server never goes on), so
// the outcome does not depend on the machine's load; only how soon it comes does.
TEST_F(TimeLimitTest, OnlyTransfersThatStoppedAreEnded) {
  server.setRoute("/stops", std::string(40000, 's'));
  server.setFault("/stops", ServerFault::Stall);  // half the body, then nothing
  server.setRoute("/silent", "late");
  server.setFault("/silent", ServerFault::Delay, 3600);  // accepts the request, never answers
  SilentPort silent;
  struct Case {
    const char* what;
    std::string address;
    TransferTimes times;
    NetworkCause cause;
    const char* detail = "";  // what the outcome's account says of the limit
  } cases[] = {
      {"stops mid-body", url("/stops"), {10.0, 1.0, 0.0}, NetworkCause::Stalled, "no data for 1 s (the stall limit)"},
      {"never answers", url("/silent"), {10.0, 0.5, 0.0}, NetworkCause::Stalled, "no data for 500 ms"},
      // The TLS handshake is part of connecting.
      {"no TLS handshake", "https://127.0.0.1:" + std::to_string(silent.port()) + "/r", {1.0, 30.0, 0.0},
       NetworkCause::ConnectTimedOut},
      {"whole bound", url("/silent"), TransferTimes::whole(1.0), NetworkCause::TimedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = Clock::now();
    const Transfer t = fetch.transfer(c.address, c.times, kWhole);
    EXPECT_FALSE(t.body);
    EXPECT_EQ(t.outcome.kind, TransferOutcome::Kind::TimedOut);
    EXPECT_EQ(networkCauseName(t.outcome.cause), networkCauseName(c.cause)) << t.outcome.describe();
    EXPECT_NE(t.outcome.describe().find(c.detail), std::string::npos) << t.outcome.describe();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(60));  // ended by its limit, not by the server's stop
  }
}

TEST_F(TimeLimitTest, ASlowAnswerThatKeepsComingCompletes) {
  // 3.5 s at the server's pace, against a stall limit of 2 s: a bound on the
  // whole transfer would cut it off; the stall limit never sees a pause
  // (pieces come every 100 ms).
  const Bytes body = databaseLikeText(56 * 1024);
  server.setRoute("/slow", routeOf(body));
  server.setRateLimit(16 * 1024);
  std::vector<TransferProgress> heard;  // the observer runs on this thread, inside transfer()
  fetch.setProgressObserver([&](const std::string& address, const TransferProgress& progress) {
    EXPECT_EQ(address, url("/slow"));
    heard.push_back(progress);
  });
  const auto start = Clock::now();
  const Transfer t = fetch.transfer(url("/slow"), TransferTimes{10.0, 2.0, 0.0}, kWhole);
  const auto took = Clock::now() - start;
  ASSERT_TRUE(t.body) << t.outcome.describe();
  EXPECT_EQ(*t.body, body);
  EXPECT_GT(took, std::chrono::seconds(3));

  // Progress while it came: growing counts of the announced total, then the end.
  ASSERT_GE(heard.size(), 3u);
  for (std::size_t i = 0; i + 1 < heard.size(); ++i) {
    EXPECT_LE(heard[i].received, heard[i + 1].received);
    EXPECT_EQ(heard[i].total, body.size());
  }
  EXPECT_LT(heard.front().received, body.size());
  EXPECT_EQ(heard.back().received, body.size());
  EXPECT_EQ(heard.back().total, body.size());
  fetch.setProgressObserver(nullptr);

  // The probe's whole bound does cut the same answer off.
  const Transfer probe = fetch.transfer(url("/slow"), TransferTimes::whole(1.0), kWhole);
  EXPECT_FALSE(probe.body);
  EXPECT_EQ(probe.outcome.cause, NetworkCause::TimedOut);
}

class CompressionTest : public TimeLimitTest {};

TEST_F(CompressionTest, CompressedAnswersArriveDecodedAndSmallOnTheWire) {
  const Bytes database = databaseLikeText(200000);
  server.setRoute("/db", routeOf(database));
  server.setCompression(true);
  for (bool compressed : {true, false}) {
    SCOPED_TRACE(compressed ? "accepts gzip" : "plain");
    CurlFetch client(CurlFetch::kDefaultMaxBodyBytes, CurlTransport{true, compressed});
    server.clearRequests();
    const Transfer t = client.transfer(url("/db"), kPatient, kWhole);
    ASSERT_TRUE(t.body);
    EXPECT_EQ(*t.body, database);
    EXPECT_EQ(t.outcome.bodyBytesOnWire, server.bodyBytesSent());
    if (compressed) {
      EXPECT_NE(server.lastRequestHeader("Accept-Encoding").find("gzip"), std::string::npos);
      EXPECT_LT(server.bodyBytesSent(), database.size() / 2);
    } else {
      EXPECT_EQ(server.bodyBytesSent(), database.size());
    }
  }
}

TEST_F(CompressionTest, LimitsCountTheDecodedBytes) {
  // 64 MiB of zeros travel as about 64 KiB.
  const Bytes bomb = gzipOf(Bytes(std::size_t{64} << 20, 0));
  ASSERT_LT(bomb.size(), std::size_t{256} << 10);
  server.setRoute("/bomb", routeOf(bomb, "gzip"));
  server.setRoute("/broken", routeOf(Bytes(4000, 0x5A), "gzip"));
  // Just under and over its limit once decoded, while far below it on the wire.
  server.setRoute("/fits", routeOf(gzipOf(Bytes(std::size_t{1} << 20, 'x')), "gzip"));

  const BodyLimit fail{std::size_t{1} << 20, BodyLimit::Beyond::Fail, "test answer"};
  const BodyLimit discard{std::size_t{1} << 20, BodyLimit::Beyond::Discard, "test answer"};
  EXPECT_THROW(fetch.transfer(url("/bomb"), kPatient, fail), BodyTooLarge);
  const Transfer head = fetch.transfer(url("/bomb"), kPatient, discard);
  ASSERT_TRUE(head.body);
  EXPECT_EQ(head.body->size(), std::size_t{1} << 20);
  const Transfer whole = fetch.transfer(url("/fits"), kPatient, fail);
  ASSERT_TRUE(whole.body);
  EXPECT_EQ(whole.body->size(), std::size_t{1} << 20);
  // The fetch's own ceiling counts decoded bytes too.
  CurlFetch small(std::size_t{1} << 20);
  EXPECT_THROW(small.transfer(url("/bomb"), kPatient, kWhole), BodyTooLarge);

  const Transfer garbage = fetch.transfer(url("/broken"), kPatient, fail);
  EXPECT_FALSE(garbage.body);
  EXPECT_EQ(garbage.outcome.cause, NetworkCause::BrokenOff);
}

TEST_F(CompressionTest, OneConnectionServesManyRequests) {
  server.setRoute("/a", "alpha");
  Route hop;
  hop.status = 302;
  hop.location = "/a";
  server.setRoute("/hop", hop);
  for (bool reuse : {true, false}) {
    SCOPED_TRACE(reuse ? "reused" : "new each time");
    CurlFetch client(CurlFetch::kDefaultMaxBodyBytes, CurlTransport{reuse, true});
    server.clearRequests();
    long opened = 0;
    for (int i = 0; i < 6; ++i) {
      const Transfer t = client.transfer(url(i % 2 ? "/a" : "/hop"), kPatient, kWhole);
      ASSERT_TRUE(t.body);
      opened += t.outcome.newConnections;
    }
    EXPECT_EQ(server.requests().size(), 9u);
    EXPECT_EQ(server.connections(), reuse ? 1u : 6u);
    EXPECT_EQ(opened, reuse ? 1 : 6);
  }
}

}  // namespace
}  // namespace zpx
