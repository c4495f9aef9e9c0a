// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <regex>

#include "FakeFetch.h"
#include "server/ServerFailure.h"
#include "server/WebServerServices.h"

namespace zpx {
namespace {

using Info = WebServer_GetDeviceInfo;

// The table pins down how StringToHex reads a field. It skips the first two characters, counted as
// characters, so a two-byte UTF-8 character is skipped as one. It then skips blanks, accepts one
// more 0x or 0X prefix, and reads hex digits up to the first non-digit. It gives 0 when no digit
// follows, and clamps any value wider than 32 bits to 0xFFFFFFFF.
TEST(StringToHex, Conversions) {
  struct Case {
    std::string text;
    std::uint32_t value;
  } cases[] = {
      {"0x08004000", 0x08004000},
      {"0x8C00", 0x8C00},
      {"0x1FFFF", 0x1FFFF},
      {"0xabcDEF", 0xABCDEF},
      {"??1000", 0x1000},         // the first two characters are not looked at
      {"12", 0},                  // nothing after them
      {"0x", 0},
      {"0xzz", 0},
      {"0x12g4", 0x12},           // digits up to the first non-digit
      {"0x \t\n10", 0x10},        // leading blanks are skipped
      {"0x0X1f", 0x1F},           // a further prefix right there is accepted
      {"0x 0x20", 0x20},
      {"0x0xg", 0},
      {"0xFFFFFFFF", 0xFFFFFFFF},
      {"0x100000000", 0xFFFFFFFF},  // too large for 32 bits
      {"0xFFFFFFFFFFFFFFFFFFFF1", 0xFFFFFFFF},
      {"\xc3\xa9x7F", 0x7F},      // two characters, not two bytes
  };
  // Each failure prints the input text, so a wrong row can be found without counting table
  // entries.
  for (const auto& c : cases) EXPECT_EQ(Info::StringToHex(c.text), c.value) << "text: " << c.text;
}

// Inputs shorter than two characters throw ServerFailure named kFieldTooShort instead of returning
// 0. The two-byte string is one character, so it fails too.
TEST(StringToHex, FewerThanTwoCharactersFail) {
  for (std::string text : {"", "0", "\xc3\xa9"}) {
    try {
      Info::StringToHex(text);
      // This line is reached only when no exception came, which makes a silent success of
      // StringToHex a test failure.
      FAIL() << "text: " << text;
    } catch (const ServerFailure& failure) {
      EXPECT_EQ(failure.name(), failure_name::kFieldTooShort);
    }
  }
}

// StringToBool accepts only "true" in any letter case, with no trimming. ParsingSaveLocation maps
// "mcu" in any case to 0 and everything else, including empty text, to 1. ParsingUpdateType
// matches its five names case-insensitively and exactly; any other text gives 0.
TEST(FieldConversions, FlagsLocationsAndUpdateTypes) {
  for (std::string text : {"true", "TRUE", "True", "tRuE"}) EXPECT_TRUE(Info::StringToBool(text)) << text;
  for (std::string text : {"1", "yes", " true", "true ", "", "truee"}) EXPECT_FALSE(Info::StringToBool(text)) << text;

  for (std::string text : {"MCU", "mcu", "Mcu"}) EXPECT_EQ(Info::ParsingSaveLocation(text), 0u) << text;
  for (std::string text : {"", "FLASH", "MCU ", "MCUx"}) EXPECT_EQ(Info::ParsingSaveLocation(text), 1u) << text;

  struct Case {
    std::string text;
    std::uint32_t type;
  } types[] = {{"ORIGINAL", 0}, {"HALCYONE", 1}, {"halcyone", 1}, {"ONLY RD", 2}, {"only rd", 2},
               {"DONGLE", 3},   {"Dongle", 3},   {"8BIT RD", 4},  {"8bit rd", 4}, {"ONLYRD", 0},
               {"", 0},         {"DONGLE ", 0},  {"5", 0}};
  for (const auto& c : types) EXPECT_EQ(Info::ParsingUpdateType(c.text), c.type) << c.text;
}

// A plausible record: GPS at 0x08004000, RD at 0x8C00, database, audio and image in flash.
std::vector<std::string> fullFields() {
  // There are 22 fields in order. GPS has start, end, page and enable; RD has the same four. The
  // database has count, save, page, enable and location; audio and image have save, page, enable
  // and location. The update type comes last, at index 21.
  return {"0x08004000", "0x0801FFFF", "0x800", "true",    // GPS
          "0x8C00",     "0x1FFFF",    "0x400", "TRUE",    // RD
          "0x00100000", "0x00100004", "0x1000", "true", "FLASH",  // database
          "0x00200000", "0x1000",     "false", "mcu",     // audio
          "0x00300000", "0x100",      "True",  "",        // image
          "DONGLE"};
}

// Each run() builds a new service over the same fake, so the fake's call log grows across runs
// within one test.
class GetDeviceInfoTest : public ::testing::Test {
 protected:
  void answer(const std::vector<std::string>& fields) { fetch->answer(kUrl, test::envelope(fields)); }
  bool run() { return WebServer_GetDeviceInfo(test::accessWith(fetch)).getDeviceInfo(record); }

  // The URL ends with the keyword that SetUp stores in the record.
  static constexpr const char* kUrl = "http://update.test/zpx_products/info/4820LX";
  std::shared_ptr<test::FakeFetch> fetch = std::make_shared<test::FakeFetch>();
  ConnectedTargetInfo record;

  // Update type 4 is preset so tests can see whether parsing reached the last field.
  void SetUp() override {
    record.setConnectedDevice_KewordForWebAcess(std::string("4820LX"));
    record.setUpdateType(4);
  }
};

// regex_match must cover the whole message, including its trailing space. The first group is the
// failure name.
void expectFailure301(const ConnectedTargetInfo& record, std::string_view name) {
  const std::string message = textOf(record.ErrorMessage());
  std::smatch match;
  ASSERT_TRUE(std::regex_match(message, match, std::regex("Error_Code_301/ (\\S+) / (.+) "))) << message;
  EXPECT_EQ(match[1].str(), name);
}

// Cut offsets are addresses minus 0x08000000 in 32-bit arithmetic. GPS gives 0x08004000 → 0x4000
// and 0x0801FFFF → 0x1FFFF. An RD start of 0x8C00 yields a cut start of 0. The RD end 0x1FFFF
// wraps to 0xF801FFFF.
TEST_F(GetDeviceInfoTest, StoresAllFieldsAndTheCutOffsets) {
  answer(fullFields());
  ASSERT_TRUE(run());
  const auto calls = fetch->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].url, kUrl);
  // The device-information request is expected to use a 30-second timeout.
  EXPECT_EQ(calls[0].timeoutSeconds, 30.0);

  struct Expect {
    const char* field;
    std::uint32_t actual, expected;
  } numbers[] = {
      {"GPS start", record.Info_GPS_App_StartAddress(), 0x08004000},
      {"GPS end", record.Info_GPS_App_EndAddress(), 0x0801FFFF},
      {"GPS page", record.Info_GPS_App_PageSize(), 0x800},
      {"GPS cut start", record.Info_GPS_Binary_Cut_StartAddress(), 0x4000},
      {"GPS cut end", record.Info_GPS_Binary_Cut_EndAddress(), 0x1FFFF},
      {"RD start", record.Info_RD_App_StartAddress(), 0x8C00},
      {"RD end", record.Info_RD_App_EndAddress(), 0x1FFFF},
      {"RD page", record.Info_RD_App_PageSize(), 0x400},
      {"RD cut start", record.Info_RD_Binary_Cut_StartAddress(), 0},
      {"RD cut end", record.Info_RD_Binary_Cut_EndAddress(), 0xF801FFFF},
      {"DB count", record.Info_DataBase_SaveCountAddress(), 0x00100000},
      {"DB save", record.Info_DataBase_SaveAddress(), 0x00100004},
      {"DB page", record.Info_DataBase_PageSize(), 0x1000},
      {"DB location", record.Info_DataBase_SaveLocation(), 1},
      {"audio save", record.Info_Audio_SaveAddress(), 0x00200000},
      {"audio page", record.Info_Audio_PageSize(), 0x1000},
      {"audio location", record.Info_Audio_SaveLocation(), 0},
      {"image save", record.Info_Image_SaveAddress(), 0x00300000},
      {"image page", record.Info_Image_PageSize(), 0x100},
      {"image location", record.Info_Image_SaveLocation(), 1},
      {"update type", record.UpdateType(), 3},
  };
  for (const auto& n : numbers) EXPECT_EQ(n.actual, n.expected) << n.field;
  EXPECT_TRUE(record.ConnectedDevice_Enable_GPS_Firmware());
  EXPECT_TRUE(record.ConnectedDevice_Enable_RD_Firmware());
  EXPECT_TRUE(record.ConnectedDevice_Enable_DATABASE_Firmware());
  EXPECT_FALSE(record.ConnectedDevice_Enable_AUDIO_Firmware());
  EXPECT_TRUE(record.ConnectedDevice_Enable_IMAGE_Firmware());
  // A successful run leaves "Not Error" as the message.
  EXPECT_EQ(record.ErrorMessage(), "Not Error");
}

// Values below the base wrap: 0x00004000 → 0xF8004000 and 0x0 → 0xF8000000. An RD start of
// 0x08008000 is cut normally to 0x8000.
TEST_F(GetDeviceInfoTest, CutOffsetsWrapAround) {
  auto fields = fullFields();
  fields[0] = "0x00004000";  // below the flash base
  fields[1] = "0x08000000";
  fields[4] = "0x08008000";  // not the 0x8C00 exception
  fields[5] = "0x0";
  answer(fields);
  ASSERT_TRUE(run());
  EXPECT_EQ(record.Info_GPS_Binary_Cut_StartAddress(), 0xF8004000u);
  EXPECT_EQ(record.Info_GPS_Binary_Cut_EndAddress(), 0u);
  EXPECT_EQ(record.Info_RD_Binary_Cut_StartAddress(), 0x8000u);
  EXPECT_EQ(record.Info_RD_Binary_Cut_EndAddress(), 0xF8000000u);
}

// Fields after the 22nd are not read, so they cannot change the record.
TEST_F(GetDeviceInfoTest, ExtraFieldsAreIgnored) {
  auto fields = fullFields();
  for (int i = 22; i < 30; ++i) fields.push_back("junk");
  answer(fields);
  EXPECT_TRUE(run());
  EXPECT_EQ(record.UpdateType(), 3u);
}

// Removing the update type leaves 21 fields. Every earlier value is still stored, and then
// kFieldMissing is reported. The update type keeps SetUp's 4.
TEST_F(GetDeviceInfoTest, TwentyOneFieldsStoreAllButTheUpdateTypeThenFail) {
  auto fields = fullFields();
  fields.pop_back();
  answer(fields);
  EXPECT_FALSE(run());
  expectFailure301(record, failure_name::kFieldMissing);
  EXPECT_EQ(record.Info_Image_SaveLocation(), 1u);
  EXPECT_EQ(record.Info_RD_Binary_Cut_EndAddress(), 0xF801FFFFu);
  EXPECT_EQ(record.UpdateType(), 4u);  // untouched
}

// Fields are stored one by one in order. A too-short RD end stops parsing after the RD start,
// leaving RD end, RD enable and every database value at their defaults.
TEST_F(GetDeviceInfoTest, ShortHexFieldStopsPartWay) {
  auto fields = fullFields();
  fields[5] = "0";
  answer(fields);
  EXPECT_FALSE(run());
  expectFailure301(record, failure_name::kFieldTooShort);
  EXPECT_EQ(record.Info_RD_App_StartAddress(), 0x8C00u);        // stored before
  EXPECT_EQ(record.Info_GPS_Binary_Cut_EndAddress(), 0x1FFFFu);  // stored before
  EXPECT_EQ(record.Info_RD_App_EndAddress(), 0u);               // never reached
  EXPECT_FALSE(record.ConnectedDevice_Enable_RD_Firmware());
  EXPECT_EQ(record.Info_DataBase_SaveAddress(), 0u);
}

// With no body for the URL, the failure is named kFieldTooShort, but the reason text reports that
// the server could not be reached.
TEST_F(GetDeviceInfoTest, NoAnswerOrNoTextFails) {
  EXPECT_FALSE(run());  // the fake has no body for the URL
  expectFailure301(record, failure_name::kFieldTooShort);
  // The reason names the missing answer, not the empty field it left.
  EXPECT_EQ(textOf(record.ErrorMessage()), "Error_Code_301/ FieldTooShort / the server could not be reached ");
  WebServer_GetDeviceInfo service(test::accessWith(fetch));
  EXPECT_FALSE(service.getDeviceInfo(record));
  // failedTransfer keeps the first failed request, here the device-information URL.
  ASSERT_TRUE(service.failedTransfer().first());
  EXPECT_EQ(service.failedTransfer().first()->url, kUrl);
  EXPECT_EQ(record.Info_GPS_App_StartAddress(), 0u);

  // The answer carries a byte that is not valid text, which is reported as kNotText before any
  // field is read.
  fetch->answer(kUrl, test::base64("0x08004000\xff$0x0"));
  EXPECT_FALSE(run());
  expectFailure301(record, failure_name::kNotText);
}

// The device's name goes into the paths of both requests as one escaped
// segment: it can neither climb out of its directory nor start a query.
TEST(DeviceTextInPaths, IsEscapedInTheDeviceInformationAndFirmwareRequests) {
  // Slash, question mark, equals, hash, at sign and space are percent-encoded; letters, digits and
  // dots pass through unchanged.
  const struct {
    std::string keyword, segment;
  } cases[] = {
      {"4820LXE", "4820LXE"},
      {"../../x?y=#@ z", "..%2F..%2Fx%3Fy%3D%23%40%20z"},
      {"NAV X1", "NAV%20X1"},
  };
  for (const auto& c : cases) {
    auto fetch = std::make_shared<test::FakeFetch>();
    ConnectedTargetInfo record;
    record.setConnectedDevice_KewordForWebAcess(c.keyword);
    record.setConnectedDevice_Enable_GPS_Firmware(true);
    EXPECT_FALSE(WebServer_GetDeviceInfo(test::accessWith(fetch)).getDeviceInfo(record));
    (void)WebServer_GetFirmware(test::accessWith(fetch)).getFirmware(record);
    const auto calls = fetch->calls();
    ASSERT_EQ(calls.size(), 2u) << c.keyword;
    EXPECT_EQ(calls[0].url, std::string(test::kBase) + "/zpx_products/info/" + c.segment);
    EXPECT_EQ(calls[1].url, std::string(test::kBase) + "/zpx_products_firmware/info/" + c.segment);
  }
}

}  // namespace
}  // namespace zpx
