// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "FakeFetch.h"
#include "server/WebServerServices.h"

namespace zpx {
namespace {

// Each test scripts the firmware index and the offered flags on a fresh FakeFetch and record, then
// calls getFirmware. The index URL is kBase plus the product firmware path plus the keyword set in
// SetUp.
class GetFirmwareTest : public ::testing::Test {
 protected:
  static constexpr const char* kIndexUrl = "http://update.test/zpx_products_firmware/info/4820LX";
  static constexpr const char* kRd = "http://files.test/fw/a/b/c/RD_1_2_3.bin";
  static constexpr const char* kGps = "http://files.test/fw/a/b/c/GPS_1_20_3.bin";
  static constexpr const char* kAudio = "http://files.test/audio.bin";
  static constexpr const char* kImage = "http://files.test/image.bin";

  void SetUp() override {
    record.setConnectedDevice_KewordForWebAcess(std::string("4820LX"));
    fetch->answer(kRd, "rd-image");
    // The GPS body contains a zero byte and is built with an explicit length, so the later check
    // shows that bytes after the zero survive.
    fetch->answer(kGps, std::string("gps\0image", 9));
    fetch->answer(kAudio, "audio");
    // An empty body is stored as a present but empty buffer, not as a failure.
    fetch->answer(kImage, "");
  }
  void offer(bool rd, bool gps, bool audio, bool image) {
    record.setConnectedDevice_Enable_RD_Firmware(rd);
    record.setConnectedDevice_Enable_GPS_Firmware(gps);
    record.setConnectedDevice_Enable_AUDIO_Firmware(audio);
    record.setConnectedDevice_Enable_IMAGE_Firmware(image);
  }
  // Index fields are positional: RD, GPS, AUDIO, IMAGE.
  void index(const std::vector<std::string>& fields) { fetch->answer(kIndexUrl, test::envelope(fields)); }
  // Each run builds new services over the same fetch, so the recorded calls accumulate if one test
  // runs twice.
  bool run() { return WebServer_GetFirmware(test::accessWith(fetch)).getFirmware(record); }
  std::vector<std::string> urls() const {
    std::vector<std::string> out;
    for (const auto& call : fetch->calls()) out.push_back(call.url);
    return out;
  }

  std::shared_ptr<test::FakeFetch> fetch = std::make_shared<test::FakeFetch>();
  ConnectedTargetInfo record;
};

// Prints "<absent>" for a null buffer so that a missing image is told apart from an empty one.
std::string bytesText(const ByteBuffer& buffer) { return buffer ? std::string(buffer->begin(), buffer->end()) : "<absent>"; }

// The index is fetched first and the components follow in RD, GPS, AUDIO, IMAGE order. The fifth
// index field has no slot and is never requested. Success leaves ErrorMessage as "Not Error".
TEST_F(GetFirmwareTest, FetchesEveryOfferedComponentInOrder) {
  offer(true, true, true, true);
  index({kRd, kGps, kAudio, kImage, "http://files.test/ignored"});
  ASSERT_TRUE(run());
  EXPECT_EQ(urls(), (std::vector<std::string>{kIndexUrl, kRd, kGps, kAudio, kImage}));
  EXPECT_EQ(record.Download_Firmware_RD_wAdd(), kRd);
  EXPECT_EQ(record.Download_Firmware_GPS_wAdd(), kGps);
  EXPECT_EQ(record.Download_Firmware_AUDIO_wAdd(), kAudio);
  EXPECT_EQ(record.Download_Firmware_IMAGE_wAdd(), kImage);
  EXPECT_EQ(bytesText(record.Download_Firmware_RD()), "rd-image");
  EXPECT_EQ(bytesText(record.Download_Firmware_GPS()), std::string("gps\0image", 9));
  EXPECT_EQ(bytesText(record.Download_Firmware_AUDIO()), "audio");
  EXPECT_EQ(bytesText(record.Download_Firmware_IMAGE()), "");  // an empty body is still an image
  EXPECT_EQ(record.ErrorMessage(), "Not Error");
}

// A component whose flag is false is not fetched, and its address and buffer stay as they were, so
// "kept" remains and RD stays null. The empty first two fields do no harm because those slots are
// never read.
TEST_F(GetFirmwareTest, ComponentsNotOfferedAreNeitherReadNorTouched) {
  offer(false, false, true, false);
  record.setDownload_Firmware_RD_wAdd(std::string("kept"));
  index({"", "", kAudio});
  ASSERT_TRUE(run());
  EXPECT_EQ(urls(), (std::vector<std::string>{kIndexUrl, kAudio}));
  EXPECT_EQ(record.Download_Firmware_RD_wAdd(), "kept");
  EXPECT_EQ(record.Download_Firmware_RD(), nullptr);
  EXPECT_EQ(bytesText(record.Download_Firmware_AUDIO()), "audio");
}

// The index is requested even with every flag false, and its missing answer does not fail the run
// because no field is read.
TEST_F(GetFirmwareTest, NothingOfferedSucceedsEvenWithoutAnIndex) {
  offer(false, false, false, false);
  ASSERT_TRUE(run());  // the index URL has no answer
  EXPECT_EQ(urls(), std::vector<std::string>{kIndexUrl});
}

// Only fields up to the highest offered slot are needed; AUDIO and IMAGE have no fields but are
// never read.
TEST_F(GetFirmwareTest, TwoFieldsAreEnoughForRdAndGps) {
  offer(true, true, false, false);
  index({kRd, kGps});
  EXPECT_TRUE(run());
}

// With one field, RD is fetched and stored before reading the GPS field throws. The failure
// becomes a 501 FieldMissing message with the trailing space, and GPS keeps an empty address and a
// null buffer.
TEST_F(GetFirmwareTest, TooShortAnIndexFailsAfterTheEarlierComponents) {
  offer(true, true, false, false);
  index({kRd});
  EXPECT_FALSE(run());
  EXPECT_EQ(textOf(record.ErrorMessage()).rfind("Error_Code_501/ FieldMissing / ", 0), 0u) << *record.ErrorMessage();
  EXPECT_EQ(textOf(record.ErrorMessage()).back(), ' ');
  EXPECT_EQ(bytesText(record.Download_Firmware_RD()), "rd-image");
  EXPECT_EQ(record.Download_Firmware_GPS_wAdd(), "");
  EXPECT_EQ(record.Download_Firmware_GPS(), nullptr);
}

TEST_F(GetFirmwareTest, UnreachableIndexFailsForAnOfferedComponent) {
  offer(false, true, false, false);
  // An unanswered index decodes like a missing body, to one empty field, so field 0 exists but
  // field 1 for GPS does not.
  EXPECT_FALSE(run());  // one empty field: the RD slot, GPS is missing
  EXPECT_EQ(textOf(record.ErrorMessage()).rfind("Error_Code_501/ ", 0), 0u);
}

// An empty address stores "" and a null buffer, which also clears the stale RD image. An address
// that cannot be fetched keeps its text but gets a null buffer. Neither stops the AUDIO fetch that
// follows, so the run still succeeds.
TEST_F(GetFirmwareTest, AFailedOrEmptyAddressLeavesAnAbsentImageAndGoesOn) {
  offer(true, true, true, false);
  record.setDownload_Firmware_RD(makeBuffer(std::string("stale")));
  index({"", "http://files.test/missing.bin", kAudio});
  ASSERT_TRUE(run());
  EXPECT_EQ(record.Download_Firmware_RD_wAdd(), "");
  EXPECT_EQ(record.Download_Firmware_RD(), nullptr);
  EXPECT_EQ(record.Download_Firmware_GPS_wAdd(), "http://files.test/missing.bin");
  EXPECT_EQ(record.Download_Firmware_GPS(), nullptr);
  EXPECT_EQ(bytesText(record.Download_Firmware_AUDIO()), "audio");
}

TEST_F(GetFirmwareTest, PayloadThatIsNoTextFails) {
  offer(true, false, false, false);
  // The Base64 itself decodes, but the result ends in 0xFE and is not UTF-8, so the run fails with
  // a 501 NotText message.
  fetch->answer(kIndexUrl, test::base64("http://x/\xfe"));
  EXPECT_FALSE(run());
  EXPECT_EQ(textOf(record.ErrorMessage()).rfind("Error_Code_501/ NotText / ", 0), 0u);
}

}  // namespace
}  // namespace zpx
