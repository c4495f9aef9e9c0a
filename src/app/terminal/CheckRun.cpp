#include "CheckRun.h"

#include "PlanText.h"

namespace zpx::terminal {

int finishCheck(bool connected, const UpdatePlan& plan, TerminalSurface& surface) {
  if (!connected) return kExitFailed;
  for (const std::string& line : planLines(plan)) surface.note(line);
  surface.result(planResult(plan));
  if (plan.refused()) return kExitFailed;  // the Download would write nothing at all
  return plan.nothingToWrite() ? kExitCompleted : kExitUpdateAvailable;
}

}  // namespace zpx::terminal
