// SPDX-License-Identifier: GPL-3.0-or-later
// zpx-update cut short in the middle of a write, as a closed terminal, a
// kill or the power would: every end the program sees leaves a history line
// naming how it ended and what was cut, and no journal; a kill it cannot see
// leaves the journal, which the next start reports (once in the history, on
// every start in the user's language and in --json) until a completed update
// of that detector clears it. The test waits for the program's lines, never
// for time; each case has a state folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "../app/MiniJson.h"

namespace {

namespace fs = std::filesystem;
using zpx::test::ProgramRun;

struct StateFolder {
  explicit StateFolder(const std::string& name) : home(fs::path(::testing::TempDir()) / ("zpx_journal_run_" + name)) {
    fs::remove_all(home);
    fs::create_directories(home);
  }
  std::string variable() const { return "XDG_STATE_HOME=" + home.string(); }
  fs::path demoJournals() const { return home / "zpx-updater" / "demo"; }
  std::vector<std::string> history() const {
    std::vector<std::string> lines;
    std::ifstream in(home / "zpx-updater" / "history.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int filesStartingWith(const std::string& prefix) const {
    int count = 0;
    if (!fs::exists(demoJournals())) return 0;
    for (const auto& entry : fs::directory_iterator(demoJournals())) {
      count += entry.path().filename().string().rfind(prefix, 0) == 0;
    }
    return count;
  }
  fs::path home;
};

std::string lastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

const std::vector<std::string> kUpdate = {"--demo", "--pace", "0.2", "--all-countries"};

TEST(JournalRun, EveryStopTheProgramSeesIsRecordedAndLeavesNoJournal) {
  struct Case {
    const char* name;
    int signal;
    int presses;
    const char* recorded;
  };
  for (const Case& c : {Case{"hang-up", SIGHUP, 1, "hang-up"}, Case{"term", SIGTERM, 1, "terminated"},
                        Case{"ctrl-c-twice", SIGINT, 2, "interrupted"}}) {
    SCOPED_TRACE(c.name);
    StateFolder state(c.name);
    ProgramRun run(kUpdate, {state.variable()});
    ASSERT_TRUE(run.waitFor(0, "Updating the GPS firmware")) << run.out() << run.err();
    ASSERT_EQ(state.filesStartingWith("journal-"), 1);
    for (int press = 1; press <= c.presses; ++press) {
      if (press > 1) {
        ASSERT_TRUE(run.waitFor(1, "Press Ctrl-C again to stop.")) << run.err();
      }
      run.signal(c.signal);
    }
    EXPECT_EQ(run.exitStatus(), 130) << run.out() << run.err();
    // The last line says what was cut and what to do.
    const std::string last = lastLine(run.err());
    EXPECT_NE(last.find("stopped while writing the "), std::string::npos) << run.err();
    EXPECT_NE(last.find("connect it and run zpx-update again"), std::string::npos) << last;

    const std::vector<std::string> history = state.history();
    ASSERT_FALSE(history.empty());
    const auto line = zpx::test::json::parse(history.back());
    EXPECT_EQ(line["workflow"].text(), "download");
    EXPECT_EQ(line["result"].text(), "stopped");
    EXPECT_EQ(line["reason"]["detail"].text(), std::string("stopped: ") + c.recorded);
    EXPECT_FALSE(line["cut"].isNull()) << history.back();
    EXPECT_EQ(state.filesStartingWith("journal-"), 0);
    EXPECT_EQ(state.filesStartingWith("interrupted-"), 0);
  }
}

TEST(JournalRun, AKilledWriteIsToldOnEveryStartUntilACompletedUpdate) {
  StateFolder state("kill");
  {
    // A page of the GPS firmware is reported after the journal took up the component.
    std::vector<std::string> update = kUpdate;
    update.push_back("--json");
    ProgramRun run(update, {state.variable()});
    ASSERT_TRUE(run.waitFor(0, R"("event":"page-progress","component":"gps")")) << run.out() << run.err();
    run.signal(SIGKILL);
    EXPECT_EQ(run.exitStatus(), 128 + SIGKILL);
  }
  ASSERT_EQ(state.filesStartingWith("journal-"), 1);

  // Said first, in the user's language; --json has it as an event of its own.
  {
    ProgramRun run({"--demo", "--pace", "0", "--check"}, {state.variable()});
    run.exitStatus();
    EXPECT_EQ(run.err().rfind("zpx-update: The update of the 4820LX", 0), 0u) << run.err();
    EXPECT_NE(run.err().find("while writing the GPS firmware (page "), std::string::npos) << run.err();
    EXPECT_NE(run.err().find("connect it and update it."), std::string::npos) << run.err();
  }
  {
    ProgramRun run({"--demo", "--pace", "0", "--check"}, {state.variable(), "LC_ALL=ru_RU.UTF-8"});
    run.exitStatus();
    EXPECT_EQ(run.err().rfind("zpx-update: Обновление 4820LX", 0), 0u) << run.err();
    EXPECT_NE(run.err().find(" было прервано "), std::string::npos) << run.err();
    EXPECT_NE(run.err().find("во время записи прошивки GPS (страница "), std::string::npos) << run.err();
  }
  {
    ProgramRun run({"--demo", "--pace", "0", "--check", "--json"}, {state.variable()});
    run.exitStatus();
    const std::string first = run.out().substr(0, run.out().find('\n'));
    const auto event = zpx::test::json::parse(first);
    EXPECT_EQ(event["event"].text(), "interrupted-update");
    EXPECT_EQ(event["model"].text(), "4820LX");
    EXPECT_EQ(event["component"].text(), "gps");
  }
  // One history line for it, however often it was told.
  int interrupted = 0;
  for (const std::string& line : state.history()) {
    interrupted += zpx::test::json::parse(line)["result"].text() == "interrupted";
  }
  EXPECT_EQ(interrupted, 1);

  // A completed update of the detector clears it.
  {
    ProgramRun run({"--demo", "--pace", "0", "--all-countries"}, {state.variable()});
    EXPECT_EQ(run.exitStatus(), 0) << run.out() << run.err();
  }
  ProgramRun after({"--demo", "--pace", "0", "--check"}, {state.variable()});
  after.exitStatus();
  EXPECT_EQ(after.err().find("was interrupted"), std::string::npos) << after.err();
  EXPECT_EQ(state.filesStartingWith("interrupted-"), 0);
}

}  // namespace
