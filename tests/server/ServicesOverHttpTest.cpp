// SPDX-License-Identifier: GPL-3.0-or-later
// The server services through CurlFetch against the local test server:
// each operation's success path and how transport trouble ends up in the record.
#include <gtest/gtest.h>

#include "FakeFetch.h"
#include "server/CurlFetch.h"
#include "server/TestUpdateServer.h"
#include "server/VersionBlock.h"
#include "server/WebServerServices.h"

namespace zpx {
namespace {

using sim::Route;
using sim::ServerFault;

// The 22 device-information fields that the product route serves as one envelope.
const std::vector<std::string> kInfoFields = {
    "0x08004000", "0x0801FFFF", "0x800",  "true", "0x08008000", "0x0801FFFF",    "0x400",  "true",
    "0x00100000", "0x00100004", "0x1000", "true", "FLASH",      "0x00200000", "0x1000", "false",
    "FLASH",      "0x00300000", "0x100",  "false", "FLASH",     "ORIGINAL"};

// Builds an image of offset + 256 bytes of 0xFF with a version block at offset: the marker, "$:",
// the version text and a zero byte. For example, offset 0x4000 gives a 16640-byte image with the
// block starting at byte 16384.
Bytes imageWithVersion(std::size_t offset, const std::string& versionText) {
  Bytes image(offset + 256, 0xFF);
  const std::string block = std::string(kVersionMarker) + "$:" + versionText + '\0';
  std::copy(block.begin(), block.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
  return image;
}

// Each test gets its own running server with a CurlFetch aimed at it, and a record for a connected
// device whose current GPS and RD versions the update images are compared against.
class ServicesOverHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    access.fetch = std::make_shared<CurlFetch>();
    // Both the base and the probe address point at the local server, so no outside host is
    // contacted.
    access.config.baseAddress = server.baseUrl();
    access.config.probeAddress = server.baseUrl() + "/probe";
    access.config.serverTimeoutSeconds = 10.0;
    access.config.probeTimeoutSeconds = 10.0;
    record.setConnectedDevice_KewordForWebAcess(std::string("4820LX"));
    record.setConnectedDevice_Name(std::string("4820LX"));
    record.setConnectedDevice_Name_forVerify(std::string("4820LX"));
    record.setInfo_strDate(std::string("170713"));
    record.setConnectedDevice_Version_GPS_Current(std::string("1701010100"));
    record.setConnectedDevice_Version_RD_Current(std::string("1801010456"));
  }
  // The RD image carries "1801010456", the same as the device's current RD version, while the GPS
  // image carries "1707130123", newer than "1701010100". Only GPS should therefore differ.
  void serveProduct() {
    server.setRoute("/zpx_products/info/4820LX", test::envelope(kInfoFields));
    server.setRoute("/zpx_products_firmware/info/4820LX",
                    test::envelope({server.baseUrl() + "/fw/RD_4820LX.bin", server.baseUrl() + "/fw/GPS_4820LX.bin"}));
    Route rd, gps;
    rd.body = imageWithVersion(0x8100, "4820LXRD1801010456");
    gps.body = imageWithVersion(0x4000, "4820LXGX1707130123");
    server.setRoute("/fw/RD_4820LX.bin", rd);
    server.setRoute("/fw/GPS_4820LX.bin", gps);
  }
  std::string error() const { return textOf(record.ErrorMessage()); }

  sim::TestUpdateServer server;
  ServerAccess access;
  ConnectedTargetInfo record;
};

// Runs the services in connect order: probe, device info, firmware, version check, update option.
// Only GPS is enabled for update because the RD versions match. The verify block is the block text
// without its trailing zero byte, and each route is requested exactly once, in that order.
TEST_F(ServicesOverHttpTest, AWholeConnectRoundTrip) {
  serveProduct();
  server.setRoute("/probe", "");
  ASSERT_TRUE(WebServer_CheckInternet(access).isNetworkAvailable());
  ASSERT_TRUE(WebServer_GetDeviceInfo(access).getDeviceInfo(record));
  ASSERT_TRUE(WebServer_GetFirmware(access).getFirmware(record));
  WebServer_CheckVersion check;
  ASSERT_TRUE(check.CheckUpdateVersion(record));
  ASSERT_TRUE(check.SetUpdateOption(record));

  EXPECT_EQ(record.ConnectedDevice_Version_GPS_Update(), "1707130123");
  EXPECT_EQ(record.ConnectedDevice_Version_RD_Update(), "1801010456");
  EXPECT_TRUE(record.ConnectedDevice_Enable_GPS_Firmware());
  EXPECT_FALSE(record.ConnectedDevice_Enable_RD_Firmware());
  EXPECT_EQ(record.VerifyBlock_GPS_UpdateData(), std::string(kVersionMarker) + "$:4820LXGX1707130123");
  EXPECT_EQ(error(), "Not Error");
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/probe", "/zpx_products/info/4820LX",
                                                         "/zpx_products_firmware/info/4820LX", "/fw/RD_4820LX.bin",
                                                         "/fw/GPS_4820LX.bin"}));
}

// A refused connection and a 30-second delay past a 0.3-second probe timeout both count as no
// network.
TEST_F(ServicesOverHttpTest, ProbeFailsWhenNothingAnswersInTime) {
  server.setRoute("/probe", "");
  server.setFault("/probe", ServerFault::Refuse);
  EXPECT_FALSE(WebServer_CheckInternet(access).isNetworkAvailable());

  server.setFault("/probe", ServerFault::Delay, 30);
  access.config.probeTimeoutSeconds = 0.3;
  EXPECT_FALSE(WebServer_CheckInternet(access).isNetworkAvailable());

  server.setFault("/probe", ServerFault::ErrorStatus);  // any answer means the internet is there
  EXPECT_TRUE(WebServer_CheckInternet(access).isNetworkAvailable());
}

// Every fault on the device-info route, whether refusal, time-out, a body cut short, an HTML error
// page or garbage, gives false and a message starting "Error_Code_301/ " with the trailing space.
// ErrorMessage is reset before each case so the check sees only that run's message.
TEST_F(ServicesOverHttpTest, DeviceInfoTroubleLeavesCode301) {
  serveProduct();
  struct Case {
    ServerFault fault;
    const char* what;
  } cases[] = {{ServerFault::Refuse, "refused"},          {ServerFault::Delay, "time-out"},
               {ServerFault::CloseMidBody, "cut short"},   {ServerFault::ErrorStatus, "error page"},
               {ServerFault::Garbage, "garbage"}};
  // The short timeout keeps the 30-second Delay fault from slowing the test.
  access.config.serverTimeoutSeconds = 0.3;
  for (const auto& c : cases) {
    server.setRoute("/zpx_products/info/4820LX", c.fault == ServerFault::ErrorStatus ? "<html>500</html>" : "x");
    server.setFault("/zpx_products/info/4820LX", c.fault, 30);
    record.setErrorMessage(std::string("Not Error"));
    EXPECT_FALSE(WebServer_GetDeviceInfo(access).getDeviceInfo(record)) << c.what;
    EXPECT_EQ(error().rfind("Error_Code_301/ ", 0), 0u) << c.what << ": " << error();
    EXPECT_EQ(error().back(), ' ');
  }
}

// Starting and then stopping a server leaves a base address on which nothing listens.
TEST_F(ServicesOverHttpTest, UnreachableServerLeavesCode301) {
  sim::TestUpdateServer closed;
  closed.start();
  access.config.baseAddress = closed.baseUrl();
  closed.stop();
  EXPECT_FALSE(WebServer_GetDeviceInfo(access).getDeviceInfo(record));
  EXPECT_EQ(error().rfind("Error_Code_301/ ", 0), 0u) << error();
}

TEST_F(ServicesOverHttpTest, UnfetchableImagesAreAbsentNotFatal) {
  serveProduct();
  record.setConnectedDevice_Enable_RD_Firmware(true);
  record.setConnectedDevice_Enable_GPS_Firmware(true);
  record.setConnectedDevice_Enable_AUDIO_Firmware(true);
  record.setConnectedDevice_Enable_IMAGE_Firmware(true);
  server.setRoute("/fw/refused.bin", std::string(4000, 'r'));
  server.setFault("/fw/refused.bin", ServerFault::Refuse);
  server.setRoute("/fw/cut.bin", std::string(4000, 'c'));
  server.setFault("/fw/cut.bin", ServerFault::CloseMidBody);
  server.setRoute("/fw/err.bin", "<html>404</html>");
  server.setFault("/fw/err.bin", ServerFault::ErrorStatus);
  server.setRoute("/zpx_products_firmware/info/4820LX",
                  test::envelope({"file:///etc/passwd", server.baseUrl() + "/fw/refused.bin",
                                  server.baseUrl() + "/fw/cut.bin", server.baseUrl() + "/fw/err.bin"}));

  ASSERT_TRUE(WebServer_GetFirmware(access).getFirmware(record));
  EXPECT_EQ(record.Download_Firmware_RD_wAdd(), "file:///etc/passwd");
  EXPECT_EQ(record.Download_Firmware_RD(), nullptr);
  EXPECT_EQ(record.Download_Firmware_GPS(), nullptr);
  EXPECT_EQ(record.Download_Firmware_AUDIO(), nullptr);
  EXPECT_EQ(record.Download_Firmware_IMAGE(), nullptr);  // an error page is no image

  record.setUpdateType(0);
  EXPECT_FALSE(WebServer_CheckVersion().CheckUpdateVersion(record));
  EXPECT_EQ(record.ConnectedDevice_Version_GPS_Update(), "UNKNOWN");
}

// Oversize is handled differently from other failures: going past the 16 MiB cap fails the whole
// fetch with a 501 TooLarge message naming the component, while the RD image fetched before it
// stays in the record.
TEST_F(ServicesOverHttpTest, AnImageNoDetectorHoldsFailsTheFetchSayingSo) {
  serveProduct();
  record.setConnectedDevice_Enable_RD_Firmware(true);
  record.setConnectedDevice_Enable_GPS_Firmware(true);
  server.setRoute("/fw/rd.bin", "RD");
  server.setFault("/fw/huge.bin", ServerFault::Oversized);  // streamed without a length: counted as it comes
  server.setRoute("/zpx_products_firmware/info/4820LX",
                  test::envelope({server.baseUrl() + "/fw/rd.bin", server.baseUrl() + "/fw/huge.bin"}));

  EXPECT_FALSE(WebServer_GetFirmware(access).getFirmware(record));
  EXPECT_EQ(error(), "Error_Code_501/ TooLarge / the GPS firmware from the server is larger than 16 MiB ");
  ASSERT_NE(record.Download_Firmware_RD(), nullptr);  // fetched before: kept
  EXPECT_EQ(record.Download_Firmware_GPS(), nullptr);
}

}  // namespace
}  // namespace zpx
