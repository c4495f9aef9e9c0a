#include "app/desktop/Options.h"

#include <charconv>
#include <cmath>

namespace zpx::desktop {

namespace {

// A pace factor: a finite number >= 0, '.' as the decimal point whatever the locale.
bool parsePace(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value) && value >= 0.0;
}

}  // namespace

std::optional<std::string> parseOptions(const std::vector<std::string>& arguments, DesktopOptions& options) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto value = [&](std::string& out) -> std::optional<std::string> {
      if (i + 1 >= arguments.size()) return argument + " needs a value";
      out = arguments[++i];
      return std::nullopt;
    };
    std::optional<std::string> problem;
    if (argument == "--demo") {
      options.demo = true;
    } else if (argument == "--model") {
      problem = value(options.model);
    } else if (argument == "--pace") {
      std::string text;
      problem = value(text);
      if (!problem && !parsePace(text, options.pace)) problem = "--pace needs a number of 0 or more, e.g. 0.2";
    } else if (argument == "--server") {
      problem = value(options.server);
    } else if (argument == "--probe-url") {
      problem = value(options.probeUrl);
    } else if (argument == "--autorun") {
      options.autorun = true;
    } else if (argument == "--snapshot-dir") {
      problem = value(options.snapshotDir);
    } else if (argument == "--quit-when-done") {
      options.quitWhenDone = true;
    } else if (argument == "--quit-when-ready") {
      options.quitWhenReady = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else {
      problem = "unknown option " + argument;
    }
    if (problem) return problem;
  }
  if ((!options.model.empty() || options.pace != 1.0) && !options.demo) return "--model and --pace need --demo";
  return std::nullopt;
}

std::string usageText() {
  return "Usage: zpx-updater [--demo [--model NAME] [--pace FACTOR]] [--server URL] [--probe-url URL]\n"
         "\n"
         "Updates a ZPX detector connected over USB.\n"
         "  --demo           run against a simulated detector and a built-in update server\n"
         "  --model NAME     detector model of the demo\n"
         "  --pace FACTOR    scale of the demo's pauses (1 = real time, 0 = none)\n"
         "  --server URL     use another update server\n"
         "  --probe-url URL  use another page to check the internet connection\n";
}

}  // namespace zpx::desktop
