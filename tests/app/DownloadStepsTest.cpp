// SPDX-License-Identifier: GPL-3.0-or-later
// The Download's steps and their admission, computed from a record alone.
#include <gtest/gtest.h>

#include <functional>

#include "app/core/DownloadSteps.h"
#include "model/DeviceFamily.h"

namespace zpx {
namespace {

// A type-0 detector identified at the first name block entry, as Connect
// leaves it: RD in code 1 from 0x08004000, GPS from 0x08004000, the database
// from 0x08020000, everything in 256-byte pages.
void makeOriginal(ConnectedTargetInfo& r) {
  r.setUpdateType(family::number(family::UpdateType::Original));
  r.setConnectedDevice_Name(std::string("4820LX"));
  r.setInfo_VerifyBlock_GPS_Address(family::kNameBlockEntries[0].gpsVerify);
  r.setInfo_VerifyBlock_RD_Address(family::kNameBlockEntries[0].rdVerify);
  r.setConnectedDevice_Enable_RD_Firmware(true);
  r.setConnectedDevice_Enable_DATABASE_Firmware(true);
  r.setDownload_Firmware_RD(makeBuffer(Bytes(0x8000, 0x11)));
  r.setInfo_RD_App_StartAddress(0x08004000);
  r.setInfo_RD_App_PageSize(256);
  r.setInfo_RD_Binary_Cut_StartAddress(0x4000);
  r.setInfo_RD_Binary_Cut_EndAddress(0x5000);
  r.setDownload_Firmware_GPS(makeBuffer(Bytes(0x8000, 0x22)));
  r.setInfo_GPS_App_StartAddress(0x08004000);
  r.setInfo_GPS_App_PageSize(256);
  r.setInfo_GPS_Binary_Cut_StartAddress(0x4000);
  r.setInfo_GPS_Binary_Cut_EndAddress(0x6000);
  r.setDownload_Firmware_DATABASE(makeBuffer(Bytes{0, 0, 0, 2, 1, 2, 3, 4}));
  r.setInfo_DataBase_SaveAddress(0x08020000);
  r.setInfo_DataBase_PageSize(256);
  r.setVerifyBlock_RD_UpdateData(std::string("rd verify"));
  r.setVerifyBlock_GPS_UpdateData(std::string("gps verify"));
}

TEST(DownloadSteps, OriginalTypeWritesItsComponentsThenTheirBlocks) {
  ConnectedTargetInfo r;
  makeOriginal(r);
  const DownloadSteps steps = downloadSteps(r, false);
  ASSERT_EQ(steps.refused(), nullptr);
  ASSERT_EQ(steps.components.size(), 3u);  // RD, GPS (always for type 0), database
  const auto kinds = [](const ComponentSteps& c) {
    std::string k;
    for (const DownloadStep& s : c.steps) k += "IBP"[static_cast<int>(s.kind)];
    return k;
  };
  EXPECT_EQ(kinds(steps.components[0]), "IBP");
  EXPECT_EQ(kinds(steps.components[1]), "IP");
  EXPECT_EQ(kinds(steps.components[2]), "IBBP");
  const BlockWrite& rdVerify = steps.components[0].steps[1].block;
  EXPECT_EQ(rdVerify.memoryCode, 1);
  EXPECT_EQ(rdVerify.address, 0x08001C00u);
  EXPECT_EQ(rdVerify.length, 1024u);
  const BlockWrite& count = steps.components[2].steps[1].block;
  EXPECT_EQ(count.address, family::kDatabaseCountAddress);
  EXPECT_EQ(Bytes(count.block.begin(), count.block.begin() + 4), (Bytes{0x02, 0x00, 0xFD, 0xFF}));
  EXPECT_EQ(steps.components[2].steps[0].image.cutStart, 4u);  // the count stays apart
}

TEST(DownloadSteps, EveryRefusalIsFoundBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(ConnectedTargetInfo&)> change;
    Component refused;
    const char* reason;  // part of the refusal
  };
  const Case cases[] = {
      {"page size above one transfer", [](ConnectedTargetInfo& r) { r.setInfo_GPS_App_PageSize(0x1001); },
       Component::Gps, "page size 0x1001"},
      {"start between pages", [](ConnectedTargetInfo& r) { r.setInfo_RD_App_StartAddress(0x08004080); },
       Component::Rd, "not a multiple of the page size"},
      {"16 MiB in 1-byte pages",
       [](ConnectedTargetInfo& r) {
         r.setInfo_GPS_App_PageSize(1);
         r.setInfo_GPS_Binary_Cut_StartAddress(0);
         r.setInfo_GPS_Binary_Cut_EndAddress(0xFFFFFF);
       },
       Component::Gps, "65536 pages"},
      {"absent database", [](ConnectedTargetInfo& r) { r.setDownload_Firmware_DATABASE(nullptr); },
       Component::Database, "absent or empty"},
      {"GPS over the name block",
       [](ConnectedTargetInfo& r) {
         r.setInfo_GPS_App_StartAddress(0x08002E00);
         r.setInfo_GPS_Binary_Cut_StartAddress(0x2E00);
       },
       Component::Gps, "name block at 0x8002E00"},
      // Nothing after the database writes the RD verify block again.
      {"database over the RD verify block", [](ConnectedTargetInfo& r) { r.setInfo_DataBase_SaveAddress(0x08001C00); },
       Component::Database, "verify block at 0x8001C00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConnectedTargetInfo r;
    makeOriginal(r);
    c.change(r);
    const DownloadSteps steps = downloadSteps(r, false);
    const ComponentSteps* refused = steps.refused();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->component, c.refused);
    EXPECT_NE(refused->refusal.find(c.reason), std::string::npos) << refused->refusal;
  }
}

TEST(DownloadSteps, AVerifyBlockWrittenAgainLaterMayBeCoveredFirst) {
  // The GPS range runs over the GPS verify block; the database step writes it afterwards.
  ConnectedTargetInfo r;
  makeOriginal(r);
  r.setInfo_GPS_App_StartAddress(0x08002F00);
  r.setInfo_GPS_Binary_Cut_StartAddress(0x2F00);
  EXPECT_EQ(downloadSteps(r, false).refused(), nullptr);
  // Without the database nothing after the GPS image would write it: the GPS
  // step writes it itself, after its image.
  r.setConnectedDevice_Enable_DATABASE_Firmware(false);
  const DownloadSteps steps = downloadSteps(r, false);
  EXPECT_EQ(steps.refused(), nullptr);
  const ComponentSteps* gps = steps.find(Component::Gps);
  ASSERT_NE(gps, nullptr);
  ASSERT_EQ(gps->steps.size(), 3u);
  EXPECT_EQ(gps->steps[1].block.address, 0x08002F00u);
}

}  // namespace
}  // namespace zpx
