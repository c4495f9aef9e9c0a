// SPDX-License-Identifier: GPL-3.0-or-later
// The history log: what one line holds for a Connect and a Download, the
// files' permissions, rotation at its size limit, and write errors that are
// reported once and fail nothing. Every file goes under the test's own
// temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "MiniJson.h"
#include "app/core/HistoryLog.h"
#include "server/Utf8.h"

namespace zpx {
namespace {

namespace fs = std::filesystem;

// A fresh, empty folder for one test.
fs::path freshFolder(const std::string& name) {
  // Starts from the test runner's temporary folder and removes whatever an earlier run left there.
  // It does not create the folder, so HistoryLog must make it itself; the mode checks below rely
  // on that.
  const fs::path folder = fs::path(::testing::TempDir()) / ("zpx_history_" + name);
  fs::remove_all(folder);
  return folder;
}

// Returns an empty vector for a missing file: the stream fails to open, and getline stops at once.
std::vector<std::string> linesOf(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Keeps only the permission bits and returns 0 when stat fails, so a missing path fails the mode
// expectations instead of throwing.
unsigned modeOf(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 0777;
}

// One ComponentPlan for each component index. Only the first (RD) is offered, runs and writes,
// with 3 pages of 1024 bytes, which is the 3072 that bytes_total must show.
UpdatePlan demoPlan() {
  UpdatePlan plan;
  plan.model = "4820LX";
  plan.edition = "E";
  for (int k = 0; k < kComponentCount; ++k) {
    ComponentPlan c;
    c.component = static_cast<Component>(k);
    plan.components.push_back(c);
  }
  ComponentPlan& rd = plan.components[0];
  rd.offered = rd.runs = rd.writes = true;
  rd.currentVersion = "1707130123";
  rd.targetVersion = "1801010000";
  rd.pageSize = 1024;
  rd.pages = 3;
  rd.bytes = 3072;
  rd.pauseSeconds = 1.9;
  return plan;
}

// A Connect and a Download as the workflows report them.
void connectAndDownload(HistoryLog& log, const std::string& model = "4820LX", bool downloadFails = false) {
  // Each WorkflowFinished produces one line, so every call adds two lines. The failing Download
  // sends no second VersionsRead, which leaves its versions_after null.
  log.onEvent(WorkflowStarted{WorkflowKind::Connect});
  log.onEvent(ConnectStageStarted{ConnectStage::DeviceSetUp, 1, kConnectStageCount});
  log.onEvent(DeviceIdentified{model, "E", false, model + "E"});
  log.onEvent(VersionsRead{"GPS:1707130123", "RD:1707130123", false});
  log.onEvent(PlanReady{demoPlan()});
  log.onEvent(WorkflowFinished{WorkflowKind::Connect, WorkflowResult::Completed, {}, 2.5});
  log.onEvent(WorkflowStarted{WorkflowKind::Download});
  log.onEvent(PlanReady{demoPlan()});
  log.onEvent(ComponentStarted{Component::Rd, 1, 1, 3072});
  if (downloadFails) {
    const Failure failure{FailureCategory::WriteRejected, "RD Firmware Error", "rd: a write was not kept by the device"};
    log.onEvent(ComponentFinished{Component::Rd, false, failure});
    log.onEvent(WorkflowFinished{WorkflowKind::Download, WorkflowResult::Failed, failure, 4.25});
  } else {
    log.onEvent(ComponentFinished{Component::Rd, true, {}});
    log.onEvent(VersionsRead{"GPS:1801010000", "RD:1801010000", true});
    log.onEvent(WorkflowFinished{WorkflowKind::Download, WorkflowResult::Completed, {}, 12.0});
  }
}

// A fixed wall clock makes every line's time predictable. The demo flag and the server base are
// echoed into each line.
HistoryLogOptions optionsIn(const fs::path& folder) {
  HistoryLogOptions options;
  options.frontEnd = "terminal";
  options.demo = true;
  options.serverBase = "http://127.0.0.1:8080";
  options.folder = folder;
  // 2026-01-02T03:04:05Z
  options.wallClock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1767323045)); };
  return options;
}

TEST(HistoryLog, EachWorkflowIsOneParsedLineWithItsWholeAccount) {
  // Two missing levels under a fresh folder: the log must create its parents, and both created
  // folders are checked for mode 0700.
  const fs::path folder = freshFolder("lines") / "state" / "zpx-updater";  // two levels missing
  HistoryLog log(optionsIn(folder));
  connectAndDownload(log);
  connectAndDownload(log, "NAV X1", /*downloadFails=*/true);

  const auto lines = linesOf(folder / "history.jsonl");
  ASSERT_EQ(lines.size(), 4u);
  struct Expected {
    const char* workflow;
    const char* model;
    const char* result;
    double seconds;
    bool plan, after;
    const char* category;  // empty: no reason
  };
  const Expected expected[] = {
      {"connect", "4820LX", "completed", 2.5, true, false, ""},
      {"download", "4820LX", "completed", 12.0, true, true, ""},
      {"connect", "NAV X1", "completed", 2.5, true, false, ""},
      {"download", "NAV X1", "failed", 4.25, true, false, "write-rejected"},
  };
  // Every line parses as a JSON document of its own, one per workflow, in the order the workflows
  // finished.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const test::json::Value v = test::json::parse(lines[i]);
    const Expected& e = expected[i];
    EXPECT_EQ(v["time"].text(), "2026-01-02T03:04:05Z");
    EXPECT_EQ(v["front_end"].text(), "terminal");
    EXPECT_EQ(v["workflow"].text(), e.workflow);
    EXPECT_TRUE(v["demo"].boolean());
    EXPECT_EQ(v["server"].text(), "http://127.0.0.1:8080");
    EXPECT_EQ(v["model"].text(), e.model);
    EXPECT_EQ(v["edition"].text(), "E");
    // The Download reports the versions its Connect read.
    EXPECT_EQ(v["versions_before"]["gps"].text(), "GPS:1707130123");
    EXPECT_EQ(v["versions_before"]["rd"].text(), "RD:1707130123");
    // Connect lines carry the plan too, because PlanReady arrives before the Connect's
    // WorkflowFinished.
    EXPECT_EQ(!v["plan"].isNull(), e.plan);
    if (e.plan) {
      EXPECT_EQ(v["plan"]["components"].array().size(), 5u);
      EXPECT_TRUE(v["plan"]["components"].array()[0]["writes"].boolean());
      EXPECT_EQ(v["plan"]["bytes_total"].number(), 3072);
    }
    EXPECT_EQ(!v["versions_after"].isNull(), e.after);
    if (e.after) {
      EXPECT_EQ(v["versions_after"]["gps"].text(), "GPS:1801010000");
    }
    EXPECT_EQ(v["result"].text(), e.result);
    EXPECT_EQ(v["seconds"].number(), e.seconds);
    // An empty category marks a completed workflow, whose reason must be null.
    if (*e.category) {
      EXPECT_EQ(v["reason"]["category"].text(), e.category);
      EXPECT_EQ(v["reason"]["shown"].text(), "RD Firmware Error");
      EXPECT_FALSE(v["reason"]["detail"].text().empty());
    } else {
      EXPECT_TRUE(v["reason"].isNull());
    }
  }
  // Private to the user: the folders made for it, and the file.
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(folder.parent_path()), 0700u);
  EXPECT_EQ(modeOf(folder / "history.jsonl"), 0600u);
}

// No DeviceIdentified precedes the first failure, so the model, the versions and the plan are
// written as null fields, not left out.
TEST(HistoryLog, AFailedConnectHasNoDeviceOrPlanAndTextsFromOutsideStayValid) {
  const fs::path folder = freshFolder("texts");
  HistoryLog log(optionsIn(folder));
  // Nothing identified: the fields are there, null.
  log.onEvent(WorkflowStarted{WorkflowKind::Connect});
  log.onEvent(WorkflowFinished{WorkflowKind::Connect, WorkflowResult::Failed,
                               {FailureCategory::NoInternet, "str_check_internet", "the connectivity probe: time-out"},
                               5.0});
  // A device name with quotes, a line end and bytes that are not UTF-8.
  const std::string odd = std::string("4820\"LX\n") + "\xff\xfe" + "Ж";
  log.onEvent(WorkflowStarted{WorkflowKind::Connect});
  log.onEvent(DeviceIdentified{odd, "", true, odd});
  log.onEvent(WorkflowFinished{WorkflowKind::Connect, WorkflowResult::Stopped,
                               {FailureCategory::Stopped, "", "the program closed during Connect"}, 0.1});

  const auto lines = linesOf(folder / "history.jsonl");
  // Two lines prove the line end inside the name was escaped rather than written out, which would
  // have split a record.
  ASSERT_EQ(lines.size(), 2u);
  const test::json::Value failed = test::json::parse(lines[0]);
  EXPECT_TRUE(failed["model"].isNull());
  EXPECT_TRUE(failed["versions_before"].isNull());
  EXPECT_TRUE(failed["plan"].isNull());
  EXPECT_EQ(failed["reason"]["category"].text(), "no-internet");
  EXPECT_EQ(failed["reason"]["detail"].text(), "the connectivity probe: time-out");

  EXPECT_TRUE(isValidUtf8(lines[1]));
  const test::json::Value stopped = test::json::parse(lines[1]);
  // The quote and the line end come back intact after escaping. Each of the two bytes that are not
  // UTF-8 comes back as one three-byte sequence, and the valid letter after them is kept.
  EXPECT_EQ(stopped["model"].text(), "4820\"LX\n\xEF\xBF\xBD\xEF\xBF\xBD" "Ж");
  EXPECT_EQ(stopped["result"].text(), "stopped");
}

TEST(HistoryLog, RotatesAtItsLimitKeepingOneOlderFile) {
  const fs::path folder = freshFolder("rotate");
  HistoryLogOptions options = optionsIn(folder);
  options.rotateBytes = 4000;  // about two lines of a Connect with its plan
  HistoryLog log(options);
  const fs::path file = folder / "history.jsonl";
  fs::path old = file;
  old += ".1";

  std::vector<std::string> written;
  // Six runs write twelve lines. The size is checked after every run, so a line is never appended
  // past the limit.
  for (int run = 0; run < 6; ++run) {
    connectAndDownload(log, "M" + std::to_string(run));
    ASSERT_LE(fs::file_size(file), options.rotateBytes);
  }
  ASSERT_TRUE(fs::exists(old));
  EXPECT_LE(fs::file_size(old), options.rotateBytes);
  // Only the current file and one older one; together the latest lines, in order.
  std::size_t files = 0;
  // Exactly two regular files means older rotations are replaced, not numbered further.
  for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);
  auto lines = linesOf(old);
  for (const std::string& line : linesOf(file)) lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(test::json::parse(lines.back())["model"].text(), "M5");
  EXPECT_EQ(test::json::parse(lines.back())["workflow"].text(), "download");
  // The loop starts at 1, so a Download at the very start of the older file is not checked: its
  // Connect went away with an earlier rotation.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Each Download follows its own Connect: no line lost between the two files.
    if (test::json::parse(lines[i])["workflow"].text() == "download") {
      EXPECT_EQ(test::json::parse(lines[i])["model"].text(), test::json::parse(lines[i - 1])["model"].text());
    }
  }
  EXPECT_EQ(modeOf(old), 0600u);
}

// Two ways the folder cannot exist: a plain file stands where a parent folder must go, or the path
// is empty. Two full runs must still produce only one diagnostic, so later failed writes stay
// silent. rfind at position 0 is a starts-with test.
TEST(HistoryLog, AWriteErrorIsReportedOnceAndNeverThrows) {
  const fs::path base = freshFolder("error");
  fs::create_directories(base);
  std::ofstream(base / "file") << "not a folder";
  struct Case {
    const char* what;
    fs::path folder;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a file where a folder must go", base / "file" / "zpx-updater", "cannot make "},
      {"no folder known", fs::path(), "no folder for the history log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> diagnostics;
    HistoryLogOptions options = optionsIn(c.folder);
    options.diagnostic = [&](const std::string& line) { diagnostics.push_back(line); };
    HistoryLog log(options);
    EXPECT_NO_THROW(connectAndDownload(log));
    EXPECT_NO_THROW(connectAndDownload(log));
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].rfind(std::string("EE HistoryLogFailed , ") + c.says, 0), 0u) << diagnostics[0];
  }
}

TEST(HistoryLog, TheFolderFollowsXdgStateHomeThenHome) {
  // The environment belongs to the whole process, so both variables are saved here and restored
  // after the cases to leave later tests unaffected.
  const char* savedState = std::getenv("XDG_STATE_HOME");
  const char* savedHome = std::getenv("HOME");
  const std::string state = savedState ? savedState : "", home = savedHome ? savedHome : "";
  struct Case {
    const char* state;  // nullptr: unset
    const char* home;
    fs::path folder;
  };
  // XDG_STATE_HOME counts only when it is set, non-empty and absolute; otherwise the folder goes
  // under HOME. With neither variable set, the result is an empty path, which the error test shows
  // is reported as no folder.
  const std::vector<Case> cases = {
      {"/tmp/s", "/tmp/h", "/tmp/s/zpx-updater"},
      {nullptr, "/tmp/h", "/tmp/h/.local/state/zpx-updater"},
      {"relative/s", "/tmp/h", "/tmp/h/.local/state/zpx-updater"},  // only an absolute path counts
      {"", "/tmp/h", "/tmp/h/.local/state/zpx-updater"},
      {nullptr, nullptr, fs::path()},
  };
  for (const Case& c : cases) {
    // The ternaries run only for their side effects; the 1 passed to setenv overwrites an existing
    // value.
    c.state ? setenv("XDG_STATE_HOME", c.state, 1) : unsetenv("XDG_STATE_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(HistoryLog::defaultFolder(), c.folder) << (c.state ? c.state : "unset");
  }
  // Restores each variable to exactly what it was, unset included, using the copies taken before
  // the cases changed it.
  savedState ? setenv("XDG_STATE_HOME", state.c_str(), 1) : unsetenv("XDG_STATE_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace zpx
