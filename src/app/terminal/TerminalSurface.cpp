#include "TerminalSurface.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "EnglishTexts.h"
#include "database/SelectionDBViewController.h"

namespace zpx::terminal {
namespace {

constexpr int kBarWidth = 30;

// "37 %": the image writer's percentage line, which the progress bar already shows.
bool isPercentText(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i > 0 && text.compare(i, std::string::npos, " %") == 0;
}

std::string percentText(double value) {
  char digits[8];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<int>(value));
  (void)ec;  // 0..100 always fits
  return std::string(digits, end) + " %";
}

// Display width of UTF-8 text (code points; the country names are Cyrillic).
std::size_t widthOf(const std::string& text) {
  std::size_t width = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++width;
  return width;
}

std::string padded(const std::string& text, std::size_t width, bool right = false) {
  const std::size_t have = widthOf(text);
  const std::string pad = have < width ? std::string(width - have, ' ') : std::string();
  return right ? pad + text : text + pad;
}

}  // namespace

TerminalSurface::TerminalSurface(MainLoop& loop, std::ostream& out, std::ostream& err, TerminalStyle style,
                                 SurfaceOptions options)
    : loop_(loop), out_(out), err_(err), style_(style), options_(std::move(options)) {}

// ---------------------------------------------------------------------------
// Output

std::string TerminalSurface::coloured(const std::string& text, Colour colour) const {
  if (!style_.colour || colour == Colour::Plain) return text;
  const char* code = colour == Colour::Red      ? "\033[31m"
                     : colour == Colour::Green  ? "\033[32m"
                     : colour == Colour::Yellow ? "\033[33m"
                                                : "\033[1m";
  return code + text + "\033[0m";
}

void TerminalSurface::clearStatus() {
  if (!statusShown_) return;
  out_ << "\r\033[K";
  statusShown_ = false;
}

void TerminalSurface::drawStatus() {
  if (!style_.interactive || !progressSeen_) return;
  const int filled = static_cast<int>(progress_ * kBarWidth / 100.0);
  out_ << '\r' << '[' << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - filled), '-') << "] " << percentText(progress_)
       << "\033[K" << std::flush;
  statusShown_ = true;
}

void TerminalSurface::line(std::ostream& stream, const std::string& text, Colour colour) {
  clearStatus();
  out_.flush();
  // Only the standard output is known to be a terminal.
  stream << (&stream == &out_ ? coloured(text, colour) : text) << '\n' << std::flush;
  drawStatus();
}

void TerminalSurface::note(const std::string& text) {
  apply([&] { line(out_, text, Colour::Plain); });
}

void TerminalSurface::diagnostic(const std::string& text) {
  // Once the loop is stopping nothing would print it: write it straight away.
  if (loop_.closed() || (loop_.quitting() && !loop_.onLoopThread())) {
    err_ << text << '\n' << std::flush;
    return;
  }
  apply([&] { line(err_, text, Colour::Plain); });
}

void TerminalSurface::finish() {
  if (statusShown_) out_ << '\n' << std::flush;
  statusShown_ = false;
}

// ---------------------------------------------------------------------------
// Window primitives

void TerminalSurface::setConnectEnabled(bool) {}
void TerminalSurface::setDownloadEnabled(bool) {}
void TerminalSurface::setLogoVisible(bool) {}
void TerminalSurface::setConnectSpinnerVisible(bool) {}
void TerminalSurface::setDownloadSpinnerVisible(bool) {}

void TerminalSurface::setProgress(double value) {
  if (!std::isfinite(value)) value = 0;
  value = std::fmin(100.0, std::fmax(0.0, value));
  apply([&] {
    progressSeen_ = true;
    progress_ = value;
    if (style_.interactive) {
      drawStatus();
      return;
    }
    const int step = static_cast<int>(value) / 25;
    if (step != progressStep_) {
      progressStep_ = step;
      out_ << "progress " << percentText(value) << '\n' << std::flush;
    }
  });
}

void TerminalSurface::setUpperText(const std::string& text) {
  apply([&] {
    if (text == upper_) return;
    upper_ = text;
    if (!text.empty()) line(out_, text, red_ ? Colour::Red : Colour::Bold);
  });
}

void TerminalSurface::setLowerText(const std::string& text) {
  apply([&] {
    if (isPercentText(text) || text == lower_) return;
    lower_ = text;
    if (!text.empty()) line(out_, "  " + text, red_ ? Colour::Red : Colour::Plain);
  });
}

void TerminalSurface::setDevicePanel(bool hidden, const std::string& name, const std::string& gps,
                                     const std::string& rd, VersionState state) {
  apply([&] {
    if (hidden) {
      devicePanel_.clear();
      return;
    }
    std::string text = "Detector " + name;
    if (!gps.empty()) text += "  GPS " + gps;
    if (!rd.empty()) text += "  RD " + rd;
    Colour colour = Colour::Plain;
    switch (state) {
      case VersionState::Normal:
        text += "  (on the detector)";
        break;
      case VersionState::Downloading:
        text += "  (being written)";
        colour = Colour::Yellow;
        break;
      case VersionState::Complete:
        text += "  (written)";
        colour = Colour::Green;
        break;
      case VersionState::Fail:
        colour = Colour::Red;
        break;
    }
    if (text == devicePanel_) return;
    devicePanel_ = text;
    line(out_, text, colour);
  });
}

void TerminalSurface::setDatabasePanel(bool captionHidden, const std::string& caption) {
  apply([&] {
    const std::string text = captionHidden || caption.empty() ? std::string() : "Camera database " + caption;
    if (text == databasePanel_) return;
    databasePanel_ = text;
    if (!text.empty()) line(out_, text, Colour::Plain);
  });
}

void TerminalSurface::setCheckbox(bool hidden, bool ticked, bool changeable, const std::string& caption) {
  apply([&] {
    checkboxChangeable_ = changeable;
    checkboxTicked_ = ticked;
    if (hidden) {
      checkboxLine_.clear();
      return;
    }
    std::string text = "Option \"" + caption + "\": ";
    if (changeable && options_.tickCheckbox && !ticked) {
      checkboxTicked_ = true;
      text += "ticked (--checkbox)";
    } else if (!changeable) {
      text += ticked ? "ticked (fixed for this update)" : "not ticked (fixed for this update)";
    } else {
      text += ticked ? "ticked" : "not ticked (tick it with --checkbox)";
    }
    if (text == checkboxLine_) return;
    checkboxLine_ = text;
    line(out_, text, Colour::Plain);
  });
}

void TerminalSurface::setInfoLinesRed() {
  apply([&] { red_ = true; });
}

void TerminalSurface::setCheckboxEnabled(bool enabled) {
  apply([&] { checkboxChangeable_ = enabled; });
}

bool TerminalSurface::isCheckboxTicked() {
  bool ticked = false;
  apply([&] { ticked = checkboxTicked_; });
  return ticked;
}

std::string TerminalSurface::localized(const std::string& key) { return englishText(key); }

// ---------------------------------------------------------------------------
// The selection sheet

void TerminalSurface::presentSelectionSheet(std::shared_ptr<SelectionDBViewController> sheet) {
  // Shown once the button action that opened it has returned, as a window would.
  loop_.post([this, sheet] { answerSheet(*sheet); });
}

SelectionChoice TerminalSurface::askChoice(const SelectionDBViewController&) {
  SelectionChoice choice = options_.defaults;
  clearStatus();
  out_ << "Countries to write (names or numbers, separated by commas; empty for all): " << std::flush;
  asking_ = true;
  std::string answer;
  const bool read = static_cast<bool>(std::getline(std::cin, answer));
  asking_ = false;
  choice.countries = splitCountryList(answer);
  choice.allCountries = !read || choice.countries.empty();
  return choice;
}

void TerminalSurface::answerSheet(SelectionDBViewController& sheet) {
  if (loop_.quitting()) return;
  std::size_t nameWidth = 7;
  for (std::size_t row = 0; row < sheet.rowCount(); ++row) nameWidth = std::max(nameWidth, widthOf(sheet.countryName(row)));
  line(out_, "Camera database by country:", Colour::Bold);
  line(out_, "   #  " + padded("Country", nameWidth) + "  Cameras  Strelka   Fake", Colour::Plain);
  auto count = [](const std::vector<std::string>& list, std::size_t row) {
    return row < list.size() ? list[row] : std::string();
  };
  for (std::size_t row = 0; row < sheet.rowCount(); ++row) {
    char number[8];
    auto [end, ec] = std::to_chars(number, number + sizeof number, row + 1);
    (void)ec;
    line(out_,
         padded(std::string(number, end), 4, true) + "  " + padded(sheet.countryName(row), nameWidth) + "  " +
             padded(count(sheet.locCountrySpeedCamNumArray, row), 7, true) + "  " +
             padded(count(sheet.locCountryStrelkaArray, row), 7, true) + "  " +
             padded(count(sheet.locCountryFakeArray, row), 5, true),
         Colour::Plain);
  }

  SelectionChoice choice;
  if (options_.choice) {
    choice = *options_.choice;
  } else if (options_.askOnTerminal) {
    choice = askChoice(sheet);
  } else {
    choice = options_.defaults;
    choice.allCountries = true;
    line(out_, "No countries chosen (--countries): taking all of them.", Colour::Plain);
  }

  const SelectionOutcome outcome = answerSelectionSheet(sheet, choice);
  if (outcome.kind == SelectionOutcome::Kind::Confirmed) {  // the Download worker runs now
    char cameras[24];
    auto [end, ec] = std::to_chars(cameras, cameras + sizeof cameras, outcome.cameras);
    (void)ec;
    line(out_, "Chosen: " + std::string(cameras, end) + " cameras.", Colour::Plain);
    return;
  }
  line(err_, "zpx-update: " + outcome.message, Colour::Red);
  loop_.quit(outcome.kind == SelectionOutcome::Kind::UnknownCountry ? kExitUsage : kExitRefused);
}

}  // namespace zpx::terminal
