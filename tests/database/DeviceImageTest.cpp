// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>

#include "database/WebServer_GetDataBase.h"
#include "DatabaseFixtures.h"

namespace zpx {
namespace {

using test::FakeFetch;

// Builds one database record from raw parsed values; the country defaults to "A".
std::shared_ptr<DataBase> camera(double type, double lat, double lng, double direction, double speed,
                                 double autodoria, std::string country = "A") {
  auto record = std::make_shared<DataBase>();
  record->parsing_camera = type;
  record->parsing_lat = lat;
  record->parsing_lng = lng;
  record->parsing_direction = direction;
  record->parsing_speed = speed;
  record->parsing_autodoria = autodoria;
  record->parsing_country = std::move(country);
  return record;
}

// The ten packed bytes of one record, unscrambled.
Bytes packed(const std::shared_ptr<DataBase>& one) {
  // Packs a one-record list: a 4-byte big-endian count (0,0,0,1) and then 10 bytes per record, so
  // 14 bytes in all. Only the record's 10 bytes are returned.
  Bytes image;
  WebServer_GetDataBase::Change_Hex_Format(1, {one}, image);
  EXPECT_EQ(image.size(), 14u);
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 4), (Bytes{0, 0, 0, 1}));
  return Bytes(image.begin() + 4, image.end());
}

TEST(DeviceImage, ConvertingLatLngTruncatesTowardZero) {
  // Degrees times 10000, truncated toward zero: 0.00999 gives 99.9 and so 99. The saturated
  // 21474836 is the int32 maximum 2147483647 divided by 100, fraction dropped. NaN gives 0.
  const std::pair<double, std::int32_t> cases[] = {
      {55.75, 557500},     {37.6, 376000},    {55.7558, 557558}, {-33.86, -338600}, {0.0, 0},
      {0.00999, 99},       {-0.00999, -99},   {180.0, 1800000},  {-180.0, -1800000},
      {1e10, 21474836},    {-1e10, -21474836},  // saturated, not undefined
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& [degrees, units] : cases) EXPECT_EQ(WebServer_GetDataBase::Converting_LatLng(degrees), units) << degrees;
}

TEST(DeviceImage, PackedRecordExamples) {
  struct Case {
    const char* what;
    std::shared_ptr<DataBase> record;
    Bytes bytes;
  };
  // The type field keeps its low five bits: 33 gives 1 and -1 gives 31, and 0xF8 in byte 2 is 31
  // shifted left by three. Speed 159 gives 15 (0x3C is 15 shifted left by two). Speed 165 gives
  // 16, beyond four bits, so the carry enters direction's bits. With 1e300 the type saturates to a
  // maximum whose low bits are 31, and direction saturates to a minimum whose low bits are 0.
  const Case cases[] = {
      {"55.75/37.6", camera(1, 55.75, 37.6, 90, 60, 0), {0x60, 0x98, 0x09, 0x00, 0x37, 0x16, 0xDE, 0x00, 0x82, 0x10}},
      {"55.7558/37.6173", camera(2, 55.7558, 37.6173, 270, 90, 300),
       {0xB6, 0xA4, 0x11, 0x01, 0x3E, 0xC3, 0xDE, 0x2C, 0xC2, 0x10}},
      // LAT -338600: low 23 bits 0x7AD558, bit 22 lands on bit 27 of A (the type's lowest bit).
      {"negative latitude", camera(0, -33.86, 0, 0, 0, 0), {0x00, 0x00, 0x0F, 0x00, 0xAB, 0x00, 0x00, 0x00, 0x00, 0x5A}},
      // The right shift of LNG keeps the sign.
      {"negative longitude", camera(0, 0, -1.0, 0, 0, 0), {0x78, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEC, 0x00, 0x1F, 0x00}},
      {"type 33 keeps 1", camera(33, 0, 0, 0, 0, 0), {0, 0, 0x08, 0, 0, 0, 0, 0, 0, 0}},
      {"type -1 gives 31", camera(-1, 0, 0, 0, 0, 0), {0, 0, 0xF8, 0, 0, 0, 0, 0, 0, 0}},
      {"speed 159 gives 15", camera(0, 0, 0, 0, 159, 0), {0, 0x3C, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"speed 165 spills into direction", camera(0, 0, 0, 0, 165, 0), {0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"everything negative or oversized", camera(5, -12.3456, -45.6789, 600, 250, 70000),
       {0xD5, 0x64, 0x2F, 0x11, 0xB8, 0x96, 0x83, 0x70, 0x1C, 0xC3}},
      {"out of range doubles saturate", camera(1e300, 0, 0, -1e300, 0, 0),
       {0x00, 0x00, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) EXPECT_EQ(packed(c.record), c.bytes) << c.what;
}

TEST(DeviceImage, HeaderIsBigEndianCountAndListBoundsAreChecked) {
  // 258 identical records: the count 258 is 0x0102, so the header reads 0,0,1,2. The last 10 bytes
  // match a lone record's packing.
  std::vector<std::shared_ptr<DataBase>> records(258, camera(1, 55.75, 37.6, 90, 60, 0));
  Bytes image;
  WebServer_GetDataBase::Change_Hex_Format(258, records, image);
  ASSERT_EQ(image.size(), 4u + 2580u);
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 4), (Bytes{0, 0, 1, 2}));
  EXPECT_EQ(Bytes(image.end() - 10, image.end()), packed(records[0]));

  // A zero count gives the bare header. A count above the list's size, or a negative count, throws
  // std::invalid_argument.
  WebServer_GetDataBase::Change_Hex_Format(0, {}, image);
  EXPECT_EQ(image, (Bytes{0, 0, 0, 0}));
  EXPECT_THROW(WebServer_GetDataBase::Change_Hex_Format(3, decltype(records)(records.begin(), records.begin() + 2), image),
               std::invalid_argument);
  EXPECT_THROW(WebServer_GetDataBase::Change_Hex_Format(-1, records, image), std::invalid_argument);
}

TEST(DeviceImage, ScrambleSkipsHeaderAndUndoesItself) {
  ConnectedTargetInfo record;
  record.setInfo_T_Key(test::testKey());
  Bytes original(4 + 10 * 5);
  for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i * 7);
  Bytes data = original;
  // Bytes from index 4 up to the given length are XORed with key byte (i - 4) mod 9, and the
  // header is left alone. Index 4 and index 13 both use key byte 0, which is 0x11. XOR applied
  // twice restores the data.
  ASSERT_TRUE(WebServer_GetDataBase::ChangeSecurityCode(record, data, static_cast<std::int32_t>(data.size())));
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 4), Bytes(original.begin(), original.begin() + 4));
  for (std::size_t i = 4; i < data.size(); ++i) {
    // Byte j of record k uses key byte (10 k + j) mod 9; the test key byte m is 0x11 (m + 1).
    EXPECT_EQ(data[i], original[i] ^ static_cast<std::uint8_t>(((i - 4) % 9 + 1) * 0x11)) << i;
  }
  ASSERT_TRUE(WebServer_GetDataBase::ChangeSecurityCode(record, data, static_cast<std::int32_t>(data.size())));
  EXPECT_EQ(data, original);

  // Short lengths change nothing; a length beyond the buffer stops at its end.
  for (std::int32_t length : {-5, 0, 3, 4}) {
    Bytes copy = original;
    ASSERT_TRUE(WebServer_GetDataBase::ChangeSecurityCode(record, copy, length));
    EXPECT_EQ(copy, original) << length;
  }
  Bytes partial = original;
  // Length 6 scrambles only indexes 4 and 5.
  ASSERT_TRUE(WebServer_GetDataBase::ChangeSecurityCode(record, partial, 6));
  EXPECT_NE(partial[5], original[5]);
  EXPECT_EQ(Bytes(partial.begin() + 6, partial.end()), Bytes(original.begin() + 6, original.end()));
  Bytes tiny = {1, 2, 3, 4, 5};
  // The length is capped at the buffer's end, so only index 4 of the five bytes changes, XORed
  // with 0x11.
  ASSERT_TRUE(WebServer_GetDataBase::ChangeSecurityCode(record, tiny, 1000));
  EXPECT_EQ(tiny, (Bytes{1, 2, 3, 4, 5 ^ 0x11}));
}

TEST(DeviceImage, UnreadOrMalformedKeyRefusesToScramble) {
  // Each key here is refused: the placeholder key, a value of 256, bool entries, eight entries,
  // and a null list. Each returns false with the data untouched.
  std::vector<ListEntry> outOfRange(9, ListEntry{std::int64_t{1}});
  outOfRange[8] = std::int64_t{256};
  std::vector<ListEntry> flags(9, ListEntry{true});
  std::vector<ListEntry> shortKey(8, ListEntry{std::int64_t{1}});
  const List keys[] = {ConnectedTargetInfo::placeholderKey(), makeList(outOfRange), makeList(flags), makeList(shortKey),
                       nullptr};
  for (const auto& key : keys) {
    ConnectedTargetInfo record;
    record.setInfo_T_Key(key);
    Bytes data(24, 0xAA);
    EXPECT_FALSE(WebServer_GetDataBase::ChangeSecurityCode(record, data, 24));
    EXPECT_EQ(data, Bytes(24, 0xAA));
  }
  ConnectedTargetInfo wrongCount;
  wrongCount.setInfo_T_Key(test::testKey());
  // A key count of 10 that disagrees with the nine key entries is refused too.
  wrongCount.setInfo_T_key_number(10);
  Bytes data(24, 0xAA);
  EXPECT_FALSE(WebServer_GetDataBase::ChangeSecurityCode(wrongCount, data, 24));
}

// A service holding cameras of the given (type, country), downloaded through a fake fetch.
class RebuildTest : public ::testing::Test {
 protected:
  // The service and the test share one fake fetch; prepareRecord enables the database and sets
  // keyword ZPX1 and the test key.
  RebuildTest() : fetch(std::make_shared<FakeFetch>()), service(test::accessFor(fetch)) {
    test::prepareRecord(record);
  }

  // Each camera line has a fixed position, direction and speed; only its type and country vary.
  // getDatabase must succeed before any rebuild.
  void load(const std::string& countries, const std::vector<std::pair<int, std::string>>& cameras) {
    std::vector<std::string> lines;
    for (const auto& [type, country] : cameras) lines.push_back(std::to_string(type) + ",55.75,37.6,90,60,0," + country);
    test::serveDatabase(*fetch, countries, test::databaseBody("2019-05-23", lines));
    ASSERT_TRUE(service.getDatabase(record)) << textOf(record.ErrorMessage());
  }

  // The marks line up with the countries list by position.
  void mark(std::vector<ListEntry> marks) { record.setCountry_Checked(makeList(std::move(marks))); }

  // Positions in DB_Struct of the records the rebuild chose.
  std::vector<std::size_t> chosen() const {
    const auto& picked = service.DB_Struct_reParsing();
    return std::vector<std::size_t>(picked.begin(), picked.end());
  }

  std::shared_ptr<FakeFetch> fetch;
  WebServer_GetDataBase service;
  ConnectedTargetInfo record;
};

// In these cases, exclude-Strelka drops the type-0 records 1, 3 and 7, and exclude-Fake drops the
// type-9 record 2. Z is not in the list, so record 6 is never chosen. Marks must be exactly "YES"
// and the country text must match exactly, spaces included.
TEST_F(RebuildTest, SelectionCases) {
  const ListEntry yes{std::string("YES")}, no{std::string("NO")};
  struct Case {
    const char* what;
    std::vector<ListEntry> marks;  // for countries A, B, C, A, " D"
    bool excludeStrelka, excludeFake;
    std::vector<std::size_t> expected;
  };
  // Cameras: 0 A type 1, 1 B type 0, 2 A type 9, 3 C type 0, 4 "D" type 1, 5 " D" type 2, 6 Z type 1, 7 A type 0.
  const std::vector<Case> cases = {
      {"nothing chosen", {no, no, no, no, no}, false, false, {}},
      {"A chosen", {yes, no, no, no, no}, false, false, {0, 2, 7}},
      {"A and C, in database order", {yes, no, yes, no, no}, false, false, {0, 2, 3, 7}},
      {"second A entry passes", {no, no, no, yes, no}, false, false, {0, 2, 7}},
      {"exclude Strelka", {yes, yes, yes, no, no}, true, false, {0, 2}},
      {"exclude Fake", {yes, yes, yes, no, no}, false, true, {0, 1, 3, 7}},
      {"exclude both", {yes, yes, yes, no, no}, true, true, {0}},
      {"spaces are significant", {no, no, no, no, yes}, false, false, {5}},
      {"lower case is no mark", {ListEntry{std::string("yes")}, no, no, no, no}, false, false, {}},
      {"a true flag is no mark", {ListEntry{true}, no, no, no, no}, false, false, {}},
      {"marks shorter than the list", {yes, yes}, false, false, {0, 1, 2, 7}},
  };
  load("$A|0|0|0$B|0|0|0$C|0|0|0$A|0|0|0$ D|0|0|0", {{1, "A"}, {0, "B"}, {9, "A"}, {0, "C"}, {1, "D"}, {2, " D"},
                                                    {1, "Z"}, {0, "A"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mark(c.marks);
    record.setIsExcludeStrelka(c.excludeStrelka);
    record.setIsExcludeFake(c.excludeFake);
    ASSERT_TRUE(service.reParsingForOriginal(record));
    EXPECT_EQ(chosen(), c.expected);
    // Header byte 3 holds the chosen count, and the record and the service hold one and the same
    // buffer.
    const ByteBuffer image = record.Download_Firmware_DATABASE();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), 4 + 10 * c.expected.size());
    EXPECT_EQ((*image)[3], c.expected.size());
    EXPECT_EQ(image, service.HexFormat_DB_reParsing());
  }
  // The Connect-time figures are left alone.
  EXPECT_EQ(record.Info_DataBase_Count(), 8u);
  EXPECT_EQ(record.Info_DataBase_Count_NoStrelka(), 5u);
  EXPECT_EQ(record.Download_Firmware_DATABASE_NoStrelka()->size(), 54u);
}

TEST_F(RebuildTest, CountryTotalLimitsTheScan) {
  load("$A|0|0|0$B|0|0|0", {{1, "A"}, {1, "B"}});
  mark({ListEntry{std::string("YES")}, ListEntry{std::string("YES")}});
  // A total of 1 limits the scan to the first country entry, so B's camera stays out despite its
  // mark.
  record.setCountry_Total_Num(1);
  ASSERT_TRUE(service.reParsingForOriginal(record));
  EXPECT_EQ(chosen(), (std::vector<std::size_t>{0}));
}

TEST_F(RebuildTest, ImageMatchesTheConnectImageOfTheSameRecords) {
  load("$A|0|0|0$B|0|0|0", {{1, "A"}, {0, "A"}, {4, "B"}});
  const ByteBuffer connectImage = record.Download_Firmware_DATABASE();
  mark({ListEntry{std::string("YES")}, ListEntry{std::string("YES")}});
  ASSERT_TRUE(service.reParsingForOriginal(record));
  EXPECT_EQ(*record.Download_Firmware_DATABASE(), *connectImage);
  // The rebuild makes a new buffer with equal bytes and leaves the old one as it was.
  EXPECT_NE(record.Download_Firmware_DATABASE(), connectImage) << "a new buffer, the old one unchanged";
}

// 9300 A cameras and one B camera. A alone gives 4 + 93000 bytes with count 0x2454 = 9300; adding
// B makes 9301, which is refused.
TEST_F(RebuildTest, LimitOf9300Records) {
  std::vector<std::pair<int, std::string>> cameras(9301, {1, "A"});
  cameras.back().second = "B";
  load("$A|0|0|0$B|0|0|0", cameras);
  const ListEntry yes{std::string("YES")}, no{std::string("NO")};

  mark({yes, no});
  ASSERT_TRUE(service.reParsingForOriginal(record));
  const ByteBuffer accepted = record.Download_Firmware_DATABASE();
  ASSERT_EQ(accepted->size(), 93004u);
  EXPECT_EQ(Bytes(accepted->begin(), accepted->begin() + 4), (Bytes{0x00, 0x00, 0x24, 0x54}));

  mark({yes, yes});
  EXPECT_FALSE(service.reParsingForOriginal(record));
  // A refused rebuild keeps the earlier image and sets no error message.
  EXPECT_EQ(record.Download_Firmware_DATABASE(), accepted) << "the previous image stays";
  EXPECT_EQ(record.ErrorMessage(), "Not Error");
}

TEST_F(RebuildTest, UnreadKeyFailsSilentlyAndKeepsTheImage) {
  load("$A|0|0|0", {{1, "A"}});
  const ByteBuffer before = record.Download_Firmware_DATABASE();
  // Swapping in the placeholder key after loading makes the scramble fail, so the rebuild returns
  // false.
  record.setInfo_T_Key(ConnectedTargetInfo::placeholderKey());
  mark({ListEntry{std::string("YES")}});
  EXPECT_FALSE(service.reParsingForOriginal(record));
  EXPECT_EQ(record.Download_Firmware_DATABASE(), before);
  EXPECT_EQ(record.ErrorMessage(), "Not Error");
}

TEST(RebuildWithoutCountries, AbsentListsChooseNothing) {
  WebServer_GetDataBase service(test::accessFor(std::make_shared<FakeFetch>()));
  ConnectedTargetInfo record;
  record.setInfo_T_Key(test::testKey());
  // No countries were loaded, so the count of 5 indexes nothing, and the rebuild succeeds with a
  // header-only image.
  record.setCountry_Total_Num(5);  // lists absent: nothing to index
  ASSERT_TRUE(service.reParsingForOriginal(record));
  EXPECT_EQ(*record.Download_Firmware_DATABASE(), (Bytes{0, 0, 0, 0}));
}

}  // namespace
}  // namespace zpx
