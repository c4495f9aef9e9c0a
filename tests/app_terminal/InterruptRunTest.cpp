// SPDX-License-Identifier: GPL-3.0-or-later
// zpx-update run as a user would, interrupted while it writes the simulated
// detector: the first Ctrl-C only warns and the write goes on, the second
// stops with 130. The test waits for the program's own lines, never for time.
#include <gtest/gtest.h>

#include <string>

#include "ProgramRun.h"
#include "sim/demo/DemoCatalog.h"
#include "sim/server/TestUpdateServer.h"

namespace {

using zpx::test::ProgramRun;

const char kWarning[] =
    "Writing the detector: stopping now may leave it unusable until it is updated again. Press Ctrl-C again to stop.";

TEST(Interrupt, FirstCtrlCDuringAWriteWarnsAndTheSecondStops) {
  // Real pauses: the database write takes far longer than the signals need.
  ProgramRun run({"--demo", "--pace", "0.2", "--all-countries"});
  ASSERT_TRUE(run.waitFor(0, "(being written)")) << run.out() << run.err();
  run.interrupt();
  ASSERT_TRUE(run.waitFor(1, kWarning)) << run.err();
  // Going on: the write reaches its next component.
  ASSERT_TRUE(run.waitFor(0, "Updating the GPS firmware")) << run.out() << run.err();
  run.interrupt();
  EXPECT_EQ(run.exitStatus(), 130) << run.out() << run.err();
  EXPECT_EQ(run.out().find("Update complete"), std::string::npos) << run.out();
  EXPECT_NE(run.err().find("stopped while writing the "), std::string::npos) << run.err();
}

TEST(Interrupt, OneCtrlCOutsideAWriteStops) {
  ProgramRun run({"--demo", "--pace", "0.2", "--all-countries"});
  ASSERT_TRUE(run.waitFor(0, "Looking for your detector")) << run.out() << run.err();
  run.interrupt();
  EXPECT_EQ(run.exitStatus(), 130) << run.out() << run.err();
  EXPECT_EQ(run.err().find(kWarning), std::string::npos) << run.err();
}

TEST(Interrupt, CtrlCWhileTheFinishReportWaitsStillEndsWithTheCompletedUpdate) {
  // The catalog's own server, whose finish report never answers until it stops.
  zpx::sim::TestUpdateServer server;
  server.start();
  zpx::sim::installDemoCatalog(server);
  const std::string finish = "/zpx_database/finish/" + zpx::sim::demoDatabaseId("4820LXE") + "m";
  server.setFault(finish, zpx::sim::ServerFault::Delay, 3600);

  ProgramRun run({"--demo", "--pace", "0", "--all-countries", "--server", server.baseUrl()});
  ASSERT_TRUE(run.waitFor(0, "Update complete")) << run.out() << run.err();
  run.interrupt();
  EXPECT_EQ(run.exitStatus(), 0) << run.out() << run.err();
  EXPECT_NE(run.err().find("The update is complete; its report to the update server was not sent."),
            std::string::npos)
      << run.err();
  EXPECT_EQ(run.err().find("interrupted"), std::string::npos) << run.err();
}

TEST(Interrupt, AnAnsweredFinishReportSaysNothingMore) {
  ProgramRun run({"--demo", "--pace", "0", "--all-countries"});
  EXPECT_EQ(run.exitStatus(), 0) << run.out() << run.err();
  EXPECT_NE(run.out().find("Update complete"), std::string::npos) << run.out();
  EXPECT_EQ(run.err().find("not sent"), std::string::npos) << run.err();
}

}  // namespace
