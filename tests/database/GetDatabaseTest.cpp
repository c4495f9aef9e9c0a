// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "database/NumberText.h"
#include "database/StrictBase64.h"
#include "server/Utf8.h"
#include "database/WebServer_GetDataBase.h"
#include "DatabaseFixtures.h"
#include "server/AnswerLimits.h"
#include "server/ServerFailure.h"

namespace zpx {
namespace {

using test::base64;
using test::databaseBody;
using test::FakeFetch;
using test::texts;

// Country A has 10 cameras, 2 Strelka and 1 fake. Country B has 5 cameras and no Strelka or fake
// ones. There is no text before the first "$".
constexpr const char* kCountries = "$A|10|2|1$B|5|0|0";

class GetDatabaseTest : public ::testing::Test {
 protected:
  // The fake fetch records every requested URL and answers from routes the tests set. Each test
  // starts with a record that test::prepareRecord has filled.
  GetDatabaseTest() : fetch(std::make_shared<FakeFetch>()), service(test::accessFor(fetch)) {
    test::prepareRecord(record);
  }

  // Serves all three routes, with the country list and the body as given, then runs one full
  // download into the fixture's record.
  bool run(const std::string& countries, const std::string& body) {
    test::serveDatabase(*fetch, countries, body);
    return service.getDatabase(record);
  }

  // The failure name from "Error_Code_401/ <name> / <reason> ".
  std::string failureName() const { return failureName(record); }
  // For example, "Error_Code_401/ LineMissing / reason " gives "LineMissing". Messages without the
  // prefix, without the trailing space or without " / " come back as "<malformed: …>", so a test
  // that expects a name fails visibly.
  static std::string failureName(const ConnectedTargetInfo& failed) {
    const std::string message = textOf(failed.ErrorMessage());
    const std::string prefix = "Error_Code_401/ ";
    if (message.rfind(prefix, 0) != 0 || message.back() != ' ') return "<malformed: " + message + ">";
    const auto end = message.find(" / ", prefix.size());
    if (end == std::string::npos) return "<malformed: " + message + ">";
    return message.substr(prefix.size(), end - prefix.size());
  }

  std::shared_ptr<FakeFetch> fetch;
  WebServer_GetDataBase service;
  ConnectedTargetInfo record;
};

TEST_F(GetDatabaseTest, DisabledDatabaseSendsNothingAndSucceeds) {
  // With the database disabled, getDatabase returns true before any request and leaves the
  // identifier, the error text and the image as they were.
  record.setConnectedDevice_Enable_DATABASE_Firmware(false);
  record.setSsId("untouched");
  EXPECT_TRUE(service.getDatabase(record));
  EXPECT_TRUE(fetch->requests.empty());
  EXPECT_EQ(record.SsId(), "untouched");
  EXPECT_EQ(record.ErrorMessage(), "Not Error");
  EXPECT_FALSE(record.Download_Firmware_DATABASE());
}

TEST_F(GetDatabaseTest, FullDownloadFillsRecordListsAndImages) {
  // Only the first ten characters of the header line are read as the date, so the trailing " build
  // 7" is ignored.
  const std::string body = databaseBody("2019-05-23 build 7", {"1,55.75,37.6,90,60,0,A", "0,1,2,3,4,5,B",
                                                               "9,-33.86,151.2,0,40,0,A"});
  ASSERT_TRUE(run(kCountries, body)) << textOf(record.ErrorMessage());

  const std::vector<std::string> expectedUrls = {"http://update.test/zpx_database/get_id/ZPX1m",
                                                 "http://update.test/zpx_database/countries",
                                                 "http://update.test/zpx_database/get_database/42m"};
  // Each path is appended to the base address: the keyword plus "m", the country list, then the
  // decoded identifier "42" plus "m".
  EXPECT_EQ(fetch->requests, expectedUrls);
  EXPECT_EQ(record.SsId(), "42");
  EXPECT_EQ(record.ErrorMessage(), "Not Error");

  EXPECT_EQ(record.Country_Total_Num(), 2u);
  EXPECT_EQ(texts(record.Country_Name()), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(texts(record.Country_SpeedCam_Num()), (std::vector<std::string>{"10", "5"}));
  EXPECT_EQ(texts(record.Country_Strelka_Num()), (std::vector<std::string>{"2", "0"}));
  EXPECT_EQ(texts(record.Country_Fake_Num()), (std::vector<std::string>{"1", "0"}));
  // Counts stay texts, the selection flags are false flags.
  EXPECT_TRUE(std::holds_alternative<std::string>(record.Country_SpeedCam_Num()->at(0)));
  ASSERT_EQ(record.Country_Checked()->size(), 2u);
  // Every country starts unselected, one false flag per country name.
  for (const auto& flag : *record.Country_Checked()) EXPECT_EQ(flag, ListEntry{false});

  EXPECT_EQ(record.Info_strDate(), "230519");
  EXPECT_EQ(record.Info_strDate_Dongle(), "DB:2019.05.23.0000,");

  // The record list holds all three cameras. The Strelka camera (type 0, index 1) is left out only
  // of the index list below.
  ASSERT_EQ(service.DB_Struct().size(), 3u);
  const DataBase first = service.DB_Struct()[0];
  EXPECT_EQ(first.parsing_camera, 1);
  EXPECT_EQ(first.parsing_lat, 55.75);
  EXPECT_EQ(first.parsing_lng, 37.6);
  EXPECT_EQ(first.parsing_direction, 90);
  EXPECT_EQ(first.parsing_speed, 60);
  EXPECT_EQ(first.parsing_autodoria, 0);
  EXPECT_EQ(first.parsing_country, "A");
  // The Strelka-free list names the same records.
  EXPECT_EQ(service.DB_Struct_noStrelka(), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(record.Info_DataBase_Count(), 3u);
  EXPECT_EQ(record.Info_DataBase_Count_NoStrelka(), 2u);

  const ByteBuffer full = record.Download_Firmware_DATABASE();
  const ByteBuffer noStrelka = record.Download_Firmware_DATABASE_NoStrelka();
  ASSERT_TRUE(full && noStrelka);
  // The full image is 4 + 3 × 10 = 34 bytes and the Strelka-free image is 4 + 2 × 10 = 24 bytes.
  ASSERT_EQ(full->size(), 34u);
  ASSERT_EQ(noStrelka->size(), 24u);
  const Bytes plain = test::unscrambled(*full);
  // The first four bytes are the count header, here 3. The Strelka-free image's header reads 2.
  EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 14),
            (Bytes{0, 0, 0, 3, 0x60, 0x98, 0x09, 0x00, 0x37, 0x16, 0xDE, 0x00, 0x82, 0x10}));
  // Both images carry the same first record; the second image skips the Strelka camera.
  const Bytes plainNoStrelka = test::unscrambled(*noStrelka);
  // The first record (bytes 4 to 14) is the same in both images. After it, the Strelka-free image
  // continues with the full image's third record, bytes 24 onward.
  EXPECT_EQ(Bytes(plainNoStrelka.begin() + 4, plainNoStrelka.begin() + 14), Bytes(plain.begin() + 4, plain.begin() + 14));
  EXPECT_EQ(Bytes(plainNoStrelka.begin() + 14, plainNoStrelka.end()), Bytes(plain.begin() + 24, plain.end()));
  EXPECT_EQ(plainNoStrelka[3], 2);
}

struct CountryCase {
  // The country list as text before Base64 encoding. Fields stay untrimmed text, and the counts
  // are never parsed as numbers.
  std::string decoded;
  bool ok;
  // On failure this counts every country started, including the one left incomplete.
  std::uint32_t total;  // Country_Total_Num
  std::vector<std::string> names, totals, strelka, fake;
  std::size_t checked;  // countries appended whole
};

// Concatenates piece the given number of times; zero times gives an empty string.
std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST_F(GetDatabaseTest, CountryListCases) {
  const std::size_t most = answer_limit::kMaxCountries;
  const std::vector<std::string> mostEmpty(most, "");
  // In the fourth case, "ignored|1|2|3" before the first "$" is skipped and fields past the fourth
  // are dropped. In "$A|1|2|3$B|1|2", B gets its name, total and Strelka fields but no fake field,
  // so total is 2 while checked is 1. A bare or trailing "$" starts a country with an empty name
  // and then fails.
  const CountryCase cases[] = {
      {"$A|10|2|1$B|5|0|0", true, 2, {"A", "B"}, {"10", "5"}, {"2", "0"}, {"1", "0"}, 2},
      {"no dollar here", true, 0, {}, {}, {}, {}, 0},
      {"", true, 0, {}, {}, {}, {}, 0},
      {"ignored|1|2|3$ Spaced Name |x| 7|-1|extra|fields", true, 1, {" Spaced Name "}, {"x"}, {" 7"}, {"-1"}, 1},
      {"$|||", true, 1, {""}, {""}, {""}, {""}, 1},
      // Fields are appended one by one: those before the missing one stay, nothing is rolled back.
      {"$A|1|2|3$B|1|2", false, 2, {"A", "B"}, {"1", "1"}, {"2", "2"}, {"3"}, 1},
      {"$", false, 1, {""}, {}, {}, {}, 0},
      {"$A|1|2|3$", false, 2, {"A", ""}, {"1"}, {"2"}, {"3"}, 1},
      // A list longer than any list of countries fails before anything is stored.
      {repeated("$|||", most), true, static_cast<std::uint32_t>(most), mostEmpty, mostEmpty, mostEmpty, mostEmpty,
       most},
      {repeated("$", most + 1), false, 0, {}, {}, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.decoded.substr(0, 40));
    ConnectedTargetInfo fresh;
    test::prepareRecord(fresh);
    test::serveDatabase(*fetch, c.decoded, databaseBody("2019-05-23", {"1,1,1,1,1,1,A"}));
    EXPECT_EQ(service.getDatabase(fresh), c.ok) << textOf(fresh.ErrorMessage());
    // A failing country list stops the operation before the database body is read, so no date is
    // set.
    if (!c.ok) {
      EXPECT_EQ(fresh.Info_strDate(), "") << "the database request must not have been parsed";
    }
    EXPECT_EQ(fresh.Country_Total_Num(), c.total);
    EXPECT_EQ(texts(fresh.Country_Name()), c.names);
    EXPECT_EQ(texts(fresh.Country_SpeedCam_Num()), c.totals);
    EXPECT_EQ(texts(fresh.Country_Strelka_Num()), c.strelka);
    EXPECT_EQ(texts(fresh.Country_Fake_Num()), c.fake);
    // Country_Checked may be null after a failure, which counts here as zero entries.
    EXPECT_EQ(fresh.Country_Checked() ? fresh.Country_Checked()->size() : 0u, c.checked);
  }
}

TEST_F(GetDatabaseTest, AnswersAboveTheirLimitFailSayingSo) {
  const std::string body = databaseBody("2019-05-23", {"1,1,1,1,1,1,A"});
  struct Case {
    const char* path;
    std::string oversized;
    const char* message;
  } cases[] = {
      {"/zpx_database/get_id/ZPX1m", std::string(answer_limit::kDatabaseIdentifier.maxBytes + 1, 'A'),
       "Error_Code_401/ TooLarge / the database identifier from the server is larger than 4 KiB "},
      {"/zpx_database/countries", std::string(answer_limit::kCountryList.maxBytes + 4, 'A'),
       "Error_Code_401/ TooLarge / the country list from the server is larger than 256 KiB "},
      // Within its limit but more countries than any list holds.
      {"/zpx_database/countries", base64(repeated("$", answer_limit::kMaxCountries + 1)),
       "Error_Code_401/ TooManyCountries / the country list names 4097 countries, more than the 4096 a list may "
       "hold "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ConnectedTargetInfo fresh;
    test::prepareRecord(fresh);
    // All routes are served normally first, then the one under test is replaced, so only that
    // answer is oversized.
    test::serveDatabase(*fetch, kCountries, body);
    fetch->serve(c.path, c.oversized);
    EXPECT_FALSE(service.getDatabase(fresh));
    EXPECT_EQ(fresh.ErrorMessage(), c.message);
  }
}

TEST_F(GetDatabaseTest, HeaderDateCases) {
  struct Case {
    const char* header;
    const char* date;  // nullptr: the operation fails
    const char* dongle;
  };
  // The date comes from the header's first ten characters split at its two dashes: day, then
  // month, then the year's last two digits. "2019-5-3xyz" takes "2019-5-3xy", giving day "3xy",
  // month "5" and year "19". Fewer than ten characters or fewer than two dashes fail.
  const Case cases[] = {
      {"2019-05-23", "230519", "DB:2019.05.23.0000,"},
      {"2021-11-04T10:00", "041121", "DB:2021.11.04.0000,"},
      {"2021-11-04-extra", "041121", "DB:2021.11.04.0000,"},
      {"2019-5-3xyz", "3xy519", "DB:2019.5.3xy.0000,"},
      {"2019-05-2\xC3\xA9!", "2\xC3\xA9" "0519", "DB:2019.05.2\xC3\xA9.0000,"},  // ten characters, not bytes
      {"2019-05-2", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"2019/05/23", nullptr, nullptr},
      {"2019-0523xx", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    ConnectedTargetInfo fresh;
    test::prepareRecord(fresh);
    test::serveDatabase(*fetch, kCountries, databaseBody(c.header, {}));
    const bool ok = service.getDatabase(fresh);
    EXPECT_EQ(ok, c.date != nullptr);
    if (c.date) {
      EXPECT_EQ(fresh.Info_strDate(), c.date);
      EXPECT_EQ(fresh.Info_strDate_Dongle(), c.dongle);
    } else {
      EXPECT_EQ(fresh.Info_strDate(), "");
      // A failed date leaves the dongle date unset and builds no image.
      EXPECT_FALSE(fresh.Info_strDate_Dongle());
      EXPECT_FALSE(fresh.Download_Firmware_DATABASE());
    }
  }
}

TEST_F(GetDatabaseTest, CarriageReturnsParseLikePlainLineFeeds) {
  const std::vector<std::string> cameras = {"1,55.75,37.6,90,60,0,A", "9,1,2,3,4,5,B"};
  ASSERT_TRUE(run(kCountries, databaseBody("2019-05-23", cameras, "\n")));
  const ByteBuffer plainImage = record.Download_Firmware_DATABASE();
  ConnectedTargetInfo crlf;
  test::prepareRecord(crlf);
  // CR LF endings, and a stray CR inside a Base64 line: every CR goes.
  std::string body = databaseBody("2019-05-23", cameras, "\r\n");
  // Inserts a CR two characters into the first camera's Base64 line, after the CR LF of the date
  // line.
  body.insert(body.find('\n') + 3, "\r");
  test::serveDatabase(*fetch, kCountries, body);
  ASSERT_TRUE(service.getDatabase(crlf)) << textOf(crlf.ErrorMessage());
  // Removing every CR gives the same image as the body with plain line feeds.
  EXPECT_EQ(*crlf.Download_Firmware_DATABASE(), *plainImage);
  EXPECT_EQ(crlf.Info_strDate(), "230519");
  EXPECT_EQ(service.DB_Struct()[1].parsing_country, "B");
}

TEST_F(GetDatabaseTest, StrelkaAndFakeTypesInTheTwoLists) {
  struct Case {
    const char* type;
    bool inNoStrelka;
  };
  // A type field that reads as zero, including "", "-0", "0.0" and the non-number "abc", marks a
  // Strelka camera. Any nonzero value, such as "0.5", keeps the camera in the Strelka-free list.
  const Case cases[] = {{"0", false}, {"0.0", false}, {"", false}, {"-0", false}, {"abc", false},
                        {"9", true},  {"1", true},    {"0.5", true}, {"33", true}};
  std::vector<std::string> cameras;
  for (const auto& c : cases) cameras.push_back(std::string(c.type) + ",1,2,3,4,5,A");
  ASSERT_TRUE(run(kCountries, databaseBody("2019-05-23", cameras)));
  ASSERT_EQ(service.DB_Struct().size(), std::size(cases));
  std::size_t expected = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<std::size_t> noStrelka = service.DB_Struct_noStrelka();
    const bool kept = std::find(noStrelka.begin(), noStrelka.end(), i) != noStrelka.end();
    EXPECT_EQ(kept, cases[i].inNoStrelka) << "type '" << cases[i].type << "'";
    expected += cases[i].inNoStrelka;
  }
  EXPECT_EQ(record.Info_DataBase_Count(), std::size(cases));
  EXPECT_EQ(record.Info_DataBase_Count_NoStrelka(), expected);
}

TEST_F(GetDatabaseTest, ExactlyThreeLinesGiveAnEmptyDatabase) {
  // The last two lines are never read as cameras. With exactly three lines there are none, and
  // both images are just a zero count header.
  ASSERT_TRUE(run(kCountries, "2019-05-23\nnot read: no base64 here!\nneither")) << textOf(record.ErrorMessage());
  EXPECT_TRUE(service.DB_Struct().empty());
  EXPECT_EQ(record.Info_DataBase_Count(), 0u);
  EXPECT_EQ(*record.Download_Firmware_DATABASE(), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(*record.Download_Firmware_DATABASE_NoStrelka(), (Bytes{0, 0, 0, 0}));
}

TEST_F(GetDatabaseTest, FewerThanThreeLinesFailAfterTheDate) {
  // "2019-05-23\n" splits into two lines, the second one empty. The date is still stored before
  // the missing line fails the operation.
  for (const char* body : {"2019-05-23", "2019-05-23\n"}) {
    SCOPED_TRACE(body);
    ConnectedTargetInfo fresh;
    test::prepareRecord(fresh);
    test::serveDatabase(*fetch, kCountries, body);
    EXPECT_FALSE(service.getDatabase(fresh));
    EXPECT_EQ(failureName(fresh), "LineMissing");
    EXPECT_EQ(fresh.Info_strDate(), "230519");
    EXPECT_FALSE(fresh.Download_Firmware_DATABASE());
  }
}

TEST_F(GetDatabaseTest, UndecodableIdentifierLeavesOnlyTheLetterM) {
  // Strict decoding of unpadded "NDI" gives an empty identifier. The third path is then just "m",
  // and the download still succeeds.
  fetch->serve("/zpx_database/get_id/ZPX1m", "NDI");  // no padding: not strict Base64
  fetch->serve("/zpx_database/countries", base64(kCountries));
  fetch->serve("/zpx_database/get_database/m", databaseBody("2019-05-23", {}));
  EXPECT_TRUE(service.getDatabase(record)) << textOf(record.ErrorMessage());
  EXPECT_EQ(record.SsId(), "");
  ASSERT_EQ(fetch->requests.size(), 3u);
  EXPECT_EQ(fetch->requests[2], "http://update.test/zpx_database/get_database/m");
}

TEST_F(GetDatabaseTest, KeywordAndIdentifierAreEscapedIntoTheirPaths) {
  const struct {
    std::string keyword, id, keywordSegment, idSegment;
  } cases[] = {
      {"ZPX1", "42", "ZPX1", "42"},
      {"../x?y=#", "a/../b c?d", "..%2Fx%3Fy%3D%23", "a%2F..%2Fb%20c%3Fd"},
      {"Z-._~", "%41", "Z-._~", "%2541"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    ConnectedTargetInfo fresh;
    test::prepareRecord(fresh, c.keyword);
    fetch->requests.clear();
    fetch->serve("/zpx_database/get_id/" + c.keywordSegment + "m", base64(c.id));
    fetch->serve("/zpx_database/countries", base64(kCountries));
    fetch->serve("/zpx_database/get_database/" + c.idSegment + "m", databaseBody("2019-05-23", {}));
    EXPECT_TRUE(service.getDatabase(fresh)) << textOf(fresh.ErrorMessage());
    EXPECT_EQ(fresh.SsId(), c.id);  // stored as received; only the path carries it escaped
    ASSERT_EQ(fetch->requests.size(), 3u);
    EXPECT_EQ(fetch->requests[0], std::string(test::kBase) + "/zpx_database/get_id/" + c.keywordSegment + "m");
    EXPECT_EQ(fetch->requests[2], std::string(test::kBase) + "/zpx_database/get_database/" + c.idSegment + "m");
  }
}

TEST_F(GetDatabaseTest, BadCameraLineFailsWithEarlierRecordsKept) {
  const std::string good = base64("1,2,3,4,5,6,A");
  struct Case {
    const char* what;
    std::string line;
  };
  const Case cases[] = {
      {"not base64", "%%%%"},
      {"missing padding", base64("1,2,3,4,5,6,AB").substr(0, 19)},
      {"embedded blank", good.substr(0, 8) + " " + good.substr(8)},
      {"empty line", ""},
      {"six fields", base64("1,2,3,4,5,6")},
      {"not UTF-8", base64("1,2,3,4,5,6,\xFF")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConnectedTargetInfo fresh;
    test::prepareRecord(fresh);
    test::serveDatabase(*fetch, kCountries, "2019-05-23\n" + good + "\n" + c.line + "\n" + good + "\nx\ny");
    EXPECT_FALSE(service.getDatabase(fresh));
    EXPECT_EQ(textOf(fresh.ErrorMessage()).rfind("Error_Code_401/ FieldMissing / camera line 2 ", 0), 0u)
        << textOf(fresh.ErrorMessage());
    EXPECT_EQ(service.DB_Struct().size(), 1u);
    EXPECT_EQ(fresh.Info_DataBase_Count(), 0u);
    EXPECT_FALSE(fresh.Download_Firmware_DATABASE());
  }
}

TEST_F(GetDatabaseTest, BodyThatIsNotUtf8ReadsAsEmptyText) {
  // A trailing overlong sequence makes the whole body invalid UTF-8. The body is then read as
  // empty, so even the date is missing.
  EXPECT_FALSE(run(kCountries, databaseBody("2019-05-23", {"1,2,3,4,5,6,A"}) + "\xC0\xAF"));
  EXPECT_EQ(failureName(), "FieldMissing");
  EXPECT_EQ(record.Info_strDate(), "");
}

TEST_F(GetDatabaseTest, UnreadKeyFailsAfterTheCounts) {
  // With the placeholder key the counts are still set, but the operation fails with KeyUnread
  // before any image is built.
  record.setInfo_T_Key(ConnectedTargetInfo::placeholderKey());
  EXPECT_FALSE(run(kCountries, databaseBody("2019-05-23", {"1,2,3,4,5,6,A"})));
  EXPECT_EQ(failureName(), "KeyUnread");
  EXPECT_EQ(record.Info_DataBase_Count(), 1u);
  EXPECT_FALSE(record.Download_Firmware_DATABASE());
}

TEST_F(GetDatabaseTest, SilentServerFailsWithEmptyIdentifierAndNoCountries) {
  record.setSsId("old");
  // With nothing served, all three requests are still sent. The old identifier is replaced by an
  // empty one, and the country list is left empty but not null.
  EXPECT_FALSE(service.getDatabase(record));
  EXPECT_EQ(fetch->requests.size(), 3u);
  EXPECT_EQ(record.SsId(), "");
  EXPECT_EQ(record.Country_Total_Num(), 0u);
  ASSERT_TRUE(record.Country_Name());
  EXPECT_TRUE(record.Country_Name()->empty());
  EXPECT_EQ(failureName(), "FieldMissing");
}

TEST_F(GetDatabaseTest, SetStrDataReadsSevenFields) {
  DataBase camera;
  // Numbers are read from the start of each field as readLeadingDouble reads them: " 2" gives 2,
  // "1e2" gives 100, and "abc" or "" give 0. The country is kept verbatim with its spaces, an
  // eighth field is ignored, and fewer than seven fields throw ServerFailure.
  service.setStrData({" 2", "+55.7558xyz", "-.5", "1e2", "abc", "", " Russia ", "ignored"}, camera);
  EXPECT_EQ(camera.parsing_camera, 2);
  EXPECT_EQ(camera.parsing_lat, 55.7558);
  EXPECT_EQ(camera.parsing_lng, -0.5);
  EXPECT_EQ(camera.parsing_direction, 100);
  EXPECT_EQ(camera.parsing_speed, 0);
  EXPECT_EQ(camera.parsing_autodoria, 0);
  EXPECT_EQ(camera.parsing_country, " Russia ");
  EXPECT_THROW(service.setStrData({"1", "2", "3", "4", "5", "6"}, camera), ServerFailure);
}

TEST_F(GetDatabaseTest, RecordsReadBackAsTheirLinesGaveThem) {
  // The cameras are kept as their lines: each record read back must be the
  // one setStrData makes of the line's fields.
  const std::vector<std::string> lines = {"1,55.75,37.6,90,60,0,A", " 2,+55.7558xyz,-.5,1e2,abc,, Russia ,ignored",
                                          "0,1,2,3,4,5,", "9,-1e-400,1e999,nan,4,5,A,B,C", "3,1,2,3,4,5,A"};
  ASSERT_TRUE(run(kCountries, databaseBody("2019-05-23", lines))) << textOf(record.ErrorMessage());
  ASSERT_EQ(service.DB_Struct().size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    std::vector<std::string> fields;
    // Splits at every comma and keeps empty fields, including a trailing one, so "0,1,2,3,4,5,"
    // gives seven fields.
    for (std::size_t start = 0;;) {
      const std::size_t comma = lines[i].find(',', start);
      fields.push_back(lines[i].substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    DataBase expected;
    service.setStrData(fields, expected);
    const DataBase kept = service.DB_Struct()[i];
    // NaN never equals itself, so two NaN values count as the same here.
    const auto same = [](double a, double b) { return a == b || (a != a && b != b); };
    EXPECT_TRUE(same(kept.parsing_camera, expected.parsing_camera));
    EXPECT_TRUE(same(kept.parsing_lat, expected.parsing_lat));
    EXPECT_TRUE(same(kept.parsing_lng, expected.parsing_lng));
    EXPECT_TRUE(same(kept.parsing_direction, expected.parsing_direction));
    EXPECT_TRUE(same(kept.parsing_speed, expected.parsing_speed));
    EXPECT_TRUE(same(kept.parsing_autodoria, expected.parsing_autodoria));
    EXPECT_EQ(kept.parsing_country, expected.parsing_country);
  }
}

TEST(DatabaseNumbers, LeadingDoubleReadsLikeCStrtod) {
  const double inf = std::numeric_limits<double>::infinity();
  // Leading whitespace and one sign are accepted, and an exponent without digits is ignored ("1e"
  // gives 1). Hex is not read: "0x1A" stops after the "0". Overflow gives ±infinity, and underflow
  // gives zero with the sign kept.
  const std::pair<const char*, double> cases[] = {
      {"12.5abc", 12.5}, {" \t\n\v\f\r7", 7}, {"+3", 3},       {"-3.25", -3.25}, {".5", 0.5},
      {"-.5", -0.5},     {"5.", 5},           {"1e3", 1000},   {"1E-2", 0.01},   {"1e", 1},
      {"1e+", 1},        {"abc", 0},          {"", 0},         {".", 0},         {"+-1", 0},
      {"-+1", 0},        {"+", 0},            {"0x1A", 0},     {"1,5", 1},       {"1e999", inf},
      {"-1e999", -inf},  {"1e-999", 0},       {"inf", inf},    {"-Infinity", -inf},
      {"00000000000000000000000000000000000000001", 1},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(readLeadingDouble(text), expected) << '"' << text << '"';
  EXPECT_TRUE(std::isnan(readLeadingDouble("nan")));
  EXPECT_TRUE(std::signbit(readLeadingDouble("-1e-999")));
}

TEST(DatabaseNumbers, DecimalPointIgnoresTheUserLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name setlocale returns may be overwritten by the next setlocale call, so it is copied
  // before the locale changes.
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  EXPECT_EQ(readLeadingDouble("55.75"), 55.75);
  // The point stays the decimal separator under a comma locale, so reading stops at the comma.
  EXPECT_EQ(readLeadingDouble("55,75"), 55);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DatabaseNumbers, TruncationSaturatesInsteadOfOverflowing) {
  // Values are truncated toward zero and clamped to the int32 range, and NaN gives 0.
  EXPECT_EQ(truncateToInt32(-2.9), -2);
  EXPECT_EQ(truncateToInt32(2147483647.9), 2147483647);
  EXPECT_EQ(truncateToInt32(1e300), 2147483647);
  EXPECT_EQ(truncateToInt32(-1e300), -2147483647 - 1);
  EXPECT_EQ(truncateToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(DatabaseText, StrictBase64Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"QUJD", "ABC"},  {"QUI=", "AB"},  {"QQ==", "A"},      {"QUJDQUJD", "ABCABC"}, {"", ""},
      {"QUI", ""},      {"Q", ""},       {"QUJD\n", ""},     {"QU\r\nJD", ""},       {"QU JD", ""},
      {"Q===", ""},     {"QQ=A", ""},    {"=QUJ", ""},       {"QUJD====", ""},       {"QQ==QUJD", ""},
      {"QU-D", ""},     {"QU_D", ""},    {"QUJ\xC3\xA9", ""},  {"/w==", ""},  // 0xFF is no UTF-8
      {"4pyT", "\xE2\x9C\x93"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(decodeStrictText(text), expected) << '"' << text << '"';
}

TEST(DatabaseText, BodyScanMatchesAPlainCount) {
  // Newlines and CRs in every position of the 16- and 8-byte blocks, in
  // ASCII runs and beside multi-byte characters.
  const std::string fillers[] = {"a", "\xD0\x9C", "\xF0\x9F\x93\xB7"};
  for (const auto& filler : fillers) {
    for (std::size_t length = 0; length < 40; ++length) {
      // Places a CR LF (even positions) or a lone LF (odd positions) at every third position, for
      // texts of 0 to 39 filler units.
      for (std::size_t at = 0; at <= length; at += 3) {
        std::string text;
        for (std::size_t k = 0; k <= length; ++k) {
          if (k == at) text += at % 2 ? "\n" : "\r\n";
          // Every fifth unit is the one-, two- or four-byte filler, so line breaks also land next
          // to multi-byte characters.
          if (k < length) text += k % 5 == 0 ? filler : std::string("x");
        }
        const BodyScan scan = scanBody(text);
        EXPECT_TRUE(scan.utf8);
        EXPECT_EQ(scan.newlines, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'))) << text;
        EXPECT_EQ(scan.carriageReturn, text.find('\r') != std::string::npos) << text;
      }
    }
  }
  // One overlong sequence between ASCII runs marks the whole text as invalid UTF-8.
  EXPECT_FALSE(scanBody(std::string(20, 'a') + "\xC0\xAF" + std::string(20, '\n')).utf8);
}

TEST_F(GetDatabaseTest, NonAsciiCountryNamesSurviveTheLine) {
  // A two-byte UTF-8 name must come through unchanged both in the camera record and in the country
  // list.
  ASSERT_TRUE(run("$\xD0\xA0\xD0\xA4|1|0|0", databaseBody("2019-05-23", {"1,2,3,4,5,6,\xD0\xA0\xD0\xA4"})));
  EXPECT_EQ(service.DB_Struct()[0].parsing_country, "\xD0\xA0\xD0\xA4");
  EXPECT_EQ(texts(record.Country_Name()), (std::vector<std::string>{"\xD0\xA0\xD0\xA4"}));
}

TEST(DatabaseText, Utf8Validation) {
  const std::pair<std::string, bool> cases[] = {
      {"plain ascii text longer than eight bytes", true},
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", true},
      {"\xF0\x9F\x93\xB7", true},
      {std::string("a\0b", 3), true},
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"abcdefgh\xD0", false},      // truncated at the end
      {"\x80", false},
      {"\xFF", false},
  };
  for (const auto& [bytes, valid] : cases) EXPECT_EQ(isValidUtf8(bytes), valid);
}

}  // namespace
}  // namespace zpx
