// SPDX-License-Identifier: GPL-3.0-or-later
// Shared rig of the fault matrices: a window surface that keeps the screen's
// last state, a pipe tracer, completion outcomes with a watchdog, one shared
// test update server holding the demo catalog, and a per-case controller over
// a fresh simulated device.
#pragma once

#include <cctype>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/core/ViewController.h"
#include "device/ConnectedTargetInit.h"
#include "server/CurlFetch.h"
#include "sim/demo/DemoCatalog.h"

namespace zpx::faults {

// Generous bound on one workflow: far beyond any local run, so only a hang trips it.
inline constexpr double kWatchdogSeconds = 120.0;

// Every n-th index of a matrix (1 = all). Sanitizer runs set ZPX_FAULT_STRIDE
// to keep the matrix within their time; the plain build covers every index.
// A model name as a test-name suffix ("NAV X1" -> "NAV_X1").
inline std::string modelTestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

inline std::size_t faultStride() {
  const char* text = std::getenv("ZPX_FAULT_STRIDE");
  if (!text || !*text) return 1;
  std::size_t value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return 1;
    value = value * 10 + static_cast<std::size_t>(*p - '0');
    if (value > 1000000) return 1;
  }
  return value == 0 ? 1 : value;
}

// Whether the matrix runs its case number `index` under the stride: every
// case at stride 1, otherwise a fixed scattered share of 1 in `stride`, so
// that every fault kind and every transfer role keeps its part.
inline bool sampled(std::size_t index) {
  static const std::size_t stride = faultStride();
  if (stride <= 1) return true;
  std::uint64_t x = index + 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  return x % stride == 0;
}

// A hang cannot be unwound (the worker holds the controller), so it ends the program.
[[noreturn]] inline void hung(const std::string& what) {
  std::fprintf(stderr, "HANG: %s did not end within %.0f s\n", what.c_str(), kWatchdogSeconds);
  std::fflush(stderr);
  std::abort();
}

// The outcome a completion hook reports.
class Outcome {
 public:
  void set(bool ok) {
    std::lock_guard lock(mutex_);
    value_ = ok;
    ++calls_;
    changed_.notify_all();
  }
  // The outcome, waiting at most the watchdog's time; a hang ends the program.
  bool wait(const std::string& what) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::duration<double>(kWatchdogSeconds), [&] { return value_.has_value(); }))
      hung(what);
    return *value_;
  }
  std::optional<bool> peek() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  int calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<bool> value_;
  int calls_ = 0;
};

// The window as a user would see it at the end: the last text of each line,
// the device panel, the buttons; plus every upper text shown. The check box
// is ticked as a user would where it is offered and may be changed.
class ScreenSurface : public WindowSurface {
 public:
  struct State {
    std::string upper, lower, deviceName, deviceGps, deviceRd;
    VersionState deviceState = VersionState::Normal;
    bool red = false, connectEnabled = true, downloadEnabled = false;
    bool connectSpinner = false, downloadSpinner = false;
    std::set<std::string> uppersSeen;
    std::size_t calls = 0;
  };

  // Called after each primitive took effect, with its name and the number of
  // primitives so far; on the thread that applied it.
  std::function<void(const std::string& event, std::size_t calls)> onEvent;

  State state() const {
    std::lock_guard lock(mutex_);
    return state_;
  }

  void setConnectEnabled(bool enabled) override {
    apply("connect", [&](State& s) { s.connectEnabled = enabled; });
  }
  void setDownloadEnabled(bool enabled) override {
    apply(enabled ? "download:YES" : "download:NO", [&](State& s) { s.downloadEnabled = enabled; });
  }
  void setProgress(double) override { apply("progress", [](State&) {}); }
  void setUpperText(const std::string& text) override {
    apply("upper:" + text, [&](State& s) {
      s.upper = text;
      s.uppersSeen.insert(text);
    });
  }
  void setLowerText(const std::string& text) override {
    apply("lower", [&](State& s) { s.lower = text; });
  }
  void setDevicePanel(bool, const std::string& name, const std::string& gps, const std::string& rd,
                      VersionState state) override {
    apply("device", [&](State& s) {
      s.deviceName = name;
      s.deviceGps = gps;
      s.deviceRd = rd;
      s.deviceState = state;
    });
  }
  void setDatabasePanel(bool, const std::string&) override { apply("database", [](State&) {}); }
  void setCheckbox(bool hidden, bool ticked, bool changeable, const std::string&) override {
    apply("checkbox", [&](State&) { ticked_ = !hidden && (ticked || changeable); });
  }
  void setLogoVisible(bool) override { apply("logo", [](State&) {}); }
  void setConnectSpinnerVisible(bool visible) override {
    apply(visible ? "connectSpinner:YES" : "connectSpinner:NO", [&](State& s) { s.connectSpinner = visible; });
  }
  void setDownloadSpinnerVisible(bool visible) override {
    apply(visible ? "downloadSpinner:YES" : "downloadSpinner:NO", [&](State& s) { s.downloadSpinner = visible; });
  }
  void setInfoLinesRed() override {
    apply("red", [](State& s) { s.red = true; });
  }
  void setCheckboxEnabled(bool) override { apply("checkboxEnabled", [](State&) {}); }
  bool isCheckboxTicked() override {
    std::lock_guard lock(mutex_);
    return ticked_;
  }
  std::string localized(const std::string& key) override { return key; }
  // Every country chosen, then Select: the choice goes straight to the controller.
  void presentSelectionSheet(std::shared_ptr<SelectionDBViewController> sheet) override {
    apply("sheet", [](State&) {});
    for (std::size_t row = 0; row < sheet->rowCount(); ++row) sheet->shouldSelectRow(row);
    sheet->selectClicked();
  }

 private:
  template <class F>
  void apply(const std::string& event, F change) {
    std::size_t calls;
    {
      std::lock_guard lock(mutex_);
      change(state_);
      calls = ++state_.calls;
    }
    if (onEvent) onEvent(event, calls);
  }

  mutable std::mutex mutex_;
  State state_;
  bool ticked_ = false;
};

// Records nothing and returns at once: the matrices run unpaced.
class NoPacer : public Pacer {
 public:
  void pause(double) override {}
};

// The device's pipes, counting every pipe operation and every command block,
// and noting for each operation its transaction and its role in it.
class TracingPipes : public BulkPipes {
 public:
  enum class Role : std::uint8_t { Command, Data, Status };
  struct Op {
    std::size_t transaction;
    Role role;
  };

  explicit TracingPipes(std::shared_ptr<sim::SimulatedDevice> device) : device_(std::move(device)) {}

  std::int32_t WritePipe(const std::uint8_t* data, std::uint32_t length) override {
    note(length == 31 && data && std::memcmp(data, "USBC", 4) == 0, data);
    return device_->WritePipe(data, length);
  }
  std::int32_t ReadPipe(std::uint8_t* buffer, std::uint32_t& length) override {
    note(false, nullptr);
    return device_->ReadPipe(buffer, length);
  }

  std::size_t operations() const {
    std::lock_guard lock(mutex_);
    return ops_.size();
  }
  std::size_t transactions() const {
    std::lock_guard lock(mutex_);
    return transactions_;
  }
  std::vector<Op> ops() const {
    std::lock_guard lock(mutex_);
    return ops_;
  }

 private:
  void note(bool command, const std::uint8_t* block) {
    std::lock_guard lock(mutex_);
    if (command) {
      ops_.push_back({transactions_++, Role::Command});
      // The test-unit-ready exchange (operation code 0) has no data phase.
      next_ = block[15] == 0x00 ? Role::Status : Role::Data;
      return;
    }
    ops_.push_back({transactions_ ? transactions_ - 1 : 0, next_});
    next_ = Role::Status;
  }

  std::shared_ptr<sim::SimulatedDevice> device_;
  mutable std::mutex mutex_;
  std::vector<Op> ops_;
  std::size_t transactions_ = 0;
  Role next_ = Role::Status;
};

// Hands out a device's pipes at once, through a tracer when one is given.
class DirectAttacher : public DeviceAttacher {
 public:
  explicit DirectAttacher(std::shared_ptr<BulkPipes> pipes) : pipes_(std::move(pipes)) {}
  std::shared_ptr<BulkPipes> waitForDevice() override { return cancelled_.load() ? nullptr : pipes_; }
  void cancel() override { cancelled_.store(true); }

 private:
  std::shared_ptr<BulkPipes> pipes_;
  std::atomic<bool> cancelled_{false};
};

// One test update server with the whole demo catalog, started on first use
// and shared by every case (cases run one after another).
class SharedServer : public ::testing::Environment {
 public:
  static sim::TestUpdateServer& get() {
    std::lock_guard lock(mutex());
    auto& s = slot();
    if (!s) {
      s = std::make_unique<sim::TestUpdateServer>();
      s->start();
      sim::installDemoCatalog(*s);
    }
    return *s;
  }
  // Stopped before the program's exit handlers run: a server thread may still
  // be streaming an answer the client gave up on.
  void TearDown() override {
    std::lock_guard lock(mutex());
    if (slot()) slot()->stop();
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::unique_ptr<sim::TestUpdateServer>& slot() {
    static std::unique_ptr<sim::TestUpdateServer> s;
    return s;
  }
};

inline ::testing::Environment* const kSharedServerEnvironment =
    ::testing::AddGlobalTestEnvironment(new SharedServer);

inline sim::TestUpdateServer& sharedServer() { return SharedServer::get(); }

// The shared server with the given time-outs, and a client that refuses
// bodies above 1 MiB (so an oversized answer ends quickly).
inline ServerAccess sharedServerAccess(double timeoutSeconds) {
  ServerConfig config;
  config.baseAddress = sharedServer().baseUrl();
  config.probeAddress = config.baseAddress + "/";
  config.serverTimeoutSeconds = timeoutSeconds;
  config.probeTimeoutSeconds = timeoutSeconds;
  return ServerAccess{std::make_shared<CurlFetch>(std::size_t{1} << 20), config};
}

// The shared server's answers, fetched once over HTTP and then served from
// memory: the device matrices never fault the server, and thousands of cases
// would otherwise spend their time in socket set-up.
class MemoFetch : public HttpFetch {
 public:
  explicit MemoFetch(std::shared_ptr<HttpFetch> inner) : inner_(std::move(inner)) {}
  std::optional<Bytes> get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override {
    {
      std::lock_guard lock(mutex_);
      if (auto it = bodies_.find(url); it != bodies_.end()) return it->second;
    }
    auto body = inner_->get(url, timeoutSeconds, limit);
    if (body && url.find("/zpx_database/finish/") == std::string::npos) {  // the report always goes out
      std::lock_guard lock(mutex_);
      bodies_.emplace(url, *body);
    }
    return body;
  }

 private:
  std::shared_ptr<HttpFetch> inner_;
  std::mutex mutex_;
  std::map<std::string, Bytes> bodies_;
};

inline ServerAccess memoServerAccess() {
  static const ServerAccess access = [] {
    ServerAccess a = sharedServerAccess(30.0);
    a.fetch = std::make_shared<MemoFetch>(a.fetch);
    return a;
  }();
  return access;
}

// Keeps how each workflow ended, as the typed events said.
class EndRecorder : public UpdateObserver {
 public:
  void onEvent(const UpdateEvent& event) override {
    std::lock_guard lock(mutex_);
    if (auto* end = std::get_if<WorkflowFinished>(&event)) ends_.push_back(*end);
  }
  // The end of the latest workflow of this kind; a default (completed) one when none ended.
  WorkflowFinished last(WorkflowKind kind) const {
    std::lock_guard lock(mutex_);
    for (auto it = ends_.rbegin(); it != ends_.rend(); ++it) {
      if (it->workflow == kind) return *it;
    }
    return {kind, WorkflowResult::Stopped, {FailureCategory::Internal, "", "never ended"}, 0};
  }

 private:
  mutable std::mutex mutex_;
  std::vector<WorkflowFinished> ends_;
};

// "<expected> category, was <actual> (<detail>)" when the end's category differs, else empty.
inline std::string categoryProblem(const WorkflowFinished& end, FailureCategory expected,
                                   const std::string& detailStart = {}) {
  if (end.failure.category == expected && end.failure.detail.rfind(detailStart, 0) == 0) return {};
  return std::string("category ") + categoryName(end.failure.category) + " (" + end.failure.detail + "), expected " +
         categoryName(expected) + (detailStart.empty() ? "" : " (" + detailStart + "...)");
}

// One case: a fresh device of the model, a fresh controller, the shared server.
struct Rig {
  std::shared_ptr<sim::SimulatedDevice> device = std::make_shared<sim::SimulatedDevice>();
  std::shared_ptr<TracingPipes> tracer;  // only when tracing
  ScreenSurface surface;
  std::unique_ptr<ViewController> vc;
  Outcome connected, downloaded;
  std::shared_ptr<EndRecorder> ends = std::make_shared<EndRecorder>();
  std::string label;

  // nameEntry: the name block at this entry rather than the model's own.
  Rig(const std::string& model, ServerAccess server, bool trace, std::shared_ptr<Pacer> pacer = nullptr,
      std::optional<int> nameEntry = std::nullopt)
      : label(model) {
    if (!sim::configureDemoDevice(*device, model, nameEntry)) throw std::runtime_error("unknown demo model " + model);
    start(std::move(server), trace, std::move(pacer));
  }
  // A fresh controller over a device as an earlier case left it, plugged in
  // again (its faults gone).
  Rig(std::shared_ptr<sim::SimulatedDevice> existing, const std::string& model, ServerAccess server)
      : device(std::move(existing)), label(model) {
    device->clearFaults();
    device->reattach();
    start(std::move(server), false, nullptr);
  }
  ~Rig() {
    if (vc) vc->shutdown();
  }

  bool connect() {
    vc->btn_Start();
    return connected.wait(label + " Connect");
  }
  bool download() {
    vc->btn_DownloadStart();
    return downloaded.wait(label + " Download");
  }

 private:
  void start(ServerAccess server, bool trace, std::shared_ptr<Pacer> pacer) {
    std::shared_ptr<BulkPipes> pipes = device;
    if (trace) pipes = tracer = std::make_shared<TracingPipes>(device);
    AppEnvironment env;
    env.attacher = std::make_shared<DirectAttacher>(pipes);
    env.server = std::move(server);
    env.pacer = pacer ? std::move(pacer) : std::make_shared<NoPacer>();
    env.observers.push_back(ends);
    vc = std::make_unique<ViewController>(surface, std::move(env));
    vc->onConnectFinished = [this](bool ok) { connected.set(ok); };
    vc->onDownloadFinished = [this](bool ok) { downloaded.set(ok); };
    vc->viewDidLoad();
  }
};

// The name a fresh identification finds on `device` as a Download left it,
// plugged in again (its faults gone); empty when identification fails. A
// detector that is no longer identified cannot be updated again: bricked.
inline std::string identifiedName(const std::shared_ptr<sim::SimulatedDevice>& device) {
  device->clearFaults();
  device->reattach();
  MassStorageController transport(std::make_shared<DirectAttacher>(device));
  transport.MassStorageControllerInit();
  if (!transport.Check_UsbConnection()) return {};
  ConnectedTargetInfo record;
  if (!ConnectedTargetInit().ConnectedDeviceInit(record, transport)) return {};
  return textOf(record.ConnectedDevice_Name());
}

// What a device memory holds over ranges of it: (memory code, address, length) -> bytes.
using MemoryRanges = std::map<std::tuple<std::uint8_t, std::uint32_t, std::uint32_t>, Bytes>;

// Every range a clean update (Connect + Download) of `model` writes, with
// what it holds afterwards; and the components that update writes.
struct CleanUpdate {
  MemoryRanges memory;
  std::vector<Component> written;
};
inline CleanUpdate cleanUpdate(const std::string& model) {
  Rig rig(model, memoServerAccess(), false);
  if (!rig.connect()) throw std::runtime_error(model + ": clean Connect failed");
  CleanUpdate clean;
  for (const ComponentPlan& c : rig.vc->plan().components) {
    if (c.writes) clean.written.push_back(c.component);
  }
  const std::size_t from = rig.device->transactions().size();
  if (!rig.download()) throw std::runtime_error(model + ": clean Download failed");
  const auto log = rig.device->transactions();
  for (std::size_t t = from; t < log.size(); ++t) {
    const sim::Transaction& x = log[t];
    if (x.operation != 0xDA || x.leadIn || x.data.empty()) continue;
    const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(x.data.size(), x.length));
    clean.memory[{x.memoryCode, x.address(), length}] = {};
  }
  for (auto& [range, bytes] : clean.memory)
    bytes = rig.device->peek(std::get<0>(range), std::get<1>(range), std::get<2>(range));
  return clean;
}

// A detector whose update was interrupted can always be finished by updating
// it again: a second Connect and Download on the same device, without
// faults, completes; its plan writes every component in `unfinished`; and the
// memory then holds what a clean update leaves. The problems found, if any.
inline std::vector<std::string> updateAgain(const std::shared_ptr<sim::SimulatedDevice>& device,
                                            const std::string& model, const CleanUpdate& clean,
                                            const std::vector<Component>& unfinished) {
  std::vector<std::string> problems;
  Rig again(device, model, memoServerAccess());
  again.label = model + " (updated again)";
  if (!again.connect()) return {"the second Connect failed: " + again.surface.state().lower};
  const UpdatePlan plan = again.vc->plan();
  for (Component c : unfinished) {
    if (!plan.at(c).writes) problems.push_back(std::string("the second plan leaves out ") + componentName(c));
  }
  if (!again.download()) {
    problems.push_back("the second Download failed: " + again.surface.state().lower);
    return problems;
  }
  for (const auto& [range, bytes] : clean.memory) {
    const auto [code, address, length] = range;
    if (device->peek(code, address, length) != bytes) {
      problems.push_back("after the second update memory " + std::to_string(code) + ":" + std::to_string(address) +
                         " differs from a clean update");
      break;
    }
  }
  return problems;
}

// Collects the cases of one matrix and prints its summary line.
class Tally {
 public:
  explicit Tally(std::string name) : name_(std::move(name)) {}
  void add(const std::string& label, const std::vector<std::string>& problems) {
    ++cases_;
    if (problems.empty()) {
      ++held_;
      return;
    }
    if (failures_.size() < 12) {
      std::string line = label + ":";
      for (const auto& p : problems) line += " " + p + ";";
      failures_.push_back(line);
    }
  }
  std::size_t cases() const { return cases_; }
  // Prints "fault_matrix <name> cases=<n> held=<m>" and fails the test unless all held.
  void finish() const {
    std::printf("fault_matrix %s cases=%zu held=%zu\n", name_.c_str(), cases_, held_);
    std::fflush(stdout);
    EXPECT_GT(cases_, 0u) << name_;
    if (held_ != cases_) {
      std::string first;
      for (const auto& f : failures_) first += "\n  " + f;
      ADD_FAILURE() << "fault_matrix " << name_ << ": " << (cases_ - held_) << " of " << cases_
                    << " cases did not hold; first ones:" << first;
    }
  }

 private:
  std::string name_;
  std::size_t cases_ = 0, held_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace zpx::faults
