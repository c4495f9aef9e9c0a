// SPDX-License-Identifier: GPL-3.0-or-later
// ImageLedger: the firmware images this user has written, so that an image
// cannot change behind their back.
//
// For every RD or GPS firmware image a Download wrote, remembers the model's
// server keyword, the component, the version, the size and the SHA-256 in
// <folder>/images.tsv (by default $XDG_STATE_HOME/zpx-updater; the folder
// 0700, the file 0600, replaced atomically). As a plan note it marks every
// image a plan would write whose keyword, component and version were
// written before with other bytes (AnswerOrigin::changedImages); the front
// ends then ask for a deliberate yes. Problems with the file never fail an
// update: they are reported once through `diagnostic`.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/core/AppEnvironment.h"

namespace zpx {

class ImageLedger : public UpdateObserver {
 public:
  static constexpr const char* kFileName = "images.tsv";

  struct Entry {
    std::string keyword, component, version;
    std::uint64_t size = 0;
    std::string sha256;
  };

  ImageLedger(std::filesystem::path folder, std::function<void(const std::string&)> diagnostic = {});

  // Marks the plan's images that changed under their version, and keeps the
  // plan's images to remember once the Download has written them.
  void note(const ConnectedTargetInfo& record, UpdatePlan& plan);
  // A Download's finished component: its image is remembered.
  void onEvent(const UpdateEvent& event) override;

  // What the file holds now (entries that cannot be read are skipped).
  std::vector<Entry> entries() const;
  std::filesystem::path file() const { return folder_ / kFileName; }

 private:
  void remember(const Entry& entry);
  // Writes the ledger with `entry` in place of its keyword, component and
  // version; the problem, or empty. Called with the lock held.
  std::string store(const Entry& entry) const;
  void fail(const std::string& reason);

  const std::filesystem::path folder_;
  const std::function<void(const std::string&)> diagnostic_;
  mutable std::mutex mutex_;  // pending_, workflow_, reported_ and the file
  std::map<Component, Entry> pending_;
  WorkflowKind workflow_ = WorkflowKind::Connect;
  bool reported_ = false;
};

// Adds a ledger in `folder` (HistoryLog::defaultFolder() when empty) to
// `environment`'s plan notes and observers. Returns it.
std::shared_ptr<ImageLedger> useImageLedger(AppEnvironment& environment, std::filesystem::path folder = {});

}  // namespace zpx
