// SPDX-License-Identifier: GPL-3.0-or-later
// A firmware image that changes under its version is caught: the test
// update server serves another image under the version written before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "../TempFolder.h"
#include "DemoRun.h"
#include "app/core/ImageLedger.h"
#include "app/core/JsonText.h"
#include "server/AnswerLimits.h"
#include "server/UpdateFile.h"

namespace zpx {
namespace {

TEST(ImageLedger, AnImageChangedUnderItsVersionIsNamedWithBothHashes) {
  testing::TempFolder folder("zpx-ledger");
  const auto state = folder.path / "state" / "zpx-updater";
  auto demo = sim::DemoEnvironment::start("4820LX");
  test::DemoBench bench(*demo, [&](AppEnvironment& env) { useImageLedger(env, state); });

  const test::DemoRun first = bench.update();
  ASSERT_TRUE(first.downloaded);
  EXPECT_TRUE(first.plan.origin.changedImages.empty());
  ImageLedger ledger(state);
  const auto remembered = ledger.entries();
  ASSERT_EQ(remembered.size(), 2u);  // the RD and GPS firmware of the 4820LX
  const auto rd = std::find_if(remembered.begin(), remembered.end(), [](const auto& e) { return e.component == "rd"; });
  ASSERT_NE(rd, remembered.end());
  EXPECT_EQ(rd->keyword, "4820LXE");
  EXPECT_EQ(rd->version, first.plan.at(Component::Rd).targetVersion);
  EXPECT_EQ(std::filesystem::status(ledger.file()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(std::filesystem::status(state).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);

  // The server now serves other bytes under the same version.
  CurlFetch fetch;
  auto image = fetch.get(first.rdAddress, 30, answer_limit::kFirmwareImage);
  ASSERT_TRUE(image);
  image->back() ^= 0xFF;
  const std::string base = demo->serverConfig().baseAddress;
  ASSERT_EQ(first.rdAddress.rfind(base, 0), 0u);
  sim::Route served;
  served.body = *image;
  demo->server()->setRoute(first.rdAddress.substr(base.size()), served);

  demo->plugInAnother("4820LX");
  const test::DemoRun second = bench.update();
  EXPECT_EQ(second.plan.at(Component::Rd).targetVersion, rd->version);
  ASSERT_EQ(second.plan.origin.changedImages.size(), 1u);
  const ChangedImage& changed = second.plan.origin.changedImages[0];
  EXPECT_EQ(changed.component, "rd");
  EXPECT_EQ(changed.version, rd->version);
  EXPECT_EQ(changed.sha256Before, rd->sha256);
  EXPECT_EQ(changed.sha256Now, sha256Hex(*image));
  // The history line carries the plan, with both hashes.
  const std::string json = json::plan(second.plan);
  EXPECT_NE(json.find("\"sha256_before\":\"" + rd->sha256 + "\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"sha256_now\":\"" + sha256Hex(*image) + "\""), std::string::npos) << json;

  // Written anyway (the harness says yes): the new bytes are what is remembered now.
  ASSERT_TRUE(second.downloaded);
  bool found = false;
  for (const auto& entry : ledger.entries()) {
    if (entry.component == "rd") {
      found = true;
      EXPECT_EQ(entry.sha256, sha256Hex(*image));
    }
  }
  EXPECT_TRUE(found);
  demo->plugInAnother("4820LX");
  EXPECT_TRUE(bench.update().plan.origin.changedImages.empty());
}

}  // namespace
}  // namespace zpx
