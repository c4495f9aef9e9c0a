// SPDX-License-Identifier: GPL-3.0-or-later
// Recording front end for the workflow tests: a WindowSurface and a Pacer
// that write every call, in order, into one shared event log, and an
// UpdateObserver that keeps the typed events apart.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/core/SleepPacer.h"
#include "app/core/UpdateEvents.h"
#include "app/core/WindowSurface.h"
#include "database/SelectionDBViewController.h"
#include "device/Pacer.h"

namespace zpx::test {

class EventLog {
 public:
  void add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    changed_.notify_all();
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // Blocks until an event equal to `event` has been recorded.
  void waitFor(const std::string& event) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
      for (const auto& e : events_) {
        if (e == event) return true;
      }
      return false;
    });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

inline std::string stateName(VersionState s) {
  switch (s) {
    case VersionState::Normal: return "NORMAL";
    case VersionState::Downloading: return "DOWNLOADING";
    case VersionState::Complete: return "COMPLETE";
    case VersionState::Fail: return "FAIL";
  }
  return "?";
}

inline std::string yesNo(bool b) { return b ? "YES" : "NO"; }

// Every primitive becomes one event: "upper:<text>", "progress:<n>", ...
// Localized texts are the keys themselves (as with a missing string table).
class RecordingSurface : public WindowSurface {
 public:
  explicit RecordingSurface(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}

  // The state isCheckboxTicked() answers.
  void setTicked(bool ticked) {
    std::lock_guard lock(mutex_);
    ticked_ = ticked;
  }
  // How the selection sheet is answered; by default: every row selected, then Select.
  void setSheetAction(std::function<void(SelectionDBViewController&)> action) {
    std::lock_guard lock(mutex_);
    sheetAction_ = std::move(action);
  }
  std::shared_ptr<SelectionDBViewController> lastSheet() const {
    std::lock_guard lock(mutex_);
    return sheet_;
  }

  void setConnectEnabled(bool enabled) override { log_->add("connect:" + yesNo(enabled)); }
  void setDownloadEnabled(bool enabled) override { log_->add("download:" + yesNo(enabled)); }
  void setProgress(double value) override { log_->add("progress:" + number(value)); }
  void setUpperText(const std::string& text) override { log_->add("upper:" + text); }
  void setLowerText(const std::string& text) override { log_->add("lower:" + text); }
  void setDevicePanel(bool hidden, const std::string& name, const std::string& gps, const std::string& rd,
                      VersionState state) override {
    log_->add("device:" + yesNo(hidden) + "|" + name + "|" + gps + "|" + rd + "|" + stateName(state));
  }
  void setDatabasePanel(bool captionHidden, const std::string& caption) override {
    log_->add("database:" + yesNo(captionHidden) + "|" + caption);
  }
  void setCheckbox(bool hidden, bool ticked, bool changeable, const std::string& caption) override {
    log_->add("checkbox:" + yesNo(hidden) + "|" + yesNo(ticked) + "|" + yesNo(changeable) + "|" + caption);
  }
  void setLogoVisible(bool visible) override { log_->add("logo:" + yesNo(visible)); }
  void setConnectSpinnerVisible(bool visible) override { log_->add("connectSpinner:" + yesNo(visible)); }
  void setDownloadSpinnerVisible(bool visible) override { log_->add("downloadSpinner:" + yesNo(visible)); }
  void setInfoLinesRed() override { log_->add("red"); }
  void setCheckboxEnabled(bool enabled) override { log_->add("checkboxEnabled:" + yesNo(enabled)); }
  bool isCheckboxTicked() override {
    std::lock_guard lock(mutex_);
    return ticked_;
  }
  std::string localized(const std::string& key) override { return key; }
  void presentSelectionSheet(std::shared_ptr<SelectionDBViewController> sheet) override {
    log_->add("sheet");
    std::function<void(SelectionDBViewController&)> action;
    {
      std::lock_guard lock(mutex_);
      sheet_ = sheet;
      action = sheetAction_;
    }
    if (action) {
      action(*sheet);
    } else {
      for (std::size_t row = 0; row < sheet->rowCount(); ++row) sheet->shouldSelectRow(row);
      sheet->selectClicked();
    }
  }

  static std::string number(double v) {
    // Whole numbers are what the workflows show; keep fractions visible if any.
    long whole = static_cast<long>(v);
    if (static_cast<double>(whole) == v) return std::to_string(whole);
    return std::to_string(v);
  }

 private:
  std::shared_ptr<EventLog> log_;
  mutable std::mutex mutex_;
  bool ticked_ = false;
  std::function<void(SelectionDBViewController&)> sheetAction_;
  std::shared_ptr<SelectionDBViewController> sheet_;
};

// Records "pause:<seconds>" and returns at once.
class RecordingPacer : public Pacer {
 public:
  explicit RecordingPacer(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  void pause(double seconds) override { log_->add("pause:" + RecordingSurface::number(seconds)); }

 private:
  std::shared_ptr<EventLog> log_;
};

// Keeps every typed event, and the window event that came last before it.
class RecordingObserver : public UpdateObserver {
 public:
  explicit RecordingObserver(std::shared_ptr<EventLog> window = nullptr) : window_(std::move(window)) {}

  void onEvent(const UpdateEvent& event) override {
    std::string lastWindow;
    if (window_) {
      auto all = window_->events();
      if (!all.empty()) lastWindow = all.back();
    }
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    lastWindow_.push_back(std::move(lastWindow));
  }
  std::vector<UpdateEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // The window event last recorded before event i.
  std::string windowBefore(std::size_t i) const {
    std::lock_guard lock(mutex_);
    return i < lastWindow_.size() ? lastWindow_[i] : std::string();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    lastWindow_.clear();
  }
  template <class T>
  std::vector<T> all() const {
    std::vector<T> out;
    for (const auto& e : events()) {
      if (auto* x = std::get_if<T>(&e)) out.push_back(*x);
    }
    return out;
  }
  // One short line per event; a run of page progress of one component is one
  // line, and so are a stage's answers (only their ends: how many reports an
  // answer gets while it comes depends on the machine's speed).
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& e : events()) {
      const auto* answer = std::get_if<AnswerProgress>(&e);
      if (answer && !answer->complete) continue;
      std::string line = describe(e);
      const bool run = std::holds_alternative<PageProgress>(e) || answer;
      if (run && !out.empty() && out.back() == line) continue;
      out.push_back(line);
    }
    return out;
  }

  static std::string describe(const UpdateEvent& e) {
    std::string name = eventName(e);
    if (auto* x = std::get_if<WorkflowStarted>(&e)) return name + " " + workflowName(x->workflow);
    if (auto* x = std::get_if<ConnectStageStarted>(&e)) return name + " " + connectStageName(x->stage);
    if (auto* x = std::get_if<DeviceIdentified>(&e)) return name + " " + x->model;
    if (auto* x = std::get_if<VersionsRead>(&e)) return name + (x->afterDownload ? " after" : " before");
    if (auto* x = std::get_if<ComponentStarted>(&e)) return name + " " + componentName(x->component);
    if (auto* x = std::get_if<PageProgress>(&e)) return name + " " + componentName(x->component);
    if (auto* x = std::get_if<AnswerProgress>(&e)) return name + " " + connectStageName(x->stage);
    if (auto* x = std::get_if<ComponentFinished>(&e))
      return name + " " + componentName(x->component) + (x->ok ? " ok" : " failed");
    if (auto* x = std::get_if<WorkflowFinished>(&e)) {
      return name + " " + workflowName(x->workflow) + " " + resultName(x->result) +
             (x->result == WorkflowResult::Completed ? "" : std::string(" ") + categoryName(x->failure.category));
    }
    return name;
  }

 private:
  std::shared_ptr<EventLog> window_;
  mutable std::mutex mutex_;
  std::vector<UpdateEvent> events_;
  std::vector<std::string> lastWindow_;
};

}  // namespace zpx::test
