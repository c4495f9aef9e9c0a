// SPDX-License-Identifier: GPL-3.0-or-later
// DownloadWorkflow: carries out the Download's steps (DownloadSteps) on the
// device, component by component, then reads the versions back and reports
// the end to the server.
//
// One object per run, on the Download worker; the device, the record and the
// version reader come from the context's services as the Connect left them.
// A Download any of whose steps is refused writes nothing: it fails before
// the first transfer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/TimeLeft.h"
#include "app/core/UpdateEvents.h"
#include "app/core/DownloadSteps.h"
#include "app/core/WorkflowContext.h"
#include "device/WriteBounds.h"

namespace zpx {

class DownloadWorkflow {
 public:
  explicit DownloadWorkflow(WorkflowContext& context) : c_(context) {}

  // True when every component was written and the success screen shown;
  // false when a write failed (the failure screen is shown), no Connect ran,
  // or shutdown stopped the run (nothing shown).
  bool run();

  // Why the run failed (category None after success, Stopped after shutdown).
  const Failure& failure() const { return failure_; }

  // Image writes through the current transport; false when there is none.
  bool downloadToDevice(const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
                        std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd);
  bool downloadToDevice_Dongle(const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
                               std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd);

  // Verify and count blocks as the Download writes them (0xFF fill; an
  // absent text counts as empty; longer texts are cut).
  static Bytes verifyBlock(const Text& text, std::size_t size);
  static Bytes verifyBlockWithHead(const Text& text);        // 256 bytes, at most 40 of text
  static Bytes databaseCountBlock(const ByteBuffer& image);  // 256 bytes from the image's count
  // "/zpx_database/finish/<id>m", the identifier percent-encoded.
  static std::string finishPath(const std::string& ssId);

 private:
  // Carries out every component's steps; false at the first that fails.
  bool writeComponents(ConnectedTargetInfo& record, MassStorageController& transport);
  // Fails the run before anything is written: the component is refused.
  void refuse(ConnectedTargetInfo& record, const ComponentSteps& refused);
  void showFailed(ConnectedTargetInfo& record, const std::string& lowerText);
  static bool writeBlock(MassStorageController& transport, const BlockWrite& write);
  // The events of one component: after its window lines, after each page, after its writes.
  void componentStarted(Component component);
  void pageWritten();
  // How the transfer of the component's image failed at Connect, if it did.
  const TransferOutcome* failedImageTransfer(Component component) const;
  void componentFinished(Component component, bool ok, const ConnectedTargetInfo& record);
  bool writeImage(const ImageWrite& write);

  WorkflowContext& c_;
  UpdatePlan plan_;
  std::optional<TimeLeft> timeLeft_;
  Component current_ = Component::Rd;
  int componentsStarted_ = 0;
  std::uint64_t bytesDone_ = 0;           // components finished
  std::uint64_t componentBytesDone_ = 0;  // the running one
  Failure failure_;
  std::uint64_t pipeFailuresBefore_ = 0;  // failed pipe operations before the running component
};

}  // namespace zpx
