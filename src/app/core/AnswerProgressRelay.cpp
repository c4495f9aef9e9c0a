// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/AnswerProgressRelay.h"

namespace zpx {

AnswerProgressRelay::AnswerProgressRelay(Report report, std::function<double()> clock, double interval)
    : report_(std::move(report)), clock_(std::move(clock)), interval_(interval) {}

void AnswerProgressRelay::enterStage(ConnectStage stage) {
  // The answers that can be large; the model's description is a few hundred bytes.
  const bool asksServer = stage == ConnectStage::Database || stage == ConnectStage::Firmware;
  std::lock_guard lock(mutex_);
  stage_ = asksServer ? std::optional(stage) : std::nullopt;
  url_.clear();
}

void AnswerProgressRelay::leave() {
  std::lock_guard lock(mutex_);
  stage_.reset();
  url_.clear();
}

void AnswerProgressRelay::onProgress(const std::string& url, const TransferProgress& progress) {
  AnswerProgress event;
  {
    std::lock_guard lock(mutex_);
    if (!stage_) return;
    const double now = clock_();
    const bool fresh = url != url_ || progress.received < received_ || (completed_ && progress.received != received_);
    // The fetch's last call for an answer repeats its size as the total.
    const bool complete = progress.total > 0 && progress.received == progress.total;
    if (!fresh) {
      if (completed_ || (!complete && progress.received == received_)) return;  // nothing new
      if (!complete && now - reportedAt_ < interval_) return;
    }
    if (fresh) startedAt_ = now;
    url_ = url;
    received_ = progress.received;
    reportedAt_ = now;
    completed_ = complete;
    event.stage = *stage_;
    event.received = progress.received;
    // A compressed answer's announced size is that on the wire: once passed, it says nothing.
    event.total = progress.total >= progress.received ? progress.total : 0;
    event.complete = complete;
    event.seconds = now - startedAt_;
  }
  report_(event);
}

}  // namespace zpx
