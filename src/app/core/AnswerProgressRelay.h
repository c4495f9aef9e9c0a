// SPDX-License-Identifier: GPL-3.0-or-later
// AnswerProgressRelay: the fetch's byte counts as AnswerProgress events.
//
// The fetch reports every transfer, whoever makes it; only those made while a
// Connect stage that asks the update server runs are a user's concern (not
// the connectivity probe, nor the finish report). The fetch calls often;
// an answer is reported at most every `interval` seconds of the injected
// clock, plus its first report and its completion, so a slow database reads
// as steady progress without flooding a JSON reader. Thread-safe.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "app/core/UpdateEvents.h"
#include "server/HttpFetch.h"

namespace zpx {

class AnswerProgressRelay {
 public:
  using Report = std::function<void(const AnswerProgress&)>;
  AnswerProgressRelay(Report report, std::function<double()> clock, double interval = 0.25);

  // The Connect stage now running; its transfers are reported when it asks the update server.
  void enterStage(ConnectStage stage);
  // No stage runs: later transfers are not reported.
  void leave();

  // What the fetch reported of the transfer of `url`.
  void onProgress(const std::string& url, const TransferProgress& progress);

 private:
  const Report report_;
  const std::function<double()> clock_;
  const double interval_;

  std::mutex mutex_;
  std::optional<ConnectStage> stage_;
  // The answer reported last: a new address, or fewer bytes, starts another.
  std::string url_;
  std::uint64_t received_ = 0;
  double startedAt_ = 0;
  double reportedAt_ = 0;
  bool completed_ = false;
};

}  // namespace zpx
