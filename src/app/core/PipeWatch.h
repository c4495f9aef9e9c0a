// SPDX-License-Identifier: GPL-3.0-or-later
// PipeWatch: counts the pipe operations with the detector that failed, so a
// workflow that fails can tell a transfer that broke (a detector gone or not
// answering) from a detector that answered and was not ours or did not keep
// a write. It sits between the transport and the attacher's pipes and
// changes nothing that passes through.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "usb/BulkPipes.h"
#include "usb/DeviceAttacher.h"

namespace zpx {

class PipeWatch {
 public:
  struct Count {
    std::uint64_t failures = 0;
    std::int32_t lastCode = 0;  // the result code of the latest failure
  };
  Count count() const { return {failures_.load(), lastCode_.load()}; }
  void failed(std::int32_t code) {
    lastCode_.store(code);
    failures_.fetch_add(1);
  }

  // An attacher whose devices' pipes report their failures to `watch`.
  static std::shared_ptr<DeviceAttacher> watching(std::shared_ptr<DeviceAttacher> inner,
                                                  std::shared_ptr<PipeWatch> watch);

 private:
  std::atomic<std::uint64_t> failures_{0};
  std::atomic<std::int32_t> lastCode_{0};
};

// "<context>: a transfer with the detector failed (result code <n>)".
std::string pipeFailureDetail(const std::string& context, const PipeWatch::Count& count);

}  // namespace zpx
