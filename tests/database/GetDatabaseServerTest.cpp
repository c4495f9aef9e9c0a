// SPDX-License-Identifier: GPL-3.0-or-later
// getDatabase over real HTTP: libcurl against the local test update server.
#include <gtest/gtest.h>

#include "database/SelectionDBViewController.h"
#include "database/WebServer_GetDataBase.h"
#include "DatabaseFixtures.h"
#include "server/CurlFetch.h"
#include "sim/demo/DemoCatalog.h"
#include "sim/server/TestUpdateServer.h"

namespace zpx {
namespace {

ServerAccess curlAccess(const std::string& base) {
  ServerAccess access;
  access.fetch = std::make_shared<CurlFetch>();
  access.config.baseAddress = base;
  access.config.serverTimeoutSeconds = 10;
  return access;
}

// Each route answers one of the three requests that getDatabase makes in order. The decoded
// identifier "db-77" becomes the third path, with "m" appended just as it is after the keyword in
// the first path.
TEST(GetDatabaseServer, FullDownloadOverHttp) {
  sim::TestUpdateServer server;
  server.start();
  // Type 0 marks the Strelka camera here, so two of the three cameras stay in the Strelka-free
  // count.
  const std::vector<std::string> cameras = {"1,55.75,37.6,90,60,0,Russia", "0,55.7558,37.6173,270,90,300,Russia",
                                            "9,-33.86,151.2,0,40,0,Australia"};
  server.setRoute("/zpx_database/get_id/ZPX1m", test::base64("db-77"));
  // The text before the first "$" is dropped. Each country is name|total|strelka|fake, so Russia
  // has two cameras, one of them Strelka.
  server.setRoute("/zpx_database/countries", test::base64("v1$Russia|2|1|0$Australia|1|0|1"));
  // The CR LF endings are stripped before the lines are split, so the result must match a body
  // with plain line feeds.
  server.setRoute("/zpx_database/get_database/db-77m", test::databaseBody("2024-02-29", cameras, "\r\n"));

  WebServer_GetDataBase service(curlAccess(server.baseUrl()));
  ConnectedTargetInfo record;
  test::prepareRecord(record);
  ASSERT_TRUE(service.getDatabase(record)) << textOf(record.ErrorMessage());
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/zpx_database/get_id/ZPX1m", "/zpx_database/countries",
                                                         "/zpx_database/get_database/db-77m"}));
  EXPECT_EQ(record.SsId(), "db-77");
  EXPECT_EQ(test::texts(record.Country_Name()), (std::vector<std::string>{"Russia", "Australia"}));
  // From the header 2024-02-29, the short date is day, month and the year's last two digits. The
  // dongle form keeps all four digits and appends a zero time.
  EXPECT_EQ(record.Info_strDate(), "290224");
  EXPECT_EQ(record.Info_strDate_Dongle(), "DB:2024.02.29.0000,");
  EXPECT_EQ(record.Info_DataBase_Count(), 3u);
  EXPECT_EQ(record.Info_DataBase_Count_NoStrelka(), 2u);
  const Bytes image = test::unscrambled(*record.Download_Firmware_DATABASE());
  // The image is 34 bytes: a 4-byte count header plus 10 bytes for each of the 3 cameras. Bytes 14
  // to 24 are the second camera's record.
  ASSERT_EQ(image.size(), 34u);
  EXPECT_EQ(Bytes(image.begin() + 14, image.begin() + 24),
            (Bytes{0xB6, 0xA4, 0x01, 0x01, 0x3E, 0xC3, 0xDE, 0x2C, 0xC2, 0x10}));  // type 0 instead of 2

  // The rebuild then works on what was downloaded.
  record.setCountry_Checked(makeList({ListEntry{std::string("NO")}, ListEntry{std::string("YES")}}));
  // Only Australia is marked, and it has one camera, so the rebuilt image is 4 + 10 × 1 = 14
  // bytes.
  ASSERT_TRUE(service.reParsingForOriginal(record));
  EXPECT_EQ(record.Download_Firmware_DATABASE()->size(), 14u);
}

// Hands the sheet's choice to the record and rebuilds, as the main window does.
class RebuildOnSelect : public SelectDelegate {
 public:
  // Holds references only, so the service and the record must outlive the delegate.
  RebuildOnSelect(WebServer_GetDataBase& service, ConnectedTargetInfo& record) : service_(service), record_(record) {}
  // Turns the sheet's marks into the record's checked list and flags, then rebuilds. It stores the
  // result in rebuilt because selectClicked gives the test no other view of it.
  void slectedData(const std::vector<std::string>& marks, std::uint8_t excludeStrelka,
                   std::uint8_t excludeFake) override {
    std::vector<ListEntry> checked(marks.begin(), marks.end());
    record_.setCountry_Checked(makeList(std::move(checked)));
    record_.setIsExcludeStrelka(excludeStrelka != 0);
    record_.setIsExcludeFake(excludeFake != 0);
    rebuilt = service_.reParsingForOriginal(record_);
  }
  bool rebuilt = false;

 private:
  WebServer_GetDataBase& service_;
  ConnectedTargetInfo& record_;
};

TEST(GetDatabaseServer, DemoCatalogDatabaseThroughTheSelectionSheet) {
  sim::TestUpdateServer server;
  server.start();
  sim::installDemoCatalog(server);
  const std::string keyword = sim::demoModels().front().keyword;

  // The demo catalog answers every route for the first demo model's keyword, so this test sets up
  // no routes by hand.
  WebServer_GetDataBase service(curlAccess(server.baseUrl()));
  ConnectedTargetInfo record;
  test::prepareRecord(record, keyword);
  ASSERT_TRUE(service.getDatabase(record)) << textOf(record.ErrorMessage());
  EXPECT_EQ(record.SsId(), sim::demoDatabaseId(keyword));
  EXPECT_EQ(record.Info_strDate(), "180324");
  EXPECT_EQ(record.Info_strDate_Dongle(), "DB:2024.03.18.0000,");
  const std::uint32_t countries = record.Country_Total_Num();
  ASSERT_GT(countries, 0u);

  // The server's per-country counts agree with the cameras it sent.
  std::uint64_t total = 0, strelka = 0, fake = 0;
  // std::stoul throws if the server sends a count that is not a number, which fails the test.
  for (std::uint32_t i = 0; i < countries; ++i) {
    total += std::stoul(test::texts(record.Country_SpeedCam_Num())[i]);
    strelka += std::stoul(test::texts(record.Country_Strelka_Num())[i]);
    fake += std::stoul(test::texts(record.Country_Fake_Num())[i]);
  }
  EXPECT_EQ(record.Info_DataBase_Count(), total);
  EXPECT_EQ(record.Info_DataBase_Count_NoStrelka(), total - strelka);
  // The full image holds every downloaded camera: the 4-byte header plus 10 bytes each.
  EXPECT_EQ(sizeOf(record.Download_Firmware_DATABASE()), 4 + 10 * total);
  // The rebuild below selects every country with both categories excluded, so this asserts the
  // selection stays within the service's record limit.
  ASSERT_LE(total - strelka - fake, WebServer_GetDataBase::kMaxSelectedRecords);

  // Every country, both categories left out: the sheet's total is what the rebuild writes.
  SelectionDBViewController sheet;
  sheet.setDataValue(test::texts(record.Country_Name()), test::texts(record.Country_SpeedCam_Num()),
                     test::texts(record.Country_Strelka_Num()), test::texts(record.Country_Fake_Num()), countries);
  RebuildOnSelect delegate(service, record);
  sheet.setDelegate(&delegate);
  // Both categories are excluded before any row is selected, so each selected row adds only its
  // cameras that are neither Strelka nor fake.
  sheet.checkBoxChanged(true, true);
  for (std::size_t row = 0; row < sheet.rowCount(); ++row) sheet.shouldSelectRow(row);
  EXPECT_EQ(sheet.total_selected_db_num, total - strelka - fake);
  ASSERT_TRUE(sheet.selectClicked());
  ASSERT_TRUE(delegate.rebuilt);
  // The rebuilt image has exactly as many 10-byte records as the sheet counted.
  EXPECT_EQ(sizeOf(record.Download_Firmware_DATABASE()), 4 + 10 * std::size_t{sheet.total_selected_db_num});
}

TEST(GetDatabaseServer, UnreachableServerFailsWithAMessage) {
  std::string deadBase;
  {
    // The server is started and then stopped inside this scope, so the URL names a port on which
    // nothing listens any more.
    sim::TestUpdateServer server;
    server.start();
    deadBase = server.baseUrl();
    server.stop();
  }
  WebServer_GetDataBase service(curlAccess(deadBase));
  ConnectedTargetInfo record;
  test::prepareRecord(record);
  EXPECT_FALSE(service.getDatabase(record));
  EXPECT_EQ(record.SsId(), "");
  EXPECT_EQ(record.Country_Total_Num(), 0u);
  const std::string message = textOf(record.ErrorMessage());
  // The message must start with the error prefix and end with a trailing space, whatever libcurl's
  // reason text is.
  EXPECT_EQ(message.rfind("Error_Code_401/ ", 0), 0u) << message;
  EXPECT_EQ(message.back(), ' ');
}

}  // namespace
}  // namespace zpx
