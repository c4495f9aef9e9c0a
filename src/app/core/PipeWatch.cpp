// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/PipeWatch.h"

namespace zpx {
namespace {

// Forwards each read and write to the inner pipes unchanged and passes the result code back,
// counting any nonzero code in the shared watch on the way.
class WatchedPipes : public BulkPipes {
 public:
  WatchedPipes(std::shared_ptr<BulkPipes> inner, std::shared_ptr<PipeWatch> watch)
      : inner_(std::move(inner)), watch_(std::move(watch)) {}
  std::int32_t WritePipe(const std::uint8_t* data, std::uint32_t length) override {
    return noted(inner_->WritePipe(data, length));
  }
  std::int32_t ReadPipe(std::uint8_t* buffer, std::uint32_t& length) override {
    return noted(inner_->ReadPipe(buffer, length));
  }

 private:
  // Zero passes silently; any other code is a failure, e.g. -7 adds one to the failure count and
  // sets lastCode to -7.
  std::int32_t noted(std::int32_t code) {
    if (code != 0) watch_->failed(code);
    return code;
  }
  std::shared_ptr<BulkPipes> inner_;
  std::shared_ptr<PipeWatch> watch_;
};

// Forwards every call to `inner`; a null inner acts as no device: waitForDevice null, status
// empty, problem default, waitForRemoval false, cancel and endRemovalWait do nothing.
class WatchingAttacher : public DeviceAttacher {
 public:
  WatchingAttacher(std::shared_ptr<DeviceAttacher> inner, std::shared_ptr<PipeWatch> watch)
      : inner_(std::move(inner)), watch_(std::move(watch)) {}
  std::shared_ptr<BulkPipes> waitForDevice() override {
    auto pipes = inner_ ? inner_->waitForDevice() : nullptr;
    if (!pipes) return nullptr;
    // Every device found is wrapped with the same watch, so one count covers all devices this
    // attacher hands out.
    return std::make_shared<WatchedPipes>(std::move(pipes), watch_);
  }
  void cancel() override {
    if (inner_) inner_->cancel();
  }
  std::string status() const override { return inner_ ? inner_->status() : std::string(); }
  AttachProblem problem() const override { return inner_ ? inner_->problem() : AttachProblem{}; }
  bool waitForRemoval() override { return inner_ && inner_->waitForRemoval(); }
  void endRemovalWait() override {
    if (inner_) inner_->endRemovalWait();
  }

 private:
  std::shared_ptr<DeviceAttacher> inner_;
  std::shared_ptr<PipeWatch> watch_;
};

}  // namespace

// Only lastCode is used: context "Reading versions" with code -7 gives "Reading versions: a
// transfer with the detector failed (result code -7)".
std::string pipeFailureDetail(const std::string& context, const PipeWatch::Count& count) {
  return context + ": a transfer with the detector failed (result code " + std::to_string(count.lastCode) + ")";
}

std::shared_ptr<DeviceAttacher> PipeWatch::watching(std::shared_ptr<DeviceAttacher> inner,
                                                    std::shared_ptr<PipeWatch> watch) {
  return std::make_shared<WatchingAttacher>(std::move(inner), std::move(watch));
}

}  // namespace zpx
