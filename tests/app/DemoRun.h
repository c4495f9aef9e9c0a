// SPDX-License-Identifier: GPL-3.0-or-later
// One Connect and Download of a demo detector over the libcurl client, with
// a recording front end: what the update file and image ledger tests compare.
#pragma once

#include <condition_variable>
#include <functional>
#include <optional>

#include "Recording.h"
#include "app/core/ViewController.h"
#include "server/CurlFetch.h"
#include "sim/demo/DemoCatalog.h"

namespace zpx::test {

// The ends of one kind of workflow, in order, waited for without a time
// limit (the test runner's own time-out catches a hang).
class Finishes {
 public:
  void add(bool ok) {
    std::lock_guard lock(mutex_);
    results_.push_back(ok);
    changed_.notify_all();
  }
  bool wait(std::size_t number) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return results_.size() >= number; });
    return results_[number - 1];
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> results_;
};

struct DemoRun {
  bool connected = false;
  bool downloaded = false;
  bool reportSent = false;
  std::vector<sim::Transaction> transactions;  // the device's whole record so far
  std::string error;                           // the record's message after a failed Connect
  UpdatePlan plan;
  std::string rdAddress;  // where the firmware index put the RD image
  std::vector<std::string> window;  // what the window was told so far ("upper:str_connect_server", ...)
};

// One controller over `demo` for several detectors in turn; `answers`
// decides where the server's answers come from.
class DemoBench {
 public:
  DemoBench(sim::DemoEnvironment& demo, const std::function<void(AppEnvironment&)>& answers)
      : demo_(demo), surface_(log_) {
    AppEnvironment env;
    env.attacher = demo.attacher();
    env.server = ServerAccess{std::make_shared<CurlFetch>(), demo.serverConfig()};
    env.pacer = std::make_shared<RecordingPacer>(log_);
    answers(env);
    controller_ = std::make_unique<ViewController>(surface_, std::move(env));
    controller_->onConnectFinished = [this](bool ok) { connects_.add(ok); };
    controller_->onDownloadFinished = [this](bool ok) { downloads_.add(ok); };
    controller_->viewDidLoad();
  }
  ~DemoBench() { controller_->shutdown(); }

  // Connect and, when it succeeds, Download of the detector plugged in now.
  DemoRun update() {
    DemoRun run;
    controller_->btn_Start();
    run.connected = connects_.wait(++connectCount_);
    if (run.connected) {
      run.plan = controller_->plan();
      controller_->btn_DownloadStart();
      run.downloaded = downloads_.wait(++downloadCount_);
      run.reportSent = controller_->finishReportSent();
    } else if (auto record = controller_->connectedTargetInfo()) {
      run.error = textOf(record->ErrorMessage());
    }
    if (auto record = controller_->connectedTargetInfo()) run.rdAddress = textOf(record->Download_Firmware_RD_wAdd());
    run.transactions = demo_.device()->transactions();
    run.window = log_->events();
    return run;
  }

 private:
  sim::DemoEnvironment& demo_;
  std::shared_ptr<EventLog> log_ = std::make_shared<EventLog>();
  RecordingSurface surface_;
  std::unique_ptr<ViewController> controller_;
  Finishes connects_, downloads_;
  std::size_t connectCount_ = 0, downloadCount_ = 0;
};

// One update of a detector of `model` with a demo of its own.
inline DemoRun update(const std::string& model, const std::string& serverOverride,
                      const std::function<void(AppEnvironment&)>& answers) {
  auto demo = sim::DemoEnvironment::start(model, serverOverride);
  DemoBench bench(*demo, answers);
  return bench.update();
}

}  // namespace zpx::test
