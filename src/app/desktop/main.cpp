// SPDX-License-Identifier: GPL-3.0-or-later
// zpx-updater: the desktop updater. See Options.h for the command line.
#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "ProgramVersion.h"
#include "app/core/HistoryLog.h"
#include "app/core/SleepPacer.h"
#include "app/core/UpdateJournal.h"
#include "app/desktop/AboutDialog.h"
#include "app/desktop/AppDelegate.h"
#include "app/desktop/Autopilot.h"
#include "app/desktop/DemoTechnician.h"
#include "app/desktop/FailureTexts.h"
#include "app/desktop/InterruptedNotice.h"
#include "app/desktop/MainWindow.h"
#include "app/desktop/Options.h"
#include "app/desktop/QtWindowSurface.h"
#include "app/desktop/Translations.h"
#include "app/desktop/WayForward.h"
#include "app/desktop/WriteGuard.h"
#include "server/CurlFetch.h"
#include "app/core/ImageLedger.h"
#include "app/core/SessionCache.h"
#include "app/core/UpdateFileSource.h"
#include "app/desktop/UpdateFileMenu.h"
#include "sim/demo/DemoCatalog.h"
#include "ui_Main.h"
#include "usb/LibusbLink.h"

namespace {

// In the demo: how long the detector stays after an end screen, and before a
// fresh one is plugged in (scaled by --pace).
constexpr double kDemoTechnicianSeconds = 4.0;
// --autorun-failure: memory reads into the Download before a page reads back changed.
constexpr std::size_t kDemoFaultAfterReads = 10;

int signalPipe[2] = {-1, -1};
int closingSignal = 0;  // the signal that closed the window; 0 when none did

// Async-signal-safe: only wakes the event loop, which closes the window.
void onTerminate(int signal) {
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// How the history and the journal name a stop of each signal.
std::string stopName(int signal) {
  switch (signal) {
    case SIGHUP: return "hang-up";
    case SIGTERM: return "terminated";
    default: return "interrupted";
  }
}

// Ctrl+C and a polite kill close the window like the user would, so workers
// are stopped and joined instead of cut off, also during a write (the close
// button asks first there; a signal has nobody to ask).
void closeOnSignals(zpx::desktop::MainWindow& window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char byte = 0;
    if (::read(signalPipe[0], &byte, 1) != 1) return;
    closingSignal = byte;
    // Nobody at the window to answer the question: a signal closes anyway.
    window.guard().closeAnyway(stopName(closingSignal));
  });
  struct sigaction action {};
  action.sa_handler = onTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A hang-up (the session that started the window went away) is a termination request.
  sigaction(SIGHUP, &action, nullptr);
}


// Reports the window's first paint and closes it (--quit-when-ready).
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) : QObject(window), window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Opaque children cover the window itself: any paint inside it counts.
    if (event->type() == QEvent::Paint && !done_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
      done_ = true;
      QTimer::singleShot(0, window_, [window = window_] {
        std::puts("zpx-updater: ready");
        std::fflush(stdout);
        window->close();
      });
    }
    return false;
  }

 private:
  QWidget* window_;
  bool done_ = false;
};

void logLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  // The command line's texts in the window's language, read from its table
  // directly: --help and a refused option make no application, nor a window.
  const std::unique_ptr<QTranslator> texts = zpx::desktop::loadTranslations(QLocale::system());
  zpx::desktop::DesktopOptions options;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto problem = zpx::desktop::parseOptions(arguments, options)) {
    std::fprintf(stderr, "zpx-updater: %s\n\n%s", zpx::desktop::problemText(*problem, texts.get()).c_str(),
                 zpx::desktop::usageText(texts.get()).c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(zpx::desktop::usageText(texts.get()).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(zpx::versionText("zpx-updater").c_str(), stdout);
    return 0;
  }
  if (options.listModels) {
    for (const auto& model : zpx::sim::demoModels()) std::printf("%s\n", model.name.c_str());
    return 0;
  }
  const std::string model = options.model.empty() ? zpx::sim::demoModels().front().name : options.model;
  if (options.demo && !zpx::sim::findDemoModel(model)) {
    const zpx::UserText problem{"ui_option_no_demo_model", {model}};
    std::fprintf(stderr, "zpx-updater: %s\n", zpx::desktop::problemText(problem, texts.get()).c_str());
    for (const auto& known : zpx::sim::demoModels()) std::fprintf(stderr, "  %s\n", known.name.c_str());
    return 2;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZPX Updater"));
  zpx::desktop::applyDesktopIdentity();
  QApplication::setStyle(QStringLiteral("Fusion"));
  zpx::desktop::installTranslations();

  zpx::AppEnvironment environment;
  std::unique_ptr<zpx::sim::DemoEnvironment> demo;
  if (options.demo) {
    try {
      demo = zpx::sim::DemoEnvironment::start(model, options.server);
    } catch (const std::exception& e) {
      const QString problem = qtTrId("ui_demo_server_failed").arg(QString::fromUtf8(e.what()));
      std::fprintf(stderr, "zpx-updater: %s\n", problem.toUtf8().constData());
      return 1;
    }
    if (!demo) {
      std::fprintf(stderr, "zpx-updater: %s\n", qtTrId("ui_demo_failed").toUtf8().constData());
      return 1;
    }
    environment.attacher = demo->attacher();
    environment.server = zpx::ServerAccess{std::make_shared<zpx::CurlFetch>(), demo->serverConfig()};
  } else {
    environment.attacher = std::make_shared<zpx::LibusbAttacher>();
    environment.server = zpx::standardServerAccess();
    if (!options.server.empty()) environment.server.config.baseAddress = options.server;
  }
  if (!options.probeUrl.empty()) environment.server.config.probeAddress = options.probeUrl;
  if (!options.noCache) zpx::useSessionCache(environment);
  const auto answers = zpx::useSwitchableAnswers(environment);
  environment.pacer = std::make_shared<zpx::SleepPacer>(options.demo ? options.pace : 1.0);
  environment.log = logLine;
  const auto history =
      zpx::HistoryLog::standard("desktop", options.demo, environment.server.config.baseAddress, logLine);
  environment.observers.push_back(history);
  zpx::useImageLedger(environment);
  // After the history: a journal goes only once the line that says how the write ended is written.
  // The demo's journals apart: a simulated detector's interrupted update is no real one's business.
  std::filesystem::path stateFolder = zpx::HistoryLog::defaultFolder();
  if (options.demo && !stateFolder.empty()) stateFolder /= "demo";
  zpx::UpdateJournalOptions journalOptions;
  journalOptions.folder = stateFolder;
  journalOptions.program = "desktop";
  // Each demo has a simulated detector of its own: never the one another program writes.
  if (options.demo) journalOptions.portPath = [port = "demo-" + std::to_string(::getpid())] { return port; };
  journalOptions.diagnostic = logLine;
  const auto journal = std::make_shared<zpx::UpdateJournal>(journalOptions);
  environment.journal = journal;
  environment.observers.push_back(journal);
  // Updates cut short earlier get their history line before anything else happens.
  zpx::UpdateJournal::recover(stateFolder, history.get());

  std::shared_ptr<zpx::DeviceAttacher> attacher = environment.attacher;
  zpx::desktop::AppDelegate delegate;
  zpx::desktop::MainWindow window(std::move(environment));
  zpx::desktop::addUpdateFileMenu(window, answers, [&window] {
    if (auto* button = window.findChild<QPushButton*>(QStringLiteral("btn_connect")); button && button->isEnabled()) {
      button->click();
    }
  });
  // A problem the user can fix while the wait for the detector goes on (the
  // udev rule) shows in the lower line, instead of a silent wait.
  QTimer attachStatus;
  zpx::AttachProblem reported;
  QObject::connect(&attachStatus, &QTimer::timeout, [&] {
    const zpx::AttachProblem problem = attacher->problem();
    if (problem == reported) return;
    reported = problem;
    if (problem.kind != zpx::AttachProblem::Kind::None) {
      window.surface().setLowerText(zpx::desktop::rendered(zpx::attachProblemText(problem)).toStdString());
    }
  });
  attachStatus.start(500);
  closeOnSignals(window);
  window.guard().setStopNote([history, journal](const std::string& why) {
    history->noteStop(why);
    journal->noteStop(why);
  });
  // Shown first, above the detector's lines, until a Download of that detector completes.
  auto* notice = new zpx::desktop::InterruptedNotice(stateFolder);
  window.ui().rootLayout->insertWidget(0, notice);
  QObject::connect(&window, &zpx::desktop::MainWindow::downloadFinished, notice,
                   &zpx::desktop::InterruptedNotice::refresh);
  if (demo) {
    // The simulated detector leaves a few seconds after the end screen, and
    // a fresh one of the same model takes its place a few seconds later.
    const int pauseMs = static_cast<int>(kDemoTechnicianSeconds * 1000.0 * options.pace);
    zpx::sim::DemoEnvironment* bench = demo.get();
    new zpx::desktop::DemoTechnician(
        window.wayForward(), [bench] { bench->attacher()->unplug(); },
        [bench, model] { bench->plugInAnother(model); }, pauseMs);
  }
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [&delegate] { delegate.applicationWillTerminate(); });

  if (options.autorun) {
    auto* autopilot = new zpx::desktop::Autopilot(window, QString::fromStdString(options.snapshotDir),
                                                  options.quitWhenDone);
    if (options.autorunFailure && demo) {
      // The second detector does not keep a page a little way into its
      // Download: a changed read-back, counted in memory reads.
      zpx::sim::DemoEnvironment* bench = demo.get();
      autopilot->setFailureRound([bench] {
        const auto device = bench->device();
        std::size_t reads = 0;
        for (const auto& t : device->transactions()) reads += t.operation == 0xD8;
        device->addFault({zpx::sim::Fault::Kind::ChangeReadBack, reads + kDemoFaultAfterReads, 0.0});
      });
    }
    autopilot->start();
  }
  window.show();
  delegate.applicationDidFinishLaunching();
  if (options.quitWhenReady) {
    // Ready means painted once: the user would see the window now.
    app.installEventFilter(new FirstPaint(&window));
  }
  const int status = app.exec();
  window.shutdown();
  // Stopped by a signal: the shell's 128 + signal, unless the detector was
  // already updated (then only the finish report may have been cut short).
  if (closingSignal != 0 && !window.controller().updateCompleted()) return 128 + closingSignal;
  return status;
}
