// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include <charconv>
#include <cmath>

#include "SheetAnswer.h"
#include "server/ServerAccess.h"

namespace zpx::terminal {
namespace {

std::optional<double> parseFactor(const std::string& text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

// A server address that cannot work is refused now, not as a missing connection later.
std::optional<std::string> addressProblem(const std::string& option, const std::string& address) {
  if (auto why = serverAddressProblem(address)) return option + " \"" + address + "\" cannot be used: " + *why;
  return std::nullopt;
}

std::optional<int> parseCount(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> splitModels(const std::string& text) {
  std::vector<std::string> models;
  std::size_t start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    const std::string name = trimmed(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (!name.empty()) models.push_back(name);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return models;
}

}  // namespace

bool isPortPath(const std::string& text) {
  // bus "-" port, then "." port for each hub on the way; all decimal numbers.
  std::size_t i = 0;
  auto number = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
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

std::optional<std::string> parseOptions(int argc, const char* const* argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      if (auto eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    auto value = [&](std::string& out) -> std::optional<std::string> {
      if (inlineValue) {
        out = *inlineValue;
      } else if (i + 1 < argc) {
        out = argv[++i];
      } else {
        return arg + " needs a value";
      }
      if (out.empty()) return arg + " needs a value";
      return std::nullopt;
    };
    auto flag = [&](bool& out) -> std::optional<std::string> {
      if (inlineValue) return arg + " takes no value";
      out = true;
      return std::nullopt;
    };

    std::optional<std::string> problem;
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
        options.models = splitModels(options.model);
        if (options.models.empty()) problem = "--model needs a model name";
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
        if (!options.pace) problem = "--pace needs a number of 0 or more (1 = pauses as the device needs them)";
      }
    } else if (arg == "--countries") {
      problem = value(text);
      if (!problem) {
        options.countries = splitCountryList(text);
        if (options.countries->empty()) problem = "--countries needs at least one country";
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
        if (!options.count) problem = "--count needs a whole number of 1 or more";
      }
    } else if (arg == "--list-devices") {
      problem = flag(options.listDevices);
    } else if (arg == "--device") {
      problem = value(options.device);
      if (!problem && !isPortPath(options.device)) {
        problem = "--device needs a bus and port path such as 1-4.2 (see --list-devices)";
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
      problem = "unknown option " + arg;
    }
    if (problem) return problem;
  }

  if (options.help || options.version) return std::nullopt;
  if (options.countries && options.allCountries) return "choose either --countries or --all-countries";
  if (options.json && options.quiet) return "choose either --json or --quiet";
  if (options.check && options.loop) return "choose either --check or --loop";
  if (options.count && !options.loop) return "--count needs --loop";
  if (options.models.size() > 1 && !options.loop) return "several models need --loop";
  if (options.demo && options.listDevices) return "--list-devices lists real detectors: not with --demo";
  if (options.demo && !options.device.empty()) return "--device chooses a real detector: not with --demo";
  if (!options.saveUpdate.empty() && !options.fromUpdate.empty()) return "choose either --save-update or --from-update";
  if (!options.saveUpdate.empty() && (options.loop || options.check)) return "--save-update writes a file: not with --loop or --check";
  if (!options.modelKeyword.empty() && options.saveUpdate.empty()) return "--model-keyword needs --save-update";
  if (!options.demo) {
    if (!options.model.empty()) return "--model needs --demo";
    if (options.pace) return "--pace needs --demo: a real detector always gets the pauses it needs";
  }
  return std::nullopt;
}

std::string usageText() {
  return R"(Usage: zpx-update [options]
       zpx-update --loop [--count N] [options]
       zpx-update --list-devices
       zpx-update --demo [--model NAME[,NAME...]] [--pace FACTOR] [options]
       zpx-update --demo --list-models

Brings a ZPX speed-camera detector up to date over USB: identifies the
detector, asks the update server what is new, then writes the firmware, the
camera database, voice audio and display image into it, page by page with
read-back. Progress is shown as lines (a progress bar on a terminal).

Device and server:
  --list-devices       list every attached device with the detector's USB id
                       (0483:5720): bus and port path, release number, whether
                       it may be opened, whether it is the release this program
                       updates (0200); then exit (1 when there is none)
  --device BUS-PORT    update the detector at this bus and port path only (as
                       --list-devices, sysfs and "lsusb -t" write it, e.g.
                       1-4.2). Without it, with several detectors attached,
                       they are named and none is taken until one is left
  --server URL         update server to use (scheme and host, e.g.
                       http://127.0.0.1:8080); default: $ZPX_SERVER_URL or the
                       maker's server
  --probe-url URL      page fetched to check the internet connection; default:
                       $ZPX_PROBE_URL or a well-known public page

Camera database (models that let you choose countries):
  --countries A,B,...  write the cameras of these countries only (names as
                       listed when the choice is shown, in any case, or the
                       start of one name; or their numbers)
  --all-countries      write the cameras of every country
  --exclude-strelka    leave out Strelka cameras
  --exclude-fake       leave out Fake cameras
                       A choice may hold at most 9300 cameras; a larger one is
                       refused, naming how many cameras it holds. With neither
                       --countries nor --all-countries you are asked on a
                       terminal; otherwise every country is taken.
  --checkbox           tick the optional part when the detector offers it
                       ("GUI AUDIO": voice audio and display image; "STRELKA":
                       the database with Strelka cameras)

Station (one detector after another):
  --loop               after each update, completed or failed, wait for the
                       detector to be unplugged, then for the next one, and
                       update it with the same options; one summary line per
                       detector (time, model, versions before -> after,
                       duration, result). Ctrl-C between two detectors ends
                       the session with its counts (exit status 0 when every
                       detector completed, else 1)
  --count N            with --loop: end the session after N detectors

Session cache, update files, changed images:
  --no-cache           fetch every answer anew for each detector; by default
                       the answers for a model (firmware, camera database, ...)
                       are fetched once per session and reused for the next
                       detector of that model for up to an hour (the plan says
                       which). The report to the update server is always sent
  --save-update FILE   fetch every answer an update of the model needs and
                       write them into FILE (a tar archive with a manifest),
                       then exit; the model is the attached detector's (with
                       --demo the simulated one) or --model-keyword's
  --model-keyword KEYWORD
                       with --save-update: the model as the update server
                       knows it (as --check and the history log show it),
                       no detector needed
  --from-update FILE   update from the answers in FILE instead of the network:
                       the internet check is skipped and no report is sent to
                       the update server. A file for another model, or one
                       whose answer does not match its SHA-256, is refused
                       before anything is written
  --accept-changed-image
                       write a firmware image even when an image of the same
                       model and version written before had other bytes
                       (without it such an update is refused; see the history
                       log for both SHA-256 sums)

Checking:
  --check              only connect: identify the detector, read its versions,
                       fetch what the update needs and show what it would
                       write; nothing is written. Exit status 10 when the
                       server has a newer version of a firmware the detector
                       reports a version for, 0 when it has none (even though
                       an update would still rewrite the database and, for
                       some models, the GPS firmware), 1 on failure

Output:
  -q, --quiet          print only the final result line and errors
  --json               print the update's events as JSON, one object per line,
                       and nothing else on the standard output (see
                       json-events.md in the documentation)
                       Progress and results go to the standard output;
                       warnings, diagnostics and errors to the standard error.
                       Texts are in Russian when the locale is Russian.

Demo (a simulated detector and an update server inside this program):
  --demo               update a simulated detector instead of a real one
  --model NAME[,NAME...]
                       the simulated model (default: the first listed); with
                       --loop the detectors plugged in turn take these models
  --list-models        print the demo models, one per line, and exit
  --pace FACTOR        scale the pauses between device steps: 1 as a real
                       detector needs them (default), 0 none, 0.1 ten times
                       faster; only with --demo
                       With --loop the demo unplugs each detector once it is
                       done and plugs in the next (--count N of them, else
                       until Ctrl-C).
  --server URL         with --demo: keep the simulated detector but talk to
                       this update server instead of the built-in one

  -h, --help           show this text and exit
      --version        show the version and exit

Ctrl-C stops at once (a second Ctrl-C does not wait for the device). While
the detector is being written the first Ctrl-C only warns that stopping may
leave it unusable; a second one stops. SIGTERM and SIGHUP (the terminal
closed) stop at once. An update cut short is told on the next start until
the detector is updated again.

Exit status:
  0    the update completed (with --check: nothing newer on the server;
       with --loop: every detector of the session completed)
  1    it failed (the reason is shown); with --loop: a detector failed;
       with --list-devices: no device found or USB unreadable
  2    bad command line, unknown model or country
  3    the country choice was refused
  10   with --check: the server has a newer firmware version
  130  interrupted
)";
}

}  // namespace zpx::terminal
