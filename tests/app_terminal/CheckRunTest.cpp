// --check: Connect alone decides the exit status, and the detector is not
// written: the simulated device sees no write at all.
#include <gtest/gtest.h>

#include <sstream>

#include "CheckRun.h"
#include "MainLoop.h"
#include "TerminalSurface.h"
#include "app/core/SleepPacer.h"
#include "app/core/ViewController.h"
#include "server/CurlFetch.h"
#include "sim/demo/DemoCatalog.h"

namespace zpx::terminal {
namespace {

constexpr std::uint8_t kWriteOperation = 0xDA;

UpdatePlan planOf(std::initializer_list<bool> writes);

// A plan whose GPS firmware may not be written (the refusal as the steps give it).
UpdatePlan refusedPlan() {
  UpdatePlan plan = planOf({true, true, true, false, false});
  plan.components[1].refusal = "page size 0x1001 is not between 1 and 0x1000";
  return plan;
}

UpdatePlan planOf(std::initializer_list<bool> writes) {
  UpdatePlan plan;
  int i = 0;
  for (bool w : writes) {
    ComponentPlan c;
    c.component = static_cast<Component>(i++);
    c.offered = c.runs = true;
    c.writes = w;
    c.upToDate = !w;
    plan.components.push_back(c);
  }
  return plan;
}

TEST(CheckRun, ExitStatusFollowsConnectAndThePlan) {
  const struct {
    bool connected;
    UpdatePlan plan;
    int status;
    const char* shown;
  } cases[] = {
      {false, planOf({true, true, true, false, false}), kExitFailed, nullptr},
      {true, planOf({false, false, false, false, false}), kExitCompleted, "The detector is up to date."},
      {true, planOf({false, true, false, false, false}), kExitUpdateAvailable, "Update available: GPS firmware"},
      // Refused: the Download would write nothing, so there is no update to have.
      {true, refusedPlan(), kExitFailed, "Update not possible: the server describes GPS firmware"},
  };
  for (const auto& c : cases) {
    MainLoop loop;
    std::ostringstream out, err;
    SurfaceOptions options;
    options.mode = OutputMode::Quiet;
    TerminalSurface surface(loop, out, err, TerminalStyle{}, options);
    EXPECT_EQ(finishCheck(c.connected, c.plan, surface), c.status);
    if (c.shown) {
      EXPECT_EQ(out.str().rfind(c.shown, 0), 0u) << out.str();
      EXPECT_EQ(out.str().find('\n'), out.str().size() - 1) << "quietly the result line alone: " << out.str();
    } else {
      EXPECT_EQ(out.str(), "");
    }
  }
}

TEST(CheckRun, TheSimulatedDetectorIsNotWritten) {
  for (const sim::DemoModel& model : sim::demoModels()) {
    SCOPED_TRACE(model.name);
    auto demo = sim::DemoEnvironment::start(model.name);
    ASSERT_TRUE(demo);
    AppEnvironment environment;
    environment.attacher = demo->attacher();
    environment.server = ServerAccess{std::make_shared<CurlFetch>(), demo->serverConfig()};
    environment.pacer = std::make_shared<SleepPacer>(0.0);

    MainLoop loop;
    std::ostringstream out, err;
    TerminalSurface surface(loop, out, err, TerminalStyle{}, SurfaceOptions{});
    int status = -1;
    {
      ViewController controller(surface, environment);
      controller.onConnectFinished = [&](bool ok) { loop.quit(finishCheck(ok, controller.plan(), surface)); };
      controller.onDownloadFinished = [&](bool) { loop.quit(99); };
      controller.viewDidLoad();
      controller.btn_Start();
      status = loop.run();
      loop.close();
      controller.shutdown();
    }
    EXPECT_EQ(status, kExitUpdateAvailable) << out.str() << err.str();
    const auto transactions = demo->device()->transactions();
    EXPECT_FALSE(transactions.empty());  // Connect did talk to it
    for (const sim::Transaction& t : transactions) EXPECT_NE(t.operation, kWriteOperation) << t.address();
  }
}

}  // namespace
}  // namespace zpx::terminal
