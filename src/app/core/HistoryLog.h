// SPDX-License-Identifier: GPL-3.0-or-later
// HistoryLog: one JSON line per Connect and Download, appended to
// <folder>/history.jsonl (by default $XDG_STATE_HOME/zpx-updater, else
// ~/.local/state/zpx-updater).
//
// An UpdateObserver: it gathers a workflow's events and writes its line when
// the workflow finishes. A line holds the time the workflow started (UTC,
// ISO 8601), the front end, whether it was a demo run, the server's base
// address, the workflow, the device's model and edition, the versions before,
// the plan, the versions after, the result with its reason, and the duration;
// a Download that did not complete also names the component it cut and its
// last page read back ("cut"). An update found interrupted at start-up (see
// UpdateJournal) gets a line of its own with the result "interrupted".
// The folder is made 0700 and the file 0600 when they are created. A file
// that would grow beyond the limit (1 MiB) first becomes history.jsonl.1,
// replacing the older one. Writing never fails an update: the first problem
// is reported once through `diagnostic`, later ones are silent.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/core/UpdateEvents.h"
#include "app/core/UpdateJournal.h"

namespace zpx {

struct HistoryLogOptions {
  std::string frontEnd;           // "desktop" or "terminal"
  bool demo = false;              // the simulated detector and the demo server
  std::string serverBase;         // the update server's base address
  std::filesystem::path folder;   // where history.jsonl goes
  std::uint64_t rotateBytes = std::uint64_t{1} << 20;
  std::function<void(const std::string&)> diagnostic;  // "EE HistoryLogFailed , <reason> "
  std::function<std::chrono::system_clock::time_point()> wallClock;  // the system clock when empty
};

class HistoryLog : public UpdateObserver {
 public:
  static constexpr const char* kFileName = "history.jsonl";

  explicit HistoryLog(HistoryLogOptions options);

  void onEvent(const UpdateEvent& event) override;

  // The program is stopping the running Download, and why ("hang-up",
  // "terminated", "interrupted", "closed anyway"): its line's reason says
  // "stopped: <why>". Any thread.
  void noteStop(const std::string& why);

  // The line of an update whose program ended in the middle of a write
  // without a line of its own (see UpdateJournal::recover).
  void interrupted(const JournalState& journal);

  std::filesystem::path file() const { return options_.folder / kFileName; }

  // The program's log: in defaultFolder(), the system clock, 1 MiB.
  static std::shared_ptr<HistoryLog> standard(const std::string& frontEnd, bool demo, const std::string& serverBase,
                                              std::function<void(const std::string&)> diagnostic);

  // $XDG_STATE_HOME/zpx-updater when XDG_STATE_HOME is an absolute path,
  // else $HOME/.local/state/zpx-updater; empty when neither is known.
  static std::filesystem::path defaultFolder();

  // "2026-12-13T04:46:22Z".
  static std::string isoTime(std::chrono::system_clock::time_point time);

 private:
  struct Versions {
    std::string gps, rd;
  };
  void write(const std::string& line);
  // Appends one line, rotating first when due; the problem when it could not.
  std::optional<std::string> append(const std::string& line);
  void fail(const std::string& reason);

  HistoryLogOptions options_;
  std::mutex mutex_;      // the gathered workflow and reported_
  std::mutex fileMutex_;  // the file
  bool reported_ = false;
  // The workflow being gathered.
  WorkflowKind workflow_ = WorkflowKind::Connect;
  std::string startedAt_;
  std::optional<UpdatePlan> plan_;
  std::optional<Versions> after_;
  std::optional<WriteCut> cut_;  // the component being written and its last page
  std::string stopWhy_;
  // From the latest Connect: the Download reports them too.
  std::optional<DeviceIdentified> device_;
  std::optional<Versions> before_;
};

}  // namespace zpx
