// SPDX-License-Identifier: GPL-3.0-or-later
// --check: Connect alone decides the exit status, and the detector is not
// written: the simulated device sees no write at all.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <vector>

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

// What the version check left in the record for one firmware: the raw
// version read, the texts shown for it and the server's, and its switch.
struct Firmware {
  const char* raw;
  const char* current;
  const char* target;
  bool switchOn;
};
void fill(ConnectedTargetInfo& record, std::uint32_t updateType, Firmware rd, Firmware gps) {
  record.setUpdateType(updateType);
  record.setConnectedDevice_Version_RD_Current(std::string(rd.raw));
  record.setConnectedDevice_Version_RD_Current_detail(std::string(rd.current));
  record.setConnectedDevice_Version_RD_Update_detail(std::string(rd.target));
  record.setConnectedDevice_Enable_RD_Firmware(rd.switchOn);
  record.setConnectedDevice_Version_GPS_Current(std::string(gps.raw));
  record.setConnectedDevice_Version_GPS_Current_detail(std::string(gps.current));
  record.setConnectedDevice_Version_GPS_Update_detail(std::string(gps.target));
  record.setConnectedDevice_Enable_GPS_Firmware(gps.switchOn);
}

UpdatePlan planWriting(bool rd, bool gps) {
  UpdatePlan plan;
  for (int i = 0; i < kComponentCount; ++i) {
    ComponentPlan c;
    c.component = static_cast<Component>(i);
    c.offered = c.runs = i < 3;
    c.writes = (i == 0 && rd) || (i == 1 && gps) || i == 2;  // the database is always rewritten
    plan.components.push_back(c);
  }
  return plan;
}

// The exit status answers "is anything newer on the server", as the version
// check found it: what a Download rewrites anyway (the database, the GPS
// firmware of some families) does not count.
TEST(CheckRun, ExitStatusSaysWhetherAnythingIsNewer) {
  const Firmware rdSame{"1603110312", "4x20RD2403110312", "4x20RD2403110312", false};
  const Firmware rdNewer{"1603110311", "4x20RD1603110311", "4x20RD2403110312", true};
  // The GPS rule looks past the date: the shown texts differ in case and date, the switch says equal.
  const Firmware gpsSame{"1803240124", "4x20Gx1803240124", "4x20GX1803240124", false};
  const Firmware gpsNewer{"1503160102", "4x20Gx1503160102", "4x20GX1803240124", true};
  const Firmware unknown{"UNKNOWN", "UNKNOWN", "4x20GX1803240124", true};
  const Firmware noTarget{"1503160102", "4x20Gx1503160102", "", true};
  const struct {
    const char* name;
    bool connected;
    std::uint32_t updateType;
    Firmware rd, gps;
    int status;
    const char* shown;
  } cases[] = {
      {"connect failed", false, 0, rdNewer, gpsNewer, kExitFailed, nullptr},
      {"same versions, rewritten anyway", true, 0, rdSame, gpsSame, kExitCompleted, "The detector is up to date."},
      {"GPS newer", true, 0, rdSame, gpsNewer, kExitUpdateAvailable, "Update available:"},
      {"RD newer", true, 2, rdNewer, noTarget, kExitUpdateAvailable, "Update available:"},
      {"no version on the detector", true, 1, rdSame, unknown, kExitCompleted, "The detector is up to date."},
      {"no version on the server", true, 1, rdSame, noTarget, kExitCompleted, "The detector is up to date."},
      {"dongle, same but for the comma", true, 3, {"x", "2024.03.18.0000,", "2024.03.18.0000", true},
       {"x", "1.20.3.0000,", "1.20.3.0000,", true}, kExitCompleted, "The detector is up to date."},
      {"dongle, newer GPS", true, 3, {"x", "2024.03.18.0000,", "2024.03.18.0000", true},
       {"x", "1.10.0.0000,", "1.20.3.0000,", true}, kExitUpdateAvailable, "Update available:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainLoop loop;
    std::ostringstream out, err;
    SurfaceOptions options;
    options.mode = OutputMode::Quiet;
    TerminalSurface surface(loop, out, err, TerminalStyle{}, options);
    ConnectedTargetInfo record;
    fill(record, c.updateType, c.rd, c.gps);
    EXPECT_EQ(finishCheck(c.connected, planWriting(true, true), &record, surface), c.status);
    if (c.shown) {
      EXPECT_EQ(out.str().rfind(c.shown, 0), 0u) << out.str();
      EXPECT_EQ(out.str().find('\n'), out.str().size() - 1) << "quietly the result line alone: " << out.str();
    } else {
      EXPECT_EQ(out.str(), "");
    }
  }
}

// A refused plan fails the check even when the server has something newer:
// the Download would write nothing at all.
TEST(CheckRun, ARefusedPlanFailsTheCheck) {
  MainLoop loop;
  std::ostringstream out, err;
  SurfaceOptions options;
  options.mode = OutputMode::Quiet;
  TerminalSurface surface(loop, out, err, TerminalStyle{}, options);
  ConnectedTargetInfo record;
  fill(record, 0, {"1603110311", "4x20RD1603110311", "4x20RD2403110312", true},
       {"1503160102", "4x20Gx1503160102", "4x20GX1803240124", true});
  UpdatePlan plan = planWriting(true, true);
  plan.components[1].refusal = "page size 0x1001 is not between 1 and 0x1000";
  EXPECT_EQ(finishCheck(true, plan, &record, surface), kExitFailed);
  EXPECT_EQ(out.str().rfind("Update not possible: the server describes GPS firmware", 0), 0u) << out.str();
}

// Every demo detector: the check writes nothing and finds an update; once
// the update is on the detector, the check finds nothing newer. One window's
// controller, as a user would press Connect again.
TEST(CheckRun, AnUpdatedDetectorIsUpToDateAndTheCheckWritesNothing) {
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
    ViewController controller(surface, environment);
    // check, update, check again: each Connect starts on the loop once the last workflow is over.
    std::vector<int> statuses;
    std::atomic<bool> pressConnect{true};
    controller.onConnectFinished = [&](bool ok) {
      if (statuses.size() == 1 && ok) {
        loop.post([&controller] { controller.btn_DownloadStart(); });
        return;
      }
      statuses.push_back(finishCheck(ok, controller.plan(), controller.connectedTargetInfo().get(), surface));
      if (statuses.size() == 1) {
        const auto transactions = demo->device()->transactions();
        EXPECT_FALSE(transactions.empty());  // Connect did talk to it
        for (const sim::Transaction& t : transactions) EXPECT_NE(t.operation, kWriteOperation) << t.address();
      }
      if (statuses.size() == 3 || !ok) {
        loop.quit(0);
      } else {
        pressConnect = true;
      }
    };
    controller.onDownloadFinished = [&](bool ok) {
      statuses.push_back(ok ? kExitCompleted : kExitFailed);
      pressConnect = true;
    };
    controller.viewDidLoad();
    loop.run(
        [&] {
          if (pressConnect && !controller.busy()) {
            pressConnect = false;
            surface.beginDetector();
            controller.btn_Start();
          }
        },
        std::chrono::milliseconds(5));
    loop.close();
    controller.shutdown();
    ASSERT_EQ(statuses.size(), 3u) << out.str() << err.str();
    EXPECT_EQ(statuses[0], kExitUpdateAvailable);
    EXPECT_EQ(statuses[1], kExitCompleted) << "the update";
    EXPECT_EQ(statuses[2], kExitCompleted) << "nothing newer after the update\n" << out.str();
  }
}

}  // namespace
}  // namespace zpx::terminal
