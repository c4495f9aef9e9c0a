// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/Options.h"

#include <charconv>
#include <cmath>

#include "server/ServerAccess.h"

namespace zpx::desktop {

namespace {

// A pace factor: a finite number >= 0, '.' as the decimal point whatever the locale.
bool parsePace(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value) && value >= 0.0;
}

// A server address that cannot work is refused now, not as a missing connection later.
std::optional<std::string> addressProblem(const std::string& option, const std::string& address) {
  if (auto why = serverAddressProblem(address)) return option + " \"" + address + "\" cannot be used: " + *why;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> parseOptions(const std::vector<std::string>& arguments, DesktopOptions& options) {
  bool paceGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    std::optional<std::string> inlineValue;  // --name=value
    if (argument.rfind("--", 0) == 0) {
      if (const auto equals = argument.find('='); equals != std::string::npos) {
        inlineValue = argument.substr(equals + 1);
        argument.resize(equals);
      }
    }
    auto value = [&](std::string& out) -> std::optional<std::string> {
      if (inlineValue) {
        out = *inlineValue;
      } else if (i + 1 < arguments.size()) {
        out = arguments[++i];
      } else {
        return argument + " needs a value";
      }
      if (out.empty()) return argument + " needs a value";
      return std::nullopt;
    };
    auto flag = [&](bool& out) -> std::optional<std::string> {
      if (inlineValue) return argument + " takes no value";
      out = true;
      return std::nullopt;
    };
    std::optional<std::string> problem;
    if (argument == "--demo") {
      problem = flag(options.demo);
    } else if (argument == "--model") {
      problem = value(options.model);
    } else if (argument == "--list-models") {
      problem = flag(options.listModels);
    } else if (argument == "--pace") {
      std::string text;
      problem = value(text);
      if (!problem && !parsePace(text, options.pace)) problem = "--pace needs a number of 0 or more, e.g. 0.2";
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
      problem = "unknown option " + argument;
    }
    if (problem) return problem;
  }
  while (!options.server.empty() && options.server.back() == '/') options.server.pop_back();
  if (options.help || options.version || options.listModels) return std::nullopt;
  if (!options.demo && !options.model.empty()) return "--model needs --demo";
  if (options.autorunFailure && !(options.demo && options.autorun)) return "--autorun-failure needs --demo --autorun";
  if (!options.demo && paceGiven) return "--pace needs --demo: a real detector always gets the pauses it needs";
  return std::nullopt;
}

std::string usageText() {
  return "Usage: zpx-updater [--demo [--model NAME] [--pace FACTOR]] [--server URL] [--probe-url URL]\n"
         "       zpx-updater --demo --list-models\n"
         "\n"
         "Updates a ZPX detector connected over USB.\n"
         "  --demo           run against a simulated detector and a built-in update server\n"
         "  --model NAME     detector model of the demo (default: the first listed)\n"
         "  --list-models    print the demo models, one per line, and exit\n"
         "  --pace FACTOR    scale of the demo's pauses (1 = real time, 0 = none)\n"
         "  --server URL     use another update server\n"
         "  --probe-url URL  use another page to check the internet connection\n"
         "  --no-cache       fetch every answer anew for each detector (by default the\n"
         "                   answers for a model are reused for an hour while the\n"
         "                   window is open)\n"
         "  -h, --help       show this text and exit\n"
         "  --version        show the version and exit\n";
}

}  // namespace zpx::desktop
