// SPDX-License-Identifier: GPL-3.0-or-later
// TerminalSurface: the main window as lines on a terminal.
//
// Information lines, the device panel, the database caption and the check
// box offer are printed as lines when they change; the progress bar is a
// status line redrawn in place on a terminal, and a line at every quarter
// when the output is a pipe or a file. Progress and results go to the
// standard output; once the run has failed (red lines, the failure screen)
// its lines go to the error stream, with the diagnostics. Quietly only the
// success line and the errors are printed; for a reader of machine events
// nothing goes to the standard output. The selection sheet is answered from
// the command line's choice (or, with none given, from a question on an
// interactive terminal, else all countries). Every primitive runs on the
// MainLoop's thread; callers on other threads wait for it (post-and-wait).
#pragma once

#include <atomic>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "MainLoop.h"
#include "SheetAnswer.h"
#include "app/core/UpdateEvents.h"
#include "app/core/WindowSurface.h"

namespace zpx::terminal {

// Exit status of zpx-update.
inline constexpr int kExitCompleted = 0;    // the update completed; --check: nothing to write
inline constexpr int kExitFailed = 1;       // Connect or Download failed
inline constexpr int kExitUsage = 2;        // bad command line, unknown model or country
inline constexpr int kExitRefused = 3;      // the country choice was refused
inline constexpr int kExitUpdateAvailable = 10;  // --check: the plan writes something
inline constexpr int kExitInterrupted = 130;

struct TerminalStyle {
  bool interactive = false;  // the output is a terminal: status line redrawn in place
  bool colour = false;
};

enum class OutputMode {
  Normal,
  Quiet,    // only the final result line and errors
  Silent    // nothing on the standard output (it carries machine events)
};

// How the last Connect left the check box: the optional part's offer.
enum class BoxOffer { None, Fixed, Changeable };

struct SurfaceOptions {
  OutputMode mode = OutputMode::Normal;
  std::optional<SelectionChoice> choice;  // none: ask on an interactive terminal, else all countries
  bool askOnTerminal = false;             // standard input is a terminal: ask, and ask again after a refusal
  SelectionChoice defaults;               // category exclusions that apply to an asked choice
  bool tickCheckbox = false;              // tick the optional part's box when the user may
  bool station = false;                   // --loop: the session's summary lines are the results
};

class TerminalSurface : public WindowSurface {
 public:
  TerminalSurface(MainLoop& loop, std::ostream& out, std::ostream& err, TerminalStyle style, SurfaceOptions options);

  void setConnectEnabled(bool enabled) override;
  void setDownloadEnabled(bool enabled) override;
  void setProgress(double value) override;
  void setUpperText(const std::string& text) override;
  void setLowerText(const std::string& text) override;
  void setDevicePanel(bool hidden, const std::string& name, const std::string& gps, const std::string& rd,
                      VersionState state) override;
  void setDatabasePanel(bool captionHidden, const std::string& caption) override;
  // The database actually offered (its date), asked when the caption is shown;
  // an empty answer hides the caption, nothing keeps the workflow's own. Set
  // on the loop's thread while no workflow runs.
  void setDatabaseCaption(std::function<std::optional<std::string>()> caption) {
    databaseCaption_ = std::move(caption);
  }
  void setCheckbox(bool hidden, bool ticked, bool changeable, const std::string& caption) override;
  void setLogoVisible(bool visible) override;
  void setConnectSpinnerVisible(bool visible) override;
  void setDownloadSpinnerVisible(bool visible) override;
  void setInfoLinesRed() override;
  void setCheckboxEnabled(bool enabled) override;
  bool isCheckboxTicked() override;
  std::string localized(const std::string& key) override;
  void presentSelectionSheet(std::shared_ptr<SelectionDBViewController> sheet) override;

  // A failed workflow's lines: what happened, what to do, and the record's
  // error text as a detail. The workflow's own failure lines ("Error" over
  // that text) are not printed (any thread).
  void showFailure(const Failure& failure, WorkflowKind workflow);
  // Bytes of a server answer received during Connect: on a terminal beside
  // the progress bar; into a pipe or a file a line every few seconds while a
  // slow answer comes, and one when it completes (any thread).
  void showAnswerProgress(const AnswerProgress& progress);
  // An observer that calls showFailure() for every failed workflow and
  // showAnswerProgress() for the answers Connect receives.
  std::shared_ptr<UpdateObserver> eventObserver();
  // A line of the front end's own (any thread).
  void note(const std::string& line);
  // The run's final result line, shown quietly too (any thread).
  void result(const std::string& line);
  // A line of a session's account (--loop): on the standard output, quietly
  // too, whatever the detector's run left (any thread, also after the loop ended).
  void summary(const std::string& line);
  // A diagnostic line on the error stream (any thread).
  void diagnostic(const std::string& line);
  // A fresh window for the next detector of a session (--loop): what the
  // last one left (its failure screen, panels, progress) is forgotten.
  void beginDetector();
  // Leaves the status line on screen; call once from the loop thread at the end.
  void finish();
  // A warning line on the error stream (any thread).
  void warning(const std::string& text);
  // True while the user is being asked a question (a Ctrl-C then ends at once).
  bool asking() const { return asking_.load(); }
  // True from the start of a Download's writes until its result is shown.
  bool writing() const { return writing_.load(); }
  // The check box as the last screen set it (any thread; meaningful after Connect).
  BoxOffer boxOffer() const { return boxOffer_.load(); }

 private:
  enum class Colour { Plain, Red, Green, Yellow, Bold };

  void apply(const std::function<void()>& change) { loop_.invoke(change); }
  void line(std::ostream& stream, const std::string& text, Colour colour);
  // A line of progress or result: on the standard output unless the run has
  // failed, and not at all when the mode leaves it out.
  void report(const std::string& text, Colour colour, bool result = false);
  void clearStatus();
  void forgetAnswer();
  void drawStatus();
  std::string coloured(const std::string& text, Colour colour) const;
  void answerSheet(SelectionDBViewController& sheet);
  void showSheet(const SelectionDBViewController& sheet);
  // The user's answer to the country question; nothing when the input ended.
  std::optional<SelectionChoice> askChoice();

  MainLoop& loop_;
  std::ostream& out_;
  std::ostream& err_;
  const TerminalStyle style_;
  const SurfaceOptions options_;
  std::atomic<bool> asking_{false};
  std::atomic<bool> writing_{false};
  std::atomic<BoxOffer> boxOffer_{BoxOffer::None};

  // Window state; touched on the loop thread only.
  std::function<std::optional<std::string>()> databaseCaption_;
  std::string upper_, lower_, devicePanel_, databasePanel_, checkboxLine_;
  bool red_ = false;
  bool failed_ = false;  // the failure screen is up: its lines are errors
  bool statusShown_ = false;
  bool progressSeen_ = false;
  double progress_ = 0;
  int progressStep_ = -1;  // the quarter last printed without a terminal
  std::string received_;   // the answer being received, beside the progress bar
  // The answer being received without a terminal: when its last line was
  // printed (its seconds; negative: none yet, a quick answer gets none).
  bool answerComplete_ = true;
  double answerLineAt_ = -1;
  bool checkboxTicked_ = false;
  bool checkboxChangeable_ = false;
};

}  // namespace zpx::terminal
