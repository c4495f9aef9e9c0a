// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../app/DemoRun.h"
#include "../app/Recording.h"
#include "JsonEvents.h"
#include "Station.h"
#include "Texts.h"
#include "app/core/SessionCache.h"
#include "app/core/ViewController.h"
#include "server/CurlFetch.h"
#include "sim/demo/DemoCatalog.h"

namespace zpx::terminal {
namespace {

// A station with a clock the test moves and every summary it reported.
struct StationBench {
  // The station reads the time through this field. In the first test, found at 100 and a Download
  // ended at 165 give a summary of 65 seconds.
  double now = 100;
  std::vector<DetectorSummary> reported;
  // The Station takes three functions: a clock in seconds, the time-of-day text for its lines, and
  // a callback that receives each detector's summary.
  Station station{[this] { return now; }, [] { return std::string("09:15:00"); },
                  [this](const DetectorSummary& summary) { reported.push_back(summary); }};

  // Replays a Connect up to the point where the device is identified and its versions are read;
  // the identifier passed is the model with "E" appended. After this call, detectorInProgress is
  // true.
  void found(const std::string& model, const std::string& gps, const std::string& rd) {
    station.onEvent(WorkflowStarted{WorkflowKind::Connect});
    station.onEvent(ConnectStageStarted{ConnectStage::DeviceSetUp, 1});
    station.onEvent(ConnectStageStarted{ConnectStage::DeviceLink, 2});
    station.onEvent(DeviceIdentified{model, "", false, model + "E"});
    // The last flag is false here and true in downloadEnds. Only the readings sent with true
    // become the summary's after versions; a failed Connect leaves gpsAfter empty.
    station.onEvent(VersionsRead{gps, rd, false});
  }
  void connectEnds(WorkflowResult result, Failure failure = {}) {
    station.onEvent(WorkflowFinished{WorkflowKind::Connect, result, std::move(failure), 1});
  }
  void downloadEnds(WorkflowResult result, Failure failure = {}, const std::string& gps = "",
                    const std::string& rd = "") {
    station.onEvent(WorkflowStarted{WorkflowKind::Download});
    // Only a completed Download reads the versions again. A stopped one leaves the after versions
    // unset.
    if (result == WorkflowResult::Completed) station.onEvent(VersionsRead{gps, rd, true});
    station.onEvent(WorkflowFinished{WorkflowKind::Download, result, std::move(failure), 1});
  }
};

TEST(Station, OneSummaryPerDetectorAndTheSessionCounts) {
  StationBench bench;
  bench.found("4820LX", "", "4x20RD1603110311");
  EXPECT_TRUE(bench.station.detectorInProgress());
  bench.connectEnds(WorkflowResult::Completed);
  // A Connect that completes does not finish a detector, because a Download still follows; the
  // summary comes only when that Download ends.
  EXPECT_TRUE(bench.reported.empty());  // a Download follows
  bench.now = 165;
  bench.downloadEnds(WorkflowResult::Completed, {}, "", "4x20RD2403110312");
  EXPECT_FALSE(bench.station.detectorInProgress());
  ASSERT_EQ(bench.reported.size(), 1u);
  EXPECT_DOUBLE_EQ(bench.reported[0].seconds, 65);
  EXPECT_EQ(bench.station.exitStatus(), 0);

  // The wait for the next one is stopped: no detector, nothing counted.
  bench.station.onEvent(WorkflowStarted{WorkflowKind::Connect});
  bench.station.onEvent(ConnectStageStarted{ConnectStage::DeviceSetUp, 1});
  // A Connect stage without an identified device is not a detector, so stopping it reports and
  // counts nothing.
  EXPECT_FALSE(bench.station.detectorInProgress());
  bench.connectEnds(WorkflowResult::Stopped, {FailureCategory::Stopped, "", ""});
  EXPECT_EQ(bench.reported.size(), 1u);

  // A detector whose Connect fails after it was found, and one whose Download is stopped.
  bench.found("NAV X1", "1.10", "");
  bench.connectEnds(WorkflowResult::Failed, {FailureCategory::NoInternet, "No internet connection", "probe"});
  bench.found("X500", "", "");
  bench.connectEnds(WorkflowResult::Completed);
  bench.downloadEnds(WorkflowResult::Stopped, {FailureCategory::Stopped, "", ""});
  // The failed Connect and the stopped Download each yield a summary, and both count as failed,
  // giving 1 completed and 2 failed. Once anything has failed, the exit status is 1.
  ASSERT_EQ(bench.reported.size(), 3u);
  EXPECT_EQ(bench.reported[1].result, WorkflowResult::Failed);
  EXPECT_FALSE(bench.reported[1].gpsAfter);
  EXPECT_EQ(bench.reported[2].result, WorkflowResult::Stopped);
  EXPECT_EQ(bench.station.counts().completed, 1);
  EXPECT_EQ(bench.station.counts().failed, 2);
  EXPECT_EQ(bench.station.exitStatus(), 1);
}

// A session ended at each point where a Ctrl-C can come: the status is
// judged from the counts once the workflow it stopped has ended too, so it
// always agrees with the session's summary line.
TEST(Station, TheExitStatusAgreesWithTheFinalCountsWhereverTheSessionEnds) {
  using Script = void (*)(StationBench&);
  static const Failure kStopped{FailureCategory::Stopped, "", ""};
  const struct {
    const char* point;
    Script before;     // what happened before the signal
    int loopCode;      // how the loop ended: the code given to quit()
    Script after;      // what the stop then finished
    int status;
    SessionCounts counts;
  } cases[] = {
      {"waiting for the first detector", [](StationBench&) {}, 0, [](StationBench&) {}, 0, {0, 0}},
      {"after a completed detector's line",
       [](StationBench& b) {
         b.found("4820LX", "", "R1");
         b.connectEnds(WorkflowResult::Completed);
         b.downloadEnds(WorkflowResult::Completed, {}, "", "R2");
       },
       0, [](StationBench&) {}, 0, {1, 0}},
      {"after a failed detector's line",
       [](StationBench& b) {
         b.found("NAV X1", "G1", "");
         b.connectEnds(WorkflowResult::Failed, {FailureCategory::NoInternet, "No internet connection.", ""});
       },
       0, [](StationBench&) {}, 1, {0, 1}},
      // The signal saw no detector, but one was found before the stop reached its Connect.
      {"a detector found as the signal came",
       [](StationBench& b) {
         b.found("4820LX", "", "R1");
         b.connectEnds(WorkflowResult::Completed);
         b.downloadEnds(WorkflowResult::Completed, {}, "", "R2");
       },
       0,
       [](StationBench& b) {
         b.found("X500", "G1", "");
         b.connectEnds(WorkflowResult::Stopped, kStopped);
       },
       1, {1, 1}},
      {"during a Download",
       [](StationBench& b) {
         b.found("4820LX", "", "R1");
         b.connectEnds(WorkflowResult::Completed);
       },
       130, [](StationBench& b) { b.downloadEnds(WorkflowResult::Stopped, kStopped); }, 130, {0, 1}},
      {"the count reached after a failure",
       [](StationBench& b) {
         b.found("NAV X1", "G1", "");
         b.connectEnds(WorkflowResult::Failed, {FailureCategory::ServerRefused, "", ""});
         b.found("4820LX", "", "R1");
         b.connectEnds(WorkflowResult::Completed);
         b.downloadEnds(WorkflowResult::Completed, {}, "", "R2");
       },
       1, [](StationBench&) {}, 1, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    StationBench bench;
    c.before(bench);
    // The after script stands for what the stop finished, and it runs before the counts are
    // judged. In the fourth case, a Connect stopped after a detector was found adds a failure,
    // turning a loop code of 0 into status 1.
    c.after(bench);
    const SessionCounts counts = bench.station.counts();
    EXPECT_EQ(counts.completed, c.counts.completed);
    EXPECT_EQ(counts.failed, c.counts.failed);
    // The expected statuses show how the loop code and counts combine. With code 0, the status is
    // 0 without failures and 1 with any. The code 130 from a Download cut short stays 130, and
    // code 1 stays 1.
    EXPECT_EQ(sessionExitStatus(c.loopCode, counts), c.status);
  }
  EXPECT_EQ(sessionExitStatus(2, SessionCounts{}), 2) << "a bad command line stays one";
}

TEST(Station, LinesForAPerson) {
  // The fields are time, model, GPS before, RD before, GPS after, RD after, seconds, result and
  // failure. An empty string means the part was read but empty, while nullopt means it was never
  // read. Here the empty GPS drops out of the line, and 65 s shows as "1:05".
  DetectorSummary updated{"09:15:00", "4820LX", "", "4x20RD1603110311", std::string(), std::string("4x20RD2403110312"),
                          65, WorkflowResult::Completed, {}};
  // 3725 s is 1 h 2 min 5 s, so the line shows "1:02:05". The unchanged DB is named once, and the
  // trailing commas are dropped.
  DetectorSummary dongle{"09:17:30", "ZPX-RA7", "FW:1.10.0.0000,", "DB:2024.03.18.0000,", std::string("FW:1.20.3.0000,"),
                         std::string("DB:2024.03.18.0000,"), 3725, WorkflowResult::Completed, {}};
  // 12.4 s shows as "0:12". The line takes its text from the failure's category, not from the
  // stored message "No internet connection" or the code "probe".
  DetectorSummary failed{"09:20:01", "NAV X1", "1.10", "", std::nullopt, std::nullopt, 12.4, WorkflowResult::Failed,
                         {FailureCategory::NoInternet, "No internet connection", "probe"}};
  // With an empty model and no versions, the line uses the placeholder texts in both languages.
  DetectorSummary unknown{"09:21:00", "", "", "", std::nullopt, std::nullopt, 3, WorkflowResult::Failed,
                          {FailureCategory::DeviceNotRecognized, "", "Error_Code_102"}};
  // A stopped detector has no after versions, so only the RD it was found with is shown.
  DetectorSummary stopped{"09:15:00", "4820LX", "", "4x20RD1603110311", std::nullopt, std::nullopt,
                          65, WorkflowResult::Stopped, {FailureCategory::Stopped, "", ""}};
  const struct {
    const DetectorSummary& summary;
    const char* english;
    const char* russian;
  } cases[] = {
      {updated, "09:15:00  4820LX  RD 4x20RD1603110311 → 4x20RD2403110312  1:05  completed",
       "09:15:00  4820LX  радар 4x20RD1603110311 → 4x20RD2403110312  1:05  обновлён"},
      // An unchanged version is named once; a dongle's database is not a radar's,
      // its commas dropped; hours shown.
      {dongle, "09:17:30  ZPX-RA7  GPS FW:1.10.0.0000 → FW:1.20.3.0000, DB:2024.03.18.0000  1:02:05  completed",
       "09:17:30  ZPX-RA7  GPS FW:1.10.0.0000 → FW:1.20.3.0000, DB:2024.03.18.0000  1:02:05  обновлён"},
      // A failure is named by what happened, never by the record's code.
      {failed, "09:20:01  NAV X1  GPS 1.10  0:12  failed: This computer is not connected to the internet.", nullptr},
      {unknown, "09:21:00  model unknown  no versions read  0:03  failed: The device did not answer as a ZPX detector.",
       "09:21:00  модель не определена  версии не прочитаны  0:03  ошибка: Устройство не отвечает как детектор ZPX."},
      {stopped, "09:15:00  4820LX  RD 4x20RD1603110311  1:05  stopped", nullptr},
  };
  for (const auto& c : cases) {
    setLanguage(Language::English);
    EXPECT_EQ(detectorLine(c.summary), c.english);
    // Cases without a Russian text are checked in English only.
    if (c.russian) {
      setLanguage(Language::Russian);
      EXPECT_EQ(detectorLine(c.summary), c.russian);
    }
  }
  setLanguage(Language::English);
  EXPECT_EQ(sessionLine({3, 1}), "Session ended: 3 completed, 1 failed.");
}

TEST(Station, JsonLines) {
  DetectorSummary done{"09:15:00", "4820LX", "", "4x20RD16", std::string(), std::string("4x20RD24"), 65.25,
                       WorkflowResult::Completed, {}};
  // In JSON, an empty after version stays "", an unset one becomes null, and failure is null on
  // success. The seconds keep their fraction (65.25).
  EXPECT_EQ(jsonDetectorLine(done),
            R"({"schema":1,"event":"detector-done","time":"09:15:00","model":"4820LX","gps_before":"",)"
            R"("rd_before":"4x20RD16","gps_after":"","rd_after":"4x20RD24","result":"completed","failure":null,)"
            R"("seconds":65.25})");
  DetectorSummary failed{"09:20:01", "NAV X1", "1.10", "", std::nullopt, std::nullopt, 2, WorkflowResult::Failed,
                         {FailureCategory::NoInternet, "No internet connection", "probe"}};
  const std::string line = jsonDetectorLine(failed);
  // A failure becomes an object whose category is written in kebab case.
  EXPECT_NE(line.find(R"("gps_after":null,"rd_after":null,"result":"failed","failure":{"category":"no-internet")"),
            std::string::npos)
      << line;
  EXPECT_EQ(jsonSessionLine({2, 1}), R"({"schema":1,"event":"session-finished","completed":2,"failed":1})");
}

// A shop's session: three detectors of one model, one after another, with
// the session cache between the workflows and the update server.
TEST(Station, ThreeDetectorsOfOneModelFetchEachAnswerOnce) {
  auto demo = sim::DemoEnvironment::start("4820LX");
  ASSERT_TRUE(demo);
  auto log = std::make_shared<test::EventLog>();
  test::RecordingSurface surface(log);
  double now = 0;
  std::vector<DetectorSummary> summaries;
  // now is captured by reference and shared with the session cache below. Moving it 300 s per
  // detector ages the cached answers.
  auto station = std::make_shared<Station>([&now] { return now; }, [] { return std::string("09:00:00"); },
                                           [&summaries](const DetectorSummary& s) { summaries.push_back(s); });
  auto plans = std::make_shared<test::RecordingObserver>();
  AppEnvironment env;
  env.attacher = demo->attacher();
  env.server = ServerAccess{std::make_shared<CurlFetch>(), demo->serverConfig()};
  env.pacer = std::make_shared<test::RecordingPacer>(log);
  env.observers = {station, plans};
  // The cache reads the same clock as the station, so the answer ages in the plan match the test's
  // own time steps.
  useSessionCache(env, [&now] { return now; });
  test::Finishes connects, downloads;
  ViewController controller(surface, env);
  controller.onConnectFinished = [&](bool ok) { connects.add(ok); };
  controller.onDownloadFinished = [&](bool ok) { downloads.add(ok); };
  controller.viewDidLoad();

  std::vector<AnswerOrigin> origins;
  for (std::size_t detector = 1; detector <= 3; ++detector) {
    // The first detector is already attached by the demo, so a new one is plugged in only from the
    // second pass on.
    if (detector > 1) demo->plugInAnother("4820LX");
    controller.btn_Start();
    ASSERT_TRUE(connects.wait(detector));
    origins.push_back(controller.plan().origin);
    controller.btn_DownloadStart();
    ASSERT_TRUE(downloads.wait(detector));
    // The third detector starts 600 s after the first, so its cached device information is 600 s
    // old.
    now += 300;
  }
  controller.shutdown();

  std::map<std::string, int> asked;
  for (const std::string& path : demo->server()->requests()) ++asked[path];
  // The finish report's path is built from the demo's database id for "4820LXE", the identifier
  // found passes for the model 4820LX.
  const std::string finish = "/zpx_database/finish/" + sim::demoDatabaseId("4820LXE") + "m";
  for (const auto& [path, times] : asked) {
    // The probe and the finish report go out for every detector; everything else once.
    const int expected = path == "/" || path == finish ? 3 : 1;
    EXPECT_EQ(times, expected) << path;
  }
  EXPECT_TRUE(asked.count("/zpx_products/info/4820LXE"));
  EXPECT_TRUE(asked.count(finish));

  ASSERT_EQ(summaries.size(), 3u);
  for (const DetectorSummary& summary : summaries) EXPECT_EQ(summary.result, WorkflowResult::Completed);
  // The plan says which answers were reused, and how old they were.
  EXPECT_TRUE(origins[0].fromCache.empty());
  ASSERT_FALSE(origins[2].fromCache.empty());
  EXPECT_EQ(origins[2].fromCache.front().what, std::string("device information"));
  EXPECT_DOUBLE_EQ(origins[2].fromCache.front().ageSeconds, 600);
  EXPECT_EQ(origins[1].fromCache.size(), asked.size() - 2);
}

}  // namespace
}  // namespace zpx::terminal
