// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/ViewController.h"

#include <algorithm>

#include "app/core/ConnectWorkflow.h"
#include "model/DeviceFamily.h"

namespace zpx {

namespace {

std::vector<std::string> listTexts(const List& list) {
  std::vector<std::string> out;
  // A null list gives no texts, which in btn_DownloadStart caps the row count at zero.
  if (!list) return out;
  out.reserve(list->size());
  for (const ListEntry& entry : *list) out.push_back(entryText(entry));
  return out;
}

}  // namespace

ViewController::ViewController(WindowSurface& surface, AppEnvironment environment)
    : surface_(surface),
      environment_(std::move(environment)),
      presentation_(surface),
      pacer_(environment_.pacer, stop_),
      answers_(std::make_shared<AnswerProgressRelay>(
          [this](const AnswerProgress& progress) { context_.report(progress); }, [this] { return context_.now(); })),
      context_{surface_, environment_, presentation_, stop_, pacer_, services_, observers_, *answers_} {
  // The environment's observers come first; addObserver appends later ones.
  for (const auto& observer : environment_.observers) observers_.add(observer);
  if (environment_.server.fetch) {
    environment_.server.fetch->setProgressObserver(
        [relay = std::weak_ptr<AnswerProgressRelay>(answers_)](const std::string& url, const TransferProgress& progress) {
          if (auto alive = relay.lock()) alive->onProgress(url, progress);
        });
  }
}

// Workers use context_ and services_, so they are joined here, before any member is destroyed.
ViewController::~ViewController() { shutdown(); }

// ---------------------------------------------------------------------------
// Service fields

std::shared_ptr<ConnectedTargetInfo> ViewController::connectedTargetInfo() const {
  // A copy of the pointer is taken under the services lock, so the caller keeps the record even if
  // a later Connect replaces it.
  return services_.get(services_.connectedTargetInfo);
}

void ViewController::setConnectedTargetInfo(std::shared_ptr<ConnectedTargetInfo> record) {
  services_.put(services_.connectedTargetInfo, std::move(record));
}

std::shared_ptr<WebServer_GetDeviceInfo> ViewController::webServer_GetDeviceInfo() const {
  return services_.get(services_.webServer_GetDeviceInfo);
}

void ViewController::setWebServer_GetDeviceInfo(std::shared_ptr<WebServer_GetDeviceInfo> service) {
  services_.put(services_.webServer_GetDeviceInfo, std::move(service));
}

// ---------------------------------------------------------------------------
// Workers and shutdown

void ViewController::startWorker(bool (ViewController::*body)(const std::string&),
                                 std::function<void(bool)> ViewController::*hook) {
  // The check and the push share the lock with shutdown's swap. Once shutdown has set stop_, no
  // new thread is added.
  std::lock_guard lock(workersMutex_);
  if (stopping()) return;
  // The count rises before the thread exists, so busy() is true the moment the button returns and
  // a second press is ignored.
  ++running_;
  workers_.emplace_back([this, body, hook] {
    bool ok = (this->*body)("NSThread");
    --running_;  // before the hook, so that it may press the next button
    // The hook is read through the member pointer when the worker ends, so a hook set after the
    // press is still called; an empty one is skipped.
    if (this->*hook) (this->*hook)(ok);
  });
}

void ViewController::shutdown() {
  // stop_ is set first so that checkStop throws and GatedPacer skips pauses. Then each blocking
  // wait is cancelled: the device attach, the server fetch, the mass storage transport and a
  // SleepPacer's sleep.
  stop_.store(true);
  if (environment_.attacher) environment_.attacher->cancel();
  if (environment_.server.fetch) environment_.server.fetch->cancel();
  if (auto transport = services_.get(services_.massStorageController)) transport->cancel();
  if (auto sleeper = std::dynamic_pointer_cast<SleepPacer>(environment_.pacer)) sleeper->interrupt();
  // Threads are swapped out under the lock and joined outside it. The loop repeats until a swap
  // finds none, so a worker added while a batch was being joined is joined too.
  for (;;) {
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(workersMutex_);
      workers.swap(workers_);
    }
    if (workers.empty()) break;
    for (std::thread& worker : workers) {
      if (worker.get_id() == std::this_thread::get_id()) {
        worker.detach();  // misuse (shutdown from a hook): never join oneself
      } else if (worker.joinable()) {
        worker.join();
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Window load and Connect

void ViewController::viewDidLoad() {
  surface_.setConnectSpinnerVisible(false);
  surface_.setDownloadSpinnerVisible(false);
  surface_.setDownloadEnabled(false);
  surface_.setUpperText(localized("str_ready_upper"));
  surface_.setLowerText(localized("str_ready_under"));
  // The device panel is hidden with empty texts; the check box is hidden, unticked and not
  // changeable.
  surface_.setDevicePanel(true, "", "", "", VersionState::Normal);
  surface_.setCheckbox(true, false, false, "");
}

void ViewController::btn_Start() {
  // A press is ignored while a worker runs or once shutdown began.
  if (busy() || stopping()) return;
  surface_.setLogoVisible(false);
  surface_.setUpperText(localized("str_searching_device"));
  surface_.setLowerText(localized("str_empty"));
  surface_.setConnectSpinnerVisible(true);
  surface_.setDownloadSpinnerVisible(false);
  presentation_.setBtnConnect("NO");
  presentation_.setBtnDownload("NO");
  startWorker(&ViewController::threadDownLoadBinartFile, &ViewController::onConnectFinished);
}

bool ViewController::threadDownLoadBinartFile(const std::string& /*object*/) {
  // The start time is taken before the started event, so the reported duration covers the whole
  // run.
  const double startedAt = context_.now();
  context_.report(WorkflowStarted{WorkflowKind::Connect});
  ConnectWorkflow workflow(context_);
  const bool ok = workflow.run();
  // Every run ends with a finished event, whatever its outcome. ok also goes to startWorker, which
  // hands it to onConnectFinished.
  finished(WorkflowKind::Connect, ok, workflow.failure(), startedAt);
  return ok;
}

// ---------------------------------------------------------------------------
// Download

void ViewController::btn_DownloadStart() {
  if (busy() || stopping()) return;
  auto record = connectedTargetInfo();
  if (!record) return;  // no Connect yet: the button is disabled anyway

  // An Original-type detector first needs a country choice. No worker starts here; the sheet calls
  // slectedData back through this delegate.
  if (family::isType(record->UpdateType(), family::UpdateType::Original)) {
    std::vector<std::string> names = listTexts(record->Country_Name());
    std::vector<std::string> totals = listTexts(record->Country_SpeedCam_Num());
    std::vector<std::string> strelka = listTexts(record->Country_Strelka_Num());
    std::vector<std::string> fake = listTexts(record->Country_Fake_Num());
    // The count comes from the server's lists: never more rows than every list holds.
    std::size_t count = record->Country_Total_Num();
    // Example: a total of 30 with 28 names gives 28 rows.
    count = std::min({count, names.size(), totals.size(), strelka.size(), fake.size()});
    auto sheet = std::make_shared<SelectionDBViewController>();
    sheet->setDataValue(names, totals, strelka, fake, static_cast<std::uint32_t>(count));
    sheet->setDelegate(this);
    surface_.presentSelectionSheet(sheet);
    return;
  }

  // Other types write at once, with the check box locked while the worker runs.
  surface_.setCheckboxEnabled(false);
  surface_.setDownloadSpinnerVisible(true);
  startWorker(&ViewController::thread_Download, &ViewController::onDownloadFinished);
}

void ViewController::slectedData(const std::vector<std::string>& marks, std::uint8_t excludeStrelka,
                                 std::uint8_t excludeFake) {
  // The sheet may answer after a worker started or after shutdown began, so the guard is repeated.
  if (busy() || stopping()) return;
  auto record = connectedTargetInfo();
  if (!record) return;

  // The marks go into the record's list in place, entry by entry.
  const std::size_t count = std::min<std::size_t>(record->Country_Total_Num(), marks.size());
  List checked = record->Country_Checked();
  // A missing list is created and stored in the record, so Download later reads these marks from
  // the record.
  if (!checked) {
    checked = makeList();
    record->setCountry_Checked(checked);
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Existing entries are overwritten and new ones appended; the list never shrinks.
    if (i < checked->size()) {
      (*checked)[i] = marks[i];
    } else {
      checked->push_back(marks[i]);
    }
  }
  record->setIsExcludeStrelka(excludeStrelka != 0);
  record->setIsExcludeFake(excludeFake != 0);

  surface_.setCheckboxEnabled(false);
  surface_.setDownloadSpinnerVisible(true);

  // The rebuild runs synchronously on this, the window thread, before any worker exists.
  const double startedAt = context_.now();
  bool rebuilt = false;
  try {
    auto database = services_.get(services_.webServer_GetDataBase);
    // Without a database service the rebuild counts as failed and leads to "Error - 701".
    rebuilt = database && database->reParsingForOriginal(*record);
  } catch (...) {
    auto [name, reason] = describeCurrentException();
    context_.logException(name, reason);
    rebuilt = false;
  }

  if (rebuilt) {
    startWorker(&ViewController::thread_Download, &ViewController::onDownloadFinished);
    return;
  }
  presentation_.setDeviceLabel(Presentation::joinFields(
      {"NO", textOf(record->ConnectedDevice_Name()), "Update Failed", "Update Failed", "FAIL"}));
  presentation_.setInfoUpperLabel(localized("str_download_fail"));
  presentation_.setInfoLabel("Error - 701");
  presentation_.setBtnConnect("NO");
  presentation_.setBtnDownload("NO");
  // A Download that ends before its worker: its two events come from this thread.
  context_.report(WorkflowStarted{WorkflowKind::Download});
  // SelectionRejected makes failureLines give the category's own advice, not the download advice,
  // since nothing was written.
  finished(WorkflowKind::Download, false,
           {FailureCategory::SelectionRejected, "Error - 701", "the chosen countries could not be built into a database"},
           startedAt);
  // No worker ran, so running_ never rose and the hook is called here, on the calling thread.
  if (onDownloadFinished) onDownloadFinished(false);
}

bool ViewController::downloadToDevice(const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
                                      std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd) {
  // Each call builds a fresh workflow over the shared context, so no state is kept between calls.
  return DownloadWorkflow(context_).downloadToDevice(image, startAddress, pageSize, memoryCode, cutStart, cutEnd);
}

bool ViewController::downloadToDevice_Dongle(const ByteBuffer& image, std::uint32_t startAddress,
                                             std::uint32_t pageSize, std::uint32_t memoryCode,
                                             std::uint32_t cutStart, std::uint32_t cutEnd) {
  return DownloadWorkflow(context_).downloadToDevice_Dongle(image, startAddress, pageSize, memoryCode, cutStart,
                                                            cutEnd);
}

bool ViewController::thread_Download(const std::string& /*object*/) {
  const double startedAt = context_.now();
  context_.report(WorkflowStarted{WorkflowKind::Download});
  DownloadWorkflow workflow(context_);
  const bool ok = workflow.run();
  finished(WorkflowKind::Download, ok, workflow.failure(), startedAt);
  return ok;
}

void ViewController::finished(WorkflowKind kind, bool ok, const Failure& failure, double startedAt) {
  // The event starts as Completed with an empty failure; its duration is now minus startedAt.
  WorkflowFinished event{kind, WorkflowResult::Completed, {}, context_.now() - startedAt};
  if (!ok) {
    event.failure = failure;
    // Once shutdown began, any failure counts as Stopped whatever its category, for example a
    // fetch error caused by shutdown's cancel.
    if (stopping() || failure.category == FailureCategory::Stopped) {
      event.result = WorkflowResult::Stopped;
      event.failure.category = FailureCategory::Stopped;
    } else {
      event.result = WorkflowResult::Failed;
      // A failure without a category is reported as Internal, so a Failed event always names one.
      if (event.failure.category == FailureCategory::None) event.failure.category = FailureCategory::Internal;
    }
  }
  // A disconnect is reported as DeviceGone just before the finished event.
  if (event.failure.category == FailureCategory::DeviceDisconnected) context_.report(DeviceGone{event.failure.detail});
  context_.report(event);
}

void ViewController::addObserver(std::shared_ptr<UpdateObserver> observer) { observers_.add(std::move(observer)); }

UpdatePlan ViewController::plan() const {
  auto record = services_.get(services_.connectedTargetInfo);
  auto offered = services_.get(services_.offered);
  // Without a connected record and the server's switches there is nothing to plan, so the plan has
  // no components.
  if (!record || !offered) return {};
  // The check box is read from the surface as it stands now.
  UpdatePlan plan = planDownload(*record, surface_.isCheckboxTicked(), *offered);
  notePlan(environment_, *record, plan);
  return plan;
}

}  // namespace zpx
