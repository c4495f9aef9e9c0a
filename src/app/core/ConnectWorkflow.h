// ConnectWorkflow: finds the device, identifies it, asks the server what it
// needs and fetches it, showing each stage on the window.
//
// One object per run, on the Connect worker. The service objects it makes
// go into the context's services, where the Download and the buttons find them.
#pragma once

#include <memory>

#include "app/core/WorkflowContext.h"

namespace zpx {

class ConnectWorkflow {
 public:
  explicit ConnectWorkflow(WorkflowContext& context) : c_(context) {}

  // True when the device is ready for a Download; false when a stage failed
  // (the failure screen is shown) or shutdown stopped the run (nothing shown).
  bool run();

 private:
  void runStages(std::shared_ptr<ConnectedTargetInfo>& record, bool& flag);

  WorkflowContext& c_;
};

}  // namespace zpx
