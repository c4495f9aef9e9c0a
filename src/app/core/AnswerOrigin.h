// SPDX-License-Identifier: GPL-3.0-or-later
// AnswerOrigin: where the server answers of a Connect came from when not
// straight from the network: the session cache, or an update file. Carried
// by the plan, so every reader of it (the window, the terminal, --json and
// the history log) can say so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zpx {

// One answer reused from the session cache.
struct CachedAnswer {
  std::string what;           // "device information", "camera database", "RD firmware", ...
  double ageSeconds = 0;      // since it was fetched
};

// A firmware image that arrived with other bytes than the image of the same
// model, component and version written before.
struct ChangedImage {
  std::string component;  // "rd", "gps"
  std::string version;
  std::uint64_t sizeBefore = 0, sizeNow = 0;
  std::string sha256Before, sha256Now;
};

struct AnswerOrigin {
  std::vector<CachedAnswer> fromCache;  // in the order the Connect asked for them
  // Set when every answer came from an update file: its name and the time
  // its answers were fetched (UTC, ISO 8601). The connectivity probe was
  // skipped and no finish report is sent.
  std::string updateFile;
  std::string updateFileFetched;

  // Images of this plan that changed under their version: the Download of
  // such a plan needs a deliberate yes.
  std::vector<ChangedImage> changedImages;

  bool fromNetwork() const { return fromCache.empty() && updateFile.empty(); }
};

}  // namespace zpx
