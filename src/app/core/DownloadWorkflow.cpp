// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/DownloadWorkflow.h"

#include <algorithm>
#include <functional>

#include "device/MemoryImageWriter.h"
#include "device/VerifyBlockWrite.h"
#include "server/AnswerLimits.h"
#include "server/ServerAccess.h"

namespace zpx {

namespace {

// The image writer's progress: forwarded to the window, and the point where a
// write in progress notices shutdown. The writer reports each page with the
// bar, then the lower line: the page is done after the second.
class WriterProgress : public ProgressSink {
 public:
  // Keeps references to the presentation and the stop flag, so both must outlive this object;
  // pageDone may be empty, and then pages are not counted.
  WriterProgress(Presentation& presentation, const std::atomic<bool>& stop, std::function<void()> pageDone)
      : presentation_(presentation), stop_(stop), pageDone_(std::move(pageDone)) {}
  // Checking the stop flag before forwarding makes every progress call a cancellation point: the
  // WorkflowStopped thrown here unwinds through the image writer and writeComponents to run's
  // Stopped handler.
  void setProgBar(const std::string& text) override {
    if (stop_.load()) throw WorkflowStopped{};
    presentation_.setProgBar(text);
  }
  void setInfoLabel(const std::string& text) override {
    if (stop_.load()) throw WorkflowStopped{};
    presentation_.setInfoLabel(text);
    // The page callback runs only here and not in setProgBar, so each page advances the byte count
    // once rather than twice.
    if (pageDone_) pageDone_();
  }

 private:
  Presentation& presentation_;
  const std::atomic<bool>& stop_;
  std::function<void()> pageDone_;
};

// "Detector busy: zpx-update (pid 4242) is writing it": a value the front ends translate by its category.
std::string busyText(const JournalHolder& holder) {
  // Any program value other than "desktop" is shown under the terminal tool's name.
  const std::string program = holder.program == "desktop" ? "zpx-updater" : "zpx-update";
  return "Detector busy: " + program + " (pid " + std::to_string(holder.pid) + ") is writing it";
}

}  // namespace

// Each image gets a fresh progress sink and writer tied to pageWritten. With no transport it
// returns false before anything is written, and the component then records a failed write.
bool DownloadWorkflow::downloadToDevice(const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
                                      std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd) {
  auto transport = c_.services.get(c_.services.massStorageController);
  if (!transport) return false;
  WriterProgress progress(c_.presentation, c_.stop, [this] { pageWritten(); });
  MemoryImageWriter writer(*transport, progress, c_.pacer);
  return writer.downloadToDevice(image, startAddress, pageSize, memoryCode, cutStart, cutEnd);
}

// Same wiring as downloadToDevice; only the writer's entry point differs.
bool DownloadWorkflow::downloadToDevice_Dongle(const ByteBuffer& image, std::uint32_t startAddress,
                                             std::uint32_t pageSize, std::uint32_t memoryCode,
                                             std::uint32_t cutStart, std::uint32_t cutEnd) {
  auto transport = c_.services.get(c_.services.massStorageController);
  if (!transport) return false;
  WriterProgress progress(c_.presentation, c_.stop, [this] { pageWritten(); });
  MemoryImageWriter writer(*transport, progress, c_.pacer);
  return writer.downloadToDevice_Dongle(image, startAddress, pageSize, memoryCode, cutStart, cutEnd);
}

// These forward to the free block builders and are static, so callers need no workflow object.
Bytes DownloadWorkflow::verifyBlock(const Text& text, std::size_t size) { return verifyBlockOf(text, size); }
Bytes DownloadWorkflow::verifyBlockWithHead(const Text& text) { return verifyBlockWithHeadOf(text); }
Bytes DownloadWorkflow::databaseCountBlock(const ByteBuffer& image) { return databaseCountBlockOf(image); }

// For example an ssId of "abc" gives "/zpx_database/finish/abcm"; the "m" is appended after the
// encoded identifier.
std::string DownloadWorkflow::finishPath(const std::string& ssId) {
  // The identifier comes from the server: keep it one path segment, whatever it holds.
  return "/zpx_database/finish/" + pathPiece(ssId) + "m";
}

bool DownloadWorkflow::writeBlock(MassStorageController& transport, const BlockWrite& write) {
  // In-page writes pass the requested length on unclamped; only direct writes are cut to the
  // block's size.
  if (write.intoPage) return writeBlockInPage(transport, write.memoryCode, write.address, write.block, write.length);
  // The block always holds at least `length` bytes.
  const auto length = std::min<std::uint32_t>(write.length, static_cast<std::uint32_t>(write.block.size()));
  // For example a 40-byte length on a 256-byte block writes 40 bytes; a length beyond the block is
  // cut to the block's size.
  return transport.WriteToDevice(write.memoryCode, write.address, write.block.data(), length, transport);
}

// The dongle flag picks the writer entry point; both take the same image, address, page size,
// memory code and cut range.
bool DownloadWorkflow::writeImage(const ImageWrite& write) {
  return write.dongle ? downloadToDevice_Dongle(write.image, write.startAddress, write.pageSize, write.memoryCode,
                                                write.cutStart, write.cutEnd)
                      : downloadToDevice(write.image, write.startAddress, write.pageSize, write.memoryCode,
                                         write.cutStart, write.cutEnd);
}

// The steps decide everything; a component ends its writes at the first that
// fails (so a verify block never marks an image that did not arrive whole)
// and keeps its pauses, and no component runs after a failed one.
bool DownloadWorkflow::writeComponents(ConnectedTargetInfo& record, MassStorageController& transport) {
  for (const ComponentSteps& component : plan_.steps->components) {
    // The window lines are reset before componentStarted, so the start event follows them as the
    // header's event order states.
    c_.presentation.setInfoUpperLabel(c_.localized(component.downloadingKey));
    c_.presentation.setInfoLabel("0 %");
    // Resets the per-component byte count and snapshots the pipe failure count that
    // componentFinished compares against.
    componentStarted(component.component);
    bool ok = true;
    for (const DownloadStep& step : component.steps) {
      switch (step.kind) {
        case DownloadStep::Kind::Image:
          // The short-circuit skips every later write once ok is false, while the loop goes on so
          // later Pause steps still run.
          ok = ok && writeImage(step.image);
          break;
        case DownloadStep::Kind::Block:
          ok = ok && writeBlock(transport, step.block);
          break;
        case DownloadStep::Kind::Pause:
          c_.pacer.pause(step.seconds);
          break;
      }
    }
    // Set before componentFinished, which reads the record's error message as the failure's shown
    // text.
    if (!ok) record.setErrorMessage(std::string(component.errorText));
    componentFinished(component.component, ok, record);
    // The stop check comes after the finished event, so a component's outcome is reported before
    // shutdown ends the run.
    c_.checkStop();
    if (!ok) return false;
  }
  return true;
}

// Called before timeLeft_ starts and before the journal is claimed, so a refused plan claims
// nothing and writes nothing to the device.
void DownloadWorkflow::refuse(ConnectedTargetInfo& record, const ComponentSteps& refused) {
  const std::string name = componentName(refused.component);
  c_.logException("DownloadRefused", name + ": " + refused.refusal);
  record.setErrorMessage(std::string(refused.errorText));
  // The default category blames the server's answer; the detail reads "<component>: not written,
  // <refusal>".
  failure_ = {FailureCategory::ServerAnswerUnusable, refused.errorText, name + ": not written, " + refused.refusal};
  // No image because its transfer failed at Connect: the server, not its answer.
  if (const TransferOutcome* transfer = refused.imageAbsent ? failedImageTransfer(refused.component) : nullptr) {
    failure_.category = transfer->category();
    // Only an HTTP status failure carries an argument, its status code: a 404 becomes "404".
    if (failure_.category == FailureCategory::ServerHttpStatus) failure_.argument = std::to_string(transfer->status);
    // The transfer's description is put in front, and the refusal detail follows after "; ".
    failure_.detail = transfer->describe() + "; " + failure_.detail;
  }
  c_.surface.setDownloadSpinnerVisible(false);
  showFailed(record, refused.errorText);
}

void DownloadWorkflow::showFailed(ConnectedTargetInfo& record, const std::string& lowerText) {
  // Both version fields read "Update Failed" in the failure label, and the last field "FAIL" marks
  // the state.
  c_.presentation.setDeviceLabel(Presentation::joinFields(
      {"NO", textOf(record.ConnectedDevice_Name()), "Update Failed", "Update Failed", "FAIL"}));
  c_.presentation.setInfoUpperLabel(c_.localized("str_download_fail"));
  c_.presentation.setInfoLabel(lowerText);
  c_.presentation.setBtnConnect("NO");
  c_.presentation.setBtnDownload("NO");
}

void DownloadWorkflow::componentStarted(Component component) {
  current_ = component;
  componentBytesDone_ = 0;
  // The snapshot is taken only when the pipe watch exists; componentFinished classifies a
  // disconnect only when the count has grown past it.
  if (auto watch = c_.services.get(c_.services.pipeWatch)) pipeFailuresBefore_ = watch->count().failures;
  ++componentsStarted_;
  int running = 0;
  for (const ComponentPlan& c : plan_.components) running += c.runs ? 1 : 0;
  if (timeLeft_) timeLeft_->componentStarted(component);
  // The total is at least the started count: with two planned components running and a third
  // started, the event says 3 of 3 instead of 3 of 2. The byte size is 0 with an empty plan.
  c_.report(ComponentStarted{component, componentsStarted_, std::max(running, componentsStarted_),
                           plan_.components.empty() ? 0 : plan_.at(component).bytes});
}

void DownloadWorkflow::pageWritten() {
  // No plan components means no sizes to count against, so no progress event is sent.
  if (plan_.components.empty()) return;
  const ComponentPlan& c = plan_.at(current_);
  // Each page adds one page size, capped at the component's size: for 1000 bytes in 256-byte pages
  // the counts run 256, 512, 768, then 1000 rather than 1024.
  componentBytesDone_ = std::min<std::uint64_t>(componentBytesDone_ + c.pageSize, c.bytes);
  const double left = timeLeft_ ? timeLeft_->pageDone() : 0;
  // The overall figure adds the running component to the finished ones in bytesDone_; the time
  // left is 0 without a TimeLeft.
  c_.report(PageProgress{current_, componentBytesDone_, c.bytes, bytesDone_ + componentBytesDone_, plan_.bytesTotal(),
                       left});
}

const TransferOutcome* DownloadWorkflow::failedImageTransfer(Component component) const {
  const auto firmware = c_.services.get(c_.services.webServer_GetFirmware);
  // Without the firmware service there is no recorded transfer, so refuse keeps its default
  // category.
  if (!firmware) return nullptr;
  // The firmware index's order: RD, GPS, voice audio, display image.
  std::size_t index = 0;
  switch (component) {
    case Component::Rd: index = 0; break;
    case Component::Gps: index = 1; break;
    case Component::Audio: index = 2; break;
    case Component::Image: index = 3; break;
    // The database has no entry in the firmware index, so it never reports a failed transfer.
    case Component::Database: return nullptr;
  }
  const auto& outcome = firmware->failedImage(index);
  return outcome ? &*outcome : nullptr;
}

void DownloadWorkflow::componentFinished(Component component, bool ok, const ConnectedTargetInfo& record) {
  // Folding the running component into bytesDone_ keeps the overall count right for the next
  // component's pageWritten.
  bytesDone_ += componentBytesDone_;
  componentBytesDone_ = 0;
  if (timeLeft_) timeLeft_->componentFinished();
  Failure failure;
  // A disconnect is chosen only for a failed component during which the pipe watch counted new
  // failures since componentStarted; any other failure counts as a rejected write.
  if (auto watch = c_.services.get(c_.services.pipeWatch);
      !ok && watch && watch->count().failures > pipeFailuresBefore_) {
    // A transfer broke: the detector stopped answering, whatever it kept.
    failure = {FailureCategory::DeviceDisconnected, textOf(record.ErrorMessage()),
               pipeFailureDetail(componentName(component), watch->count())};
    // Only the first failure of the run is kept in failure_, while each component's event carries
    // its own.
    if (failure_.category == FailureCategory::None) failure_ = failure;
  } else if (!ok) {
    failure = {FailureCategory::WriteRejected, textOf(record.ErrorMessage()),
               std::string(componentName(component)) + ": a write was not kept by the device"};
    if (failure_.category == FailureCategory::None) failure_ = failure;
  }
  // On success the event carries the default-constructed Failure.
  c_.report(ComponentFinished{component, ok, failure});
}

bool DownloadWorkflow::run() {
  // Both flags are cleared first, so a failed or stopped run never leaves an earlier run's values
  // set.
  c_.services.updateCompleted = false;
  c_.services.finishReportSent = false;
  auto record = c_.services.get(c_.services.connectedTargetInfo);
  auto transport = c_.services.get(c_.services.massStorageController);
  auto init = c_.services.get(c_.services.connectedTargetInit);
  if (!record || !transport || !init) {  // no Connect ran: nothing to write
    failure_ = {FailureCategory::Internal, "", "Download without a Connect"};
    return false;
  }

  try {
    c_.presentation.setDeviceLabel(Presentation::joinFields(
        {"NO", textOf(record->ConnectedDevice_Name()), textOf(record->ConnectedDevice_Version_GPS_Update_detail()),
         textOf(record->ConnectedDevice_Version_RD_Update_detail()), "DOWNLOADING"}));
    c_.presentation.setBtnConnect("NO");
    c_.presentation.setBtnDownload("NO");
    c_.presentation.setProgBar("0");

    auto offered = c_.services.get(c_.services.offered);
    // Without an offered set of switches in the services, the plan is built from the record's
    // current switches.
    plan_ = planDownload(*record, c_.surface.isCheckboxTicked(), offered ? *offered : currentSwitches(*record));
    notePlan(c_.environment, *record, plan_);
    c_.report(PlanReady{plan_});
    if (const ComponentSteps* refused = plan_.steps->refused()) {
      refuse(*record, *refused);
      return false;
    }
    // TimeLeft reads the time through the context, so its estimates follow c_.now.
    timeLeft_.emplace(plan_, [this] { return c_.now(); });
    timeLeft_->start();

    // The first write comes next: the journal says so, unless another program writes this detector.
    if (c_.environment.journal && !plan_.nothingToWrite()) {
      // A holder returned by claim means another program has the detector: the run fails as
      // DetectorBusy before any write.
      if (const auto holder = c_.environment.journal->claim()) {
        const std::string shown = busyText(*holder);
        c_.logException("DetectorBusy", shown);
        c_.surface.setDownloadSpinnerVisible(false);
        showFailed(*record, shown);
        failure_ = {FailureCategory::DetectorBusy, shown, "nothing was written"};
        return false;
      }
    }

    bool flag = false;
    try {
      flag = writeComponents(*record, *transport);
    } catch (const WorkflowStopped&) {
      // Shutdown passes through untouched, so the outer handler records Stopped instead of an
      // internal failure.
      throw;
    } catch (...) {
      auto [name, reason] = describeCurrentException();
      c_.logException(name, reason);
      record->setErrorMessage(reason);
      flag = false;
      // Unlike componentFinished, this overwrites any earlier failure with the exception's reason.
      failure_ = {FailureCategory::Internal, reason, name + ": " + reason};
    }
    // Checks for shutdown before any end screen is shown.
    c_.checkStop();

    c_.surface.setDownloadSpinnerVisible(false);

    if (!flag) {
      showFailed(*record, textOf(record->ErrorMessage()));
      // This is a fallback, since componentFinished has normally set the category for a failed
      // write already.
      if (failure_.category == FailureCategory::None) {
        failure_ = {FailureCategory::WriteRejected, textOf(record->ErrorMessage()), "a write failed"};
      }
      return false;
    }

    // Everything is written and read back: the update is on the detector,
    // whatever happens to the finish report below.
    c_.services.updateCompleted = true;
    init->getConnectedDeviceCurrentVersion(*record, *transport);  // the shown texts are what counts
    // The label now shows the Current version fields read back, not the Update fields shown while
    // writing.
    c_.presentation.setDeviceLabel(Presentation::joinFields(
        {"NO", textOf(record->ConnectedDevice_Name()), textOf(record->ConnectedDevice_Version_GPS_Current_detail()),
         textOf(record->ConnectedDevice_Version_RD_Current_detail()), "COMPLETE"}));
    c_.presentation.setInfoUpperLabel(c_.localized("str_download_success"));
    c_.presentation.setInfoLabel(c_.localized("str_finish_coment"));
    c_.presentation.setBtnConnect("NO");
    c_.presentation.setBtnDownload("NO");
    // With afterDownload true, observers such as HistoryLog store these as the versions after.
    c_.report(VersionsRead{textOf(record->ConnectedDevice_Version_GPS_Current_detail()),
                         textOf(record->ConnectedDevice_Version_RD_Current_detail()), true});
    c_.checkStop();

    // The report changes nothing whatever the server answers, and the update
    // is already on the device: even a failing client leaves the success screen.
    try {
      // Without a fetch function no report is sent, and finishReportSent stays false.
      if (c_.environment.server.fetch) {
        const auto answer =
            c_.environment.server.getPath(finishPath(textOf(record->SsId())), answer_limit::kFinishReport);
        // A stop cancels the request; what came back then is no answer.
        c_.services.finishReportSent = answer.has_value() && !c_.stopping();
      }
    } catch (...) {
      auto [name, reason] = describeCurrentException();
      c_.logException(name, reason);
    }
    // Returns true whatever the report did; finishReportSent tells whether it arrived.
    return true;
  } catch (const WorkflowStopped&) {
    // Shutdown at any point of the run ends here, after the page or component check that threw.
    failure_ = {FailureCategory::Stopped, "", "the program closed during the Download"};
    return false;
  } catch (...) {
    auto [name, reason] = describeCurrentException();
    c_.logException(name, reason);
    failure_ = {FailureCategory::Internal, reason, name + ": " + reason};
    // The failure screen is guarded on its own, so an exception from the window cannot escape run.
    try {
      c_.surface.setDownloadSpinnerVisible(false);
      showFailed(*record, reason);
    } catch (...) {
      // The window itself failed: nothing left to show it on.
    }
    return false;
  }
}

}  // namespace zpx
