// SPDX-License-Identifier: GPL-3.0-or-later
// UpdateJournal: a small file that says a detector is being written, so that
// an update cut short where the program could not record it (SIGKILL, a crash,
// the power) is not forgotten, and two programs never write one detector.
//
// claim() runs just before the Download's first write: it writes
// <folder>/journal-<detector> (0600, atomically: temporary file, fsync,
// rename) and keeps an advisory lock (flock) on it while the write goes on.
// Its pages are brought up to date at most once a second (the injected
// clock); a new component at once. When the Download ends in a way the
// program sees (completed, failed, stopped), the journal is removed; it must
// come after the HistoryLog among the observers, so the history line that
// says how comes first.
//
// A journal nobody holds the lock of (its program is gone) is an interrupted
// update: recover() gives it one "interrupted" history line and keeps it as a
// notice, <folder>/interrupted-<detector>, which both programs show until a
// Download of that detector completes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/UpdateEvents.h"

namespace zpx {

class HistoryLog;

// Where a write was when it ended or was cut.
struct WriteCut {
  Component component = Component::Rd;
  std::uint64_t page = 0;   // the last page read back equal (0: none yet)
  std::uint64_t pages = 0;  // of the component
};

// What a journal file holds.
struct JournalState {
  struct Part {
    Component component = Component::Rd;
    std::string current, target;
    std::uint64_t pages = 0;
  };
  std::string model;    // "X500"
  std::string edition;  // one letter or empty
  std::string keyword;  // model and edition as the server knows them
  std::string port;     // the USB port path ("1-4.2"); empty when unknown
  std::string gpsBefore, rdBefore;
  std::vector<Part> components;  // the ones the Download writes, in order
  std::optional<WriteCut> writing;
  std::int64_t started = 0;  // seconds since the epoch (UTC)
  std::string program;       // "terminal" or "desktop"
  std::int64_t pid = 0;
  std::string stopped;       // why the program was stopping it ("hang-up"); empty when it was not
};

// The pages of a component read back so far, of `pages` (its last page may be short).
std::uint64_t pagesWritten(const PageProgress& progress, std::uint64_t pages);

std::string journalText(const JournalState& state);
// Nothing when the text is not a journal (foreign, cut short, too large).
std::optional<JournalState> parseJournal(std::string_view text);

// The program that holds a detector another program wanted to write.
struct JournalHolder {
  std::string program;
  std::int64_t pid = 0;
  std::string port;
};

struct UpdateJournalOptions {
  std::filesystem::path folder;  // the history log's folder
  std::string program;           // "terminal" or "desktop"
  std::int64_t pid = 0;          // this process when 0
  // The port path of the detector being written; empty when unknown (the
  // detector is then known by its model).
  std::function<std::string()> portPath;
  std::function<double()> clock;  // steady seconds; the system's steady clock when empty
  std::function<std::int64_t()> wallClock;  // seconds since the epoch; the system clock when empty
  std::function<void(const std::string&)> diagnostic;  // "EE JournalFailed , <reason> ", once
};

class UpdateJournal : public UpdateObserver {
 public:
  explicit UpdateJournal(UpdateJournalOptions options);
  ~UpdateJournal() override;
  UpdateJournal(const UpdateJournal&) = delete;
  UpdateJournal& operator=(const UpdateJournal&) = delete;

  // Before the Download's first write (on its worker): writes the journal
  // and locks it. The holder when another running program has the detector
  // (nothing may be written then). A journal that cannot be written is
  // reported once and does not stop the update.
  std::optional<JournalHolder> claim();

  // The program is stopping the write, and why ("hang-up", "terminated",
  // "interrupted", "closed anyway"): written into the journal at once, so it
  // stays known even when the stop itself is cut short. Any thread.
  void noteStop(const std::string& reason);

  void onEvent(const UpdateEvent& event) override;

  // Where the latest Download that did not complete was cut (its component
  // and page); nothing after a completed one or before any.
  std::optional<WriteCut> lastCut() const;

  // At start-up: every journal whose program is gone becomes a notice and
  // gets its "interrupted" line in `history` (once). Returns every notice
  // not cleared yet, oldest first.
  static std::vector<JournalState> recover(const std::filesystem::path& folder, HistoryLog* history);
  // The notices as they stand, without looking for new ones.
  static std::vector<JournalState> notices(const std::filesystem::path& folder);

 private:
  enum class Written { Yes, No, Taken };  // Taken: another program's journal appeared first
  double now() const;
  void rewrite(bool atOnce);  // lock held; at most once a second unless atOnce
  Written writeFile();        // lock held
  void release(bool completed);
  void fail(const std::string& reason);
  std::string key() const;

  UpdateJournalOptions options_;
  mutable std::mutex mutex_;
  bool downloading_ = false;
  JournalState state_;
  int fd_ = -1;  // the journal's open, locked file while the write goes on
  std::filesystem::path path_;
  double lastWrite_ = 0;
  bool reported_ = false;
  std::optional<WriteCut> lastCut_;
};

}  // namespace zpx
