// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/Options.h"

#include <QString>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <string_view>

#include "app/desktop/FailureTexts.h"
#include "app/desktop/Translations.h"
#include "server/ServerAccess.h"

namespace zpx::desktop {

namespace {

// A pace factor: a finite number >= 0, '.' as the decimal point whatever the locale.
bool parsePace(const std::string& text, double& value) {
  // from_chars must consume the whole text, so "1.5x" and "" fail. "inf" and "nan" parse but fail
  // isfinite, and "-1" fails the last test.
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value) && value >= 0.0;
}

// A server address that cannot work is refused now, not as a missing connection later.
std::optional<UserText> addressProblem(const std::string& option, const std::string& address) {
  // An address with no fault gives no problem.
  const std::optional<AddressFault> fault = serverAddressFault(address);
  if (!fault) return std::nullopt;
  return addressFaultText(option, address, *fault);
}

constexpr qsizetype kHelpWidth = 80;
// Option names are padded to 17 columns, and two spaces put each text at column 19.
constexpr qsizetype kOptionColumn = 19;  // where the options' texts start

// The options --help lists, each with its entry.
constexpr struct {
  const char* names;
  const char* id;
} kHelpOptions[] = {
    {"--demo", "ui_help_demo"},
    {"--model NAME", "ui_help_model"},
    {"--list-models", "ui_help_list_models"},
    {"--pace FACTOR", "ui_help_pace"},
    {"--server URL", "ui_help_server"},
    {"--probe-url URL", "ui_help_probe_url"},
    {"--no-cache", "ui_help_no_cache"},
    {"-h, --help", "ui_help_help"},
    {"--version", "ui_help_version"},
};

}  // namespace

std::optional<UserText> parseOptions(const std::vector<std::string>& arguments, DesktopOptions& options) {
  bool paceGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // A copy, so a --name=value form can be cut down to its name.
    std::string argument = arguments[i];
    std::optional<std::string> inlineValue;  // --name=value
    // Only '--' options are split at '='. "-h=x" stays whole and is reported as unknown.
    if (argument.rfind("--", 0) == 0) {
      if (const auto equals = argument.find('='); equals != std::string::npos) {
        inlineValue = argument.substr(equals + 1);
        // "--pace=2" leaves argument "--pace" and the inline value "2".
        argument.resize(equals);
      }
    }
    auto value = [&](std::string& out) -> std::optional<UserText> {
      if (inlineValue) {
        out = *inlineValue;
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it is: "--model --demo" makes the model "--demo".
        out = arguments[++i];
      } else {
        return UserText{"ui_option_needs_value", {argument}};
      }
      // An empty value, as in "--model=", is refused like a missing one.
      if (out.empty()) return UserText{"ui_option_needs_value", {argument}};
      return std::nullopt;
    };
    auto flag = [&](bool& out) -> std::optional<UserText> {
      // A flag given a value, as in "--demo=1", is refused.
      if (inlineValue) return UserText{"ui_option_takes_no_value", {argument}};
      out = true;
      return std::nullopt;
    };
    std::optional<UserText> problem;
    if (argument == "--demo") {
      problem = flag(options.demo);
    } else if (argument == "--model") {
      problem = value(options.model);
    } else if (argument == "--list-models") {
      problem = flag(options.listModels);
    } else if (argument == "--pace") {
      std::string text;
      problem = value(text);
      if (!problem && !parsePace(text, options.pace)) problem = UserText{"ui_option_pace_number", {}};
      // Set even when the number is refused; that problem is returned first anyway.
      paceGiven = true;
    } else if (argument == "--server") {
      problem = value(options.server);
      if (!problem) problem = addressProblem(argument, options.server);
    } else if (argument == "--probe-url") {
      problem = value(options.probeUrl);
      if (!problem) problem = addressProblem(argument, options.probeUrl);
    } else if (argument == "--autorun") {
      problem = flag(options.autorun);
    } else if (argument == "--autorun-failure") {
      problem = flag(options.autorunFailure);
    } else if (argument == "--snapshot-dir") {
      problem = value(options.snapshotDir);
    } else if (argument == "--quit-when-done") {
      problem = flag(options.quitWhenDone);
    } else if (argument == "--quit-when-ready") {
      problem = flag(options.quitWhenReady);
    } else if (argument == "--no-cache") {
      problem = flag(options.noCache);
    } else if (argument == "--help" || argument == "-h") {
      problem = flag(options.help);
    } else if (argument == "--version") {
      problem = flag(options.version);
    } else {
      problem = UserText{"ui_option_unknown", {argument}};
    }
    // Parsing stops at the first problem; later arguments are not checked.
    if (problem) return problem;
  }
  while (!options.server.empty() && options.server.back() == '/') options.server.pop_back();
  // With help, version or the model list asked for, the combination rules below are skipped.
  if (options.help || options.version || options.listModels) return std::nullopt;
  // Three combinations are refused: a model without demo, autorun-failure without both demo and
  // autorun, and a pace without demo.
  if (!options.demo && !options.model.empty()) return UserText{"ui_option_model_needs_demo", {}};
  if (options.autorunFailure && !(options.demo && options.autorun)) {
    return UserText{"ui_option_autorun_failure_needs", {}};
  }
  if (!options.demo && paceGiven) return UserText{"ui_option_pace_needs_demo", {}};
  return std::nullopt;
}

std::string problemText(const UserText& problem, const QTranslator* table) {
  // The text comes from the given table through tableText and is filled in with filledIn.
  return filledIn(tableText(table, problem.id.c_str()), problem.arguments).toStdString();
}

std::string usageText(const QTranslator* table) {
  // The usage lines: the forms after the heading, each form wrapped under its first piece.
  const QString heading = tableText(table, "ui_help_usage") + u' ';
  const QString program = QStringLiteral("zpx-updater ");
  const QStringList forms[] = {
      {QStringLiteral("[--demo [--model NAME] [--pace FACTOR]]"), QStringLiteral("[--server URL]"),
       QStringLiteral("[--probe-url URL]")},
      {QStringLiteral("--demo --list-models")},
  };
  QString text;
  bool first = true;
  for (const QStringList& pieces : forms) {
    // The first form follows the heading. Later forms start with spaces of the heading's width, so
    // the program names line up.
    QString line = (first ? heading : QString(heading.size(), u' ')) + program;
    const qsizetype indent = line.size();
    first = false;
    bool lineStart = true;
    for (const QString& piece : pieces) {
      // A piece goes to a new line when the space and the piece would pass 80 columns. A line's
      // first piece is placed even when it is longer.
      if (!lineStart && line.size() + 1 + piece.size() > kHelpWidth) {
        text += line + u'\n';
        // Continuation lines are indented to just after the program name.
        line = QString(indent, u' ');
        lineStart = true;
      }
      if (!lineStart) line += u' ';
      line += piece;
      lineStart = false;
    }
    text += line + u'\n';
  }
  text += u'\n' + tableText(table, "ui_help_summary") + u'\n';
  for (const auto& option : kHelpOptions) {
    // An entry may span several translated lines. Only its first line carries the option names.
    const QStringList lines = tableText(table, option.id).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString names = i == 0 ? QStringLiteral("  ") + QLatin1String(option.names) : QString();
      // "  --probe-url URL" fills the 17 columns exactly. leftJustified does not truncate by
      // default, so a longer name pushes its text to the right.
      text += names.leftJustified(kOptionColumn - 2) + QStringLiteral("  ") + lines[i] + u'\n';
    }
  }
  return text.toStdString();
}

}  // namespace zpx::desktop
