// SPDX-License-Identifier: GPL-3.0-or-later
// Quitting matrix: the window closes at every step of Connect and Download.
//
// The window here has a thread of its own, as a desktop window does: workers
// post each window change to it and wait, and once it is closing their posts
// return at once. At the k-th window change (on the window thread), or at the
// k-th pause of a worker (which then asks the window thread to quit and
// sleeps until woken), the window thread closes and calls shutdown(), which
// must return promptly with no worker left. The detector is then updated
// again, which must complete as a clean update would.
#include "FaultSupport.h"

namespace zpx::faults {
namespace {

class WindowThreadSurface : public WindowSurface {
 public:
  explicit WindowThreadSurface(WindowSurface& inner) : inner_(inner), thread_([this] { loop(); }) {}
  ~WindowThreadSurface() override {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  bool onWindowThread() const { return std::this_thread::get_id() == thread_.get_id(); }

  // Runs `op` on the window thread and waits for it; without effect once closing.
  void call(const std::function<void()>& op) {
    if (onWindowThread()) {
      op();
      return;
    }
    // A copy: closing releases the caller while its change may still be running.
    auto task = std::make_shared<Task>();
    task->op = op;
    task->waited = true;
    std::unique_lock lock(mutex_);
    if (closing_) return;
    queue_.push_back(task);
    changed_.notify_all();
    changed_.wait(lock, [&] { return task->done || closing_; });
  }

  // Queues `op` for the window thread without waiting (it owns its captures).
  void post(std::function<void()> op) {
    auto task = std::make_shared<Task>();
    task->op = std::move(op);
    std::lock_guard lock(mutex_);
    queue_.push_back(task);
    changed_.notify_all();
  }

  // On the window thread: from now on posted changes return without effect.
  void close() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    changed_.notify_all();
  }

  void setConnectEnabled(bool e) override { call([&] { inner_.setConnectEnabled(e); }); }
  void setDownloadEnabled(bool e) override { call([&] { inner_.setDownloadEnabled(e); }); }
  void setProgress(double v) override { call([&] { inner_.setProgress(v); }); }
  void setUpperText(const std::string& t) override { call([&] { inner_.setUpperText(t); }); }
  void setLowerText(const std::string& t) override { call([&] { inner_.setLowerText(t); }); }
  void setDevicePanel(bool h, const std::string& n, const std::string& g, const std::string& r,
                      VersionState s) override {
    call([&] { inner_.setDevicePanel(h, n, g, r, s); });
  }
  void setDatabasePanel(bool h, const std::string& c) override { call([&] { inner_.setDatabasePanel(h, c); }); }
  void setCheckbox(bool h, bool t, bool c, const std::string& cap) override {
    call([&] { inner_.setCheckbox(h, t, c, cap); });
  }
  void setLogoVisible(bool v) override { call([&] { inner_.setLogoVisible(v); }); }
  void setConnectSpinnerVisible(bool v) override { call([&] { inner_.setConnectSpinnerVisible(v); }); }
  void setDownloadSpinnerVisible(bool v) override { call([&] { inner_.setDownloadSpinnerVisible(v); }); }
  void setInfoLinesRed() override { call([&] { inner_.setInfoLinesRed(); }); }
  void setCheckboxEnabled(bool e) override { call([&] { inner_.setCheckboxEnabled(e); }); }
  bool isCheckboxTicked() override {
    bool ticked = false;
    call([&] { ticked = inner_.isCheckboxTicked(); });
    return ticked;
  }
  std::string localized(const std::string& key) override { return key; }
  void presentSelectionSheet(std::shared_ptr<SelectionDBViewController> sheet) override {
    call([&] { inner_.presentSelectionSheet(sheet); });
  }

 private:
  struct Task {
    std::function<void()> op;
    bool waited = false;  // a caller waits for it (a change), or not (a posted task)
    bool done = false;
  };

  void loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return ended_ || !queue_.empty(); });
      if (queue_.empty()) return;
      auto task = queue_.front();
      queue_.pop_front();
      // A waiting caller's change runs only while it still waits, i.e. before closing.
      if (task->waited && closing_) continue;
      lock.unlock();
      task->op();
      lock.lock();
      task->done = true;
      changed_.notify_all();
    }
  }

  WindowSurface& inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Task>> queue_;
  bool closing_ = false;
  bool ended_ = false;
  std::thread thread_;
};

// Returns at once, except at the armed pause: there it asks the window to quit
// and sleeps until shutdown wakes it.
class QuitPacer : public SleepPacer {
 public:
  QuitPacer() : SleepPacer(1.0) {}
  std::function<void()> quit;
  std::atomic<std::size_t> pauses{0};
  std::atomic<std::size_t> armedAt{0};  // 0: never

  void pause(double) override {
    const std::size_t n = ++pauses;
    if (n != armedAt.load()) return;
    quit();
    SleepPacer::pause(3600);
  }
};

struct QuitRig {
  std::shared_ptr<sim::SimulatedDevice> device = std::make_shared<sim::SimulatedDevice>();
  ScreenSurface screen;
  std::unique_ptr<WindowThreadSurface> window;
  std::shared_ptr<QuitPacer> pacer = std::make_shared<QuitPacer>();
  std::unique_ptr<ViewController> vc;
  Outcome connected, downloaded, stopped;
  std::atomic<std::size_t> armedAtCall{0};  // 0: never
  std::string label;

  explicit QuitRig(const std::string& model) : label(model) {
    sim::configureDemoDevice(*device, model);
    window = std::make_unique<WindowThreadSurface>(screen);
    AppEnvironment env;
    env.attacher = std::make_shared<DirectAttacher>(device);
    env.server = memoServerAccess();
    env.pacer = pacer;
    vc = std::make_unique<ViewController>(*window, std::move(env));
    vc->onConnectFinished = [this](bool ok) { connected.set(ok); };
    vc->onDownloadFinished = [this](bool ok) { downloaded.set(ok); };
    pacer->quit = [this] { window->post([this] { quit(); }); };
    screen.onEvent = [this](const std::string&, std::size_t calls) {
      if (calls == armedAtCall.load()) quit();
    };
    window->call([&] { vc->viewDidLoad(); });
  }
  ~QuitRig() {
    vc->shutdown();
    window.reset();  // before the controller: no window call is pending any more
  }

  // On the window thread: what closing the main window does.
  void quit() {
    window->close();
    vc->shutdown();
    stopped.set(true);
  }

  void press(void (ViewController::*button)()) {
    window->call([&] { (vc.get()->*button)(); });
  }
};

struct Trace {
  std::size_t calls = 0, pauses = 0;  // in the stage traced
};

// Window changes and pauses of a clean Connect, then of the clean Download.
std::pair<Trace, Trace> cleanTrace(const std::string& model) {
  QuitRig rig(model);
  const std::size_t loaded = rig.screen.state().calls;
  rig.press(&ViewController::btn_Start);
  if (!rig.connected.wait(model + " Connect")) throw std::runtime_error(model + ": clean Connect failed");
  const Trace connect{rig.screen.state().calls - loaded, rig.pacer->pauses.load()};
  rig.press(&ViewController::btn_DownloadStart);
  if (!rig.downloaded.wait(model + " Download")) throw std::runtime_error(model + ": clean Download failed");
  const Trace download{rig.screen.state().calls - loaded - connect.calls, rig.pacer->pauses.load() - connect.pauses};
  return {connect, download};
}

class Quitting : public ::testing::TestWithParam<std::string> {};

TEST_P(Quitting, ClosingTheWindowAtAnyStepEndsEveryWorkerPromptly) {
  const std::string model = GetParam();
  const auto [connect, download] = cleanTrace(model);
  const CleanUpdate clean = cleanUpdate(model);
  Tally tally("quit/" + model);

  // stage: 0 Connect, 1 Download; at: a window change (byPause false) or a pause.
  const auto runCase = [&](int stage, bool byPause, std::size_t at) {
    const std::string label = std::string(stage ? "Download" : "Connect") + (byPause ? " pause " : " window change ") +
                              std::to_string(at);
    QuitRig rig(model);
    rig.label = model + " " + label;
    std::vector<std::string> problems;
    if (stage == 1) {
      rig.press(&ViewController::btn_Start);
      if (!rig.connected.wait(rig.label)) {
        tally.add(label, {"clean Connect failed"});
        return;
      }
    }
    const auto base = rig.screen.state().calls;
    if (byPause) {
      rig.pacer->armedAt.store(rig.pacer->pauses.load() + at);
    } else {
      rig.armedAtCall.store(base + at);
    }
    rig.press(stage ? &ViewController::btn_DownloadStart : &ViewController::btn_Start);
    rig.stopped.wait(rig.label + " (quitting)");
    if (rig.vc->busy()) problems.push_back("a worker still runs after shutdown");
    Outcome& hook = stage ? rig.downloaded : rig.connected;
    if (hook.calls() > 1) problems.push_back("the workflow ended twice");
    // Parked in a pause, the worker wakes only once shutdown has begun, so it
    // must stop there. (A window change releases the worker as the window
    // closes, just before shutdown begins, and it may finish in between.)
    if (byPause && hook.peek() == std::optional<bool>(true)) problems.push_back("reported success after the quit");
    // A write cut short by the quit costs the detector its update, never its name.
    if (identifiedName(rig.device) != model) problems.push_back("not identified by its name after the quit");
    // Whatever the quit cut short, updating the detector again finishes it.
    for (const std::string& p : updateAgain(rig.device, model, clean, {})) problems.push_back("updated again: " + p);
    tally.add(label, problems);
  };

  std::size_t index = 0;
  for (std::size_t k = 1; k <= connect.calls; ++k) {
    if (sampled(index++)) runCase(0, false, k);
  }
  for (std::size_t k = 1; k <= connect.pauses; ++k) {
    if (sampled(index++)) runCase(0, true, k);
  }
  for (std::size_t k = 1; k <= download.calls; ++k) {
    if (sampled(index++)) runCase(1, false, k);
  }
  for (std::size_t k = 1; k <= download.pauses; ++k) {
    if (sampled(index++)) runCase(1, true, k);
  }
  tally.finish();
}

// The selection sheet (type 0), the memory-code-2 start write (type 1), the
// dongle lead-in.
INSTANTIATE_TEST_SUITE_P(Models, Quitting, ::testing::Values("4820LX", "NAV X1", "ZPX-RA7"),
                         modelTestName);

}  // namespace
}  // namespace zpx::faults
