// SPDX-License-Identifier: GPL-3.0-or-later
// ProgressSink: the two window operations the image writer reports through.
// Both are run on the window's thread; the caller waits until they ran.
#pragma once

#include <string>

namespace zpx {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void setProgBar(const std::string& text) = 0;
  virtual void setInfoLabel(const std::string& text) = 0;
};

}  // namespace zpx
