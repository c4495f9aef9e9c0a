// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/ImageLedger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <random>

#include "app/core/HistoryLog.h"
#include "server/UpdateFile.h"

namespace zpx {
namespace {

// A ledger file larger than 4 << 20 bytes (4,194,304) reads as holding no entries in entries().
constexpr std::uintmax_t kMaxFileBytes = 4 << 20;

// Keyword and version each go into one tab-separated field on one line, so they must be non-empty
// and hold no tab, CR or LF; remember() stores nothing otherwise.
bool fitsOneField(const std::string& text) {
  return !text.empty() && text.find_first_of("\t\r\n") == std::string::npos;
}

// The largest std::uint64_t has 20 digits, so 24 chars always hold the result; the string ends at
// the pointer to_chars returns, e.g. 1048576 gives "1048576".
std::string decimal(std::uint64_t value) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

ImageLedger::ImageLedger(std::filesystem::path folder, std::function<void(const std::string&)> diagnostic)
    : folder_(std::move(folder)), diagnostic_(std::move(diagnostic)) {}

// Takes no lock itself: note() and store() call it with mutex_ held. A missing or unreadable file
// gives an empty vector, as does one over kMaxFileBytes.
std::vector<ImageLedger::Entry> ImageLedger::entries() const {
  std::vector<Entry> out;
  std::error_code error;
  const auto size = std::filesystem::file_size(file(), error);
  if (error || size > kMaxFileBytes) return out;
  std::ifstream in(file(), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Splits at every tab: "a\t\tb" gives "a", "" and "b"; the text after the last tab is pushed
    // below, so a line with no tab is one field.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    // A line needs exactly five fields (keyword, component, version, size, sha256); any other line
    // is skipped, not an error.
    if (fields.size() != 5) continue;
    Entry entry{fields[0], fields[1], fields[2], 0, fields[4]};
    // The whole size field must be an unsigned decimal: "", "12x", "-1" or a value beyond 64 bits
    // make from_chars fail or stop early, and the line is skipped.
    const auto [end, ec] = std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), entry.size);
    if (ec != std::errc() || end != fields[3].data() + fields[3].size()) continue;
    out.push_back(std::move(entry));
  }
  return out;
}

void ImageLedger::note(const ConnectedTargetInfo& record, UpdatePlan& plan) {
  std::lock_guard lock(mutex_);
  // Cleared first so images kept for an earlier plan that never finished cannot be stored when a
  // later Download finishes.
  pending_.clear();
  // A plan without the full component count is left unchanged and nothing is kept.
  if (plan.components.size() != kComponentCount) return;
  const std::vector<Entry> known = entries();
  const std::string keyword = textOf(record.ConnectedDevice_KewordForWebAcess());
  for (const Component component : {Component::Rd, Component::Gps}) {
    const ComponentPlan& c = plan.at(component);
    const ByteBuffer image = component == Component::Rd ? record.Download_Firmware_RD() : record.Download_Firmware_GPS();
    // Only components this plan writes, with a target version and where `image` tests true, are
    // compared and kept.
    if (!c.writes || c.targetVersion.empty() || !image) continue;
    Entry now{keyword, componentName(component), c.targetVersion, image->size(), sha256Hex(*image)};
    for (const Entry& before : known) {
      // A match on keyword, component and version but a different hash or size means new bytes
      // under an already written version; only such matches reach changedImages.
      if (before.keyword == now.keyword && before.component == now.component && before.version == now.version &&
          (before.sha256 != now.sha256 || before.size != now.size)) {
        plan.origin.changedImages.push_back({now.component, now.version, before.size, now.size, before.sha256, now.sha256});
      }
    }
    pending_[component] = std::move(now);
  }
}

// The pending entry is taken out under the lock but stored after it is released, because
// remember() and store() lock mutex_ again and std::mutex is not recursive.
void ImageLedger::onEvent(const UpdateEvent& event) {
  std::optional<Entry> written;
  {
    std::lock_guard lock(mutex_);
    if (const auto* started = std::get_if<WorkflowStarted>(&event)) {
      workflow_ = started->workflow;
    } else if (const auto* finished = std::get_if<ComponentFinished>(&event)) {
      const auto found = pending_.find(finished->component);
      if (finished->ok && workflow_ == WorkflowKind::Download && found != pending_.end()) {
        written = found->second;
        // Erased so a second successful finish for the same component stores nothing.
        pending_.erase(found);
      }
    }
  }
  if (written) remember(*written);
}

void ImageLedger::remember(const Entry& entry) {
  if (!fitsOneField(entry.keyword) || !fitsOneField(entry.version)) return;  // nothing a later image could be told apart by
  std::string problem;
  {
    std::lock_guard lock(mutex_);
    problem = store(entry);
  }
  // fail() takes mutex_ itself, so it is called only after the lock above is released.
  if (!problem.empty()) fail(problem);
}

// Rewrites the whole file: every known line whose keyword, component and version differ from
// `entry`, then `entry` last, so an older line for the same triple is dropped and the new one
// moves to the end.
std::string ImageLedger::store(const Entry& entry) const {
  if (folder_.empty()) return "no folder for the image ledger (neither XDG_STATE_HOME nor HOME is set)";
  std::filesystem::path made;
  // Iterating a path yields its parts, so `made` grows one level at a time from the root; EEXIST
  // is accepted, and an existing folder keeps its mode.
  for (const auto& part : folder_) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return "cannot make " + made.string() + ": " + std::strerror(errno);
  }
  std::string text;
  const auto line = [&text](const Entry& e) {
    text += e.keyword + '\t' + e.component + '\t' + e.version + '\t' + decimal(e.size) + '\t' + e.sha256 + '\n';
  };
  for (const Entry& known : entries()) {
    if (known.keyword != entry.keyword || known.component != entry.component || known.version != entry.version) line(known);
  }
  line(entry);
  // Written beside the file and renamed over it: a crash leaves the old ledger or the new, never half of one.
  std::filesystem::path temporary = file();
  // A random suffix plus O_EXCL makes open fail rather than reuse an existing name, and O_NOFOLLOW
  // refuses a symbolic link there.
  temporary += ".part-" + decimal(std::random_device{}());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return "cannot write " + temporary.string() + ": " + std::strerror(errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // An interrupted write is retried; any other error or a zero-byte write stops the loop with
    // `done` short, which makes `whole` false below.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // fsync before the rename so the new name never points at data still only in memory.
  const bool whole = done == text.size() && ::fsync(fd) == 0;
  // close runs every time; rename runs only when close succeeded and all bytes were written and
  // synced. errno is saved before unlink can change it.
  if (::close(fd) != 0 || !whole || ::rename(temporary.c_str(), file().c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return "cannot write " + file().string() + ": " + std::strerror(error);
  }
  return {};
}

void ImageLedger::fail(const std::string& reason) {
  {
    std::lock_guard lock(mutex_);
    // Only the first problem in a ledger's lifetime reaches the diagnostic; later ones are
    // dropped.
    if (reported_) return;
    reported_ = true;
  }
  if (diagnostic_) diagnostic_("EE ImageLedgerFailed , " + reason + " ");
}

std::shared_ptr<ImageLedger> useImageLedger(AppEnvironment& environment, std::filesystem::path folder) {
  auto ledger = std::make_shared<ImageLedger>(folder.empty() ? HistoryLog::defaultFolder() : std::move(folder),
                                              environment.log);
  environment.observers.push_back(ledger);
  std::weak_ptr<ImageLedger> weak = ledger;
  // The plan note holds only a weak pointer, so it does not keep the ledger alive by itself; once
  // the last shared owner is gone, lock() gives null and the note does nothing.
  environment.planNotes.push_back([weak](const ConnectedTargetInfo& record, UpdatePlan& plan) {
    if (auto kept = weak.lock()) kept->note(record, plan);
  });
  return ledger;
}

}  // namespace zpx
