// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes received while Connect fetches: the relay's choice of what to report,
// and a Connect over a slow demo server as the front ends see it.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "DemoRun.h"
#include "app/core/AnswerProgressRelay.h"

namespace zpx {
namespace {

// One onProgress call the helper below replays: the clock time it happens at, the answer's
// address, and the received and total byte counts reported with it.
struct Call {
  double at;                // the injected clock
  const char* url;
  std::uint64_t received;
  std::uint64_t total;
};

// The parts of an AnswerProgress the table compares; the stage is left out because each case runs
// in a single stage, and the defaulted == lets EXPECT_EQ compare whole vectors element by element.
struct Heard {
  std::uint64_t received;
  std::uint64_t total;
  bool complete;
  double seconds;
  bool operator==(const Heard&) const = default;
};

// Builds a relay whose report callback appends to `heard` and whose clock reads `now`, then
// replays the calls, moving `now` to each call's time first. The 0.25 acts as the shortest gap
// between reports: in the first case 0 is reported, 0.125 is dropped, 0.375 is reported, 0.5 is
// dropped (only 0.125 after 0.375), and the completion at 0.5625 is reported anyway.
std::vector<Heard> relay(ConnectStage stage, const std::vector<Call>& calls) {
  double now = 0;
  std::vector<Heard> heard;
  AnswerProgressRelay relay([&](const AnswerProgress& p) { heard.push_back({p.received, p.total, p.complete, p.seconds}); },
                            [&] { return now; }, 0.25);
  // The stage must be entered before the calls, because outside a Connect stage the relay stays
  // silent, as the next test shows.
  relay.enterStage(stage);
  for (const Call& c : calls) {
    now = c.at;
    relay.onProgress(c.url, TransferProgress{c.received, c.total});
  }
  return heard;
}

// Seconds count from the first report of each answer. In the case of the next answer, /rd starts
// at 0.0625 and completes at 0.125, so its completion reports 0.0625. A total below the bytes
// received is reported as 0 (unknown) until the completion, which carries the real size.
TEST(AnswerProgressRelay, ReportsAnAnswerSteadilyWithoutFloodingAndEndsItOnce) {
  struct Case {
    const char* what;
    ConnectStage stage;
    std::vector<Call> calls;
    std::vector<Heard> heard;
  };
  // Times in binary fractions, so the seconds compare exactly.
  const std::vector<Case> cases = {
      {"calls within the interval are dropped, the completion never is",
       ConnectStage::Database,
       {{0.0, "/db", 100, 1000}, {0.125, "/db", 200, 1000}, {0.375, "/db", 400, 1000}, {0.5, "/db", 500, 1000},
        {0.5625, "/db", 1000, 1000}, {0.625, "/db", 1000, 1000}},
       {{100, 1000, false, 0}, {400, 1000, false, 0.375}, {1000, 1000, true, 0.5625}}},
      {"a count that did not move is not news",
       ConnectStage::Database,
       {{0.0, "/db", 100, 1000}, {0.5, "/db", 100, 1000}, {1.0, "/db", 100, 1000}, {1.5, "/db", 200, 1000}},
       {{100, 1000, false, 0}, {200, 1000, false, 1.5}}},
      {"a quick answer is one report, complete",
       ConnectStage::Firmware,
       {{2.0, "/fw", 4096, 4096}},
       {{4096, 4096, true, 0}}},
      {"a size not announced stays unknown until the end",
       ConnectStage::Database,
       {{0.0, "/db", 100, 0}, {0.5, "/db", 300, 0}, {0.625, "/db", 350, 350}},
       {{100, 0, false, 0}, {300, 0, false, 0.5}, {350, 350, true, 0.625}}},
      {"a compressed answer past its size on the wire has no total",
       ConnectStage::Database,
       {{0.0, "/db", 500, 400}, {1.0, "/db", 900, 400}, {1.125, "/db", 1200, 1200}},
       {{500, 0, false, 0}, {900, 0, false, 1.0}, {1200, 1200, true, 1.125}}},
      {"the next answer starts at once and counts its own seconds",
       ConnectStage::Firmware,
       {{0.0, "/index", 50, 50}, {0.0625, "/rd", 10, 100}, {0.125, "/rd", 100, 100}, {0.1875, "/gps", 10, 0}},
       {{50, 50, true, 0}, {10, 100, false, 0}, {100, 100, true, 0.0625}, {10, 0, false, 0}}},
      {"the same address fetched again is another answer", ConnectStage::Firmware,
       {{0.0, "/rd", 100, 100}, {0.125, "/rd", 20, 100}},
       {{100, 100, true, 0}, {20, 100, false, 0}}},
      {"the probe is nobody's business", ConnectStage::Internet, {{0.0, "/", 10, 10}}, {}},
      {"nor the model's description", ConnectStage::DeviceInformation, {{0.0, "/info", 10, 10}}, {}},
  };
  // Each case gets a fresh relay and a fresh clock, so no interval or answer state carries over
  // from one case to the next.
  for (const Case& c : cases) {
    EXPECT_EQ(relay(c.stage, c.calls), c.heard) << c.what;
  }
}

// Only the report in the Database stage counts. Calls made before any stage, after leave(), and in
// VersionCheck are all dropped, so the total must be exactly 1; the two-argument constructor and
// the fixed clock at 0 are enough for that.
TEST(AnswerProgressRelay, SilentOutsideConnectStages) {
  int heard = 0;
  AnswerProgressRelay relay([&](const AnswerProgress&) { ++heard; }, [] { return 0.0; });
  relay.onProgress("/db", {10, 10});  // before any stage: the finish report's kind
  relay.enterStage(ConnectStage::Database);
  relay.onProgress("/db", {10, 10});
  relay.leave();
  relay.onProgress("/db2", {10, 10});
  relay.enterStage(ConnectStage::VersionCheck);
  relay.onProgress("/db3", {10, 10});
  EXPECT_EQ(heard, 1);
}

// Collects the AnswerProgress events of the workflows.
class AnswerLog : public UpdateObserver {
 public:
  // Keeps only the AnswerProgress alternative of the event variant and drops every other event.
  // The lock lets heard() copy the list while events may still be arriving.
  void onEvent(const UpdateEvent& event) override {
    if (const auto* p = std::get_if<AnswerProgress>(&event)) {
      std::lock_guard lock(mutex_);
      heard_.push_back(*p);
    }
  }
  // Returns a copy taken under the lock, so the caller can iterate without holding the mutex.
  std::vector<AnswerProgress> heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<AnswerProgress> heard_;
};

// A slow server makes every answer take longer than the fetch's first
// report, whatever the machine's load: the large ones are seen as they come.
TEST(AnswerProgress, ConnectOverASlowServerReportsTheDatabaseAndFirmwareAsTheyCome) {
  auto demo = sim::DemoEnvironment::start("4820LX");
  ASSERT_TRUE(demo);
  // The rate limit keeps answers slow enough to be seen mid-transfer; the partial counts checked
  // at the end depend on it.
  demo->server()->setRateLimit(64 * 1024);
  auto log = std::make_shared<AnswerLog>();
  // The environment hook adds the log as an observer before the bench builds its controller, so it
  // hears every event of the run.
  test::DemoBench bench(*demo, [&](AppEnvironment& env) { env.observers.push_back(log); });
  const test::DemoRun run = bench.update();
  ASSERT_TRUE(run.connected);
  ASSERT_TRUE(run.downloaded);

  // Per stage: answers one after another, each growing to its completion.
  std::map<ConnectStage, int> completed;
  std::map<ConnectStage, int> partial;
  std::optional<AnswerProgress> last;
  // Rule checked here: while the previous report is incomplete, the next one continues the same
  // answer. It must have the same stage, and its received bytes and seconds must not go down.
  for (const AnswerProgress& p : log->heard()) {
    ASSERT_TRUE(p.stage == ConnectStage::Database || p.stage == ConnectStage::Firmware);
    if (last && !last->complete) {
      EXPECT_EQ(p.stage, last->stage);
      EXPECT_GE(p.received, last->received);
      EXPECT_GE(p.seconds, last->seconds);
    }
    // A total of 0 means the size is unknown, so the upper bound is checked only when a size was
    // announced.
    if (p.total > 0) {
      EXPECT_LE(p.received, p.total);
    }
    if (p.complete) {
      EXPECT_EQ(p.received, p.total);
      ++completed[p.stage];
    } else {
      ++partial[p.stage];
    }
    last = p;
  }
  // The last report must be a completion; one partial report per stage proves that progress
  // arrived before each answer ended.
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->complete);
  EXPECT_GE(completed[ConnectStage::Database], 1);
  EXPECT_GE(completed[ConnectStage::Firmware], 2);  // the index and an image at least
  EXPECT_GE(partial[ConnectStage::Database], 1);
  EXPECT_GE(partial[ConnectStage::Firmware], 1);
}

}  // namespace
}  // namespace zpx
