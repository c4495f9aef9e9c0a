// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes Connect receives, as the terminal shows them: beside the progress
// bar on a terminal, as a line every few seconds of a slow answer otherwise.
#include <gtest/gtest.h>

#include <sstream>

#include "TerminalSurface.h"
#include "Texts.h"

namespace zpx::terminal {
namespace {

// The finished flag is true only when the total is known and fully received. A total of 0 (unknown
// size), as in (700, 0) or (160 KB, 0), therefore never finishes an answer, while (200 KB, 200 KB)
// does.
AnswerProgress answer(ConnectStage stage, std::uint64_t received, std::uint64_t total, double seconds) {
  return AnswerProgress{stage, received, total, total > 0 && received == total, seconds};
}

// One mebibyte. The expected texts print it as "1.0 MB", so 4 * kMB + kMB / 2 reads "4.5 MB".
constexpr std::uint64_t kMB = 1024 * 1024;

// The expected texts show the pacing: in the slow database case the event at 4.75 s prints
// nothing, 5.0 s prints 2.0 MB, 9.5 s nothing, 10.25 s prints 4.5 MB, and the end at 98 s prints
// 20.0 MB. The second case ends at 4.5 s without ever printing a line, and then its end prints
// nothing either.
TEST(ReceivedLines, ASlowAnswerIntoAPipeGetsALineEveryFewSecondsAndAtItsEnd) {
  const struct {
    const char* what;
    Language language;
    std::vector<AnswerProgress> events;
    std::string out;
  } cases[] = {
      {"a quick answer says nothing", Language::English,
       {answer(ConnectStage::Database, 20 * kMB, 20 * kMB, 0)}, ""},
      {"one that ends before the first line says nothing either", Language::English,
       {answer(ConnectStage::Firmware, 100, 4096, 0), answer(ConnectStage::Firmware, 4096, 4096, 4.5)}, ""},
      {"a slow database in English", Language::English,
       {answer(ConnectStage::Database, 10 * 1024, 20 * kMB, 0), answer(ConnectStage::Database, kMB, 20 * kMB, 4.75),
        answer(ConnectStage::Database, 2 * kMB, 20 * kMB, 5.0), answer(ConnectStage::Database, 3 * kMB, 20 * kMB, 9.5),
        answer(ConnectStage::Database, 4 * kMB + kMB / 2, 20 * kMB, 10.25),
        answer(ConnectStage::Database, 20 * kMB, 20 * kMB, 98)},
       "Camera database: 2.0 MB of 20.0 MB received\n"
       "Camera database: 4.5 MB of 20.0 MB received\n"
       "Camera database: 20.0 MB of 20.0 MB received\n"},
      {"firmware of unknown size in Russian, then the next answer starts over", Language::Russian,
       {answer(ConnectStage::Firmware, 700, 0, 0), answer(ConnectStage::Firmware, 160 * 1024, 0, 6),
        answer(ConnectStage::Firmware, 200 * 1024, 200 * 1024, 7), answer(ConnectStage::Firmware, 300, 0, 0),
        answer(ConnectStage::Firmware, 900, 900, 1)},
       "Прошивка: получено 160 КБ\n"
       "Прошивка: получено 200 КБ из 200 КБ\n"},
      {"megabytes with a decimal comma in Russian", Language::Russian,
       {answer(ConnectStage::Database, 1536 * 1024, 0, 5)}, "База камер: получено 1,5 МБ\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The language is process-wide, so each case sets its own and the test restores English after
    // the loop for the tests that follow.
    setLanguage(c.language);
    MainLoop loop;
    std::ostringstream out, err;
    // A default TerminalStyle stands for output into a pipe, as the test name says. The next test
    // passes {true, false} for a terminal.
    TerminalSurface surface(loop, out, err, TerminalStyle{}, SurfaceOptions{});
    // Events reach the surface only through its observer, the same way a running workflow sends
    // them.
    for (const AnswerProgress& p : c.events) surface.eventObserver()->onEvent(p);
    EXPECT_EQ(out.str(), c.out);
    // Progress lines go to standard output only, so standard error must stay empty in every case.
    EXPECT_EQ(err.str(), "");
  }
  setLanguage(Language::English);
}

TEST(ReceivedLines, OnATerminalTheAnswerStandsBesideTheBarUntilItEnds) {
  MainLoop loop;
  std::ostringstream out, err;
  TerminalSurface surface(loop, out, err, TerminalStyle{true, false}, SurfaceOptions{});
  const auto observer = surface.eventObserver();
  // The bar is set first, so that each redraw starts with "57 %" and the answer text follows it.
  surface.setProgress(57);
  observer->onEvent(answer(ConnectStage::Database, 512 * 1024, 2 * kMB, 0.25));
  const std::string during = out.str();
  // The bar is redrawn in place, so rfind checks that the latest redraw carries the answer beside
  // the percentage.
  EXPECT_NE(during.rfind("57 %  Camera database: 512 KB of 2.0 MB received"), std::string::npos) << during;
  observer->onEvent(answer(ConnectStage::Database, 2 * kMB, 2 * kMB, 3));
  // Only the text written after the answer's end is examined.
  const std::string after = out.str().substr(during.size());
  // "\033[K" erases to the end of the line, so the bar redrawn alone wipes the old answer text
  // that stood beside it.
  EXPECT_NE(after.find("57 %\033[K"), std::string::npos) << after;
  EXPECT_EQ(after.find("received"), std::string::npos) << after;

  // An answer broken off: Connect's end takes it away too.
  observer->onEvent(answer(ConnectStage::Firmware, 100, 2 * kMB, 0));
  const std::size_t before = out.str().size();
  // A Firmware answer broken off at 100 of 2 MB must be cleared by Connect's WorkflowFinished,
  // because no completing AnswerProgress will ever come for it.
  observer->onEvent(WorkflowFinished{WorkflowKind::Connect, WorkflowResult::Completed, {}, 1});
  EXPECT_EQ(out.str().substr(before).find("received"), std::string::npos);
}

TEST(ReceivedLines, QuietAndMachineOutputsLeaveThemOut) {
  for (OutputMode mode : {OutputMode::Quiet, OutputMode::Silent}) {
    MainLoop loop;
    std::ostringstream out, err;
    SurfaceOptions options;
    options.mode = mode;
    TerminalSurface surface(loop, out, err, TerminalStyle{}, options);
    surface.eventObserver()->onEvent(answer(ConnectStage::Database, 100, 2 * kMB, 0));
    // At 6 s this event would print a line in the normal mode, as the first test shows. Quiet and
    // Silent must print nothing here.
    surface.eventObserver()->onEvent(answer(ConnectStage::Database, kMB, 2 * kMB, 6));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
  }
}

}  // namespace
}  // namespace zpx::terminal
