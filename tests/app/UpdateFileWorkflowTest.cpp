// SPDX-License-Identifier: GPL-3.0-or-later
// An update file made from the demo server updates a simulated detector with
// the network unreachable exactly as the online update does; a file for
// another model is refused before anything is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>

#include "../TempFolder.h"
#include "DemoRun.h"
#include "app/core/UpdateFileSource.h"
#include "app/core/ViewController.h"
#include "server/CurlFetch.h"
#include "sim/demo/DemoCatalog.h"

namespace zpx {
namespace {

// The operation byte of a write; the refused-file test checks that no transaction carries it.
constexpr std::uint8_t kOpWrite = 0xDA;

TEST(UpdateFileWorkflow, OfflineUpdateWritesWhatTheOnlineOneWrites) {
  testing::TempFolder folder("zpx-offline");
  const auto file = folder.path / "4820LX.zpxupdate";
  {
    auto source = sim::DemoEnvironment::start("4820LX");
    writeUpdateFile(file, fetchModelAnswers("4820LXE", ServerAccess{std::make_shared<CurlFetch>(), source->serverConfig()},
                                            "2026-12-13T10:00:00Z"));
  }
  const UpdateFileContent content = readUpdateFile(file);
  EXPECT_EQ(content.keyword, "4820LXE");

  const test::DemoRun online = test::update("4820LX", "", [](AppEnvironment&) {});
  ASSERT_TRUE(online.downloaded);
  EXPECT_TRUE(online.reportSent);
  ASSERT_FALSE(online.transactions.empty());
  const auto told = [](const test::DemoRun& run, const std::string& what) {
    return std::find(run.window.begin(), run.window.end(), what) != run.window.end();
  };
  EXPECT_TRUE(told(online, "upper:str_connect_server"));
  EXPECT_FALSE(told(online, "upper:str_read_update_file"));
  // As zpx-update --from-update sets it up, and as the window's menu switches to it.
  const std::function<void(AppEnvironment&)> setups[] = {
      [&](AppEnvironment& env) { useUpdateFile(env, content, file.filename().string()); },
      [&](AppEnvironment& env) { useSwitchableAnswers(env)->useFile(content, file.filename().string()); },
  };
  // One setup sets the file up at start, the other switches the answers to it as the window's menu
  // does; both must match the online run.
  for (const auto& setup : setups) {
    const test::DemoRun offline = test::update("4820LX", "http://127.0.0.1:1", setup);
    ASSERT_TRUE(offline.downloaded) << offline.error;
    EXPECT_FALSE(offline.reportSent);
    // No server is connected to: the window does not say so.
    EXPECT_TRUE(told(offline, "upper:str_read_update_file"));
    EXPECT_FALSE(told(offline, "upper:str_connect_server"));
    // The plan names the file by its name only, and the time its answers were fetched.
    EXPECT_EQ(offline.plan.origin.updateFile, "4820LX.zpxupdate");
    EXPECT_EQ(offline.plan.origin.updateFileFetched, "2026-12-13T10:00:00Z");
    ASSERT_EQ(online.transactions.size(), offline.transactions.size());
    for (std::size_t i = 0; i < online.transactions.size(); ++i) {
      ASSERT_EQ(online.transactions[i].command, offline.transactions[i].command) << i;
      ASSERT_EQ(online.transactions[i].data, offline.transactions[i].data) << i;
    }
  }
}

// The file carries 4820LXE while the device is an X500; the error names both keywords, Connect
// does not succeed, and no transaction is a write.
TEST(UpdateFileWorkflow, AFileForAnotherModelIsRefusedBeforeAnyWrite) {
  UpdateFileContent content;
  content.keyword = "4820LXE";
  content.fetched = "2026-12-13T10:00:00Z";
  const test::DemoRun run = test::update("X500", "http://127.0.0.1:1",
                         [&](AppEnvironment& env) { useUpdateFile(env, content, "4820LX.zpxupdate"); });
  EXPECT_FALSE(run.connected);
  EXPECT_NE(run.error.find("WrongUpdateFile"), std::string::npos) << run.error;
  EXPECT_NE(run.error.find("4820LXE"), std::string::npos) << run.error;
  EXPECT_NE(run.error.find(sim::findDemoModel("X500")->keyword), std::string::npos) << run.error;
  for (const sim::Transaction& t : run.transactions) EXPECT_NE(t.operation, kOpWrite);
}

}  // namespace
}  // namespace zpx
