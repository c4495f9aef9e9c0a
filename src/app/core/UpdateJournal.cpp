// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/UpdateJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <system_error>

#include "app/core/HistoryLog.h"

namespace zpx {
namespace {

// parseJournal rejects any text whose first line is not exactly this, so a file of another kind or
// another format number is never taken for a journal.
constexpr std::string_view kFirstLine = "zpx-updater journal 1";
// readAll gives up once more than this has been read and parseJournal refuses longer text, so a
// foreign or runaway file costs at most 64 KiB.
constexpr std::size_t kMaxJournalBytes = 64 * 1024;
// A journal is named with this prefix while its write goes on; recover() swaps it for
// kNoticePrefix and keeps the detector key that follows.
constexpr const char* kJournalPrefix = "journal-";
constexpr const char* kNoticePrefix = "interrupted-";

std::string errorText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Values are one line each: a line end inside a device's text must not start a new key.
std::string oneLine(std::string value) {
  std::replace(value.begin(), value.end(), '\n', ' ');
  std::replace(value.begin(), value.end(), '\r', ' ');
  return value;
}

// Compares the name with componentName of every index from 0 to kComponentCount - 1; nothing when
// none matches, which parseJournal treats as not a journal.
std::optional<Component> componentNamed(std::string_view name) {
  for (int i = 0; i < kComponentCount; ++i) {
    const auto component = static_cast<Component>(i);
    if (name == componentName(component)) return component;
  }
  return std::nullopt;
}

template <typename Number>
bool readNumber(std::string_view text, Number& out) {
  // True only when from_chars took the whole text: "12x" fails the end check, empty text fails
  // with invalid_argument, and a value too large for Number fails with result_out_of_range.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Always gives at least one part: "a,,b" gives "a", "", "b", and a trailing separator gives an
// empty last part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// A detector's file name part: the port path, else the model; only [A-Za-z0-9.-].
std::string fileKey(const std::string& port, const std::string& keyword) {
  // Example: port "1-4.2" gives "port-1-4.2"; no port and keyword "X 500/B" gives "model-X_500_B".
  // Replacing '/' keeps the journal a single file inside the folder.
  std::string key = port.empty() ? "model-" + keyword : "port-" + port;
  for (char& c : key) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-';
    if (!plain) c = '_';
  }
  return key;
}

// pread at offset text.size() reads the file from its start without moving its file position.
// EINTR is retried, any other error or a file over the limit gives nothing, and a zero read ends
// it.
std::optional<std::string> readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxJournalBytes) return std::nullopt;
  }
}

// Makes each leading part of the path in turn with mode 0700; EEXIST passes, so folders already
// there are kept as they are. The message names the first part that could not be made.
std::optional<std::string> makeFolder(const std::filesystem::path& folder) {
  std::filesystem::path made;
  for (const auto& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      return "cannot make " + made.string() + ": " + errorText(errno);
    }
  }
  return std::nullopt;
}

// False also when `path` no longer names anything (stat fails), so a removed journal counts as not
// the same file.
bool sameFile(int fd, const std::filesystem::path& path) {
  struct stat opened {}, named {};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// Opens `path` and takes its lock without waiting. -1 with errno EWOULDBLOCK
// when a live program holds it, another errno when it cannot be opened
// (ENOENT: gone). The file is the one at `path` now (not one renamed or
// removed while the lock was being taken).
int openLocked(const std::filesystem::path& path) {
  // Between open and flock another program may rename the file to a notice or remove and recreate
  // it; when the locked file is no longer the one at `path`, it is closed and opened again, up to
  // eight times.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // O_NOFOLLOW makes open fail on a symbolic link at `path` instead of following it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // errno is kept across close(), which may change it, because callers tell a held lock from
      // other failures by errno.
      const int error = errno;
      ::close(fd);
      errno = error;
      return -1;
    }
    if (sameFile(fd, path)) return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

// rfind(prefix, 0) == 0 is a starts-with test. Temporary files begin with '.', so they never
// match. An unreadable folder gives no names, and the sort gives the same order on every run.
std::vector<std::string> namesWithPrefix(const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// The written share of the bytes, scaled to pages and rounded up, capped at `pages`. Example: 250
// of 1000 bytes over 3 pages gives (750 + 999) / 1000 = 1. A zero total or zero pages gives 0,
// avoiding a division by zero.
std::uint64_t pagesWritten(const PageProgress& progress, std::uint64_t pages) {
  const std::uint64_t total = progress.componentBytesTotal;
  if (total == 0 || pages == 0) return 0;
  return std::min(pages, (progress.componentBytesWritten * pages + total - 1) / total);
}

// Keys come in a fixed order, one per line. Every value passes through oneLine, so device text
// cannot add a key. started_utc is for people reading the file: parseJournal ignores it.
std::string journalText(const JournalState& s) {
  std::string out(kFirstLine);
  out += '\n';
  const auto line = [&out](std::string_view key, const std::string& value) {
    out.append(key).append("=").append(oneLine(value)).append("\n");
  };
  line("model", s.model);
  line("edition", s.edition);
  line("keyword", s.keyword);
  line("port", s.port);
  line("gps_before", s.gpsBefore);
  line("rd_before", s.rdBefore);
  for (const JournalState::Part& part : s.components) {
    // Versions last: they are the device's and the server's texts and may hold commas.
    line("component", std::string(componentName(part.component)) + "," + std::to_string(part.pages) + "," +
                          std::to_string(part.current.size()) + "," + part.current + part.target);
  }
  if (s.writing) {
    line("writing", componentName(s.writing->component));
    line("page", std::to_string(s.writing->page));
    line("pages", std::to_string(s.writing->pages));
  }
  line("started", std::to_string(s.started));
  line("started_utc", HistoryLog::isoTime(std::chrono::system_clock::from_time_t(static_cast<std::time_t>(s.started))));
  line("program", s.program);
  line("pid", std::to_string(s.pid));
  line("stopped", s.stopped);
  return out;
}

std::optional<JournalState> parseJournal(std::string_view text) {
  if (text.size() > kMaxJournalBytes) return std::nullopt;
  std::vector<std::string_view> lines = split(text, '\n');
  if (lines.empty() || lines.front() != kFirstLine) return std::nullopt;
  JournalState s;
  std::optional<Component> writing;
  std::uint64_t page = 0, pages = 0;
  bool havePid = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view entry = lines[i];
    // Skips the empty part after the final line end.
    if (entry.empty()) continue;
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = entry.substr(0, equals);
    // Only the first '=' splits the line, so values may hold '='.
    const std::string value(entry.substr(equals + 1));
    if (key == "model") s.model = value;
    else if (key == "edition") s.edition = value;
    else if (key == "keyword") s.keyword = value;
    else if (key == "port") s.port = value;
    else if (key == "gps_before") s.gpsBefore = value;
    else if (key == "rd_before") s.rdBefore = value;
    else if (key == "program") s.program = value;
    else if (key == "stopped") s.stopped = value;
    else if (key == "pid") havePid = readNumber(value, s.pid);
    else if (key == "started" && !readNumber(value, s.started)) return std::nullopt;
    else if (key == "page" && !readNumber(value, page)) return std::nullopt;
    else if (key == "pages" && !readNumber(value, pages)) return std::nullopt;
    else if (key == "writing" && !(writing = componentNamed(value))) return std::nullopt;
    else if (key == "component") {
      const std::vector<std::string_view> parts = split(value, ',');
      // Even empty versions leave a fourth, empty part, so fewer than four parts means the line
      // was cut.
      if (parts.size() < 4) return std::nullopt;
      JournalState::Part part;
      std::size_t currentLength = 0;
      const auto component = componentNamed(parts[0]);
      if (!component || !readNumber(parts[1], part.pages) || !readNumber(parts[2], currentLength)) return std::nullopt;
      part.component = *component;
      // The offset just past the third comma, taken from the part lengths because the versions
      // after it were split on their own commas. Example: "Rd,120,5,1.2.31.3.0" gives 2 + 3 + 1 +
      // 3 = 9.
      const std::size_t versionsAt = parts[0].size() + parts[1].size() + parts[2].size() + 3;
      const std::string_view versions = std::string_view(value).substr(versionsAt);
      // A stated current length longer than the text that is left refuses the journal.
      if (currentLength > versions.size()) return std::nullopt;
      part.current = std::string(versions.substr(0, currentLength));
      part.target = std::string(versions.substr(currentLength));
      s.components.push_back(part);
    }
  }
  // Only model, program and pid are required; every other key may be missing.
  if (s.model.empty() || s.program.empty() || !havePid) return std::nullopt;
  // The cut is built after the loop, so writing, page and pages may come in any order; a missing
  // page or pages stays 0.
  if (writing) s.writing = WriteCut{*writing, page, pages};
  return s;
}

UpdateJournal::UpdateJournal(UpdateJournalOptions options) : options_(std::move(options)) {
  // A pid of 0 in the options means this process.
  if (options_.pid == 0) options_.pid = ::getpid();
}

UpdateJournal::~UpdateJournal() {
  std::lock_guard lock(mutex_);
  // Still open: the program ends in the middle of a write it never saw end.
  // The file stays for the next start to find; only the lock goes.
  if (fd_ >= 0) ::close(fd_);
}

// A known port always wins. Otherwise the keyword is used, or the model when the keyword is empty.
// It reads state_, so the port must be set before the path is made.
std::string UpdateJournal::key() const {
  return fileKey(state_.port, state_.keyword.empty() ? state_.model : state_.keyword);
}

// reported_ is never reset, so only the first failure in this object's life reaches the
// diagnostic.
void UpdateJournal::fail(const std::string& reason) {
  if (reported_) return;
  reported_ = true;
  if (options_.diagnostic) options_.diagnostic("EE JournalFailed , " + reason + " ");
}

std::optional<JournalHolder> UpdateJournal::claim() {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) return std::nullopt;  // claimed already in this Download
  if (options_.folder.empty()) {
    fail("no folder for the journal (neither XDG_STATE_HOME nor HOME is set)");
    return std::nullopt;
  }
  // The port is read at claim time. It feeds key() and therefore the file name.
  state_.port = options_.portPath ? options_.portPath() : std::string();
  state_.started = options_.wallClock
                       ? options_.wallClock()
                       : std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
  state_.program = options_.program;
  state_.pid = options_.pid;
  // The stop reason and cut of an earlier Download are cleared; model, versions and components
  // stay as the events filled them.
  state_.stopped.clear();
  state_.writing.reset();
  if (auto problem = makeFolder(options_.folder)) {
    fail(*problem);
    return std::nullopt;
  }
  path_ = options_.folder / (kJournalPrefix + key());
  // A new try is made only when writeFile returns Taken; after eight, nothing is claimed.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int held = openLocked(path_);
    // The lock is held by a live program. Its journal is read without a lock just to name it; when
    // it cannot be read or parsed, an empty holder is still returned, so the caller still must not
    // write.
    if (held < 0 && errno == EWOULDBLOCK) {
      // A running program writes this detector: say which.
      JournalHolder holder;
      const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (fd >= 0) {
        if (auto text = readAll(fd)) {
          if (auto other = parseJournal(*text)) holder = {other->program, other->pid, other->port};
        }
        ::close(fd);
      }
      return holder;
    }
    if (held >= 0) {
      // Left by a program that is gone and not yet found by a start-up: the
      // notice first, so the interruption is not lost under the new journal.
      const auto text = readAll(held);
      const auto old = text ? parseJournal(*text) : std::nullopt;
      const std::filesystem::path notice = options_.folder / (kNoticePrefix + key());
      // Only a parsable journal becomes a notice; anything else, or a failed rename, is removed.
      // The lock is held until after this, so no other claimant is working on the file meanwhile.
      if (!old || ::rename(path_.c_str(), notice.c_str()) != 0) ::unlink(path_.c_str());
      ::close(held);
    }
    // fd_ is still -1 here, so writeFile links rather than renames.
    const Written written = writeFile();
    // On the next pass openLocked finds the other program's file locked and reports its holder.
    if (written == Written::Taken) continue;  // another program made it in between: look again
    if (written == Written::Yes) lastWrite_ = now();
    // On failure, fail() has already reported it.
    return std::nullopt;  // written, or reported: the update goes on without a journal
  }
  return std::nullopt;
}

// Writes the journal to a fresh locked file and puts it in place. The first
// time with link(), which fails when another program's journal appeared.
UpdateJournal::Written UpdateJournal::writeFile() {
  // The leading '.' keeps it out of namesWithPrefix, and the pid keeps two processes apart, e.g.
  // ".journal-port-1-4.2.4711.tmp".
  const std::filesystem::path temporary =
      options_.folder / ("." + path_.filename().string() + "." + std::to_string(options_.pid) + ".tmp");
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    fail("cannot write " + temporary.string() + ": " + errorText(errno));
    return Written::No;
  }
  const std::string text = journalText(state_);
  // Locked before it gets its public name, so another program never finds the journal at path_
  // unlocked.
  int error = ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? errno : 0;
  for (std::size_t done = 0; error == 0 && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write counts as EIO, so the loop cannot spin.
    if (n <= 0) error = n < 0 ? errno : EIO;
    else done += static_cast<std::size_t>(n);
  }
  // Data reaches the disk before the name points at it, so the name never points at a partly
  // written journal.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  const bool first = fd_ < 0;
  // link() fails with EEXIST when a journal appeared at path_ after the checks in claim();
  // rename() would silently replace it.
  if (error == 0 && first && ::link(temporary.c_str(), path_.c_str()) != 0) error = errno;
  if (error == 0 && !first && ::rename(temporary.c_str(), path_.c_str()) != 0) error = errno;
  ::unlink(temporary.c_str());
  if (error != 0) {
    ::close(fd);
    // EEXIST means Taken only on the first write; later, it is a failure like any other.
    if (first && error == EEXIST) return Written::Taken;
    fail("cannot write " + path_.string() + ": " + errorText(error));
    return Written::No;
  }
  // The rename is what makes it last: the folder goes to the disk too.
  const int folder = ::open(options_.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  if (fd_ >= 0) ::close(fd_);  // the old file's lock goes only now that the new one holds
  fd_ = fd;
  return Written::Yes;
}

// Seconds from the injected clock, else from the steady clock, so wall-clock jumps do not upset
// the once-a-second limit.
double UpdateJournal::now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void UpdateJournal::rewrite(bool atOnce) {
  // Nothing is written when no journal is held: before claim, after release, or after claim
  // failed.
  if (fd_ < 0) return;
  const double time = now();
  if (!atOnce && time - lastWrite_ < 1.0) return;  // the next page, or the end, brings it up to date
  // Updated even when writeFile fails, so a failing disk is retried at most once a second.
  lastWrite_ = time;
  writeFile();
}

// Called from any thread, so it takes the mutex. With no journal held, the reason only stays in
// state_ until the next claim clears it.
void UpdateJournal::noteStop(const std::string& reason) {
  std::lock_guard lock(mutex_);
  state_.stopped = reason;
  rewrite(true);
}

void UpdateJournal::release(bool completed) {
  downloading_ = false;
  // An unfinished Download keeps where it was cut; a completed one clears it.
  lastCut_ = completed ? std::nullopt : state_.writing;
  if (fd_ >= 0) {
    ::unlink(path_.c_str());
    ::close(fd_);
  }
  fd_ = -1;
  if (!completed) return;
  // A completed Download of the detector clears its notices.
  for (const std::string& name : namesWithPrefix(options_.folder, kNoticePrefix)) {
    const std::filesystem::path notice = options_.folder / name;
    const int fd = ::open(notice.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    const auto text = readAll(fd);
    ::close(fd);
    const auto old = text ? parseJournal(*text) : std::nullopt;
    // Notices that cannot be read or parsed are kept.
    if (old && old->model == state_.model && old->edition == state_.edition) ::unlink(notice.c_str());
  }
}

void UpdateJournal::onEvent(const UpdateEvent& event) {
  std::lock_guard lock(mutex_);
  if (auto* e = std::get_if<WorkflowStarted>(&event)) {
    // Only Connect starts afresh; a Download keeps what the Connect's events filled in.
    if (e->workflow == WorkflowKind::Connect) state_ = JournalState{};
    // Any workflow other than Download turns journal writes off.
    downloading_ = e->workflow == WorkflowKind::Download;
    if (downloading_) lastCut_.reset();
  } else if (auto* e = std::get_if<DeviceIdentified>(&event)) {
    state_.model = e->model;
    state_.edition = e->edition;
    state_.keyword = e->keyword;
  } else if (auto* e = std::get_if<VersionsRead>(&event)) {
    // Versions read after a Download are not kept, so the journal holds the ones before it.
    if (!e->afterDownload) {
      state_.gpsBefore = e->gps;
      state_.rdBefore = e->rd;
    }
  } else if (auto* e = std::get_if<PlanReady>(&event)) {
    state_.components.clear();
    for (const ComponentPlan& c : e->plan.components) {
      // Only components that write are kept, in the plan's order.
      if (c.writes) state_.components.push_back({c.component, c.currentVersion, c.targetVersion, c.pages});
    }
  } else if (auto* e = std::get_if<ComponentStarted>(&event)) {
    if (!downloading_) return;
    std::uint64_t pages = 0;
    for (const JournalState::Part& part : state_.components) {
      // Pages stay 0 when the component is not in the plan.
      if (part.component == e->component) pages = part.pages;
    }
    state_.writing = WriteCut{e->component, 0, pages};
    rewrite(true);
  } else if (auto* e = std::get_if<PageProgress>(&event)) {
    // Progress of a component other than the one in writing is ignored.
    if (!downloading_ || !state_.writing || state_.writing->component != e->component) return;
    state_.writing->page = pagesWritten(*e, state_.writing->pages);
    rewrite(false);
  } else if (auto* e = std::get_if<WorkflowFinished>(&event)) {
    // Any end the program sees removes the journal; only Completed clears the cut and the notices.
    if (e->workflow == WorkflowKind::Download) release(e->result == WorkflowResult::Completed);
  }
}

std::optional<WriteCut> UpdateJournal::lastCut() const {
  std::lock_guard lock(mutex_);
  return lastCut_;
}

std::vector<JournalState> UpdateJournal::recover(const std::filesystem::path& folder, HistoryLog* history) {
  if (folder.empty()) return {};
  for (const std::string& name : namesWithPrefix(folder, kJournalPrefix)) {
    const std::filesystem::path path = folder / name;
    // A negative result means a running program's lock or a file gone meanwhile; either way it is
    // left alone.
    const int fd = openLocked(path);
    if (fd < 0) continue;  // a running program's, or gone already
    const auto text = readAll(fd);
    const auto state = text ? parseJournal(*text) : std::nullopt;
    if (state) {
      // The history line is written before the rename; once renamed, the file no longer has the
      // journal prefix, so no later start reports it again.
      if (history) history->interrupted(*state);
      // Example: journal-port-1-4.2 becomes interrupted-port-1-4.2, replacing an older notice for
      // that detector.
      const std::filesystem::path notice = folder / (kNoticePrefix + name.substr(std::string(kJournalPrefix).size()));
      // When the rename fails, removing the journal keeps the next start from reporting it a
      // second time.
      if (::rename(path.c_str(), notice.c_str()) != 0) ::unlink(path.c_str());
    } else {
      ::unlink(path.c_str());  // not a journal of ours: nothing to tell
    }
    ::close(fd);
  }
  // Returns the older notices too, not only the ones just made.
  return notices(folder);
}

std::vector<JournalState> UpdateJournal::notices(const std::filesystem::path& folder) {
  std::vector<JournalState> found;
  if (folder.empty()) return found;
  for (const std::string& name : namesWithPrefix(folder, kNoticePrefix)) {
    const int fd = ::open((folder / name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    const auto text = readAll(fd);
    ::close(fd);
    // Notices that cannot be read or parsed are skipped.
    if (auto state = text ? parseJournal(*text) : std::nullopt) found.push_back(*state);
  }
  // The stable sort keeps notices with the same start time in file-name order.
  std::stable_sort(found.begin(), found.end(),
                   [](const JournalState& a, const JournalState& b) { return a.started < b.started; });
  return found;
}

}  // namespace zpx
