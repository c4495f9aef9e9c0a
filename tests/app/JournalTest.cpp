// SPDX-License-Identifier: GPL-3.0-or-later
// The update journal: written atomically when the first write is about to
// be made, its pages at most once a second by the injected clock, removed
// when the Download ends; a journal left behind is found once as an
// interrupted update and cleared by a completed Download of that detector;
// a journal held by one program refuses another.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "MiniJson.h"
#include "app/core/HistoryLog.h"
#include "app/core/UpdateJournal.h"

namespace zpx {
namespace {

namespace fs = std::filesystem;

// Builds TempDir/zpx_journal_<name>/zpx-updater and removes the whole zpx_journal_<name> folder
// first, so each test starts with nothing left from an earlier run; the zpx-updater folder itself
// is not created here, so the history log and journal have to create it when they first write.
fs::path freshFolder(const std::string& name) {
  const fs::path folder = fs::path(::testing::TempDir()) / ("zpx_journal_" + name) / "zpx-updater";
  fs::remove_all(folder.parent_path());
  return folder;
}

// Reads the whole file through rdbuf into one string; a file that cannot be opened yields empty
// text, which parseJournal then refuses.
std::string contentsOf(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One entry per line; each history log line is one JSON object, which is how the tests count and
// index Connect and Download records.
std::vector<std::string> linesOf(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Matches names that start with the prefix (rfind at position 0), so "journal-" does not match the
// temporary ".journal-" files; a folder that does not exist gives an empty list instead of letting
// directory_iterator throw.
std::vector<fs::path> filesIn(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  if (!fs::exists(folder)) return found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

// Every component gets an entry, but only the first two are offered, run and written; indexes 0
// and 1 are taken as the RD and GPS components. RD is 4 pages of 1024 bytes (4096); GPS is 128
// pages of 256 bytes (32768).
UpdatePlan twoComponentPlan() {
  UpdatePlan plan;
  plan.model = "X500";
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
  rd.pages = 4;
  rd.bytes = 4096;
  ComponentPlan& gps = plan.components[1];
  gps.offered = gps.runs = gps.writes = true;
  gps.currentVersion = "G1,2";  // a comma of the device's own
  gps.targetVersion = "G1,3";
  gps.pageSize = 256;
  gps.pages = 128;
  gps.bytes = 128 * 256;
  return plan;
}

// One program: its history log, its journal, and the clock both read.
struct Program {
  // Clock read by the journal's throttle; the tests move it forward by hand to cross the
  // one-second limit between page writes.
  double seconds = 0;
  std::shared_ptr<HistoryLog> history;
  std::shared_ptr<UpdateJournal> journal;
  std::vector<std::string> diagnostics;

  // The clock and diagnostic lambdas capture this, so a Program must stay where it was built and
  // must not be copied or moved. The name is the history front end and the journal's program, and
  // the pid is stored so that a refused program can be told who holds the journal.
  Program(const fs::path& folder, const std::string& name, std::int64_t pid) {
    HistoryLogOptions h;
    h.frontEnd = name;
    h.folder = folder;
    history = std::make_shared<HistoryLog>(h);
    UpdateJournalOptions j;
    j.folder = folder;
    j.program = name;
    j.pid = pid;
    j.clock = [this] { return seconds; };
    j.wallClock = [] { return std::int64_t{1797170520}; };  // 2026-12-13 14:02 UTC
    j.diagnostic = [this](const std::string& line) { diagnostics.push_back(line); };
    journal = std::make_shared<UpdateJournal>(j);
  }
  // Both observers, the history first, as the programs add them.
  void report(const UpdateEvent& event) {
    history->onEvent(event);
    journal->onEvent(event);
  }
  void connect(const std::string& model = "X500") {
    // A Connect run as the window reports it; the model from DeviceIdentified keys the journal,
    // and the GPS version read here becomes the journal's gpsBefore.
    report(WorkflowStarted{WorkflowKind::Connect});
    report(DeviceIdentified{model, "", false, model});
    report(VersionsRead{"G1,2", "1707130123", false});
    report(WorkflowFinished{WorkflowKind::Connect, WorkflowResult::Completed, {}, 1});
  }
  // claim() gives a holder only when another program already writes to this detector; an empty
  // result means this program may write, which is why the tests assert false on success.
  std::optional<JournalHolder> startDownload() {
    report(WorkflowStarted{WorkflowKind::Download});
    report(PlanReady{twoComponentPlan()});
    return journal->claim();
  }
  // Turns a page count into bytes done: 3 pages of 1024 bytes are 3072 of 4096, which the journal
  // stores as page 3 of 4.
  void pages(Component component, std::uint64_t done, std::uint64_t pageSize, std::uint64_t total) {
    report(PageProgress{component, done * pageSize, total, 0, 0, 0});
  }
  // Ending the Download is what removes this program's journal; the failure is passed on to the
  // history line.
  void finish(WorkflowResult result, Failure failure = {}) {
    report(WorkflowFinished{WorkflowKind::Download, result, failure, 2});
  }
};

TEST(UpdateJournal, FollowsTheWriteAndGoesWhenItEnds) {
  const fs::path folder = freshFolder("follows");
  Program program(folder, "terminal", 4242);
  program.connect();
  // Connect writes nothing: no journal.
  EXPECT_TRUE(filesIn(folder, "journal-").empty());

  // The claim succeeds, and the journal is already written from PlanReady, before any
  // ComponentStarted, which is why writing is still unset.
  ASSERT_FALSE(program.startDownload());
  const std::vector<fs::path> journals = filesIn(folder, "journal-");
  ASSERT_EQ(journals.size(), 1u);
  const fs::path file = journals.front();
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  // Only the owner may read and write it (0600).
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  auto state = parseJournal(contentsOf(file));
  ASSERT_TRUE(state);
  EXPECT_EQ(state->model, "X500");
  EXPECT_EQ(state->program, "terminal");
  EXPECT_EQ(state->pid, 4242);
  EXPECT_EQ(state->started, 1797170520);
  EXPECT_EQ(state->gpsBefore, "G1,2");
  ASSERT_EQ(state->components.size(), 2u);
  EXPECT_EQ(state->components[1].current, "G1,2");
  EXPECT_EQ(state->components[1].target, "G1,3");
  EXPECT_FALSE(state->writing);

  // A new component is written at once, pages at most once a second.
  program.report(ComponentStarted{Component::Rd, 1, 2, 4096});
  // At clock 0 the ComponentStarted write has just happened, so the page-1 report within the same
  // second is not written.
  program.pages(Component::Rd, 1, 1024, 4096);
  EXPECT_EQ(parseJournal(contentsOf(file))->writing->page, 0u);
  program.seconds = 0.9;
  // At 0.9 s less than a second has passed, so the file still shows page 0.
  program.pages(Component::Rd, 2, 1024, 4096);
  EXPECT_EQ(parseJournal(contentsOf(file))->writing->page, 0u);
  // At exactly 1.0 s the limit is met (inclusive), and page 3 of 4 reaches the file.
  program.seconds = 1.0;
  program.pages(Component::Rd, 3, 1024, 4096);
  state = parseJournal(contentsOf(file));
  EXPECT_EQ(state->writing->component, Component::Rd);
  EXPECT_EQ(state->writing->page, 3u);
  EXPECT_EQ(state->writing->pages, 4u);
  // A new component is written at once, even though no second has passed since the last write at
  // 1.0 s.
  program.report(ComponentStarted{Component::Gps, 2, 2, 128 * 256});
  EXPECT_EQ(parseJournal(contentsOf(file))->writing->component, Component::Gps);
  program.seconds = 2.5;
  // Page 57 arrives at 2.5 s, 1.5 s after the last write; lastCut later reports it.
  program.pages(Component::Gps, 57, 256, 128 * 256);
  // The stop reason goes into the journal at once, so it survives if the program dies before
  // finish.
  program.journal->noteStop("hang-up");
  EXPECT_EQ(parseJournal(contentsOf(file))->stopped, "hang-up");
  program.history->noteStop("hang-up");

  // Finishing removes the journal and its temporary file, but lastCut keeps the page the write
  // stopped at, and the history line copies that page.
  program.finish(WorkflowResult::Stopped, {FailureCategory::Stopped, "", "the program closed during the Download"});
  EXPECT_TRUE(filesIn(folder, "journal-").empty());
  EXPECT_TRUE(filesIn(folder, ".journal-").empty());  // no temporary file left
  ASSERT_TRUE(program.journal->lastCut());
  EXPECT_EQ(program.journal->lastCut()->page, 57u);
  // The history line says how it ended and what was cut.
  const auto lines = linesOf(folder / HistoryLog::kFileName);
  // One Connect line and one Download line.
  ASSERT_EQ(lines.size(), 2u);
  const auto download = test::json::parse(lines[1]);
  EXPECT_EQ(download["result"].text(), "stopped");
  EXPECT_EQ(download["reason"]["detail"].text(), "stopped: hang-up");
  EXPECT_EQ(download["cut"]["component"].text(), "gps");
  EXPECT_EQ(download["cut"]["page"].number(), 57);
  EXPECT_EQ(download["cut"]["pages"].number(), 128);
  // No diagnostic means every journal write and removal went through.
  EXPECT_TRUE(program.diagnostics.empty());

  // A completed one leaves no cut behind.
  ASSERT_FALSE(program.startDownload());
  program.finish(WorkflowResult::Completed);
  EXPECT_FALSE(program.journal->lastCut());
  EXPECT_TRUE(test::json::parse(linesOf(folder / HistoryLog::kFileName).back())["cut"].isNull());
}

TEST(UpdateJournal, ASecondProgramIsRefusedAndToldWhoWrites) {
  const fs::path folder = freshFolder("two");
  Program window(folder, "desktop", 1111), terminal(folder, "terminal", 2222);
  window.connect();
  terminal.connect();
  // The window claims first; the terminal's claim on the same model then returns the window's name
  // and pid.
  ASSERT_FALSE(window.startDownload());
  const auto holder = terminal.startDownload();
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->program, "desktop");
  EXPECT_EQ(holder->pid, 1111);
  // Another detector is not this one's business.
  Program other(folder, "terminal", 3333);
  other.connect("X700");
  // A different model has its own journal, so this claim succeeds while the window holds X500.
  EXPECT_FALSE(other.startDownload());

  // Once the window is done, the terminal may write.
  window.finish(WorkflowResult::Completed);
  // Once the window's Download ends, its journal is gone and the terminal's claim succeeds.
  EXPECT_FALSE(terminal.startDownload());
  // The refused program's end removes nothing of another's... and its own on its end.
  EXPECT_EQ(filesIn(folder, "journal-").size(), 2u);
  terminal.finish(WorkflowResult::Completed);
  other.finish(WorkflowResult::Completed);
  EXPECT_TRUE(filesIn(folder, "journal-").empty());
}

TEST(UpdateJournal, ALeftJournalIsAnInterruptedUpdateUntilACompletedOne) {
  const fs::path folder = freshFolder("left");
  {
    // The program ends (SIGKILL, power) in the middle of the GPS firmware.
    Program gone(folder, "desktop", 999999);
    // The scope ends without finish, so the journal file stays on disk as it would after a kill.
    gone.connect();
    ASSERT_FALSE(gone.startDownload());
    gone.report(ComponentStarted{Component::Gps, 1, 2, 128 * 256});
    gone.seconds = 5;
    gone.pages(Component::Gps, 57, 256, 128 * 256);
  }
  // A running program's journal is not taken for an interrupted one.
  Program running(folder, "terminal", 5);
  running.connect("X700");
  ASSERT_FALSE(running.startDownload());

  Program next(folder, "terminal", 77);
  // Recovery runs twice to show that the notice is reported at each start while the history gets
  // only one "interrupted" line.
  for (int start = 1; start <= 2; ++start) {
    const auto notices = UpdateJournal::recover(folder, next.history.get());
    ASSERT_EQ(notices.size(), 1u) << "start " << start;
    EXPECT_EQ(notices[0].model, "X500");
    EXPECT_EQ(notices[0].program, "desktop");
    ASSERT_TRUE(notices[0].writing);
    EXPECT_EQ(notices[0].writing->component, Component::Gps);
    EXPECT_EQ(notices[0].writing->page, 57u);
  }
  // One "interrupted" line, however often it is found.
  const auto lines = linesOf(folder / HistoryLog::kFileName);
  int interrupted = 0;
  for (const std::string& line : lines) {
    const auto o = test::json::parse(line);
    if (o["result"].text() != "interrupted") continue;
    ++interrupted;
    EXPECT_EQ(o["front_end"].text(), "desktop");
    EXPECT_EQ(o["found_by"].text(), "terminal");
    EXPECT_EQ(o["cut"]["component"].text(), "gps");
    EXPECT_EQ(o["cut"]["page"].number(), 57);
    EXPECT_EQ(o["time"].text(), "2026-12-13T14:02:00Z");
  }
  EXPECT_EQ(interrupted, 1);

  // A failed Download or another model's completed one leaves the notice.
  running.finish(WorkflowResult::Completed);
  next.connect();
  ASSERT_FALSE(next.startDownload());
  // A failed X500 Download leaves the notice; only the completed one after it clears it.
  next.finish(WorkflowResult::Failed, {FailureCategory::DeviceDisconnected, "", "gone"});
  EXPECT_EQ(UpdateJournal::notices(folder).size(), 1u);
  ASSERT_FALSE(next.startDownload());
  next.finish(WorkflowResult::Completed);
  EXPECT_TRUE(UpdateJournal::notices(folder).empty());
}

TEST(UpdateJournal, TextsRoundTripAndForeignOnesAreRefused) {
  JournalState state;
  state.model = "X500";
  state.edition = "E";
  state.port = "1-4.2";
  state.gpsBefore = "line\nbreak";
  state.components = {{Component::Rd, "", "R,2", 4}, {Component::Database, "2024,03", "", 900}};
  state.writing = WriteCut{Component::Database, 12, 900};
  state.started = 1797170520;
  state.program = "desktop";
  state.pid = 12;
  state.stopped = "closed anyway";
  // journalText and parseJournal round trip; the newline in gpsBefore comes back as a blank, so
  // each value stays on one line.
  const auto back = parseJournal(journalText(state));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->gpsBefore, "line break");
  ASSERT_EQ(back->components.size(), 2u);
  EXPECT_EQ(back->components[0].target, "R,2");
  EXPECT_EQ(back->components[1].current, "2024,03");
  EXPECT_EQ(back->components[1].pages, 900u);
  EXPECT_EQ(back->writing->page, 12u);
  EXPECT_EQ(back->stopped, "closed anyway");
  EXPECT_EQ(back->port, "1-4.2");

  // The journal text is the pristine copy that each refused case below edits.
  const std::string good = journalText(state);
  // Replaces the first occurrence; the text must contain `from`, since replace at npos throws
  // std::out_of_range.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Each version is written after its length so commas inside it survive: "2024,03" is 7
  // characters, hence "database,900,7,"; a length of 99 runs past the line.
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"foreign first line", replaced("zpx-updater journal 1", "something else")},
      {"a page that is no number", replaced("page=12", "page=12x")},
      {"an unknown component", replaced("writing=database", "writing=firmware")},
      {"no pid", replaced("pid=12\n", "")},
      {"a line without '='", replaced("pid=12\n", "pid=12\ngarbage\n")},
      {"a version length beyond the line", replaced("database,900,7,", "database,900,99,")},
      {"too large", good + std::string(70000, 'x')},
  };
  // Every altered text must be refused outright, not half-read; the name is printed when one is
  // accepted.
  for (const auto& [name, text] : refused) EXPECT_FALSE(parseJournal(text)) << name;
}

}  // namespace
}  // namespace zpx
