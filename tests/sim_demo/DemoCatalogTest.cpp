// SPDX-License-Identifier: GPL-3.0-or-later
// The demo catalog must describe each model the same way to the device and
// to the server: these tests run the updater's own Connect services against
// a demo environment and check that each model comes out identified, with a
// device information record of 22 fields, current versions readable on the
// device and images carrying newer versions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>

#include "database/StrictBase64.h"
#include "database/WebServer_GetDataBase.h"
#include "device/ConnectedTargetInit.h"
#include "server/CurlFetch.h"
#include "server/Envelope.h"
#include "server/WebServerServices.h"
#include "sim/demo/DemoCatalog.h"
#include "usb/MassStorageController.h"

namespace zpx::sim {
namespace {

// Collects the demo routes into a map keyed by path, so a test can look one up. A path listed
// twice keeps its last body. The base is written into bodies that carry addresses, as the dongle
// test shows by cutting it back off.
std::map<std::string, Bytes> routesByPath(const std::string& base = "http://demo.invalid") {
  std::map<std::string, Bytes> map;
  for (auto& [path, body] : demoCatalogRoutes(base)) map[path] = body;
  return map;
}

std::string textOfBytes(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The trailing ten digits of a verify block text.
std::string lastTenDigits(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && !(text[end - 1] >= '0' && text[end - 1] <= '9')) --end;
  return end >= 10 ? text.substr(end - 10, 10) : std::string();
}

// "FW:1.20.3.0000," -> {1, 20, 3}
std::vector<int> dongleNumbers(const std::string& version) {
  std::vector<int> numbers;
  // Skips the three-character prefix, clamped so that a shorter string yields no numbers.
  const char* p = version.data() + std::min<std::size_t>(3, version.size());
  const char* end = version.data() + version.size();
  while (p < end && numbers.size() < 3) {
    int value = 0;
    // from_chars reads the digits at p. Anything else there ends the scan with fewer than three
    // numbers.
    auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc()) break;
    numbers.push_back(value);
    // Steps over the single separator after each number, so "1.20.3" is read as 1, then 20, then
    // 3.
    p = next + 1;
  }
  return numbers;
}

TEST(DemoCatalog, ListsTheRequiredModelsWithTheDefaultFirst) {
  const auto& models = demoModels();
  ASSERT_FALSE(models.empty());
  EXPECT_EQ(models.front().name, "4820LX");
  std::set<std::uint32_t> types;
  for (const DemoModel& model : models) types.insert(model.updateType);
  // The update types cover exactly 0 to 4, each used by at least one model.
  EXPECT_EQ(types, (std::set<std::uint32_t>{0, 1, 2, 3, 4}));
  for (const char* name : {"4820LX", "NAV X1", "ZPX-RA7", "NAV-KOR1", "RA7-BT"}) {
    const DemoModel* model = findDemoModel(name);
    ASSERT_NE(model, nullptr) << name;
    EXPECT_EQ(model->name, name);
  }
  // The keyword, not the display name, is what the server paths use.
  EXPECT_EQ(findDemoModel("4820LX")->keyword, "4820LXE");
  EXPECT_EQ(findDemoModel("NAV X1")->keyword, "NAV_X1E");
  EXPECT_EQ(findDemoModel("nonesuch"), nullptr);
}

TEST(DemoCatalog, EveryDeviceInformationEnvelopeHoldsTwentyTwoFields) {
  const auto routes = routesByPath();
  for (const DemoModel& model : demoModels()) {
    SCOPED_TRACE(model.name);
    // Device information is looked up by keyword, as the updater does.
    const auto info = routes.find("/zpx_products/info/" + model.keyword);
    ASSERT_NE(info, routes.end());
    const auto fields = decodeEnvelope(info->second);
    ASSERT_EQ(fields.size(), 22u);
    // Field 21 is the one that decides the model's update type.
    EXPECT_EQ(WebServer_GetDeviceInfo::ParsingUpdateType(fields[21]), model.updateType);
    // rfind with position 0 tests whether the field starts with "0x".
    for (std::size_t hexField : {0, 1, 2, 4, 5, 6, 8, 9, 10, 13, 14, 17, 18})
      EXPECT_EQ(fields[hexField].rfind("0x", 0), 0u) << "field " << hexField;

    const auto index = routes.find("/zpx_products_firmware/info/" + model.keyword);
    ASSERT_NE(index, routes.end());
    // The firmware index for each model carries four fields.
    EXPECT_EQ(decodeEnvelope(index->second).size(), 4u);
  }
}

TEST(DemoCatalog, DongleFileNamesAreTheEighthPieceOfTheirAddress) {
  // A base with a host is used so that the served path can be recovered by cutting the base off
  // the image address.
  const auto routes = routesByPath("http://127.0.0.1:8080");
  for (const char* keyword : {"ZPX-RA7", "NAV-KOR1"}) {
    SCOPED_TRACE(keyword);
    const auto fields = decodeEnvelope(routes.at(std::string("/zpx_products_firmware/info/") + keyword));
    // Field 1 of the firmware index is the GPS image address.
    const std::string& gps = fields.at(1);
    const auto pieces = splitFields(gps, '/');
    // Splitting the address on '/' must give eight pieces. The last one is the file name, which
    // must begin with the keyword and an underscore.
    ASSERT_EQ(pieces.size(), 8u) << gps;
    EXPECT_EQ(pieces[7].rfind(std::string(keyword) + "_", 0), 0u);
    // The dongle update version is derived from the address alone and must yield three numbers.
    EXPECT_EQ(dongleNumbers(WebServer_CheckVersion::getUpdateVersion_Dongle(gps)).size(), 3u);
    // The image is served where the index says.
    EXPECT_TRUE(routes.count(gps.substr(std::string("http://127.0.0.1:8080").size())));
  }
}

TEST(DemoCatalog, DatabaseCountsMatchItsLinesAndFitTheDevice) {
  const auto routes = routesByPath();
  // The country list is strict text whose items are separated by '$'.
  const std::string countries = decodeStrictText(textOfBytes(routes.at("/zpx_database/countries")));
  auto items = splitFields(countries, '$');
  ASSERT_GE(items.size(), 11u);  // the piece before the first "$" and ten countries
  // Drops the leading piece so that only country items remain.
  items.erase(items.begin());

  // Per-country tallies: all records, those whose type field is "0" (strelka) and those whose type
  // field is "9" (fake).
  struct Counts {
    long total = 0, strelka = 0, fake = 0;
  };
  std::map<std::string, Counts> listed, found;
  long listedTotal = 0;
  for (const std::string& item : items) {
    const auto parts = splitFields(item, '|');
    // Each item reads name|total|strelka|fake.
    ASSERT_EQ(parts.size(), 4u) << item;
    Counts& c = listed[parts[0]];
    // A failed parse leaves the count at 0, which the checks below catch for the last two columns.
    std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), c.total);
    std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), c.strelka);
    std::from_chars(parts[3].data(), parts[3].data() + parts[3].size(), c.fake);
    EXPECT_GT(c.strelka, 0) << parts[0];
    EXPECT_GT(c.fake, 0) << parts[0];
    listedTotal += c.total;
  }
  // Together, the countries must not exceed kMaxSelectedRecords.
  EXPECT_LE(listedTotal, WebServer_GetDataBase::kMaxSelectedRecords);

  for (const DemoModel& model : demoModels()) {
    // Each model has a database id. The get_id route, keyed by keyword plus "m", must return it,
    // and a finish route must exist for it.
    const std::string id = demoDatabaseId(model.keyword);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(decodeStrictText(textOfBytes(routes.at("/zpx_database/get_id/" + model.keyword + "m"))), id);
    EXPECT_TRUE(routes.count("/zpx_database/finish/" + id + "m"));
  }

  // Only the default model's database body is checked line by line.
  std::string body = textOfBytes(routes.at("/zpx_database/get_database/" + demoDatabaseId("4820LXE") + "m"));
  // Removing carriage returns lets CRLF lines split on '\n' alone.
  body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
  const auto lines = splitFields(body, '\n');
  ASSERT_GE(lines.size(), 3u);
  ASSERT_GE(lines[0].size(), 10u);
  // The first line is a header shaped with dashes at positions 4 and 7.
  EXPECT_EQ(lines[0][4], '-');
  EXPECT_EQ(lines[0][7], '-');
  for (std::size_t i = 1; i + 2 < lines.size(); ++i) {
    // Each camera line is decoded separately into seven comma-separated fields.
    const std::string camera = decodeStrictText(lines[i]);
    const auto fields = splitFields(camera, ',');
    ASSERT_EQ(fields.size(), 7u) << "line " << i << ": " << camera;
    // Field 6 names the country and field 0 holds the record type.
    Counts& c = found[fields[6]];
    ++c.total;
    if (fields[0] == "0") ++c.strelka;
    if (fields[0] == "9") ++c.fake;
  }
  // Both sides hold the same set of countries, so found[name] below never adds an empty entry.
  ASSERT_EQ(found.size(), listed.size());
  for (const auto& [name, c] : listed) {
    SCOPED_TRACE(name);
    EXPECT_EQ(found[name].total, c.total);
    EXPECT_EQ(found[name].strelka, c.strelka);
    EXPECT_EQ(found[name].fake, c.fake);
  }
}

// The Connect stages, as the updater runs them, against each model's demo.
class DemoModelConnect : public ::testing::TestWithParam<std::string> {};

TEST_P(DemoModelConnect, IdentifiesReadsAndOffersNewerFirmware) {
  // Parameters come from demoModels, so the lookup always finds a model.
  const DemoModel& model = *findDemoModel(GetParam());
  auto demo = DemoEnvironment::start(model.name);
  ASSERT_NE(demo, nullptr);
  // Server access uses the real libcurl fetcher pointed at the demo's address.
  ServerAccess access{std::make_shared<CurlFetch>(), demo->serverConfig()};

  // The transport reaches the simulated device only through the demo's attacher.
  MassStorageController transport(demo->attacher());
  transport.MassStorageControllerInit();
  ASSERT_TRUE(transport.Check_UsbConnection());
  ConnectedTargetInfo record;
  ConnectedTargetInit init;
  // Identification fills in the name, keyword and star flag, each checked against the catalog.
  ASSERT_TRUE(init.ConnectedDeviceInit(record, transport)) << textOf(record.ErrorMessage());
  EXPECT_EQ(textOf(record.ConnectedDevice_Name()), model.name);
  EXPECT_EQ(textOf(record.ConnectedDevice_KewordForWebAcess()), model.keyword);
  EXPECT_EQ(record.isIncludeStar(), model.star);

  ASSERT_TRUE(WebServer_CheckInternet(access).isNetworkAvailable());
  // Device information sets UpdateType, which selects the branch of the switch below.
  ASSERT_TRUE(WebServer_GetDeviceInfo(access).getDeviceInfo(record)) << textOf(record.ErrorMessage());
  EXPECT_EQ(record.UpdateType(), model.updateType);
  ASSERT_TRUE(init.getConnectedDeviceCurrentVersion(record, transport));
  WebServer_GetDataBase database(access);
  ASSERT_TRUE(database.getDatabase(record)) << textOf(record.ErrorMessage());
  ASSERT_TRUE(WebServer_GetFirmware(access).getFirmware(record)) << textOf(record.ErrorMessage());
  WebServer_CheckVersion check;
  ASSERT_TRUE(check.CheckUpdateVersion(record));
  ASSERT_TRUE(check.SetUpdateOption(record));

  const std::string gpsCurrent = textOf(record.ConnectedDevice_Version_GPS_Current());
  const std::string gpsUpdate = textOf(record.ConnectedDevice_Version_GPS_Update());
  const std::string rdCurrent = textOf(record.ConnectedDevice_Version_RD_Current());
  const std::string rdUpdate = textOf(record.ConnectedDevice_Version_RD_Update());
  // The verify block the device held before, straight from its memory.
  const std::uint8_t code = (model.updateType == 0 || model.updateType == 2 || !model.star) ? 0 : 1;
  const Bytes held = demo->device()->peek(code, record.Info_VerifyBlock_GPS_Address(), 64);
  // Erased memory reads as 0xFF, so the held text ends at the first 0xFF.
  const std::string heldText(held.begin(), std::find(held.begin(), held.end(), std::uint8_t{0xFF}));

  switch (model.updateType) {
    case 0:
      EXPECT_NE(gpsCurrent, "UNKNOWN");
      EXPECT_NE(rdCurrent, "UNKNOWN");
      EXPECT_TRUE(record.ConnectedDevice_Enable_GPS_Firmware());
      EXPECT_TRUE(record.ConnectedDevice_Enable_RD_Firmware());
      // The comparison is between strings, which orders equal-length digit strings as numbers.
      EXPECT_GT(gpsUpdate, lastTenDigits(heldText));
      EXPECT_TRUE(record.ConnectedDevice_Enable_DATABASE_Firmware());
      EXPECT_GT(record.Info_DataBase_Count(), 1000u);
      break;
    case 1:
    case 4:
      EXPECT_NE(gpsCurrent, "UNKNOWN");
      EXPECT_TRUE(record.ConnectedDevice_Enable_GPS_Firmware());
      EXPECT_TRUE(record.ConnectedDevice_Enable_RD_Firmware());
      EXPECT_TRUE(record.ConnectedDevice_Enable_AUDIO_Firmware());
      EXPECT_TRUE(record.ConnectedDevice_Enable_IMAGE_Firmware());
      EXPECT_GT(gpsUpdate, lastTenDigits(heldText));
      EXPECT_GT(sizeOf(record.Download_Firmware_AUDIO()), 0u);
      break;
    case 2:
      EXPECT_NE(rdCurrent, "UNKNOWN");
      EXPECT_TRUE(record.ConnectedDevice_Enable_RD_Firmware());
      EXPECT_GT(rdUpdate, lastTenDigits(heldText));
      break;
    case 3:
      EXPECT_TRUE(record.ConnectedDevice_Enable_GPS_Firmware());
      EXPECT_TRUE(record.ConnectedDevice_Enable_DATABASE_Firmware());
      if (model.name == "ZPX-RA7" || model.name == "NAV-KOR1") {
        EXPECT_EQ(gpsCurrent.rfind("FW:", 0), 0u) << gpsCurrent;
        EXPECT_EQ(rdCurrent.rfind("DB:", 0), 0u) << rdCurrent;
        // Vectors compare element by element, so {1, 20, 4} is greater than {1, 20, 3}.
        EXPECT_GT(dongleNumbers(gpsUpdate), dongleNumbers(gpsCurrent)) << gpsUpdate << " vs " << gpsCurrent;
        // The verify block to be written is the update version followed by the dongle date.
        EXPECT_EQ(textOf(record.VerifyBlock_GPS_UpdateData()), gpsUpdate + textOf(record.Info_strDate_Dongle()));
      } else {
        EXPECT_NE(gpsCurrent, "UNKNOWN");
        EXPECT_GT(gpsUpdate, lastTenDigits(heldText));
      }
      break;
  }
}

std::vector<std::string> modelNames() {
  std::vector<std::string> names;
  for (const DemoModel& model : demoModels()) names.push_back(model.name);
  return names;
}

// Test names may hold only letters, digits and underscores, so "NAV X1" becomes "NAV_X1" and
// "ZPX-RA7" becomes "ZPX_RA7".
INSTANTIATE_TEST_SUITE_P(AllModels, DemoModelConnect, ::testing::ValuesIn(modelNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param)
                             name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                           return name;
                         });

TEST(DemoEnvironment, UnknownModelGivesNoEnvironment) {
  EXPECT_EQ(DemoEnvironment::start("nonesuch"), nullptr);
}

TEST(DemoEnvironment, OutsideServerKeepsTheDeviceAndPointsTheUpdaterThere) {
  auto demo = DemoEnvironment::start("ZPX-RA7", "http://192.0.2.7:8080/");
  ASSERT_NE(demo, nullptr);
  // With an outside server given, no local server runs, but the simulated device still does.
  EXPECT_EQ(demo->server(), nullptr);
  // The trailing slash is dropped from the base address but kept in the probe address.
  EXPECT_EQ(demo->serverConfig().baseAddress, "http://192.0.2.7:8080");
  EXPECT_EQ(demo->serverConfig().probeAddress, "http://192.0.2.7:8080/");
  ASSERT_NE(demo->device(), nullptr);
  // Reads the first 14 bytes of the name block from memory code 0.
  const Bytes name = demo->device()->peek(0, kNameBlockAddress[0], 14);
  EXPECT_EQ(std::string(name.begin(), name.end()), "$$KMW,ZPX-RA7 ");
}

TEST(DemoEnvironment, AnotherDetectorTakesThePlaceOfTheFirst) {
  auto demo = DemoEnvironment::start("4820LX", "http://192.0.2.7:8080/");
  ASSERT_NE(demo, nullptr);
  // waitForDevice hands out the detector currently plugged in.
  auto first = demo->attacher()->waitForDevice();
  ASSERT_EQ(first, demo->device());

  EXPECT_FALSE(demo->plugInAnother("nonesuch"));
  EXPECT_EQ(demo->device(), first) << "an unknown model changes nothing";

  ASSERT_TRUE(demo->plugInAnother("ZPX-RA7"));
  // Plugging in another detector counts as removal of the one handed out.
  EXPECT_TRUE(demo->attacher()->waitForRemoval()) << "the first detector left";
  auto second = demo->attacher()->waitForDevice();
  ASSERT_NE(second, first);
  EXPECT_EQ(second, demo->device());
  const Bytes name = demo->device()->peek(0, kNameBlockAddress[0], 14);
  EXPECT_EQ(std::string(name.begin(), name.end()), "$$KMW,ZPX-RA7 ");
}

}  // namespace
}  // namespace zpx::sim
