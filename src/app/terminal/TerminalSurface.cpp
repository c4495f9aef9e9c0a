// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalSurface.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "Texts.h"
#include "app/core/FixedTexts.h"
#include "app/core/UserText.h"
#include "database/SelectionDBViewController.h"

namespace zpx::terminal {
namespace {

// Cells in the progress bar: drawStatus fills `progress_ * 30 / 100` of them with '#', so 37 %
// gives 11 '#' and 19 '-'.
constexpr int kBarWidth = 30;

// "37 %": the image writer's percentage line, which the progress bar already shows.
bool isPercentText(const std::string& text) {
  // Skips the leading ASCII digits; the text matches only if there was at least one digit and
  // exactly " %" follows, so "37 %" matches while "37%", " %" and "37 % done" do not.
  std::size_t i = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i > 0 && text.compare(i, std::string::npos, " %") == 0;
}

// A fixed core text ("Error", what a failed version check lacks...) in the
// user's language; any other text as it is.
std::string inLanguage(const std::string& coreText) {
  // When fixedTextId gives no id, the text is shown unchanged.
  const char* id = fixedTextId(coreText);
  return id ? text(id) : coreText;
}

// The window's "empty" text is a blank, which a line does not need.
bool isBlankText(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// The int cast truncates, so 99.9 shows as "99 %" and the bar only reads "100 %" at exactly 100.
std::string percentText(double value) {
  char digits[8];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<int>(value));
  (void)ec;  // 0..100 always fits
  return std::string(digits, end) + " %";
}

// Display width of UTF-8 text (code points; the country names are Cyrillic).
std::size_t widthOf(const std::string& text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte Cyrillic
  // letter counts as one column, the same as an ASCII letter.
  std::size_t width = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++width;
  return width;
}

// Left-aligns by default and right-aligns when `right` is set; a text already wider than `width`
// is kept whole, not cut.
std::string padded(const std::string& text, std::size_t width, bool right = false) {
  const std::size_t have = widthOf(text);
  const std::string pad = have < width ? std::string(width - have, ' ') : std::string();
  return right ? pad + text : text + pad;
}

}  // namespace

// Nothing is printed until a primitive is called; the options stay fixed for the surface's
// lifetime.
TerminalSurface::TerminalSurface(MainLoop& loop, std::ostream& out, std::ostream& err, TerminalStyle style,
                                 SurfaceOptions options)
    : loop_(loop), out_(out), err_(err), style_(style), options_(std::move(options)) {}

// ---------------------------------------------------------------------------
// Output

std::string TerminalSurface::coloured(const std::string& text, Colour colour) const {
  // Escape codes only when the style allows colour; Plain text never gets any.
  if (!style_.colour || colour == Colour::Plain) return text;
  // Any colour other than the three named ones, that is Bold, falls back to the bold code.
  const char* code = colour == Colour::Red      ? "\033[31m"
                     : colour == Colour::Green  ? "\033[32m"
                     : colour == Colour::Yellow ? "\033[33m"
                                                : "\033[1m";
  // The reset code ends the colour so that it does not carry into the next line or the status bar.
  return code + text + "\033[0m";
}

// The carriage return and the erase-to-end-of-line remove the bar, so a permanent line can take
// its place; with no bar shown there is nothing to erase.
void TerminalSurface::clearStatus() {
  if (!statusShown_) return;
  out_ << "\r\033[K";
  statusShown_ = false;
}

void TerminalSurface::drawStatus() {
  // No bar until setProgress has run at least once, and never into a pipe or a file.
  if (!style_.interactive || !progressSeen_) return;
  const int filled = static_cast<int>(progress_ * kBarWidth / 100.0);
  // The trailing erase removes what is left of a longer earlier status, for instance when the
  // received text beside the bar gets shorter or is cleared.
  out_ << '\r' << '[' << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - filled), '-') << "] " << percentText(progress_)
       << (received_.empty() ? "" : "  " + received_) << "\033[K" << std::flush;
  statusShown_ = true;
}

// Clearing the bar and flushing the standard output first keeps a line on the error stream from
// landing inside pending output; redrawing afterwards keeps the bar below every line.
void TerminalSurface::line(std::ostream& stream, const std::string& text, Colour colour) {
  clearStatus();
  out_.flush();
  // Only the standard output is known to be a terminal.
  stream << (&stream == &out_ ? coloured(text, colour) : text) << '\n' << std::flush;
  drawStatus();
}

// Once failed_ is set, every report goes to the error stream whatever the mode, so Quiet and
// Silent never hide failure lines.
void TerminalSurface::report(const std::string& text, Colour colour, bool result) {
  if (failed_) {
    line(err_, text, colour);
    return;
  }
  // Silent drops every report, and Quiet keeps only those marked as results.
  if (options_.mode == OutputMode::Silent || (options_.mode == OutputMode::Quiet && !result)) return;
  line(out_, text, colour);
}

void TerminalSurface::note(const std::string& text) {
  // Runs on the loop thread through apply, so a caller on another thread waits until the line is
  // out.
  apply([&] { report(text, Colour::Plain); });
}

void TerminalSurface::result(const std::string& text) {
  // Marked as a result, so it is printed in Quiet mode too.
  apply([&] { report(text, Colour::Bold, true); });
}

void TerminalSurface::warning(const std::string& text) {
  // The parameter `text` hides the free function, hence the qualified name; going through
  // diagnostic lets the warning be printed after the loop has stopped as well.
  diagnostic("zpx-update: " + terminal::text("cli_warning", {text}));
}

void TerminalSurface::summary(const std::string& text) {
  // Unlike report, this ignores failed_: a summary always goes to the standard output, unless the
  // mode is Silent.
  if (options_.mode == OutputMode::Silent) return;
  // Once the loop is closed, or quitting while the caller is on another thread, apply might never
  // run, so the line is written directly, without clearing the status bar.
  if (loop_.closed() || (loop_.quitting() && !loop_.onLoopThread())) {
    out_ << text << '\n' << std::flush;
    return;
  }
  apply([&] { line(out_, text, Colour::Bold); });
}

void TerminalSurface::diagnostic(const std::string& text) {
  // Once the loop is stopping nothing would print it: write it straight away.
  if (loop_.closed() || (loop_.quitting() && !loop_.onLoopThread())) {
    err_ << text << '\n' << std::flush;
    return;
  }
  // On the loop thread the line goes through line(), so the bar is cleared before the diagnostic
  // and redrawn after it.
  apply([&] { line(err_, text, Colour::Plain); });
}

void TerminalSurface::beginDetector() {
  // Runs on the loop thread, and clears the old bar first so the previous detector's progress does
  // not stay on screen.
  apply([&] {
    clearStatus();
    upper_.clear();
    lower_.clear();
    devicePanel_.clear();
    databasePanel_.clear();
    checkboxLine_.clear();
    // Resetting failed_ sends this detector's reports to the standard output again.
    red_ = failed_ = false;
    writing_ = false;
    progressSeen_ = false;
    progress_ = 0;
    // With -1 no quarter counts as printed, so the next detector's first progress value prints a
    // line again, even at 0 %.
    progressStep_ = -1;
    received_.clear();
    // Any answer still counted as running is treated as ended, so the next answer starts its line
    // timing afresh.
    answerComplete_ = true;
  });
}

// Ends the status line with a newline, so the shell's next output starts on a line of its own; it
// does not go through apply.
void TerminalSurface::finish() {
  if (statusShown_) out_ << '\n' << std::flush;
  statusShown_ = false;
}

// ---------------------------------------------------------------------------
// Window primitives

void TerminalSurface::setConnectEnabled(bool) {}
// The terminal has no buttons, logo or spinners, so these primitives, like setConnectEnabled, do
// nothing.
void TerminalSurface::setDownloadEnabled(bool) {}
void TerminalSurface::setLogoVisible(bool) {}
void TerminalSurface::setConnectSpinnerVisible(bool) {}
void TerminalSurface::setDownloadSpinnerVisible(bool) {}

void TerminalSurface::setProgress(double value) {
  // A NaN or infinite value counts as 0, and the clamp then maps 120 to 100 and -5 to 0, before
  // the lambda captures the value.
  if (!std::isfinite(value)) value = 0;
  value = std::fmin(100.0, std::fmax(0.0, value));
  apply([&] {
    // The value is recorded in every mode; only Normal mode draws it or prints it.
    progressSeen_ = true;
    progress_ = value;
    if (options_.mode != OutputMode::Normal) return;
    if (style_.interactive) {
      drawStatus();
      return;
    }
    // Quarters are 0-24 → 0, 25-49 → 1, 50-74 → 2, 75-99 → 3 and 100 → 4, so a pipe gets at most
    // five lines. The line shows the first value seen in each quarter: 37.5 after 20 prints "37
    // %".
    const int step = static_cast<int>(value) / 25;
    if (step != progressStep_) {
      progressStep_ = step;
      out_ << text("cli_progress", {percentText(value)}) << '\n' << std::flush;
    }
  });
}

void TerminalSurface::setUpperText(const std::string& text) {
  apply([&] {
    if (text == upper_) return;
    upper_ = text;
    // Success and failure are recognised by comparing with the window's own texts, taken through
    // windowText as the terminal reads them.
    const bool success = text == windowText("str_download_success");
    // failed_ stays set until beginDetector; from then on, upper and lower lines are no longer
    // printed.
    if (text == windowText("str_download_fail")) failed_ = true;
    if (success || failed_) writing_ = false;
    // A failure screen's own lines give way to showFailure()'s.
    if (failed_) return;
    // The upper line counts as a result, and so appears in Quiet mode, only for the download
    // success text, and never in station mode, where the summary lines serve as the results.
    if (!isBlankText(text)) report(inLanguage(text), red_ ? Colour::Red : Colour::Bold, success && !options_.station);
  });
}

void TerminalSurface::setLowerText(const std::string& text) {
  apply([&] {
    // Comparing before storing keeps a percentage text from replacing the last lower line; lower
    // lines are indented by two spaces beneath the upper one.
    if (isPercentText(text) || text == lower_) return;
    lower_ = text;
    if (failed_) return;
    if (!isBlankText(text)) report("  " + inLanguage(text), red_ ? Colour::Red : Colour::Plain);
  });
}

void TerminalSurface::setDevicePanel(bool hidden, const std::string& name, const std::string& gps,
                                     const std::string& rd, VersionState state) {
  apply([&] {
    // Forgetting the stored panel makes the same panel print again once it is shown after being
    // hidden.
    if (hidden) {
      devicePanel_.clear();
      return;
    }
    std::string text = terminal::text("cli_detector", {name});
    if (!gps.empty()) text += "  GPS " + gps;
    // A dongle's texts name themselves ("FW:", "DB:"): its second one is the database, not a radar.
    const bool named = rd.size() > 3 && rd[2] == ':';
    if (!rd.empty()) text += "  " + (named ? rd : terminal::text("cli_panel_rd", {rd}));
    Colour colour = Colour::Plain;
    // Besides the phrase and colour, the state drives writing(): Downloading sets it and Complete
    // clears it.
    switch (state) {
      case VersionState::Normal:
        text += "  " + terminal::text("cli_version_on_detector");
        break;
      case VersionState::Downloading:
        text += "  " + terminal::text("cli_version_being_written");
        colour = Colour::Yellow;
        writing_ = true;
        break;
      case VersionState::Complete:
        text += "  " + terminal::text("cli_version_written");
        colour = Colour::Green;
        writing_ = false;
        break;
      // The failed panel is stored without being printed, so an identical panel that comes later
      // is not printed either.
      case VersionState::Fail:
        // "Update Failed" for both versions: the failure's own lines say it once.
        failed_ = true;
        writing_ = false;
        devicePanel_ = text;
        return;
    }
    // The whole composed text is compared, so a change in name, GPS, version or state prints a new
    // line.
    if (text == devicePanel_) return;
    devicePanel_ = text;
    report(text, colour);
  });
}

void TerminalSurface::setDatabasePanel(bool captionHidden, const std::string& shown) {
  apply([&] {
    std::string caption = shown;
    // A value from the setDatabaseCaption callback, even an empty one that hides the caption,
    // overrides the workflow's caption; no callback or std::nullopt keeps `shown`.
    if (const std::optional<std::string> offered = databaseCaption_ ? databaseCaption_() : std::nullopt) {
      caption = *offered;
    }
    // A hidden or empty caption is stored as an empty text, so the next non-empty caption prints
    // even if it matches the one before; an empty text itself prints nothing.
    const std::string text =
        captionHidden || caption.empty() ? std::string() : terminal::text("cli_database_caption", {caption});
    if (text == databasePanel_) return;
    databasePanel_ = text;
    if (!text.empty()) report(text, Colour::Plain);
  });
}

void TerminalSurface::setCheckbox(bool hidden, bool ticked, bool changeable, const std::string& caption) {
  apply([&] {
    checkboxChangeable_ = changeable;
    checkboxTicked_ = ticked;
    // boxOffer_ is set before the early return, so boxOffer() reflects every call, hidden ones
    // included.
    boxOffer_ = hidden ? BoxOffer::None : changeable ? BoxOffer::Changeable : BoxOffer::Fixed;
    if (hidden) {
      checkboxLine_.clear();
      return;
    }
    std::string state;
    // The tick option only ticks a box the user may change and that is not yet ticked; the tick is
    // recorded in checkboxTicked_, which isCheckboxTicked returns.
    if (changeable && options_.tickCheckbox && !ticked) {
      checkboxTicked_ = true;
      state = text("cli_box_ticked_by_option");
    } else if (!changeable) {
      state = text(ticked ? "cli_box_fixed_ticked" : "cli_box_fixed_unticked");
    } else {
      state = text(ticked ? "cli_box_ticked" : "cli_box_unticked");
    }
    const std::string shown = text("cli_option_box", {inLanguage(caption), state});
    // The same box line is not printed twice in a row.
    if (shown == checkboxLine_) return;
    checkboxLine_ = shown;
    report(shown, Colour::Plain);
  });
}

void TerminalSurface::showFailure(const Failure& failure, WorkflowKind workflow) {
  apply([&] {
    const FailureLines lines = failureLines(failure, workflow);
    // failed_ is set before the reports, so all of these lines go to the error stream in every
    // mode.
    failed_ = true;
    writing_ = false;
    report(rendered(lines.happened), Colour::Red);
    report("  " + rendered(lines.advice), Colour::Red);
    // The record's own text, for whoever reports the failure.
    if (!failure.shown.empty()) report("  " + text("cli_failure_detail", {inLanguage(failure.shown)}), Colour::Plain);
  });
}

namespace {

// "Camera database: 1.2 MB of 20.0 MB received".
std::string answerProgressText(const AnswerProgress& progress) {
  // The Database stage is named as the database; every other stage is named as the firmware.
  const std::string what =
      text(progress.stage == ConnectStage::Database ? "ui_component_database" : "ui_answer_firmware");
  // A total of 0 means the size is unknown, so only the received amount is shown, e.g. "1.2 MB
  // received".
  if (progress.total == 0) return text("ui_received", {what, sizeText(progress.received)});
  return text("ui_received_of", {what, sizeText(progress.received), sizeText(progress.total)});
}

// Seconds between two lines of a slow answer into a pipe or a file.
constexpr double kAnswerLineSeconds = 5.0;

}  // namespace

void TerminalSurface::showAnswerProgress(const AnswerProgress& progress) {
  apply([&] {
    // Answer progress appears only in Normal mode, and not once a failure is on screen.
    if (options_.mode != OutputMode::Normal || failed_) return;
    if (style_.interactive) {
      // On a terminal, a completed answer clears the text beside the bar.
      received_ = progress.complete ? std::string() : answerProgressText(progress);
      drawStatus();
      return;
    }
    // A new answer is recognised when the last one completed or when the seconds go backwards; -1
    // marks that it has printed no line yet.
    if (answerComplete_ || progress.seconds < answerLineAt_) answerLineAt_ = -1;  // another answer
    answerComplete_ = progress.complete;
    // Lines fall due from 5 s onwards: at 3 s nothing prints, at 5.2 s a line prints, and the next
    // is due at 10.2 s or later. A completed answer prints a closing line only if some line came
    // before it, so a quick answer prints nothing at all.
    const bool due = progress.complete ? answerLineAt_ >= 0
                                       : progress.seconds >= (answerLineAt_ < 0 ? 0 : answerLineAt_) + kAnswerLineSeconds;
    if (!due) return;
    answerLineAt_ = progress.seconds;
    line(out_, answerProgressText(progress), Colour::Plain);
  });
}

// Ending the answer here lets the next one start its line timing afresh; the bar is redrawn only
// when a received text was beside it.
void TerminalSurface::forgetAnswer() {
  apply([&] {
    answerComplete_ = true;
    if (received_.empty()) return;
    received_.clear();
    drawStatus();
  });
}

// The observer holds only a reference to this surface.
std::shared_ptr<UpdateObserver> TerminalSurface::eventObserver() {
  // The surface outlives every workflow.
  class Observer : public UpdateObserver {
   public:
    explicit Observer(TerminalSurface& surface) : surface_(surface) {}
    // Only AnswerProgress and WorkflowFinished events are handled; any other event is ignored.
    void onEvent(const UpdateEvent& event) override {
      if (const auto* progress = std::get_if<AnswerProgress>(&event)) {
        surface_.showAnswerProgress(*progress);
        return;
      }
      const auto* finished = std::get_if<WorkflowFinished>(&event);
      if (!finished) return;
      // An answer broken off leaves nothing beside the bar.
      if (finished->workflow == WorkflowKind::Connect) surface_.forgetAnswer();
      if (finished->result == WorkflowResult::Failed) surface_.showFailure(finished->failure, finished->workflow);
    }

   private:
    TerminalSurface& surface_;
  };
  return std::make_shared<Observer>(*this);
}

// This also counts as a failure, so later upper and lower lines give way to showFailure's, and
// writing() ends.
void TerminalSurface::setInfoLinesRed() {
  apply([&] {
    red_ = true;
    failed_ = true;
    writing_ = false;
  });
}

// Only the state is recorded; no line is printed.
void TerminalSurface::setCheckboxEnabled(bool enabled) {
  apply([&] { checkboxChangeable_ = enabled; });
}

// Reading through apply makes a caller on another thread wait for the loop thread and get the
// value set there.
bool TerminalSurface::isCheckboxTicked() {
  bool ticked = false;
  apply([&] { ticked = checkboxTicked_; });
  return ticked;
}

// Window keys resolve to their "cli_" variants where those exist.
std::string TerminalSurface::localized(const std::string& key) { return windowText(key); }

// ---------------------------------------------------------------------------
// The selection sheet

void TerminalSurface::presentSelectionSheet(std::shared_ptr<SelectionDBViewController> sheet) {
  // Shown once the button action that opened it has returned, as a window would.
  loop_.post([this, sheet] { answerSheet(*sheet); });
}

// Starts from the defaults so that their category exclusions apply; an empty answer means all
// countries, and the end of input gives no choice at all.
std::optional<SelectionChoice> TerminalSurface::askChoice() {
  SelectionChoice choice = options_.defaults;
  // Clearing the bar keeps the prompt from being written after it on the same line.
  clearStatus();
  out_ << text("cli_ask_countries") << std::flush;
  // asking() is true only while the blocking read waits for the user.
  asking_ = true;
  std::string answer;
  const bool read = static_cast<bool>(std::getline(std::cin, answer));
  asking_ = false;
  if (!read) return std::nullopt;
  choice.countries = splitCountryList(answer);
  choice.allCountries = choice.countries.empty();
  return choice;
}

void TerminalSurface::showSheet(const SelectionDBViewController& sheet) {
  const std::string headings[] = {text("cli_column_country"), text("cli_column_cameras"), text("cli_column_strelka"),
                                  text("cli_column_fake")};
  // Minimum column widths; each is widened to its heading and the first to the longest country
  // name, so a 9-column heading turns a 7 into a 9.
  std::size_t widths[] = {7, 7, 7, 5};
  for (std::size_t i = 0; i < 4; ++i) widths[i] = std::max(widths[i], widthOf(headings[i]));
  for (std::size_t row = 0; row < sheet.rowCount(); ++row) widths[0] = std::max(widths[0], widthOf(sheet.countryName(row)));
  line(out_, text("cli_sheet_heading"), Colour::Bold);
  line(out_,
       "   #  " + padded(headings[0], widths[0]) + "  " + padded(headings[1], widths[1], true) + "  " +
           padded(headings[2], widths[2], true) + "  " + padded(headings[3], widths[3], true),
       Colour::Plain);
  // A row beyond the end of a shorter count array shows a blank cell.
  auto count = [](const std::vector<std::string>& list, std::size_t row) {
    return row < list.size() ? list[row] : std::string();
  };
  for (std::size_t row = 0; row < sheet.rowCount(); ++row) {
    char number[8];
    // Row numbers are 1-based and right-aligned in four columns.
    auto [end, ec] = std::to_chars(number, number + sizeof number, row + 1);
    (void)ec;
    line(out_,
         padded(std::string(number, end), 4, true) + "  " + padded(sheet.countryName(row), widths[0]) + "  " +
             padded(count(sheet.locCountrySpeedCamNumArray, row), widths[1], true) + "  " +
             padded(count(sheet.locCountryStrelkaArray, row), widths[2], true) + "  " +
             padded(count(sheet.locCountryFakeArray, row), widths[3], true),
         Colour::Plain);
  }
}

void TerminalSurface::answerSheet(SelectionDBViewController& sheet) {
  // Once the loop is quitting, the sheet is left unanswered.
  if (loop_.quitting()) return;
  // The user is asked only when the command line gave no choice and the standard input is a
  // terminal.
  const bool ask = !options_.choice && options_.askOnTerminal;
  bool shown = ask || options_.mode == OutputMode::Normal;
  if (shown) showSheet(sheet);

  SelectionChoice choice;
  if (options_.choice) {
    choice = *options_.choice;
  } else if (ask) {
    // If the input ended, the defaults are used; with no countries left, the next line turns the
    // choice into all countries.
    choice = askChoice().value_or(options_.defaults);  // no answer at all: every country
    if (choice.countries.empty()) choice.allCountries = true;
  } else {
    choice = options_.defaults;
    choice.allCountries = true;
    report(text("cli_taking_all"), Colour::Plain);
  }

  // Repeats until the choice is confirmed or the loop is told to quit; each refusal is printed on
  // the error stream.
  for (;;) {
    const SelectionOutcome outcome = answerSelectionSheet(sheet, choice);
    if (outcome.kind == SelectionOutcome::Kind::Confirmed) {  // the Download worker runs now
      report(plural("cli_chosen", static_cast<long long>(outcome.cameras)), Colour::Plain);
      return;
    }
    line(err_, "zpx-update: " + outcome.message, Colour::Red);
    // On a terminal the user may put it right; otherwise the run ends here.
    std::optional<SelectionChoice> again;
    if (options_.askOnTerminal && !loop_.quitting()) {
      // A sheet not shown yet (Quiet, asked again) is printed before the question, at most once.
      if (!shown) showSheet(sheet);
      shown = true;
      line(err_, text("cli_ask_again"), Colour::Plain);
      again = askChoice();
    }
    if (!again) {
      // An unknown country ends the run with status 2 (usage); any other refusal ends it with
      // status 3.
      loop_.quit(outcome.kind == SelectionOutcome::Kind::UnknownCountry ? kExitUsage : kExitRefused);
      return;
    }
    choice = *again;
  }
}

}  // namespace zpx::terminal
