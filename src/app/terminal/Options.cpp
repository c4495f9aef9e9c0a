// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include <charconv>
#include <cmath>

#include "SheetAnswer.h"
#include "Texts.h"
#include "server/ServerAccess.h"

namespace zpx::terminal {
namespace {

// Takes the value only when the whole text parses as a finite number of at least zero: "1.5" gives
// 1.5 and "0" is allowed, but "1.5x", "inf" and "-1" give nothing. std::from_chars accepts no
// leading blanks or '+'.
std::optional<double> parseFactor(const std::string& text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

// A server address that cannot work is refused now, not as a missing connection later.
std::optional<UserText> addressProblem(const std::string& option, const std::string& address) {
  const std::optional<AddressFault> fault = serverAddressFault(address);
  if (!fault) return std::nullopt;
  return addressFaultText(option, address, *fault);
}

// Two options that may not be given together.
UserText either(const char* one, const char* other) { return {"cli_option_either", {one, other}}; }
// An option that only works when another is also given.
UserText needs(const char* option, const char* needed) { return {"cli_option_needs", {option, needed}}; }

// A whole-text integer of at least 1, so "0", "3x" and a number too large for int give nothing.
std::optional<int> parseCount(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

// Strips only spaces and tabs from both ends; text made only of blanks becomes empty.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Splits at commas, trims each piece and drops empty ones: " a, ,b," gives {"a", "b"}. A text with
// no comma gives one piece, or none when it is blank.
std::vector<std::string> splitModels(const std::string& text) {
  std::vector<std::string> models;
  std::size_t start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    // With no comma left, npos as the length takes the rest of the text.
    const std::string name = trimmed(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (!name.empty()) models.push_back(name);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return models;
}

}  // namespace

// "1-4" and "1-4.2.3" pass. "1-", "1-4.", "-4", "1234-1" and "1-4 " fail.
bool isPortPath(const std::string& text) {
  // bus "-" port, then "." port for each hub on the way; all decimal numbers.
  std::size_t i = 0;
  auto number = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // A number has one to three digits; the lambda leaves `i` just past them.
    return i > from && i - from <= 3;
  };
  if (!number() || i >= text.size() || text[i] != '-') return false;
  ++i;
  if (!number()) return false;
  while (i < text.size() && text[i] == '.') {
    ++i;
    if (!number()) return false;
  }
  return i == text.size();
}

// Options are applied in order, so a repeated option's last value wins. The first bad argument
// returns at once and leaves `options` partly filled. Checks that span several options run only
// after every argument has been read.
std::optional<UserText> parseOptions(int argc, const char* const* argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> inlineValue;
    // Only long options split at '='. A short option such as "-h=x" stays whole and is reported as
    // unknown.
    if (arg.rfind("--", 0) == 0) {
      if (auto eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    // Built before `value` can advance `i`, so the message names the option, not its missing
    // value.
    const UserText noValue{"cli_option_needs_value", {arg}};
    auto value = [&](std::string& out) -> std::optional<UserText> {
      if (inlineValue) {
        out = *inlineValue;
      } else if (i + 1 < argc) {
        // The next argument is taken as it stands, even when it starts with "--": "--server
        // --json" uses "--json" as the address.
        out = argv[++i];
      } else {
        return noValue;
      }
      // "--model=" and an empty next argument are refused like a missing value.
      if (out.empty()) return noValue;
      return std::nullopt;
    };
    auto flag = [&](bool& out) -> std::optional<UserText> {
      // A flag written as "--json=1" is refused, not silently set.
      if (inlineValue) return UserText{"cli_option_takes_no_value", {arg}};
      out = true;
      return std::nullopt;
    };

    std::optional<UserText> problem;
    std::string text;
    if (arg == "--help" || arg == "-h") {
      problem = flag(options.help);
    } else if (arg == "--version") {
      problem = flag(options.version);
    } else if (arg == "--demo") {
      problem = flag(options.demo);
    } else if (arg == "--list-models") {
      problem = flag(options.listModels);
    } else if (arg == "--model") {
      problem = value(options.model);
      if (!problem) {
        // `model` keeps the raw text, and `models` its parsed names. A name list of only commas or
        // blanks is an error.
        options.models = splitModels(options.model);
        if (options.models.empty()) problem = UserText{"cli_option_no_model_name", {}};
      }
    } else if (arg == "--server") {
      problem = value(options.server);
      if (!problem) problem = addressProblem(arg, options.server);
    } else if (arg == "--probe-url") {
      problem = value(options.probeUrl);
      if (!problem) problem = addressProblem(arg, options.probeUrl);
    } else if (arg == "--pace") {
      problem = value(text);
      if (!problem) {
        options.pace = parseFactor(text);
        if (!options.pace) problem = UserText{"cli_option_pace_value", {}};
      }
    } else if (arg == "--countries") {
      problem = value(text);
      if (!problem) {
        // "--countries ," splits into no names and is refused here, not later at the sheet.
        options.countries = splitCountryList(text);
        if (options.countries->empty()) problem = UserText{"cli_option_no_country", {}};
      }
    } else if (arg == "--all-countries") {
      problem = flag(options.allCountries);
    } else if (arg == "--exclude-strelka") {
      problem = flag(options.excludeStrelka);
    } else if (arg == "--exclude-fake") {
      problem = flag(options.excludeFake);
    } else if (arg == "--checkbox") {
      problem = flag(options.checkbox);
    } else if (arg == "--quiet" || arg == "-q") {
      problem = flag(options.quiet);
    } else if (arg == "--json") {
      problem = flag(options.json);
    } else if (arg == "--check") {
      problem = flag(options.check);
    } else if (arg == "--loop") {
      problem = flag(options.loop);
    } else if (arg == "--count") {
      problem = value(text);
      if (!problem) {
        options.count = parseCount(text);
        if (!options.count) problem = UserText{"cli_option_count_value", {}};
      }
    } else if (arg == "--list-devices") {
      problem = flag(options.listDevices);
    } else if (arg == "--device") {
      problem = value(options.device);
      if (!problem && !isPortPath(options.device)) {
        problem = UserText{"cli_option_device_value", {}};
      }
    } else if (arg == "--no-cache") {
      problem = flag(options.noCache);
    } else if (arg == "--save-update") {
      problem = value(options.saveUpdate);
    } else if (arg == "--model-keyword") {
      problem = value(options.modelKeyword);
    } else if (arg == "--from-update") {
      problem = value(options.fromUpdate);
    } else if (arg == "--accept-changed-image") {
      problem = flag(options.acceptChangedImage);
    } else {
      problem = UserText{"cli_option_unknown", {arg}};
    }
    if (problem) return problem;
  }

  // Help and version print and exit, so the checks between options don't apply to them.
  if (options.help || options.version) return std::nullopt;
  if (options.countries && options.allCountries) return either("--countries", "--all-countries");
  if (options.json && options.quiet) return either("--json", "--quiet");
  if (options.check && options.loop) return either("--check", "--loop");
  // --count ends a --loop session, so it means nothing without one.
  if (options.count && !options.loop) return needs("--count", "--loop");
  // Several models need --loop; a single run takes one.
  if (options.models.size() > 1 && !options.loop) return UserText{"cli_option_several_models", {}};
  if (options.demo && options.listDevices) return UserText{"cli_option_list_devices_demo", {}};
  if (options.demo && !options.device.empty()) return UserText{"cli_option_device_demo", {}};
  if (!options.saveUpdate.empty() && !options.fromUpdate.empty()) return either("--save-update", "--from-update");
  if (!options.saveUpdate.empty() && (options.loop || options.check)) return UserText{"cli_option_save_update_alone", {}};
  if (!options.modelKeyword.empty() && options.saveUpdate.empty()) return needs("--model-keyword", "--save-update");
  // The model choice and the pace only shape the demo, so without --demo they are refused.
  if (!options.demo) {
    if (!options.model.empty()) return needs("--model", "--demo");
    if (options.pace) return UserText{"cli_option_pace_demo", {}};
  }
  return std::nullopt;
}

// Each section's text is followed by a newline, with an empty line between sections. The text is
// looked up at call time, so it follows the current language.
std::string usageText() {
  // One entry per paragraph, so a translator sees each part of the help on its own.
  static constexpr const char* kSections[] = {
      "cli_help_usage",   "cli_help_about",  "cli_help_device",   "cli_help_database",
      "cli_help_station", "cli_help_files",  "cli_help_checking", "cli_help_output",
      "cli_help_demo",    "cli_help_general", "cli_help_interrupt", "cli_help_exit_status",
  };
  std::string usage;
  for (const char* section : kSections) usage += (usage.empty() ? "" : "\n") + text(section) + "\n";
  return usage;
}

}  // namespace zpx::terminal
