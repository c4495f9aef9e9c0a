// SPDX-License-Identifier: GPL-3.0-or-later
// The test server's faults as a bare libcurl client sees them, so the
// client's own tests can rely on what each fault does on the wire.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "server/TestUpdateServer.h"

namespace zpx::sim {
namespace {

// What one GET produced, as libcurl reports it. `received` counts every body byte, even those past
// what `body` keeps, so the size checks below can see full 10000-byte lengths.
struct Answer {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::size_t received = 0;
};

// libcurl write callback. Returning size * count tells libcurl every byte was taken, so keeping
// only the start of the body never aborts the transfer. The size check runs before the append, so
// `body` can pass 4096 bytes by up to one chunk.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* answer = static_cast<Answer*>(user);
  answer->received += size * count;
  if (answer->body.size() < 4096) answer->body.append(data, size * count);
  return size * count;
}

// A plain GET; bodies are counted in full but only their start is kept.
Answer fetch(const std::string& url, long timeoutMs = 10000) {
  Answer answer;
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its timeouts, which matters because the stop test runs
  // fetch on another thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // The limit covers the whole transfer, so a slow body trips it as well as a slow connect.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
  answer.code = curl_easy_perform(easy);
  // When no response arrived, as with a refused connection, libcurl leaves the status at 0.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_easy_cleanup(easy);
  return answer;
}

class TestUpdateServerTest : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }
  TestUpdateServer server;
};

TEST_F(TestUpdateServerTest, ServesRoutesAnswers404ElsewhereAndRecordsRequests) {
  server.setRoute("/zpx_products/info/4820LX", "QUJD");
  Route binary;
  binary.body = Bytes{0, 1, 2, 0xFF, 0};
  server.setRoute("/fw/rd.bin", binary);

  Answer info = fetch(server.baseUrl() + "/zpx_products/info/4820LX");
  EXPECT_EQ(info.code, CURLE_OK);
  EXPECT_EQ(info.status, 200);
  EXPECT_EQ(info.body, "QUJD");

  Answer image = fetch(server.baseUrl() + "/fw/rd.bin");
  EXPECT_EQ(image.body, std::string("\0\1\2\xFF\0", 5));

  // The query string is recorded along with the path.
  Answer missing = fetch(server.baseUrl() + "/zpx_database/finish/abcm?x=1");
  EXPECT_EQ(missing.code, CURLE_OK);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "");

  // Requests are recorded in arrival order, each as the full target including its query.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/zpx_products/info/4820LX", "/fw/rd.bin",
                                                         "/zpx_database/finish/abcm?x=1"}));
  server.clearRequests();
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(TestUpdateServerTest, EachFaultLooksAsDocumented) {
  // A body of 10000 bytes is long enough that a cut-off transfer shows up as fewer bytes received.
  server.setRoute("/r", std::string(10000, 'x'));

  server.setFault("/r", ServerFault::Refuse);
  // The connection closes before any response, which libcurl reports as getting nothing.
  EXPECT_EQ(fetch(server.baseUrl() + "/r").code, CURLE_GOT_NOTHING);

  server.setFault("/r", ServerFault::CloseMidBody);
  Answer partial = fetch(server.baseUrl() + "/r");
  EXPECT_EQ(partial.code, CURLE_PARTIAL_FILE);
  EXPECT_LT(partial.received, 10000u);

  server.setFault("/r", ServerFault::ErrorStatus);
  Answer error = fetch(server.baseUrl() + "/r");
  EXPECT_EQ(error.code, CURLE_OK);
  EXPECT_EQ(error.status, 500);
  // The error status still carries the full route body.
  EXPECT_EQ(error.received, 10000u);

  server.setFault("/r", ServerFault::Garbage);
  Answer garbage = fetch(server.baseUrl() + "/r");
  EXPECT_EQ(garbage.code, CURLE_OK);
  // The transfer itself succeeds, but the content is not the route's.
  EXPECT_NE(garbage.body, std::string(10000, 'x'));
  EXPECT_FALSE(garbage.body.empty());

  server.setFault("/r", ServerFault::None);
  EXPECT_EQ(fetch(server.baseUrl() + "/r").received, 10000u);
}

TEST_F(TestUpdateServerTest, DelayOutlastsAShortTimeOutButNotALongOne) {
  server.setRoute("/slow", "late");
  // The test expects this delay to outlast a 50 ms limit and to finish well within 20000 ms.
  server.setFault("/slow", ServerFault::Delay, 0.3);
  EXPECT_EQ(fetch(server.baseUrl() + "/slow", 50).code, CURLE_OPERATION_TIMEDOUT);
  Answer late = fetch(server.baseUrl() + "/slow", 20000);
  EXPECT_EQ(late.code, CURLE_OK);
  EXPECT_EQ(late.body, "late");
}

TEST_F(TestUpdateServerTest, StopDoesNotWaitForADelayedAnswer) {
  server.setRoute("/slow", "late");
  server.setFault("/slow", ServerFault::Delay, 3600);
  server.clearRequests();
  // The request list was cleared just before, so its first entry marks this fetch reaching the
  // server. The loop below waits for that entry, so stop runs while the answer is being held back.
  auto pending = std::async(std::launch::async, [url = server.baseUrl() + "/slow"] { return fetch(url, 600000); });
  while (server.requests().empty()) std::this_thread::yield();
  server.stop();  // would block for an hour if the delay ignored it
  // Waits for the fetch to end. Its result is not checked, only that stop returned.
  pending.get();
}

TEST_F(TestUpdateServerTest, OversizedStreamsPastTheClientLimit) {
  server.setFault("/huge", ServerFault::Oversized);
  Answer huge = fetch(server.baseUrl() + "/huge", 120000);
  EXPECT_EQ(huge.code, CURLE_OK);
  // 256 << 20 is 268435456 bytes. The 120000 ms limit leaves room to stream that much.
  EXPECT_GT(huge.received, std::size_t{256} << 20);
}

TEST(TestUpdateServerLifecycle, StopIsIdempotent) {
  TestUpdateServer server;
  server.start();
  server.setRoute("/a", "1");
  EXPECT_EQ(fetch(server.baseUrl() + "/a").body, "1");
  server.stop();
  // A second stop must return without blocking or failing.
  server.stop();
}

}  // namespace
}  // namespace zpx::sim
