// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/HistoryLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "app/core/JsonText.h"

namespace zpx {
namespace {

std::string versionsJson(const std::string& gps, const std::string& rd) {
  return json::Object().text("gps", gps).text("rd", rd).done();
}

// Turns an errno value into its message through the generic category.
std::string errorText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Page and page count are widened to int64 for the JSON number writer.
std::string cutJson(const WriteCut& cut) {
  return json::Object()
      .text("component", componentName(cut.component))
      .count("page", static_cast<std::int64_t>(cut.page))
      .count("pages", static_cast<std::int64_t>(cut.pages))
      .done();
}

}  // namespace

HistoryLog::HistoryLog(HistoryLogOptions options) : options_(std::move(options)) {}

// Leaves rotateBytes at its 1 MiB default and wallClock empty, so lines use the system clock.
std::shared_ptr<HistoryLog> HistoryLog::standard(const std::string& frontEnd, bool demo,
                                                 const std::string& serverBase,
                                                 std::function<void(const std::string&)> diagnostic) {
  HistoryLogOptions options;
  options.frontEnd = frontEnd;
  options.demo = demo;
  options.serverBase = serverBase;
  options.folder = defaultFolder();
  options.diagnostic = std::move(diagnostic);
  return std::make_shared<HistoryLog>(std::move(options));
}

// Only absolute values count: a relative XDG_STATE_HOME falls through to HOME, and an empty result
// makes every append fail with its "no folder" problem.
std::filesystem::path HistoryLog::defaultFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::filesystem::path(state) / "zpx-updater";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::filesystem::path(home) / ".local" / "state" / "zpx-updater";
  return {};
}

std::string HistoryLog::isoTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  // to_time_t drops fractions of a second; a time gmtime_r cannot convert gives an empty string.
  if (!gmtime_r(&seconds, &utc)) return "";
  char text[32];
  // The 20-character result fits the 32-byte buffer; strftime returning 0 would also give an empty
  // string.
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(text, length);
}

// The line is built under mutex_ but written after the lock is released, because a write problem
// reaches fail, which locks mutex_ again.
void HistoryLog::onEvent(const UpdateEvent& event) {
  std::string line;
  {
    std::lock_guard lock(mutex_);
    if (auto* e = std::get_if<WorkflowStarted>(&event)) {
      workflow_ = e->workflow;
      startedAt_ = isoTime(options_.wallClock ? options_.wallClock() : std::chrono::system_clock::now());
      plan_.reset();
      after_.reset();
      cut_.reset();
      stopWhy_.clear();
      // Only a Connect forgets the device and the versions before; a Download keeps those from the
      // latest Connect.
      if (e->workflow == WorkflowKind::Connect) {
        device_.reset();
        before_.reset();
      }
    } else if (auto* e = std::get_if<DeviceIdentified>(&event)) {
      device_ = *e;
    } else if (auto* e = std::get_if<VersionsRead>(&event)) {
      (e->afterDownload ? after_ : before_) = Versions{e->gps, e->rd};
    } else if (auto* e = std::get_if<PlanReady>(&event)) {
      plan_ = e->plan;
    } else if (auto* e = std::get_if<ComponentStarted>(&event)) {
      // The page count comes from the plan, or 0 when no PlanReady arrived.
      cut_ = WriteCut{e->component, 0, plan_ ? plan_->at(e->component).pages : 0};
    } else if (auto* e = std::get_if<PageProgress>(&event)) {
      // Progress for any other component than the one being cut is ignored.
      if (cut_ && cut_->component == e->component) cut_->page = pagesWritten(*e, cut_->pages);
    } else if (auto* e = std::get_if<WorkflowFinished>(&event)) {
      Failure failure = e->failure;
      // The noted stop reason replaces the detail only for a Stopped result.
      if (e->result == WorkflowResult::Stopped && !stopWhy_.empty()) failure.detail = "stopped: " + stopWhy_;
      json::Object o;
      o.text("time", startedAt_)
          .text("front_end", options_.frontEnd)
          .text("workflow", workflowName(e->workflow))
          .flag("demo", options_.demo)
          .text("server", options_.serverBase);
      if (device_) {
        o.text("model", device_->model).text("edition", device_->edition);
      } else {
        o.raw("model", "null").raw("edition", "null");
      }
      o.raw("versions_before", before_ ? versionsJson(before_->gps, before_->rd) : "null")
          .raw("plan", plan_ ? json::plan(*plan_) : "null")
          .raw("versions_after", after_ ? versionsJson(after_->gps, after_->rd) : "null")
          .text("result", resultName(e->result))
          .raw("reason", json::failure(failure))
          .number("seconds", e->seconds);
      if (e->workflow == WorkflowKind::Download) {
        // A cut is recorded only for a Download that did not complete; a completed one gets null.
        o.raw("cut", cut_ && e->result != WorkflowResult::Completed ? cutJson(*cut_) : "null");
      }
      line = o.done();
    }
  }
  // Only WorkflowFinished leaves a line, so other events just update the gathered state.
  if (!line.empty()) write(line + "\n");
}

void HistoryLog::noteStop(const std::string& why) {
  std::lock_guard lock(mutex_);
  stopWhy_ = why;
}

void HistoryLog::interrupted(const JournalState& journal) {
  json::Object o;
  // The journal's start seconds become the line's time; the workflow is always "download", and the
  // reason is null when no stop was noted.
  o.text("time", isoTime(std::chrono::system_clock::from_time_t(static_cast<std::time_t>(journal.started))))
      .text("front_end", journal.program)
      .text("workflow", "download")
      .text("model", journal.model)
      .text("edition", journal.edition)
      .text("port", journal.port)
      .raw("versions_before", versionsJson(journal.gpsBefore, journal.rdBefore))
      .text("result", "interrupted")
      .raw("reason",
           journal.stopped.empty() ? "null" : json::Object().text("detail", "stopped: " + journal.stopped).done())
      .raw("cut", journal.writing ? cutJson(*journal.writing) : "null")
      .count("pid", journal.pid)
      .text("found_by", options_.frontEnd)
      .flag("demo", options_.demo);
  write(o.done() + "\n");
}

void HistoryLog::fail(const std::string& reason) {
  {
    std::lock_guard lock(mutex_);
    // The flag latches on the first problem, so the diagnostic fires once per log, and it is
    // called outside the lock.
    if (reported_) return;
    reported_ = true;
  }
  if (options_.diagnostic) options_.diagnostic("EE HistoryLogFailed , " + reason + " ");
}

void HistoryLog::write(const std::string& line) {
  if (auto problem = append(line)) fail(*problem);
}

std::optional<std::string> HistoryLog::append(const std::string& line) {
  // An empty folder is a problem reported like any other, never an exception.
  if (options_.folder.empty()) return "no folder for the history log (neither XDG_STATE_HOME nor HOME is set)";
  std::lock_guard lock(fileMutex_);  // one writer at a time within the program
  // Each missing level of the folder is made private to the user.
  std::filesystem::path made;
  for (const auto& part : options_.folder) {
    made /= part;
    // For a folder under $HOME the loop also calls mkdir on "/" and every existing parent; EEXIST
    // there is passed over, so only missing levels are created.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return "cannot make " + made.string() + ": " + errorText(errno);
  }
  const std::filesystem::path path = file();
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 &&
      static_cast<std::uint64_t>(status.st_size) + line.size() > options_.rotateBytes) {
    std::filesystem::path old = path;
    old += ".1";
    if (::rename(path.c_str(), old.c_str()) != 0) return "cannot rotate " + path.string() + ": " + errorText(errno);
  }
  // O_APPEND keeps lines whole at the end, O_NOFOLLOW refuses a symlink as the file, and mode 0600
  // applies only when the file is created.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return "cannot write " + path.string() + ": " + errorText(errno);
  int error = 0;
  std::size_t done = 0;
  // Partial writes continue from where they stopped, EINTR retries, and a zero-byte write counts
  // as EIO.
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // A close error is reported only when the writes themselves succeeded.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return "cannot write " + path.string() + ": " + errorText(error);
  return std::nullopt;
}

}  // namespace zpx
