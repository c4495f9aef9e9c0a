// SPDX-License-Identifier: GPL-3.0-or-later
// The session cache over a counting fetch and a clock the test moves.
#include <gtest/gtest.h>

#include <map>

#include "app/core/SessionCache.h"
#include "server/AnswerLimits.h"

namespace zpx {
namespace {

// Serves canned transfers from answers and counts each request per URL in asked, so a test can
// tell an answer the cache kept from one fetched again; a URL with no canned answer comes back
// Refused with no body.
class CountingFetch : public HttpFetch {
 public:
  std::map<std::string, Transfer> answers;  // absent: no body, unreachable
  std::map<std::string, int> asked;
  // Goes through transfer, so plain gets are counted and limited the same way.
  std::optional<Bytes> get(const std::string& url, double, const BodyLimit& limit) override {
    return transfer(url, 0, limit).body;
  }
  Transfer transfer(const std::string& url, double, const BodyLimit& limit) override {
    ++asked[url];
    Transfer t;
    t.outcome.url = url;
    if (auto found = answers.find(url); found != answers.end()) {
      t = found->second;
      // The request's limit acts on the canned body as it would on a real one, which is how the
      // 100-byte answer later meets the 10-byte limit.
      applyBodyLimit(limit, t.body);
    } else {
      t.outcome.kind = TransferOutcome::Kind::Refused;
    }
    return t;
  }
  void answer(const std::string& url, const std::string& body, TransferOutcome::Kind kind = TransferOutcome::Kind::Answered) {
    Transfer t;
    t.body = Bytes(body.begin(), body.end());
    t.outcome.kind = kind;
    answers[url] = t;
  }
};

struct CacheBench {
  std::shared_ptr<CountingFetch> network = std::make_shared<CountingFetch>();
  double now = 1000;
  // The clock reads now at each call, so moving now ages the kept answers; the lambda holds this,
  // so the bench must stay where it was built.
  SessionCache cache{network, "http://probe/", [this] { return now; }};

  // Starts a Connect and identifies the device by keyword; kept answers belong to that keyword.
  void connect(const std::string& keyword) {
    cache.onEvent(WorkflowStarted{WorkflowKind::Connect});
    cache.onEvent(DeviceIdentified{"M", "", false, keyword});
  }
  std::string fetch(const std::string& url, const BodyLimit& limit = answer_limit::kFirmwareIndex) {
    auto body = cache.get(url, 30, limit);
    return body ? std::string(body->begin(), body->end()) : "<none>";
  }
};

// The first Connect at time 1000 fetches both URLs; neither counts as from the cache.
TEST(SessionCache, ReusesAnAnswerOfTheSameModelForAnHour) {
  CacheBench b;
  b.network->answer("http://s/zpx_products/info/A", "info-A");
  b.network->answer("http://s/fw/A.bin", "image");
  b.connect("A");
  EXPECT_EQ(b.fetch("http://s/zpx_products/info/A", answer_limit::kDeviceInformation), "info-A");
  EXPECT_EQ(b.fetch("http://s/fw/A.bin", answer_limit::kFirmwareImage), "image");
  EXPECT_TRUE(b.cache.origin().fromCache.empty());

  // The server's answer changes, yet the next Connect within the hour still gets the first one.
  b.network->answer("http://s/zpx_products/info/A", "changed");  // kept: the session's answer stands
  b.now += 600;
  b.connect("A");
  EXPECT_EQ(b.fetch("http://s/zpx_products/info/A", answer_limit::kDeviceInformation), "info-A");
  EXPECT_EQ(b.network->asked["http://s/zpx_products/info/A"], 1);
  const AnswerOrigin origin = b.cache.origin();
  ASSERT_EQ(origin.fromCache.size(), 1u);
  EXPECT_EQ(origin.fromCache[0].what, std::string("device information"));
  // Kept at 1000 and read at 1600, so the answer is 600 seconds old.
  EXPECT_DOUBLE_EQ(origin.fromCache[0].ageSeconds, 600);

  // Past the hour the answer is fetched anew.
  b.now += SessionCache::kMaxAgeSeconds;
  // Now 600 + kMaxAgeSeconds old, past the limit, so the changed answer is fetched.
  b.connect("A");
  EXPECT_EQ(b.fetch("http://s/zpx_products/info/A", answer_limit::kDeviceInformation), "changed");
  EXPECT_TRUE(b.cache.origin().fromCache.empty());
}

// Each URL here is asked again in the second round, showing none of these answers is kept: the
// probe page, the finish report, an error status, a refused request and an answer over its limit.
TEST(SessionCache, KeepsNothingItMustNot) {
  CacheBench b;
  b.network->answer("http://probe/", "page");
  b.network->answer("http://s/zpx_database/finish/IDm", "ok");
  b.network->answer("http://s/error", "error page", TransferOutcome::Kind::ErrorStatus);
  b.network->answer("http://s/big", std::string(100, 'x'));
  // Ten bytes and Fail: the 100-byte answer throws BodyTooLarge instead of being cut.
  BodyLimit small{10, BodyLimit::Beyond::Fail, "small"};
  for (int round = 0; round < 2; ++round) {
    b.connect("A");
    b.fetch("http://probe/");
    b.fetch("http://s/zpx_database/finish/IDm");
    b.fetch("http://s/error");
    b.fetch("http://s/refused");
    EXPECT_THROW(b.fetch("http://s/big", small), BodyTooLarge);
  }
  for (const char* url : {"http://probe/", "http://s/zpx_database/finish/IDm", "http://s/error", "http://s/refused",
                          "http://s/big"}) {
    EXPECT_EQ(b.network->asked[url], 2) << url;
  }
  EXPECT_TRUE(b.cache.origin().fromCache.empty());
}

TEST(SessionCache, ModelsAndUnidentifiedRunsAreKeptApart) {
  CacheBench b;
  b.network->answer("http://s/zpx_database/countries", "list");
  // Before identification (or in a Connect that never identified) nothing is kept.
  b.cache.onEvent(WorkflowStarted{WorkflowKind::Connect});
  b.fetch("http://s/zpx_database/countries");
  b.connect("A");
  b.fetch("http://s/zpx_database/countries");
  b.connect("B");
  b.fetch("http://s/zpx_database/countries");
  // Unidentified, A and B each fetch once: three requests.
  EXPECT_EQ(b.network->asked["http://s/zpx_database/countries"], 3);
  b.connect("A");
  b.fetch("http://s/zpx_database/countries");
  // A again finds its kept answer, so the count stays at three.
  EXPECT_EQ(b.network->asked["http://s/zpx_database/countries"], 3);
  // A kept answer still meets the request's limit.
  BodyLimit tiny{2, BodyLimit::Beyond::Fail, "tiny"};
  // The kept answer is four bytes, over the two allowed, so it throws even without a request.
  EXPECT_THROW(b.fetch("http://s/zpx_database/countries", tiny), BodyTooLarge);
}

}  // namespace
}  // namespace zpx
