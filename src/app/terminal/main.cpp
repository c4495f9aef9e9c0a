// zpx-update: the updater on a terminal. See Options.cpp (usageText) for the command line.
//
// Connect runs at start; when it succeeds Download follows at once, with the
// country choice taken from the command line. The program exits 0 only when
// the update completed (with --check: Connect only, 0 when nothing needs
// writing). With --json the core's events are the standard output.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <mutex>
#include <thread>

#include "CheckRun.h"
#include "Interrupts.h"
#include "JsonEvents.h"
#include "MainLoop.h"
#include "OptionWarnings.h"
#include "Options.h"
#include "ProgramVersion.h"
#include "TerminalSurface.h"
#include "Texts.h"
#include "app/core/SleepPacer.h"
#include "app/core/ViewController.h"
#include "server/CurlFetch.h"
#include "sim/demo/DemoCatalog.h"
#include "usb/LibusbLink.h"

namespace {

using namespace zpx;
using namespace zpx::terminal;

// What the signal thread may reach; cleared before the objects go away.
std::mutex gSignalMutex;
MainLoop* gLoop = nullptr;
TerminalSurface* gSurface = nullptr;
const ViewController* gController = nullptr;

// Ctrl-C (or SIGTERM) stops the workflows and ends with 130 (see
// Interrupts.h for a Ctrl-C during a write); a second one, or a stop that
// takes more than three seconds (a device transfer that does not return),
// ends the process at once. Once the update is on the detector only the
// finish report can be cut short: the run still ends with 0. Signals are
// blocked in every thread and taken here with sigwait, so the reaction is
// ordinary code.
void watchSignals(sigset_t signals) {
  InterruptState state;
  int code = kExitInterrupted;
  for (;;) {
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    std::lock_guard lock(gSignalMutex);
    state.asking = gSurface && gSurface->asking();
    state.writing = gSurface && gSurface->writing();
    const InterruptAction action = onInterrupt(signal == SIGINT, state);
    if (action == InterruptAction::ExitNow) _exit(kExitInterrupted);  // blocked on a question: nothing to stop
    if (action == InterruptAction::Warn) {
      state.warned = true;
      gSurface->diagnostic(text("cli_write_warning"));
      continue;
    }
    if (gController && gController->updateCompleted()) code = kExitCompleted;
    if (gLoop) gLoop->quit(code);
    break;
  }
  timespec grace{3, 0};
  sigtimedwait(&signals, nullptr, &grace);
  _exit(code);
}

std::string withoutTrailingSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

bool colourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return !(noColour && *noColour) && !(term && std::string(term) == "dumb");
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists (the demo server starts some), so all inherit the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  setLanguage(languageFromEnvironment());
  Options options;
  if (auto problem = parseOptions(argc, argv, options)) {
    std::cerr << "zpx-update: " << *problem << "\nSee zpx-update --help.\n";
    return kExitUsage;
  }
  if (options.help) {
    std::cout << usageText();
    return kExitCompleted;
  }
  if (options.version) {
    std::cout << versionText("zpx-update");
    return kExitCompleted;
  }
  if (options.listModels) {
    for (const sim::DemoModel& model : sim::demoModels()) std::cout << model.name << '\n';
    return kExitCompleted;
  }

  AppEnvironment environment;
  ServerConfig config;
  double pace = 1.0;
  std::unique_ptr<sim::DemoEnvironment> demo;
  std::string model;
  if (options.demo) {
    model = options.model.empty() ? sim::demoModels().front().name : options.model;
    if (!sim::findDemoModel(model)) {
      std::cerr << "zpx-update: " << text("cli_no_demo_model", {model}) << '\n';
      for (const sim::DemoModel& m : sim::demoModels()) std::cerr << "  " << m.name << '\n';
      return kExitUsage;
    }
    try {
      demo = sim::DemoEnvironment::start(model, withoutTrailingSlash(options.server));
    } catch (const std::exception& e) {
      std::cerr << "zpx-update: " << text("cli_demo_server_failed", {e.what()}) << '\n';
      return kExitFailed;
    }
    environment.attacher = demo->attacher();
    config = demo->serverConfig();
    pace = options.pace.value_or(1.0);
  } else {
    environment.attacher = std::make_shared<LibusbAttacher>();
    config = ServerConfig::fromEnvironment();
    if (!options.server.empty()) config.baseAddress = withoutTrailingSlash(options.server);
  }
  if (!options.probeUrl.empty()) config.probeAddress = options.probeUrl;
  environment.server = ServerAccess{std::make_shared<CurlFetch>(), config};
  environment.pacer = std::make_shared<SleepPacer>(pace);

  const bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  TerminalStyle style{outputIsTerminal, outputIsTerminal && colourWanted()};
  SurfaceOptions surfaceOptions;
  surfaceOptions.mode = options.json ? OutputMode::Silent : options.quiet ? OutputMode::Quiet : OutputMode::Normal;
  surfaceOptions.defaults.excludeStrelka = options.excludeStrelka;
  surfaceOptions.defaults.excludeFake = options.excludeFake;
  if (options.allCountries || options.countries) {
    SelectionChoice choice = surfaceOptions.defaults;
    choice.allCountries = options.allCountries;
    if (options.countries) choice.countries = *options.countries;
    surfaceOptions.choice = choice;
  }
  surfaceOptions.askOnTerminal = isatty(STDIN_FILENO) == 1 && !options.json;
  surfaceOptions.tickCheckbox = options.checkbox;

  MainLoop loop;
  TerminalSurface surface(loop, std::cout, std::cerr, style, surfaceOptions);
  environment.log = [&surface](const std::string& line) { surface.diagnostic(line); };
  if (options.json) environment.observers.push_back(std::make_shared<JsonEventWriter>(std::cout));
  {
    std::lock_guard lock(gSignalMutex);
    gLoop = &loop;
    gSurface = &surface;
  }
  std::thread(watchSignals, signals).detach();

  OptionWarnings warnings(options);
  auto warn = [&](std::optional<bool> countryChoice, std::optional<BoxOffer> box) {
    for (const std::string& warning : warnings.take(countryChoice, box)) surface.warning(warning);
  };
  if (demo) warn(sim::findDemoModel(model)->updateType == 0, std::nullopt);

  int code = kExitFailed;
  {
    ViewController controller(surface, environment);
    controller.onConnectFinished = [&](bool ok) {
      if (ok) {
        // The detector is known now; the screen shows how its box is offered.
        if (auto record = controller.connectedTargetInfo()) warn(record->UpdateType() == 0, surface.boxOffer());
      }
      if (options.check) {
        loop.quit(finishCheck(ok, controller.plan(), surface));
      } else if (ok) {
        loop.post([&controller] { controller.btn_DownloadStart(); });
      } else {
        loop.quit(kExitFailed);
      }
    };
    controller.onDownloadFinished = [&loop](bool ok) { loop.quit(ok ? kExitCompleted : kExitFailed); };
    {
      std::lock_guard lock(gSignalMutex);
      gController = &controller;
    }

    if (demo) {
      surface.note(text(demo->server() ? "cli_demo_builtin_server" : "cli_demo_server", {model, config.baseAddress}));
    }
    controller.viewDidLoad();
    controller.btn_Start();

    std::string reported;
    code = loop.run([&] {
      // A problem the user can fix while the wait for the device goes on (udev rule).
      const std::string status = environment.attacher->status();
      if (status != reported) {
        reported = status;
        if (!status.empty()) surface.diagnostic("  " + status);
      }
    });
    loop.close();
    controller.shutdown();
    {
      std::lock_guard lock(gSignalMutex);
      gController = nullptr;
    }
    // Stopped while the finish report was on its way: the detector is updated all the same.
    if (controller.updateCompleted() && !controller.finishReportSent() && code != kExitFailed) {
      surface.finish();
      std::cerr << "zpx-update: " << text("cli_report_not_sent") << '\n';
      code = kExitCompleted;
    }
  }
  surface.finish();
  if (code == kExitInterrupted) std::cerr << "zpx-update: " << text("cli_interrupted") << '\n';
  {
    std::lock_guard lock(gSignalMutex);
    gLoop = nullptr;
    gSurface = nullptr;
  }
  return code;
}
