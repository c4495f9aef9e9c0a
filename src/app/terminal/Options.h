// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of zpx-update.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/UserText.h"

namespace zpx::terminal {

struct Options {
  bool help = false;
  bool version = false;
  bool demo = false;
  bool listModels = false;
  std::string model;          // --model as given; empty: the catalog's first model
  std::vector<std::string> models;  // --model's comma-separated names (several only with --loop)
  std::string server;         // --server; empty: configured (or the in-process demo server)
  std::string probeUrl;       // --probe-url; empty: configured
  std::optional<double> pace;  // --pace, demo only
  bool allCountries = false;
  std::optional<std::vector<std::string>> countries;
  bool excludeStrelka = false;
  bool excludeFake = false;
  bool checkbox = false;
  bool quiet = false;          // --quiet: only the final result line and errors
  bool json = false;           // --json: the update's events as JSON lines, nothing else on stdout
  bool check = false;          // --check: Connect only, show the plan, write nothing
  bool loop = false;           // --loop: one detector after another until Ctrl-C (or --count)
  std::optional<int> count;    // --count: end the session after this many detectors
  bool listDevices = false;    // --list-devices: the attached detectors, then exit
  std::string device;          // --device BUS-PORT: that detector only; empty: any one
  bool noCache = false;        // --no-cache: every detector fetches every answer anew
  std::string saveUpdate;      // --save-update FILE: write the model's answers into an update file, then exit
  std::string modelKeyword;    // --model-keyword KEYWORD: the model of --save-update without a detector
  std::string fromUpdate;      // --from-update FILE: the server's answers from this update file
  bool acceptChangedImage = false;  // --accept-changed-image: write an image whose bytes changed under its version
};

// Fills `options` from the arguments; the problem as a one-line text of the
// translation files (rendered() words it), or nothing when the command line
// is sound. Options take "--name VALUE" or "--name=VALUE".
std::optional<UserText> parseOptions(int argc, const char* const* argv, Options& options);

// The --help text in the current language (Texts.h), at most 80 columns wide.
std::string usageText();

// True for a USB port path as sysfs and "lsusb -t" write it: "1-4", "1-4.2", ...
bool isPortPath(const std::string& text);

}  // namespace zpx::terminal
