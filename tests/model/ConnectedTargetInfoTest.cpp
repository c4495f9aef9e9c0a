// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ConnectedTargetInfo.h"

#include <gtest/gtest.h>

#include <thread>

namespace zpx {
namespace {

// Checks what ConnectedTargetInfo, the record the update code reads and writes, shows from
// outside: its starting values, absent versus empty fields, the fixed order of its field names,
// and how stored values are shared. Lists come back as handles to the stored list, so an edit made
// through a handle changes the record. A buffer setter instead swaps in a new buffer, and handles
// taken earlier keep the old bytes. The last test runs a writer thread against a reading loop and
// counts any value that is neither an old one nor a new one.
TEST(ConnectedTargetInfo, NewRecordHasTheInitialValues) {
  ConnectedTargetInfo record;
  EXPECT_EQ(record.ErrorMessage(), Text{"Not Error"});
  EXPECT_EQ(record.UpdateType(), 0u);
  // The key count starts at 9, which matches the nine placeholder entries checked below.
  EXPECT_EQ(record.Info_T_key_number(), 9u);
  ASSERT_TRUE(record.Info_T_Key());
  ASSERT_EQ(record.Info_T_Key()->size(), 9u);
  // Each key slot starts as the text "n", not as a number.
  for (const auto& entry : *record.Info_T_Key()) {
    EXPECT_EQ(entryText(entry), "n");
    EXPECT_FALSE(entryByte(entry));  // a placeholder is no key byte
  }
  EXPECT_FALSE(record.ConnectedDevice_Enable_GPS_Firmware());
  EXPECT_FALSE(record.ConnectedDevice_Enable_RD_Firmware());
  EXPECT_FALSE(record.ConnectedDevice_Enable_AUDIO_Firmware());
  EXPECT_FALSE(record.ConnectedDevice_Enable_IMAGE_Firmware());
  EXPECT_FALSE(record.ConnectedDevice_Enable_DATABASE_Firmware());
  EXPECT_EQ(record.Info_GPS_App_StartAddress(), 0u);
  EXPECT_EQ(record.Info_VerifyBlock_RD_Address(), 0u);
  EXPECT_FALSE(record.Download_Firmware_GPS());
  EXPECT_FALSE(record.Download_Firmware_DATABASE_NoStrelka());
}

// Text fields are optional: a new record has some absent and others set to "". Absent list fields
// are null pointers, not empty lists.
TEST(ConnectedTargetInfo, AbsentIsDistinctFromEmpty) {
  ConnectedTargetInfo record;
  // Absent in a new record.
  EXPECT_FALSE(record.Info_strDate_Dongle().has_value());
  EXPECT_FALSE(record.VerifyBlock_GPS_UpdateData().has_value());
  EXPECT_FALSE(record.VerifyBlock_RD_UpdateData().has_value());
  EXPECT_EQ(record.Country_Name(), nullptr);
  EXPECT_EQ(record.Country_SpeedCam_Num(), nullptr);
  EXPECT_EQ(record.Country_Strelka_Num(), nullptr);
  EXPECT_EQ(record.Country_Fake_Num(), nullptr);
  EXPECT_EQ(record.Country_Checked(), nullptr);
  // Empty text, not absent.
  EXPECT_EQ(record.ConnectedDevice_Name(), Text{""});
  EXPECT_EQ(record.Info_strDate(), Text{""});
  EXPECT_EQ(record.SsId(), Text{""});

  // Passing nullopt makes the name absent, and textOf then reads it as "".
  record.setConnectedDevice_Name(std::nullopt);
  EXPECT_FALSE(record.ConnectedDevice_Name().has_value());
  EXPECT_EQ(textOf(record.ConnectedDevice_Name()), "");
  // Setting an empty string stores present-but-empty, which differs from absent.
  record.setInfo_strDate_Dongle(std::string());
  EXPECT_EQ(record.Info_strDate_Dongle(), Text{""});
}

// Field names keep their declaration order, so the indices checked here fix positions 0, 8, 57, 60
// and the last.
TEST(ConnectedTargetInfo, FieldsAreDeclaredInOrder) {
  const auto& names = ConnectedTargetInfo::fieldNames();
  EXPECT_EQ(names.front(), "ConnectedDevice_Name");
  EXPECT_EQ(names[8], "ConnectedDevice_EditionEnable");
  EXPECT_EQ(names[57], "Info_T_key_number");
  EXPECT_EQ(names[60], "ErrorMessage");
  EXPECT_EQ(names.back(), "Country_Fake_Num");
}

TEST(ConnectedTargetInfo, ListsAreHandedOutByReference) {
  ConnectedTargetInfo record;
  (*record.Info_T_Key())[0] = std::int64_t{0x24};
  EXPECT_EQ(entryByte((*record.Info_T_Key())[0]), std::uint8_t{0x24});

  // A false entry reads back as the text "NO", as the check on entry 0 shows.
  record.setCountry_Checked(makeList({false, false}));
  // marks shares the record's list, so the write through it must show up on the next read.
  auto marks = record.Country_Checked();
  (*marks)[1] = std::string("YES");
  EXPECT_EQ(entryText((*record.Country_Checked())[1]), "YES");
  EXPECT_EQ(entryText((*record.Country_Checked())[0]), "NO");
}

// A buffer setter replaces the stored pointer rather than writing into the old buffer, so held
// still sees {1, 2, 3}.
TEST(ConnectedTargetInfo, AValueObtainedStaysValidAfterReplacement) {
  ConnectedTargetInfo record;
  record.setDownload_Firmware_GPS(makeBuffer(Bytes{1, 2, 3}));
  ByteBuffer held = record.Download_Firmware_GPS();
  record.setDownload_Firmware_GPS(makeBuffer(Bytes{9}));
  EXPECT_EQ(*held, (Bytes{1, 2, 3}));
  EXPECT_EQ(*record.Download_Firmware_GPS(), Bytes{9});
}

// Run under ThreadSanitizer: readers see whole old or new values while a writer replaces them.
TEST(ConnectedTargetInfo, ConcurrentReplaceWhileReading) {
  ConnectedTargetInfo record;
  const std::string a(64, 'a'), b(64, 'b');
  std::atomic<bool> stop{false};
  // Each pass replaces a text, a buffer, a list and a number, alternating between two 64-byte
  // values.
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) {
      record.setErrorMessage(i % 2 ? a : b);
      record.setDownload_Firmware_RD(makeBuffer(i % 2 ? a : b));
      record.setCountry_Name(makeList({std::string(i % 2 ? a : b)}));
      record.setUpdateType(static_cast<std::uint32_t>(i % 5));
    }
    stop = true;
  });
  // Counts reads that match no whole value. Any count above zero means a reader saw a half-written
  // field.
  std::size_t torn = 0;
  while (!stop) {
    const std::string message = textOf(record.ErrorMessage());
    // "Not Error" is also allowed, because the reader may run before the first write.
    if (message != a && message != b && message != "Not Error") ++torn;
    // Both buffer values are 64 copies of one letter, so a mismatch in size or between the first
    // and last byte means a torn read.
    if (auto rd = record.Download_Firmware_RD()) {
      if (rd->size() != 64 || (*rd)[0] != (*rd)[63]) ++torn;
    }
    if (auto names = record.Country_Name()) {
      if (entryText(names->at(0)).size() != 64) ++torn;
    }
    // The writer only stores i % 5, so any value above 4 cannot come from a whole write.
    if (record.UpdateType() > 4) ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0u);
}

}  // namespace
}  // namespace zpx
