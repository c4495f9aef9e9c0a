// SPDX-License-Identifier: GPL-3.0-or-later
// zpx-update: the updater on a terminal. See usageText() (Options.cpp; its texts are the
// translation files' cli_help_ entries) for the command line.
//
// Connect runs at start; when it succeeds Download follows at once, with the
// country choice taken from the command line. The program exits 0 only when
// the update completed (with --check: Connect only, 0 when nothing needs
// writing). With --json the core's events are the standard output.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "CheckRun.h"
#include "InterruptedUpdate.h"
#include "Interrupts.h"
#include "JsonEvents.h"
#include "LogindInhibitor.h"
#include "MainLoop.h"
#include "OptionWarnings.h"
#include "Options.h"
#include "PlanText.h"
#include "ProgramVersion.h"
#include "Station.h"
#include "TerminalSurface.h"
#include "Texts.h"
#include "UpdateFileRun.h"
#include "app/core/HistoryLog.h"
#include "app/core/ImageLedger.h"
#include "app/core/SessionCache.h"
#include "app/core/SleepPacer.h"
#include "app/core/UpdateJournal.h"
#include "app/core/UpdatePlan.h"
#include "model/DeviceFamily.h"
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
Station* gStation = nullptr;  // --loop only
HistoryLog* gHistory = nullptr;
UpdateJournal* gJournal = nullptr;

// How the history and the journal name a stop of each signal.
const char* stopName(int signal) {
  switch (signal) {
    case SIGHUP: return "hang-up";
    case SIGTERM: return "terminated";
    default: return "interrupted";
  }
}

// Ctrl-C (or SIGTERM, or SIGHUP: the terminal closed) stops the workflows
// and ends with 130 (see Interrupts.h for a Ctrl-C during a write); a
// second one, or a stop that
// takes more than three seconds (a device transfer that does not return),
// ends the process at once. Once the update is on the detector only the
// finish report can be cut short: the run still ends with 0. Signals are
// blocked in every thread and taken here with sigwait, so the reaction is
// ordinary code.
void watchSignals(sigset_t signals) {
  InterruptState state;
  int code = kExitInterrupted;
  bool sessionEnded = false;
  for (;;) {
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    std::lock_guard lock(gSignalMutex);
    state.asking = gSurface && gSurface->asking();
    state.writing = gSurface && gSurface->writing();
    // Between two detectors of a session a Ctrl-C ends the session, not an
    // update; its status is judged once the last detector is counted.
    if (signal == SIGINT && gStation && gLoop && !state.asking && !gStation->detectorInProgress()) {
      sessionEnded = true;
      code = kExitCompleted;
      gLoop->quit(code);
      break;
    }
    // A hang-up is a termination request like SIGTERM: nobody is left to warn.
    const InterruptAction action = onInterrupt(signal == SIGINT, state);
    if (action == InterruptAction::ExitNow) _exit(kExitInterrupted);  // blocked on a question: nothing to stop
    if (action == InterruptAction::Warn) {
      state.warned = true;
      gSurface->diagnostic(text("cli_write_warning"));
      continue;
    }
    // Said before the stop begins: should the stop itself hang, the journal still tells why.
    if (gHistory) gHistory->noteStop(stopName(signal));
    if (gJournal) gJournal->noteStop(stopName(signal));
    // (A session's detector is judged by the session's counts instead.)
    if (!gStation && gController && gController->updateCompleted()) code = kExitCompleted;
    if (gLoop) gLoop->quit(code);
    break;
  }
  timespec grace{3, 0};
  sigtimedwait(&signals, nullptr, &grace);
  if (sessionEnded) {
    std::lock_guard lock(gSignalMutex);
    if (gStation) code = sessionExitStatus(code, gStation->counts());
  }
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

std::string hex4(unsigned value) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
  return out;
}

// --list-devices: every attached device with the detector's USB id.
int listDevices() {
  std::vector<AttachedDevice> devices;
  try {
    devices = listAttachedDevices();
  } catch (const std::exception& e) {
    std::cerr << "zpx-update: " << text("cli_devices_failed", {e.what()}) << '\n';
    return kExitFailed;
  }
  if (devices.empty()) {
    std::cout << text("cli_devices_none") << '\n';
    return kExitFailed;
  }
  for (const AttachedDevice& device : devices) {
    const std::string access = device.mayOpen                            ? text("cli_device_may_open")
                               : device.openProblem == "LIBUSB_ERROR_ACCESS" ? text("cli_device_no_permission")
                                                                              : text("cli_device_open_problem", {device.openProblem});
    const std::string release = text(device.updatable() ? "cli_device_updatable" : "cli_device_other_release");
    std::cout << text("cli_device_line", {device.portPath, hex4(device.release), access, release}) << '\n';
  }
  return kExitCompleted;
}

// Everything one run works with, built from the command line.
struct Program {
  Options options;
  std::vector<std::string> models;  // the demo's detectors, in the order they are plugged in
  AppEnvironment environment;
  ServerConfig config;
  std::unique_ptr<sim::DemoEnvironment> demo;
  std::shared_ptr<LibusbAttacher> libusb;
  MainLoop loop;
  std::unique_ptr<TerminalSurface> surface;
  std::shared_ptr<JsonEventWriter> json;
  std::shared_ptr<Station> station;  // --loop only
  std::shared_ptr<HistoryLog> history;
  std::shared_ptr<UpdateJournal> journal;
  std::shared_ptr<AnswerRecorder> recorder;  // --save-update with a detector
};

// The detector's side (demo or libusb), the server, the pacer and the
// surface. An exit status when the program must end here.
std::optional<int> buildEnvironment(Program& p) {
  const Options& options = p.options;
  double pace = 1.0;
  p.models = options.models;
  if (p.models.empty()) p.models.push_back(sim::demoModels().front().name);
  if (options.demo) {
    for (const std::string& name : p.models) {
      if (sim::findDemoModel(name)) continue;
      std::cerr << "zpx-update: " << text("cli_no_demo_model", {name}) << '\n';
      for (const sim::DemoModel& m : sim::demoModels()) std::cerr << "  " << m.name << '\n';
      return kExitUsage;
    }
    try {
      p.demo = sim::DemoEnvironment::start(p.models.front(), withoutTrailingSlash(options.server));
    } catch (const std::exception& e) {
      std::cerr << "zpx-update: " << text("cli_demo_server_failed", {e.what()}) << '\n';
      return kExitFailed;
    }
    p.environment.attacher = p.demo->attacher();
    p.config = p.demo->serverConfig();
    pace = options.pace.value_or(1.0);
  } else {
    LibusbAttacherOptions usb;
    usb.portPath = options.device;
    usb.refuseSeveral = true;
    p.libusb = std::make_shared<LibusbAttacher>(usb);
    p.environment.attacher = p.libusb;
    p.config = ServerConfig::fromEnvironment();
    if (!options.server.empty()) p.config.baseAddress = withoutTrailingSlash(options.server);
  }
  if (!options.probeUrl.empty()) p.config.probeAddress = options.probeUrl;
  p.environment.server = ServerAccess{std::make_shared<CurlFetch>(), p.config};
  if (!options.noCache && options.fromUpdate.empty() && options.saveUpdate.empty()) useSessionCache(p.environment);
  if (!options.modelKeyword.empty()) return saveModelUpdate(options, p.environment.server, std::cout, std::cerr);
  if (!options.saveUpdate.empty()) p.recorder = recordAnswers(p.environment);
  if (!options.fromUpdate.empty() && !openUpdateFile(options, p.environment, std::cerr)) return kExitFailed;
  p.environment.pacer = std::make_shared<SleepPacer>(pace);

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
  surfaceOptions.station = options.loop;
  p.surface = std::make_unique<TerminalSurface>(p.loop, std::cout, std::cerr, style, surfaceOptions);
  TerminalSurface* surface = p.surface.get();
  p.environment.log = [surface](const std::string& line) { surface->diagnostic(line); };
  return std::nullopt;
}

// The demo's journals apart: a simulated detector's interrupted update is no real one's business.
std::filesystem::path journalFolder(bool demo) {
  const std::filesystem::path folder = HistoryLog::defaultFolder();
  return demo && !folder.empty() ? folder / "demo" : folder;
}

// The readers of the core's events (--json, the --loop session, the history
// log), and what the signal thread may reach.
void wireObservers(Program& p, sigset_t signals) {
  p.environment.observers.push_back(p.surface->eventObserver());
  if (p.options.json) {
    p.json = std::make_shared<JsonEventWriter>(std::cout);
    p.environment.observers.push_back(p.json);
  }
  if (p.options.loop) {
    const auto started = std::chrono::steady_clock::now();
    auto clock = [started] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    TerminalSurface* surface = p.surface.get();
    std::shared_ptr<JsonEventWriter> json = p.json;
    p.station = std::make_shared<Station>(clock, localTimeOfDay, [surface, json](const DetectorSummary& summary) {
      if (json) {
        json->write(jsonDetectorLine(summary));
      } else {
        surface->summary(detectorLine(summary));
      }
    });
    p.environment.observers.push_back(p.station);
  }
  p.history = HistoryLog::standard("terminal", p.options.demo, p.config.baseAddress, p.environment.log);
  p.environment.observers.push_back(p.history);
  useImageLedger(p.environment);
  // After the history: a journal goes only once the line that says how the write ended is written.
  UpdateJournalOptions journal;
  journal.folder = journalFolder(p.options.demo);
  journal.program = "terminal";
  if (p.options.demo) {
    // Each demo has a simulated detector of its own: never the one another program writes.
    journal.portPath = [port = "demo-" + std::to_string(::getpid())] { return port; };
  } else if (!p.options.device.empty()) {
    journal.portPath = [port = p.options.device] { return port; };
  }
  journal.diagnostic = p.environment.log;
  p.journal = std::make_shared<UpdateJournal>(journal);
  p.environment.journal = p.journal;
  p.environment.observers.push_back(p.journal);
  // No sleep or shutdown while a detector is written.
  TerminalSurface* surface = p.surface.get();
  p.environment.observers.push_back(std::make_shared<LogindInhibitor>(
      [surface](const std::string& problem) { surface->diagnostic("zpx-update: " + problem); }));
  {
    std::lock_guard lock(gSignalMutex);
    gLoop = &p.loop;
    gSurface = p.surface.get();
    gStation = p.station.get();
    gHistory = p.history.get();
    gJournal = p.journal.get();
  }
  std::thread(watchSignals, signals).detach();
}

// Updates a program of ours left half-written, before anything else is said.
void tellInterruptedUpdates(Program& p) {
  for (const JournalState& journal : UpdateJournal::recover(journalFolder(p.options.demo), p.history.get())) {
    if (p.json) p.json->write(jsonInterruptedLine(journal));
    std::cerr << "zpx-update: " << interruptedText(journal) << '\n';
  }
}

// Connect, then the Download (or the --check verdict, or the next detector
// of a --loop session), until the loop is told to quit. The exit status.
int run(Program& p) {
  const Options& options = p.options;
  const std::vector<std::string>& models = p.models;
  AppEnvironment& environment = p.environment;
  MainLoop& loop = p.loop;
  TerminalSurface& surface = *p.surface;
  const std::shared_ptr<JsonEventWriter>& json = p.json;
  const std::shared_ptr<Station>& station = p.station;
  sim::DemoEnvironment* demo = p.demo.get();

  OptionWarnings warnings(options);
  auto warn = [&](std::optional<bool> countryChoice, std::optional<BoxOffer> box) {
    for (const std::string& warning : warnings.take(countryChoice, box)) surface.warning(warning);
  };
  if (demo) {
    const bool countryChoice = std::any_of(models.begin(), models.end(),
                                           [](const std::string& m) { return family::isType(sim::findDemoModel(m)->updateType, family::UpdateType::Original); });
    warn(countryChoice, std::nullopt);
  }

  int code = kExitFailed;
  // --loop: the wait for the detector to be unplugged, then the next Connect.
  std::mutex nextMutex;
  std::thread nextDetector;
  std::size_t detectorsPlugged = 1;
  {
    ViewController controller(surface, environment);
    // Not the workflow's fixed caption: the database actually offered, by its date.
    surface.setDatabaseCaption([&controller]() -> std::optional<std::string> {
      const auto record = controller.connectedTargetInfo();
      if (!record) return std::nullopt;
      const std::optional<CalendarDate> date = offeredDatabaseDate(*record);
      return date ? isoDate(*date) : std::string();
    });
    // Runs at the end of a detector's run (on the worker that ran it).
    auto detectorDone = [&] {
      if (loop.quitting()) return;
      const SessionCounts counts = station->counts();
      if (options.count && counts.completed + counts.failed >= *options.count) {
        loop.quit(station->exitStatus());
        return;
      }
      if (!json) surface.note(text("cli_station_next"));
      std::lock_guard lock(nextMutex);
      if (nextDetector.joinable()) nextDetector.join();  // it ended when it pressed Connect for this one
      nextDetector = std::thread([&] {
        // The demo's technician unplugs the detector and plugs in the next model.
        if (demo) demo->plugInAnother(models[detectorsPlugged++ % models.size()]);
        if (!environment.attacher->waitForRemoval()) return;  // shutting down
        loop.post([&] {
          surface.beginDetector();
          controller.btn_Start();
        });
      });
    };
    controller.onConnectFinished = [&](bool ok) {
      if (ok) {
        // The detector is known now; the screen shows how its box is offered.
        if (auto record = controller.connectedTargetInfo()) warn(family::isType(record->UpdateType(), family::UpdateType::Original), surface.boxOffer());
      }
      if (p.recorder) {
        const auto record = controller.connectedTargetInfo();
        loop.quit(ok && record ? saveRecordedUpdate(options, *p.recorder, textOf(record->ConnectedDevice_KewordForWebAcess()),
                                                     std::cout, std::cerr)
                               : kExitFailed);
      } else if (options.check) {
        auto record = controller.connectedTargetInfo();
        int status = finishCheck(ok, controller.plan(), record.get(), surface);
        // The countries a real run would be refused are named now, not at the Download.
        if (ok && options.countries && record && family::isType(record->UpdateType(), family::UpdateType::Original)) {
          std::vector<std::string> names;
          if (const List list = record->Country_Name()) {
            for (const ListEntry& entry : *list) names.push_back(entryText(entry));
          }
          if (auto problem = unmatchedCountry(names, *options.countries)) {
            surface.diagnostic("zpx-update: " + *problem);
            status = kExitUsage;
          }
        }
        loop.quit(status);
      } else if (ok) {
        // What is about to be written, before anything is.
        const UpdatePlan plan = controller.plan();
        if (!json) {
          for (const std::string& line : runPlanLines(plan)) surface.note(line);
        }
        if (!plan.origin.changedImages.empty() && !options.acceptChangedImage) {
          surface.diagnostic("zpx-update: " + text("cli_changed_image_refused"));
          loop.quit(kExitFailed);
          return;
        }
        loop.post([&controller] { controller.btn_DownloadStart(); });
      } else if (station) {
        detectorDone();
      } else {
        loop.quit(kExitFailed);
      }
    };
    controller.onDownloadFinished = [&](bool ok) {
      if (station) {
        detectorDone();
      } else {
        loop.quit(ok ? kExitCompleted : kExitFailed);
      }
    };
    {
      std::lock_guard lock(gSignalMutex);
      gController = &controller;
    }

    if (demo) {
      surface.note(text(demo->server() ? "cli_demo_builtin_server" : "cli_demo_server",
                        {models.front(), p.config.baseAddress}));
    }
    controller.viewDidLoad();
    controller.btn_Start();

    std::string reported;
    code = loop.run([&] {
      // A problem the user can fix while the wait for the device goes on (udev rule, several detectors).
      const AttachProblem problem = environment.attacher->problem();
      const std::string status =
          problem.kind == AttachProblem::Kind::None ? std::string() : rendered(attachProblemText(problem));
      if (status != reported) {
        reported = status;
        if (!status.empty()) surface.diagnostic("  " + status);
      }
    });
    loop.close();
    controller.shutdown();
    surface.setDatabaseCaption(nullptr);
    {
      std::lock_guard lock(gSignalMutex);
      gController = nullptr;
    }
    {
      std::lock_guard lock(nextMutex);
      if (nextDetector.joinable()) nextDetector.join();  // the shutdown ended its wait
    }
    // Stopped while the finish report was on its way: the detector is updated all the same.
    if (!station && controller.updateCompleted() && !controller.finishReportSent() && code != kExitFailed &&
        options.fromUpdate.empty()) {
      surface.finish();
      std::cerr << "zpx-update: " << text("cli_report_not_sent") << '\n';
      code = kExitCompleted;
    }
  }
  surface.finish();
  if (station) {
    // Judged now, with every workflow ended and counted (a Connect that a
    // Ctrl-C stopped after a detector was found included).
    code = sessionExitStatus(code, station->counts());
    if (json) {
      json->write(jsonSessionLine(station->counts()));
    } else {
      surface.summary(sessionLine(station->counts()));
    }
  }
  if (code == kExitInterrupted) {
    // What was cut and what to do about it; a plain word when no write was.
    const std::optional<WriteCut> cut = p.journal->lastCut();
    std::cerr << "zpx-update: " << (cut ? text("cli_interrupted_cut", {cutText(*cut)}) : text("cli_interrupted"))
              << '\n';
  }
  {
    std::lock_guard lock(gSignalMutex);
    gLoop = nullptr;
    gSurface = nullptr;
    gStation = nullptr;
    gHistory = nullptr;
    gJournal = nullptr;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists (the demo server starts some), so all inherit the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  setLanguage(languageFromEnvironment());
  Program program;
  Options& options = program.options;
  if (auto problem = parseOptions(argc, argv, options)) {
    std::cerr << "zpx-update: " << rendered(*problem) << '\n' << text("cli_see_help") << '\n';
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
  if (options.listDevices) return listDevices();
  if (options.listModels) {
    for (const sim::DemoModel& model : sim::demoModels()) std::cout << model.name << '\n';
    return kExitCompleted;
  }

  if (auto exit = buildEnvironment(program)) return *exit;
  wireObservers(program, signals);
  tellInterruptedUpdates(program);
  return run(program);
}
