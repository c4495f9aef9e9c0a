// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "server/VersionBlock.h"
#include "server/WebServerServices.h"

namespace zpx {
namespace {

using Check = WebServer_CheckVersion;
// Tests WebServer_CheckVersion. getUpdateVersion finds a version in a firmware image, and
// getUpdateVersion_Dongle reads one from a download address. CheckUpdateVersion chooses between
// these by UpdateType and stores the results, and SetUpdateOption compares current and update
// versions and builds the verify blocks. Images come from imageWith, so a block's position in the
// buffer is exactly its offset. kStart = 0x08004000 puts the search start at offset 0x4000, the
// helper's default. Failures show in both the return value and the record's ErrorMessage. kMarker
// is the prefix the search looks for; the 61-byte GPS block below shows it is 40 bytes long.
const std::string kMarker(kVersionMarker);

// An image with `block` at `offset`, padded with 0xFF around it.
ByteBuffer imageWith(const std::string& block, std::size_t offset = 0x4000, std::size_t tail = 16) {
  // With tail 0 the image ends right after the block, a case the search must still handle without
  // reading past the end.
  Bytes image(offset, 0xFF);
  image.insert(image.end(), block.begin(), block.end());
  image.insert(image.end(), tail, 0xFF);
  return makeBuffer(std::move(image));
}

// The search offset is this start minus 0x08000000, so 0x08004000 gives offset 0x4000.
constexpr std::uint32_t kStart = 0x08004000;

// Expected versions follow one rule. Inside the third ":"-separated piece, the last run of four or
// more digits must have exactly ten digits. Letters, either case, are skipped before and after the
// run. If the last run is 4567, as in "-4567", the result is UNKNOWN.
TEST(GetUpdateVersion, VersionWindowCases) {
  // The version must end within 60 bytes of the block start. The 40-byte marker plus
  // "$:PX-RA7GX1707130123" (20 bytes) fits exactly, while the "ZPX-" block needs 61 bytes.
  struct Case {
    std::string block;
    std::string version;
  } cases[] = {
      {kMarker + "$:RA7GX1707130123" + '\0', "1707130123"},
      {kMarker + "$:RA7GX170713012" + '\0', "UNKNOWN"},    // nine digits
      {kMarker + "$:RA7GX17071301234" + '\0', "UNKNOWN"},  // eleven digits
      {kMarker + "$:GX1707130123AB" + '\0', "1707130123"},     // trailing letters passed over
      {kMarker + "$:GX1707130123AB12" + '\0', "1707130123"},   // and a short final run
      {kMarker + "$:GX1707130123-4567" + '\0', "UNKNOWN"},     // the last four-digit run is 4567
      {kMarker + "$:gx1707130123ab" + '\0', "1707130123"},
      {kMarker + "$:1707130123" + '\0', "1707130123"},         // the run may open the piece
      {kMarker + "$:X170713012" + '\0', "UNKNOWN"},            // a letter is never part of a version
      {kMarker + "$:1707130123:GX1707130999" + '\0', "1707130123"},  // only the third piece counts
      {kMarker + "$1707130123" + '\0', "UNKNOWN"},             // no second ":"
      {kMarker + "$:RA7GX17" + '\0' + "07130123", "UNKNOWN"},  // the text ends at a zero byte
      {kMarker + "$:PX-RA7GX1707130123", "1707130123"},        // ends exactly at byte 60
      {kMarker + "$:ZPX-RA7GX1707130123", "UNKNOWN"},          // its last digit is byte 61
      {"user@example.com:ORION&other$:GX1707130123", "1707130123"},  // 23 marker characters suffice
      {"user@example.com:ORION-VEGAS$:GX1707130123", "UNKNOWN"},
  };
  for (const auto& c : cases) {
    // The block is printed on failure, because the version alone does not show which case broke.
    EXPECT_EQ(Check::getUpdateVersion(imageWith(c.block), kStart), c.version) << "block: " << c.block;
  }
}

// The offset is start − 0x08000000 in unsigned arithmetic. 0x08000000 gives offset 0, and
// 0x00004000 wraps to 0xF8004000, far past any image.
TEST(GetUpdateVersion, SearchStartsAtTheApplicationOffset) {
  const std::string block = kMarker + "$:GX1707130123";
  // Before the start offset: not found.
  EXPECT_EQ(Check::getUpdateVersion(imageWith(block, 0x100, 0x5000), kStart), "UNKNOWN");
  // At or after it: found, also when the image ends right after the version.
  EXPECT_EQ(Check::getUpdateVersion(imageWith(block, 0x4000, 0), kStart), "1707130123");
  // 0x4321 is an unaligned offset, so the block is found wherever it lies after the start, not
  // only at the start itself.
  EXPECT_EQ(Check::getUpdateVersion(imageWith(block, 0x4321), kStart), "1707130123");
  // A start below the flash base wraps to an offset far beyond any image.
  EXPECT_EQ(Check::getUpdateVersion(imageWith(block, 0), 0x00004000), "UNKNOWN");
  EXPECT_EQ(Check::getUpdateVersion(imageWith(block, 0), 0x08000000), "1707130123");
  // A marker cut off by the image's end, an empty image, no image.
  EXPECT_EQ(Check::getUpdateVersion(imageWith(kMarker.substr(0, 22), 0x4000, 0), kStart), "UNKNOWN");
  // An empty image and a null pointer both give UNKNOWN rather than failing.
  EXPECT_EQ(Check::getUpdateVersion(makeBuffer(Bytes{}), 0x08000000), "UNKNOWN");
  EXPECT_EQ(Check::getUpdateVersion(nullptr, kStart), "UNKNOWN");
}

// The file name is taken from a fixed path position, not from the last segment, since a "/more"
// after it still works. Its first three underscore fields give major, minor and patch, with the
// build fixed at 0000 and a trailing comma added. Only two fields gives UNKNOWN.
TEST(GetUpdateVersionDongle, FileNameCases) {
  struct Case {
    std::string address;
    std::string version;
  } cases[] = {
      {"http://files.test/a/b/c/d/NAME_1_20_3.bin", "FW:1.20.3.0000,"},
      {"http://files.test/a/b/c/d/NAME_1_20_3.bin.bin", "FW:1.20.3.0000,"},
      {"http://files.test/a/b/c/d/NAME_1_20_3_extra.bin", "FW:1.20.3.0000,"},
      {"http://files.test/a/b/c/d/NAME_1_20_3.bin/more", "FW:1.20.3.0000,"},
      {"http://files.test/a/b/c/d/NAME_1_20.bin", "UNKNOWN"},
      {"http://files.test/a/b/c/NAME_1_20_3.bin", "UNKNOWN"},  // one segment short
      {"", "UNKNOWN"},
  };
  for (const auto& c : cases) EXPECT_EQ(Check::getUpdateVersion_Dongle(c.address), c.version) << c.address;
}

// The RD start 0x08008000 maps to offset 0x8000, where images() places the RD block. The GPS start
// maps to 0x4000.
class CheckUpdateVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record.setInfo_GPS_App_StartAddress(kStart);
    record.setInfo_RD_App_StartAddress(0x08008000);
    record.setDownload_Firmware_GPS_wAdd(std::string("http://files.test/a/b/c/d/GPS_1_20_3.bin"));
  }
  // A GPS image without a version still exists (its block lacks the marker), while a missing RD
  // image is a null buffer.
  void images(bool gps, bool rd) {
    record.setDownload_Firmware_GPS(gps ? imageWith(kMarker + "$:NGX1707130123") : imageWith("none"));
    record.setDownload_Firmware_RD(rd ? imageWith(kMarker + "$:NRD1801010456", 0x8000) : nullptr);
  }
  ConnectedTargetInfo record;
};

// Type 0 checks GPS and then RD, stopping at the first failure. Types 1 and 4 check GPS only, and
// type 2 checks RD only. Type 3 reads the address for ZPX-RA7 and NAV-KOR1, and the GPS image for
// RA7-BT. Type 5 is unknown and writes no version.
TEST_F(CheckUpdateVersionTest, ByUpdateType) {
  constexpr std::string_view kUntouched = "Not Error";
  using namespace version_check_text;
  struct Case {
    std::uint32_t type;
    std::string name;
    bool gpsImage, rdImage;
    bool result;
    std::string gps, rd;  // versions stored; "" = not written
    std::string_view message;  // ErrorMessage afterwards: what failed
  } cases[] = {
      {0, "4820LX", true, true, true, "1707130123", "1801010456", kUntouched},
      {0, "4820LX", false, true, false, "UNKNOWN", "", kGpsWithoutVersion},  // stops at the GPS version
      {0, "4820LX", true, false, false, "1707130123", "UNKNOWN", kRdWithoutVersion},
      {1, "H1", true, false, true, "1707130123", "", kUntouched},
      {1, "H1", false, true, false, "UNKNOWN", "", kGpsWithoutVersion},
      {2, "R2", false, true, true, "", "1801010456", kUntouched},
      {2, "R2", true, false, false, "", "UNKNOWN", kRdWithoutVersion},
      {3, "ZPX-RA7", false, false, true, "FW:1.20.3.0000,", "", kUntouched},
      {3, "NAV-KOR1", false, false, true, "FW:1.20.3.0000,", "", kUntouched},
      {3, "RA7-BT", true, false, true, "1707130123", "", kUntouched},
      {3, "RA7-BT", false, false, false, "UNKNOWN", "", kGpsWithoutVersion},
      {4, "8B", true, false, true, "1707130123", "", kUntouched},
      {5, "X", true, true, false, "", "", kUnknownUpdateType},
  };
  // Each case resets both versions and the message first, so a value left by the previous case
  // cannot make the next one pass.
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " " + c.name);
    record.setUpdateType(c.type);
    record.setConnectedDevice_Name(c.name);
    record.setConnectedDevice_Version_GPS_Update(std::string());
    record.setConnectedDevice_Version_RD_Update(std::string());
    record.setErrorMessage(std::string(kUntouched));
    images(c.gpsImage, c.rdImage);
    EXPECT_EQ(Check().CheckUpdateVersion(record), c.result);
    EXPECT_EQ(record.ConnectedDevice_Version_GPS_Update(), c.gps);
    EXPECT_EQ(record.ConnectedDevice_Version_RD_Update(), c.rd);
    EXPECT_EQ(textOf(record.ErrorMessage()), c.message);
  }
}

// The address has no NAME_x_y_z file name, so the dongle path fails with its own message instead
// of the GPS-image one.
TEST_F(CheckUpdateVersionTest, ADongleAddressWithoutVersionSaysSo) {
  record.setUpdateType(3);
  record.setConnectedDevice_Name(std::string("ZPX-RA7"));
  record.setDownload_Firmware_GPS_wAdd(std::string("http://files.test/GPS.bin"));
  EXPECT_FALSE(Check().CheckUpdateVersion(record));
  EXPECT_EQ(textOf(record.ErrorMessage()), version_check_text::kDongleWithoutVersion);
}

// The fixture's GPS update and current versions differ but share the last four digits 0123. The RD
// update and current versions are equal. The sizes and addresses are there so each update type has
// its values to copy or keep.
class SetUpdateOptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record.setConnectedDevice_Name(std::string("ZPX-RA7"));
    record.setConnectedDevice_Name_forVerify(std::string("ZPX-RA7"));
    record.setInfo_strDate(std::string("170713"));
    record.setInfo_strDate_Dongle(std::string("DB:2017.07.13.0000,"));
    record.setConnectedDevice_Version_GPS_Update(std::string("1707130123"));
    record.setConnectedDevice_Version_RD_Update(std::string("1801010456"));
    record.setConnectedDevice_Version_GPS_Current(std::string("1701010123"));
    record.setConnectedDevice_Version_RD_Current(std::string("1801010456"));
    record.setInfo_GPS_App_StartAddress(0x08004000);
    record.setInfo_GPS_App_EndAddress(0x0801FFFF);
    record.setInfo_GPS_App_PageSize(0x800);
    record.setInfo_RD_App_StartAddress(0x8C00);
    record.setInfo_RD_App_EndAddress(0x1FFFF);
    record.setInfo_RD_App_PageSize(0x400);
    record.setInfo_RD_Binary_Cut_StartAddress(0);
    record.setInfo_RD_Binary_Cut_EndAddress(0xF801FFFF);
    record.setInfo_VerifyBlock_RD_Address(0x1234);
  }
  bool run(std::uint32_t type) {
    record.setUpdateType(type);
    return Check().SetUpdateOption(record);
  }
  ConnectedTargetInfo record;
};

// Only the last four characters are compared with the update's "0123". A current version shorter
// than six characters becomes UNKNOWN and enables the update, while "123456" is kept and compared
// as "3456".
TEST_F(SetUpdateOptionTest, GpsRule) {
  struct Case {
    std::string current;
    bool enabled;
    std::string currentAfter;
  } cases[] = {
      {"1701010123", false, "1701010123"},  // only the last four digits count
      {"1707130122", true, "1707130122"},
      {"UNKNOWN", true, "UNKNOWN"},
      {"12345", true, "UNKNOWN"},  // too short to compare
      {"", true, "UNKNOWN"},
      {"123456", true, "123456"},
  };
  for (const auto& c : cases) {
    record.setConnectedDevice_Version_GPS_Current(c.current);
    // The flag is preset to the opposite of the expected result, so each case proves that a value
    // was written.
    record.setConnectedDevice_Enable_GPS_Firmware(!c.enabled);
    ASSERT_TRUE(run(1));
    EXPECT_EQ(record.ConnectedDevice_Enable_GPS_Firmware(), c.enabled) << c.current;
    EXPECT_EQ(record.ConnectedDevice_Version_GPS_Current(), c.currentAfter);
  }
}

// RD compares the whole version strings. UNKNOWN still enables the update even when the update is
// also UNKNOWN.
TEST_F(SetUpdateOptionTest, RdRule) {
  struct Case {
    std::string current, update;
    bool enabled;
  } cases[] = {
      {"1801010456", "1801010456", false},
      {"1801010455", "1801010456", true},
      {"UNKNOWN", "UNKNOWN", true},  // an unknown device version always switches on
      {"1701010456", "1801010456", true},  // the whole version counts
  };
  for (const auto& c : cases) {
    record.setConnectedDevice_Version_RD_Current(c.current);
    record.setConnectedDevice_Version_RD_Update(c.update);
    ASSERT_TRUE(run(2));
    EXPECT_EQ(record.ConnectedDevice_Enable_RD_Firmware(), c.enabled) << c.current;
  }
}

// GPS stays off because 0123 equals 0123. RD is switched on because 1801010455 differs from
// 1801010456. The blocks are the marker, "$:", the device name, a GX or RD tag and the version.
TEST_F(SetUpdateOptionTest, OriginalBuildsBothStandardBlocks) {
  record.setConnectedDevice_Version_RD_Current(std::string("1801010455"));
  ASSERT_TRUE(run(0));
  const std::string gpsBlock = kMarker + "$:ZPX-RA7GX1707130123";
  EXPECT_EQ(record.VerifyBlock_GPS_UpdateData(), gpsBlock);
  // 40 marker bytes plus 21 for "$:ZPX-RA7GX1707130123".
  EXPECT_EQ(gpsBlock.size(), 61u);
  EXPECT_EQ(record.VerifyBlock_RD_UpdateData(), kMarker + "$:ZPX-RA7RD1801010456");
  EXPECT_EQ(record.ConnectedDevice_Version_GPS_Update_detail(), "ZPX-RA7GX1707130123");
  EXPECT_EQ(record.ConnectedDevice_Version_RD_Update_detail(), "ZPX-RA7RD1801010456");
  EXPECT_FALSE(record.ConnectedDevice_Enable_GPS_Firmware());
  EXPECT_TRUE(record.ConnectedDevice_Enable_RD_Firmware());
}

// The flag is preset to true and the detail to "old" on each pass, so the check shows that these
// types clear the detail but leave the flag alone.
TEST_F(SetUpdateOptionTest, HalcyoneAndEightBitRdWriteTheBareMarkerForRd) {
  for (std::uint32_t type : {1u, 4u}) {
    record.setConnectedDevice_Enable_RD_Firmware(true);
    record.setConnectedDevice_Version_RD_Update_detail(std::string("old"));
    ASSERT_TRUE(run(type));
    EXPECT_EQ(record.VerifyBlock_RD_UpdateData(), kMarker);
    EXPECT_EQ(record.VerifyBlock_GPS_UpdateData(), kMarker + "$:ZPX-RA7GX1707130123");
    EXPECT_EQ(record.ConnectedDevice_Version_GPS_Update_detail(), "ZPX-RA7GX1707130123");
    EXPECT_EQ(record.ConnectedDevice_Version_RD_Update_detail(), "");
    EXPECT_TRUE(record.ConnectedDevice_Enable_RD_Firmware());  // the RD rule is not applied
  }
}

// Type 2 has no GPS block. The RD start, end and page size take the GPS values, and the RD verify
// address copies the GPS verify address.
TEST_F(SetUpdateOptionTest, OnlyRdMovesTheRdIntoTheGpsPlace) {
  record.setInfo_VerifyBlock_GPS_Address(0x08002F00);
  ASSERT_TRUE(run(2));
  EXPECT_EQ(record.VerifyBlock_GPS_UpdateData(), std::nullopt);
  EXPECT_EQ(record.VerifyBlock_RD_UpdateData(), kMarker + "$:ZPX-RA7RD1801010456");
  EXPECT_EQ(record.ConnectedDevice_Version_GPS_Update_detail(), "");
  EXPECT_EQ(record.ConnectedDevice_Version_RD_Update_detail(), "ZPX-RA7RD1801010456");
  EXPECT_EQ(record.Info_RD_App_StartAddress(), 0x08004000u);
  EXPECT_EQ(record.Info_RD_App_EndAddress(), 0x0801FFFFu);
  EXPECT_EQ(record.Info_RD_App_PageSize(), 0x800u);
  EXPECT_EQ(record.Info_RD_Binary_Cut_StartAddress(), 0x3000u);
  EXPECT_EQ(record.Info_RD_Binary_Cut_EndAddress(), 0x12000u);
  EXPECT_EQ(record.Info_VerifyBlock_RD_Address(), 0x08002F00u);
  // On the second name block entry the RD version goes where it is read from.
  record.setInfo_VerifyBlock_GPS_Address(0x08003700);
  // Running again with a new GPS verify address shows the RD address follows it each time, rather
  // than being set only once.
  ASSERT_TRUE(run(2));
  EXPECT_EQ(record.Info_VerifyBlock_RD_Address(), 0x08003700u);
}

// The block is the update version followed by the dongle date, 15 + 19 = 34 characters, with no
// marker. The two details hold those two parts.
TEST_F(SetUpdateOptionTest, DongleModelsConcatenateVersionAndDatabaseDate) {
  record.setConnectedDevice_Version_GPS_Update(std::string("FW:1.20.3.0000,"));
  record.setConnectedDevice_Version_GPS_Current(std::string("FW:1.20.3.0000,"));
  ASSERT_TRUE(run(3));
  EXPECT_EQ(record.VerifyBlock_GPS_UpdateData(), "FW:1.20.3.0000,DB:2017.07.13.0000,");
  EXPECT_EQ(textOf(record.VerifyBlock_GPS_UpdateData()).size(), 34u);
  EXPECT_EQ(record.VerifyBlock_RD_UpdateData(), std::nullopt);
  EXPECT_EQ(record.ConnectedDevice_Version_GPS_Update_detail(), "FW:1.20.3.0000,");
  EXPECT_EQ(record.ConnectedDevice_Version_RD_Update_detail(), "DB:2017.07.13.0000,");
  EXPECT_TRUE(record.ConnectedDevice_Enable_GPS_Firmware());  // always, even when equal
}

// For RA7-BT the block has no GX tag: 40 marker bytes plus "$:RA7-BT1707130123" (18 bytes) make
// 58.
TEST_F(SetUpdateOptionTest, OtherDongleTypeModelsUseTheUntaggedForm) {
  record.setConnectedDevice_Name(std::string("RA7-BT"));
  record.setConnectedDevice_Name_forVerify(std::string("RA7-BT"));
  record.setConnectedDevice_Version_GPS_Current(std::string("1707130123"));
  ASSERT_TRUE(run(3));
  EXPECT_EQ(record.VerifyBlock_GPS_UpdateData(), kMarker + "$:RA7-BT1707130123");
  EXPECT_EQ(textOf(record.VerifyBlock_GPS_UpdateData()).size(), 52u + 6);
  EXPECT_EQ(record.ConnectedDevice_Version_GPS_Update_detail(), "RA7-BT1707130123");
  EXPECT_EQ(record.ConnectedDevice_Version_RD_Update_detail(), "");
  EXPECT_TRUE(record.ConnectedDevice_Enable_GPS_Firmware());
}

// An unknown type returns false and writes only the error message.
TEST_F(SetUpdateOptionTest, UnknownTypeChangesNothingButSaysWhy) {
  record.setConnectedDevice_Enable_GPS_Firmware(false);
  EXPECT_FALSE(run(5));
  EXPECT_FALSE(record.ConnectedDevice_Enable_GPS_Firmware());
  EXPECT_EQ(record.VerifyBlock_GPS_UpdateData(), std::nullopt);
  EXPECT_EQ(record.ConnectedDevice_Version_GPS_Update_detail(), "");
  EXPECT_EQ(textOf(record.ErrorMessage()), version_check_text::kUnknownUpdateType);
}

}  // namespace
}  // namespace zpx
