// SPDX-License-Identifier: GPL-3.0-or-later
// Command line of zpx-updater.
//
//   zpx-updater                      the detector on USB, the configured update server
//   zpx-updater --demo [--model NAME] [--pace FACTOR]
//                                    a simulated detector and the in-process test server
//   zpx-updater --demo --list-models the demo models, one per line
//   --server URL                     another update server (base address)
//   --probe-url URL                  another page for the connectivity probe
//   --help, --version                the usage or the version, then exit
// Values may also be given as --name=value.
//
// Automation (tests, screenshots, the start-up bench; not shown in --help):
//   --autorun                        press Connect, choose every country that fits,
//                                    press Download; prints one "zpx-updater: <state>"
//                                    line per state on standard output
//   --autorun-failure                with --demo --autorun: after the update the detector
//                                    is unplugged and a fresh one plugged in; its update
//                                    fails in a write, and the Details are opened
//   --snapshot-dir DIR               with --autorun: PNG of each state into DIR
//   --quit-when-done                 with --autorun: close the window at the end
//   --quit-when-ready                print "zpx-updater: ready" once the window is up, then quit
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/UserText.h"

class QTranslator;

namespace zpx::desktop {

struct DesktopOptions {
  bool demo = false;
  std::string model;   // empty: the catalog's default model
  bool listModels = false;
  double pace = 1.0;   // scale of every pause in the demo
  std::string server;  // empty: as configured; trailing slashes removed
  std::string probeUrl;
  bool autorun = false;
  bool autorunFailure = false;
  std::string snapshotDir;
  bool quitWhenDone = false;
  bool quitWhenReady = false;
  bool help = false;
  bool version = false;
  bool noCache = false;  // fetch every answer anew for each detector
};

// Parses the arguments after the program name. Returns the problem on a bad
// command line (an entry of the string table and its arguments), nothing
// when `options` was filled in.
std::optional<UserText> parseOptions(const std::vector<std::string>& arguments, DesktopOptions& options);

// The command line's texts come straight from `table` (Translations.h:
// tableText), as they are printed before any application exists. Option
// names, their values' names and the program's name stay as they are in
// every language.

// A problem of the command line in the table's language, as UTF-8.
std::string problemText(const UserText& problem, const QTranslator* table);

// The text of --help in the table's language, as UTF-8. The usage lines are
// wrapped at 80 characters; the entries keep their own lines within that.
std::string usageText(const QTranslator* table);

}  // namespace zpx::desktop
