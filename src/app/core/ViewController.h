// SPDX-License-Identifier: GPL-3.0-or-later
// ViewController: the main window's controller without the window.
//
// Holds the service objects of the last Connect and runs ConnectWorkflow and
// DownloadWorkflow on worker threads, which reach the window only through
// Presentation (string operations) and the WindowSurface's direct widget
// operations. The button actions (btn_Start, btn_DownloadStart), viewDidLoad
// and the selection callback (slectedData) belong on the window thread.
//
// Workers are kept, not detached: shutdown() (also run by the destructor)
// stops them at the next stage, cancels a pending device wait, interrupts
// pauses and joins them. Call it from the window thread, never from a worker
// or a completion hook.
//
// Departures from the window's historical behaviour, on purpose:
// - a failure escaping a stage (an exception) is logged as
//   "EE <name> , <reason> " and then ends the workflow on its failure screen
//   with that reason, instead of leaving the window busy for ever;
// - a press of Connect or Download while a workflow runs is ignored;
// - the finish report's identifier is percent-encoded into the path.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/core/AppEnvironment.h"
#include "app/core/DownloadWorkflow.h"
#include "app/core/ObserverList.h"
#include "app/core/UpdateEvents.h"
#include "app/core/UpdatePlan.h"
#include "app/core/Presentation.h"
#include "app/core/SleepPacer.h"
#include "app/core/WindowSurface.h"
#include "app/core/WorkflowContext.h"
#include "database/SelectionDBViewController.h"

namespace zpx {

class ViewController : public SelectDelegate {
 public:
  // Fixed device addresses of the Download.

  ViewController(WindowSurface& surface, AppEnvironment environment);
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // Ready state: spinners hidden, Download disabled, ready texts, device
  // panel and check box hidden.
  void viewDidLoad();

  // Connect button: shows the searching state, disables both buttons and
  // starts the Connect worker. Returns at once.
  void btn_Start();

  // Download button: for update type 0 opens the selection sheet (the worker
  // starts from slectedData); otherwise starts the Download worker. Returns at once.
  void btn_DownloadStart();

  // The selection sheet's choice: stores it in the record, rebuilds the
  // database image on this thread, then starts the Download worker, or shows
  // "Error - 701" when the rebuild fails.
  void slectedData(const std::vector<std::string>& marks, std::uint8_t excludeStrelka,
                   std::uint8_t excludeFake) override;

  // Image writes through the current transport; false when there is none.
  bool downloadToDevice(const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
                        std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd);
  bool downloadToDevice_Dongle(const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
                               std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd);

  // Stops and joins every worker; idempotent. Pending window calls return at
  // once because the surface is closing (or the window thread is still serving).
  void shutdown();

  // True while a Connect or Download worker runs.
  bool busy() const { return running_.load() > 0; }

  // The last Download put the update on the detector: true from its success
  // screen on, while its finish report may still be on its way. Any thread.
  bool updateCompleted() const { return services_.updateCompleted.load(); }
  // The finish report of that Download got an answer from the server.
  bool finishReportSent() const { return services_.finishReportSent.load(); }

  // Called once at the end of each workflow with true when it succeeded
  // (false when it failed or was stopped): on the worker thread, or, for a
  // failed database rebuild in slectedData, on the calling thread. Set them
  // before pressing a button. A hook may press Download but must not call
  // shutdown().
  std::function<void(bool ok)> onConnectFinished;
  std::function<void(bool ok)> onDownloadFinished;

  Presentation& presentation() { return presentation_; }

  // Adds a receiver of the typed events (see UpdateEvents.h) besides those of
  // the environment. Any thread; best before pressing a button.
  void addObserver(std::shared_ptr<UpdateObserver> observer);

  // What a Download would write now, with the check box as it stands; no
  // components when no Connect succeeded. Any thread.
  UpdatePlan plan() const;

  // Readable and replaceable from outside (null until the first Connect).
  std::shared_ptr<ConnectedTargetInfo> connectedTargetInfo() const;
  void setConnectedTargetInfo(std::shared_ptr<ConnectedTargetInfo> record);
  std::shared_ptr<WebServer_GetDeviceInfo> webServer_GetDeviceInfo() const;
  void setWebServer_GetDeviceInfo(std::shared_ptr<WebServer_GetDeviceInfo> service);

  // Verify and count blocks as the Download writes them (0xFF fill; an
  // absent text counts as empty; longer texts are cut).
  static Bytes verifyBlock(const Text& text, std::size_t size) { return DownloadWorkflow::verifyBlock(text, size); }
  // 256 bytes, at most 40 of text
  static Bytes verifyBlockWithHead(const Text& text) { return DownloadWorkflow::verifyBlockWithHead(text); }
  // 256 bytes from the image's count
  static Bytes databaseCountBlock(const ByteBuffer& image) { return DownloadWorkflow::databaseCountBlock(image); }
  // "/zpx_database/finish/<id>m", the identifier percent-encoded.
  static std::string finishPath(const std::string& ssId) { return DownloadWorkflow::finishPath(ssId); }

 private:
  // Connect worker body.
  bool threadDownLoadBinartFile(const std::string& object);
  // Download worker body.
  bool thread_Download(const std::string& object);

  void startWorker(bool (ViewController::*body)(const std::string&),
                   std::function<void(bool)> ViewController::*hook);
  // The finished event of a workflow that started at `startedAt`.
  void finished(WorkflowKind kind, bool ok, const Failure& failure, double startedAt);
  bool stopping() const { return stop_.load(); }
  std::string localized(const std::string& key) { return surface_.localized(key); }

  WindowSurface& surface_;
  AppEnvironment environment_;
  Presentation presentation_;
  std::atomic<bool> stop_{false};
  GatedPacer pacer_;
  std::atomic<int> running_{0};
  WorkflowServices services_;
  ObserverList observers_;
  // Shared with the fetch's observer, which may outlive this controller.
  std::shared_ptr<AnswerProgressRelay> answers_;
  WorkflowContext context_;

  std::mutex workersMutex_;
  std::vector<std::thread> workers_;
};

}  // namespace zpx
