// SPDX-License-Identifier: GPL-3.0-or-later
// ConnectWorkflow: finds the device, identifies it, asks the server what it
// needs and fetches it, showing each stage on the window.
//
// One object per run, on the Connect worker. The service objects it makes
// go into the context's services, where the Download and the buttons find them.
#pragma once

#include <memory>

#include "app/core/UpdateEvents.h"
#include "app/core/WorkflowContext.h"

namespace zpx {

class ConnectWorkflow {
 public:
  explicit ConnectWorkflow(WorkflowContext& context) : c_(context) {}

  // True when the device is ready for a Download; false when a stage failed
  // (the failure screen is shown) or shutdown stopped the run (nothing shown).
  bool run();

  // Why the run failed (category None after success, Stopped after shutdown).
  const Failure& failure() const { return failure_; }

 private:
  void runStages(std::shared_ptr<ConnectedTargetInfo>& record, bool& flag);
  // Marks the start of a stage for the observers and for the failure's category.
  void beginStage(ConnectStage stage);
  // The failure of the stage that turned the flag false.
  Failure stageFailure(const ConnectedTargetInfo* record) const;

  // A transfer with the detector failed since the current stage began.
  bool transferFailedInStage() const;

  WorkflowContext& c_;
  ConnectStage stage_ = ConnectStage::DeviceSetUp;
  std::shared_ptr<PipeWatch> watch_ = std::make_shared<PipeWatch>();
  std::uint64_t failuresBeforeStage_ = 0;
  Failure failure_;
};

}  // namespace zpx
