// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceTestSupport.h"
#include "device/ConnectedTargetInit.h"
#include "model/ConnectedTargetInfo.h"

namespace zpx {
namespace {

using testing::bytesOf;
using testing::DeviceLink;

// The two name-block addresses the tests fill. The first is read first; the second is read only
// when the first yields no name.
constexpr std::uint32_t kFirstNameBlock = 0x08002E00;
constexpr std::uint32_t kSecondNameBlock = 0x08003600;

// A name block as the device keeps it: the text, then zeros up to 256 bytes.
Bytes nameBlock(const std::string& text) {
  // Text shorter than 256 bytes is padded with zeros, so the zero right after the text ends it.
  // Callers wanting no zero byte must pass 256 bytes or more.
  Bytes block = bytesOf(text);
  block.resize(256, 0);
  return block;
}

// Collects only the numeric entries of the key list and skips string entries such as the
// placeholder n, so its size counts how many bytes were written into the list.
std::vector<std::int64_t> keyNumbers(const ConnectedTargetInfo& record) {
  std::vector<std::int64_t> numbers;
  for (const auto& entry : *record.Info_T_Key()) {
    if (const auto* number = std::get_if<std::int64_t>(&entry)) numbers.push_back(*number);
  }
  return numbers;
}

struct NameCase {
  const char* text;
  const char* name;
  const char* forVerify;
  bool editionEnabled;
  // The test seeds this field with prev before the call, so prev here means the run never set it.
  const char* editionType;  // "prev" when the field keeps its earlier value
  const char* keyword;
};

// From these rows: the keyword is the name with its blank turned into _, followed by the edition
// letter only when edition is enabled. Edition is enabled only when that token is one character
// (E, but not EE), and some models never take it. Tabs separate like blanks.
TEST(Identification, NameBlockTable) {
  const NameCase cases[] = {
      // One-word name: the head's blank is followed by another blank.
      {"$$KMW,4820LX   t1 t2 t3 t4 E", "4820LX", "4x20", true, "E", "4820LXE"},
      {"$$KMW,4820LX   t1 t2 t3 t4 EE", "4820LX", "4x20", false, "prev", "4820LX"},
      {"$$KMW,S4620LXA  t1 t2 t3 t4 K", "S4620LXA", "4x20", true, "K", "S4620LXAK"},
      {"$$KMW,X12     t1 t2 t3 t4 E", "X12", "12", true, "E", "X12E"},
      {"$$KMW,RD      t1 t2 t3 t4 E", "RD", "", true, "E", "RDE"},
      {"$$KMW,4820LX\t\t\tt1\tt2\tt3\tt4\tE", "4820LX", "4x20", true, "E", "4820LXE"},
      // Models without an edition, whatever the sixth token holds.
      {"$$KMW,RA7-BT t1 t2 t3 t4 E", "RA7-BT", "RA7-BT", false, "prev", "RA7-BT"},
      // Names that fill the whole 13-character head: still one word.
      {"$$KMW,ZPX-RA7 t1 t2 t3 t4 E", "ZPX-RA7", "ZPX-RA7", false, "prev", "ZPX-RA7"},
      {"$$KMW,NAV-KOR1 t1 t2 t3 t4 E", "NAV-KOR1", "NAV-KOR1", false, "prev", "NAV-KOR1"},
      {"$$KMW,ZPX-RA7", "ZPX-RA7", "ZPX-RA7", false, "prev", "ZPX-RA7"},
      {"$$KMW,GPS5000XL t1 t2 t3 t4 B", "GPS5000XL", "5000", true, "B", "GPS5000XLB"},
      // Two-word name: the head's second piece is a word.
      {"$$KMW,NAV X1  t1 t2 t3 t4 E t6", "NAV X1", "1", true, "E", "NAV_X1E"},
      {"$$KMW,NAV X1  t1 t2 t3 t4 EE t6", "NAV X1", "1", false, "prev", "NAV_X1"},
      {"$$KMW,ZPX 4820 a b c d S", "ZPX 4820", "4820", true, "S", "ZPX_4820S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DeviceLink link;
    // No star mark in the inquiry answer, so the name block is read from memory 0, where it is
    // poked below.
    link.device->setInquiry(false);
    link.device->poke(0, kFirstNameBlock, nameBlock(c.text));
    ConnectedTargetInfo record;
    // Seeds prev so rows that leave edition disabled can show the field was not overwritten.
    record.setConnectedDevice_EditionType("prev");
    ConnectedTargetInit init;
    ASSERT_TRUE(init.ConnectedDeviceInit(record, link.transport));
    EXPECT_EQ(record.ConnectedDevice_Name(), Text{c.name});
    EXPECT_EQ(record.ConnectedDevice_Name_forVerify(), Text{c.forVerify});
    EXPECT_EQ(record.ConnectedDevice_EditionEnable(), c.editionEnabled);
    EXPECT_EQ(record.ConnectedDevice_EditionType(), Text{c.editionType});
    EXPECT_EQ(record.ConnectedDevice_KewordForWebAcess(), Text{c.keyword});
    EXPECT_EQ(record.ErrorMessage(), Text{"Not Error"});
    // Both addresses belong to the first name-block entry; the GPS one is 0x100 past
    // kFirstNameBlock.
    EXPECT_EQ(record.Info_VerifyBlock_GPS_Address(), 0x08002F00u);
    EXPECT_EQ(record.Info_VerifyBlock_RD_Address(), 0x08001C00u);
  }
}

// A successful run makes exactly three exchanges in this order: test-unit-ready, inquiry, then one
// 256-byte read of the first block from memory 0.
TEST(Identification, ExchangesInOrderWithTheFixedBlocks) {
  DeviceLink link;
  link.device->poke(0, kFirstNameBlock, nameBlock("$$KMW,4820LX   t1 t2 t3 t4 E"));
  ConnectedTargetInfo record;
  ASSERT_TRUE(ConnectedTargetInit{}.ConnectedDeviceInit(record, link.transport));
  const auto log = link.device->transactions();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].command, Bytes(MassStorageController::kTestUnitReadyBlock.begin(),
                                  MassStorageController::kTestUnitReadyBlock.end()));
  EXPECT_EQ(log[1].command,
            Bytes(MassStorageController::kInquiryBlock.begin(), MassStorageController::kInquiryBlock.end()));
  EXPECT_EQ(log[2].operation, 0xD8);
  EXPECT_EQ(log[2].memoryCode, 0);
  EXPECT_EQ(log[2].address(), kFirstNameBlock);
  EXPECT_EQ(log[2].length, 256u);
  // Two pipe operations for the pipe check, three for the inquiry, three for the read.
  EXPECT_EQ(link.device->pipeOperations(), 8u);
}

// The key list is read from the raw block before any rewriting of the text, and it is filled in
// place: the record still holds the same list object it had before the call.
TEST(Identification, KeyBytesComeFromTheRawBlockAsNumbers) {
  DeviceLink link;
  link.device->poke(0, kFirstNameBlock, nameBlock("$$KMW,4820LX   t1 t2 t3 t4 E"));
  ConnectedTargetInfo record;
  // Copies the list handle so the final check can show the call filled the same list rather than
  // replacing it.
  const List key = record.Info_T_Key();
  ASSERT_TRUE(ConnectedTargetInit{}.ConnectedDeviceInit(record, link.transport));
  // Taken before "," becomes ":", so the sixth byte is 0x2C; the record's own list changed in place.
  EXPECT_EQ(keyNumbers(record), (std::vector<std::int64_t>{0x24, 0x24, 0x4B, 0x4D, 0x57, 0x2C, 0x34, 0x38, 0x32}));
  EXPECT_EQ(record.Info_T_Key(), key);
}

TEST(Identification, KeyBytesAreUnsignedAndFollowTheKeyNumber) {
  DeviceLink link;
  // A byte above 0x7F stays positive; the name may start anywhere after it.
  link.device->poke(0, kFirstNameBlock, nameBlock("\xE9$$KMW,4820LX   t1 t2 t3 t4 E"));
  ConnectedTargetInfo record;
  // Only the first three key positions are written.
  record.setInfo_T_key_number(3);
  ASSERT_TRUE(ConnectedTargetInit{}.ConnectedDeviceInit(record, link.transport));
  const auto& key = *record.Info_T_Key();
  // A leading byte above 0x7F is stored as a positive number, so the bytes are read as unsigned;
  // the name that follows is still found.
  EXPECT_EQ(key[0], ListEntry{std::int64_t{0xE9}});
  EXPECT_EQ(key[2], ListEntry{std::int64_t{0x24}});
  EXPECT_EQ(key[3], ListEntry{std::string("n")});  // beyond the key number: untouched
}

TEST(Identification, SecondAddressEntryWhenTheFirstBlockHasNoName) {
  struct Case {
    const char* label;
    Bytes first;
  };
  // A block whose text ends after two bytes but which holds KMW further on, behind the zero
  // terminator; the search must stop at that zero.
  Bytes kmwBehindZero = nameBlock("$$");
  kmwBehindZero[10] = 'K';
  kmwBehindZero[11] = 'M';
  kmwBehindZero[12] = 'W';
  // Each case gives the first block no usable name, so both blocks are read and the second entry's
  // addresses are used. An empty Bytes means the first block is never poked.
  const Case cases[] = {
      {"never written (0xFF)", Bytes{}},
      {"no $$", nameBlock("KMW,4820LX   t1 t2 t3 t4 E")},
      {"no KMW", nameBlock("$$KMX,4820LX   t1 t2 t3 t4 E")},
      {"KMW only behind a zero", kmwBehindZero},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DeviceLink link;
    if (!c.first.empty()) link.device->poke(0, kFirstNameBlock, c.first);
    link.device->poke(0, kSecondNameBlock, nameBlock("$$KMW,NAV X1  t1 t2 t3 t4 E t6"));
    ConnectedTargetInfo record;
    ASSERT_TRUE(ConnectedTargetInit{}.ConnectedDeviceInit(record, link.transport));
    // The second entry's addresses; the GPS one is 0x100 past kSecondNameBlock.
    EXPECT_EQ(record.Info_VerifyBlock_GPS_Address(), 0x08003700u);
    EXPECT_EQ(record.Info_VerifyBlock_RD_Address(), 0x00008BD0u);
    EXPECT_EQ(record.ConnectedDevice_KewordForWebAcess(), Text{"NAV_X1E"});
    const auto reads = link.memoryTransfers();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].address(), kFirstNameBlock);
    EXPECT_EQ(reads[1].address(), kSecondNameBlock);
  }
}

// A failed read is treated like a block with no name rather than as a failure, so the run goes on
// to the second block and succeeds with its name.
TEST(Identification, AFailedNameReadCountsAsABlockWithoutText) {
  // Both blocks hold a name; the first read fails at its command block (operation 5)
  // or at its status block (operation 7), so the second entry is used.
  for (std::size_t failing : {5u, 7u}) {
    SCOPED_TRACE(failing);
    DeviceLink link;
    link.device->poke(0, kFirstNameBlock, nameBlock("$$KMW,4820LX   t1 t2 t3 t4 E"));
    link.device->poke(0, kSecondNameBlock, nameBlock("$$KMW,X12     t1 t2 t3 t4 E"));
    link.device->addFault({sim::Fault::Kind::FailTransfer, failing, 0});
    ConnectedTargetInfo record;
    ASSERT_TRUE(ConnectedTargetInit{}.ConnectedDeviceInit(record, link.transport));
    EXPECT_EQ(record.ConnectedDevice_Name(), Text{"X12"});
    EXPECT_EQ(record.Info_VerifyBlock_GPS_Address(), 0x08003700u);
  }
}

// The star flag and the identification string together decide the mark. Per these rows, a star
// before the compared text sets it (the ** row does so without the flag), while a # or no prefix
// does not. Matching uses the first 23 characters, so a string differing only in its last
// character still matches.
TEST(Identification, StarMarkBeforeTheIdentificationString) {
  struct Case {
    bool star;
    const char* identification;
    bool expectedStar;
  };
  const Case cases[] = {
      {true, "VORTELLIAN QMSXPT DEVICE", true},
      {false, "VORTELLIAN QMSXPT DEVICE", false},
      {false, "#VORTELLIAN QMSXPT DEVICE", false},
      {false, "**VORTELLIAN QMSXPT DEVICE", true},
      {true, "VORTELLIAN QMSXPT DEVICX", true},  // only 23 characters are compared
      {false, "VORTELLIAN QMSXPT DEVIC", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identification);
    DeviceLink link;
    link.device->setInquiry(c.star, c.identification);
    // The name block sits in the memory the mark selects.
    link.device->poke(c.expectedStar ? 1 : 0, kFirstNameBlock, nameBlock("$$KMW,4820LX   t1 t2 t3 t4 E"));
    ConnectedTargetInfo record;
    // Seeded with the opposite value so the check below proves the call writes the flag in every
    // case.
    record.setIsIncludeStar(!c.expectedStar);
    ASSERT_TRUE(ConnectedTargetInit{}.ConnectedDeviceInit(record, link.transport));
    EXPECT_EQ(record.isIncludeStar(), c.expectedStar);
    const auto reads = link.memoryTransfers();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].memoryCode, c.expectedStar ? 1 : 0);
  }
}

TEST(Identification, IdentificationStringAtTheLastPossiblePosition) {
  // The simulated answer has eight header bytes before the filler. Only 1023 bytes are
  // offered, so the string must end before the buffer's last (always zero) byte.
  for (std::size_t filler : {992u, 993u}) {
    SCOPED_TRACE(filler);
    DeviceLink link;
    link.device->setInquiry(false, std::string(filler, '.') + "VORTELLIAN QMSXPT DEVICE");
    link.device->poke(0, kFirstNameBlock, nameBlock("$$KMW,4820LX   t1 t2 t3 t4 E"));
    ConnectedTargetInfo record;
    // Worked: filler 992 gives 8 + 992 + 23 = 1023, which fits; filler 993 gives 1024, which does
    // not, so the inquiry step fails with code 102.
    const bool fits = 8 + filler + 23 <= 1023;
    EXPECT_EQ(ConnectedTargetInit{}.ConnectedDeviceInit(record, link.transport), fits);
    EXPECT_EQ(record.ErrorMessage(), Text{fits ? "Not Error" : "Error_Code_102"});
  }
}

// Which step fails decides the code: the pipe check gives 101, the inquiry (a failed transfer or a
// foreign identification) gives 102, and a missing name gives 103. On failure the name stays empty
// and the GPS address stays 0.
TEST(Identification, ErrorCodesFromTheLink) {
  struct Case {
    const char* label;
    std::size_t failingOperation;  // pipe operation index, or none
    const char* identification;
    bool nameBlock;
    const char* error;
  };
  // An all-ones index that no pipe operation reaches, used as the no-fault marker.
  constexpr std::size_t kNone = ~std::size_t{0};
  const Case cases[] = {
      {"test-unit-ready block", 0, "VORTELLIAN QMSXPT DEVICE", true, "Error_Code_101"},
      {"test-unit-ready answer", 1, "VORTELLIAN QMSXPT DEVICE", true, "Error_Code_101"},
      {"inquiry block", 2, "VORTELLIAN QMSXPT DEVICE", true, "Error_Code_102"},
      {"inquiry answer", 3, "VORTELLIAN QMSXPT DEVICE", true, "Error_Code_102"},
      {"inquiry status", 4, "VORTELLIAN QMSXPT DEVICE", true, "Error_Code_102"},
      {"foreign device", kNone, "OTHER MASS STORAGE", true, "Error_Code_102"},
      {"no name block", kNone, "VORTELLIAN QMSXPT DEVICE", false, "Error_Code_103"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DeviceLink link;
    link.device->setInquiry(true, c.identification);
    if (c.failingOperation != kNone) link.device->addFault({sim::Fault::Kind::FailTransfer, c.failingOperation, 0});
    // Poked into memory 1 because every case here sets the star flag.
    if (c.nameBlock) link.device->poke(1, kFirstNameBlock, nameBlock("$$KMW,4820LX   t1 t2 t3 t4 E"));
    ConnectedTargetInfo record;
    EXPECT_FALSE(ConnectedTargetInit{}.ConnectedDeviceInit(record, link.transport));
    EXPECT_EQ(record.ErrorMessage(), Text{c.error});
    EXPECT_EQ(record.ConnectedDevice_Name(), Text{""});
    EXPECT_EQ(record.Info_VerifyBlock_GPS_Address(), 0u);
  }
}

TEST(Identification, DetachedDeviceFailsThePipeCheck) {
  DeviceLink link;
  link.device->detach();
  ConnectedTargetInfo record;
  EXPECT_FALSE(ConnectedTargetInit{}.ConnectedDeviceInit(record, link.transport));
  EXPECT_EQ(record.ErrorMessage(), Text{"Error_Code_101"});
}

// Fields the parse reached before failing keep what it wrote, while the keyword, set last, always
// keeps its seeded value before. A name of nullptr skips the name check for the block without a
// zero, which is 12 + 244 = 256 bytes of text.
TEST(Identification, MalformedNameBlocksFailAndKeepWhatWasWritten) {
  struct Case {
    const char* label;
    std::string text;
    const char* name;       // name afterwards ("" = untouched)
    const char* forVerify;  // name for verify afterwards ("" = untouched)
    bool editionEnable;     // afterwards (true, "prev" = untouched)
    const char* editionType;
  };
  const Case cases[] = {
      {"shorter than the head", "$$KMW,4820", "", "", true, "prev"},
      {"no colon in the first token", "$$KMW 4820LX t1 t2 t3 t4 E t6", "", "", true, "prev"},
      {"one word, five tokens", "$$KMW,4820LX   t1 t2 t3 t4", "4820LX", "4x20", true, "prev"},
      {"one word filling the head, one token", "$$KMW,GPS5000XL", "GPS5000XL", "5000", true, "prev"},
      {"two words, six tokens", "$$KMW,NAV X1  t1 t2 t3 t4", "NAV X1", "1", true, "prev"},
      // The edition is set before the keyword, which fails for want of a second word.
      {"two-word name of one word", "$$KMW: X1   t1 t2 t3 t4 E t6", " X1", "1", true, "E"},
      {"two-word name of one word, long edition", "$$KMW: X1   t1 t2 t3 t4 EE t6", " X1", "1", false, "prev"},
      {"whole block without a zero byte", "$$KMW,4820LX" + std::string(244, 'x'), nullptr, "4x20", true, "prev"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DeviceLink link;
    // Texts of 256 bytes or more are poked raw, so the block holds no terminating zero.
    link.device->poke(0, kFirstNameBlock, c.text.size() >= 256 ? bytesOf(c.text) : nameBlock(c.text));
    ConnectedTargetInfo record;
    record.setConnectedDevice_KewordForWebAcess("before");
    record.setConnectedDevice_EditionEnable(true);
    record.setConnectedDevice_EditionType("prev");
    EXPECT_FALSE(ConnectedTargetInit{}.ConnectedDeviceInit(record, link.transport));
    EXPECT_EQ(record.ErrorMessage(), Text{"Error_Code_103"});
    // Written before the failing step: the addresses and the key bytes.
    EXPECT_EQ(record.Info_VerifyBlock_GPS_Address(), 0x08002F00u);
    EXPECT_EQ(record.Info_VerifyBlock_RD_Address(), 0x08001C00u);
    // All nine key positions are filled even though the name parse fails later.
    EXPECT_EQ(keyNumbers(record).size(), 9u);
    EXPECT_EQ(keyNumbers(record)[0], 0x24);
    if (c.name) {
      EXPECT_EQ(record.ConnectedDevice_Name(), Text{c.name});
    }
    EXPECT_EQ(record.ConnectedDevice_Name_forVerify(), Text{c.forVerify});
    EXPECT_EQ(record.ConnectedDevice_EditionEnable(), c.editionEnable);
    EXPECT_EQ(record.ConnectedDevice_EditionType(), Text{c.editionType});
    EXPECT_EQ(record.ConnectedDevice_KewordForWebAcess(), Text{"before"});
  }
}

// Each case asks for more key positions than can be filled. The list is still filled as far as it
// can be before the failure: all 9 placeholder entries, nothing when the list is absent, and 256
// of 300 when the 256-byte block runs out.
TEST(Identification, KeyNumberBeyondTheKeyListFails) {
  struct Case {
    const char* label;
    std::uint32_t keyNumber;
    List key;
    std::size_t written;
  };
  const Case cases[] = {
      {"ten of nine", 10, ConnectedTargetInfo::placeholderKey(), 9},
      {"absent list", 9, nullptr, 0},
      {"more than the block holds", 300, makeList(std::vector<ListEntry>(300, std::string("n"))), 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DeviceLink link;
    link.device->poke(0, kFirstNameBlock, nameBlock("$$KMW,4820LX   t1 t2 t3 t4 E"));
    ConnectedTargetInfo record;
    record.setInfo_T_key_number(c.keyNumber);
    record.setInfo_T_Key(c.key);
    EXPECT_FALSE(ConnectedTargetInit{}.ConnectedDeviceInit(record, link.transport));
    EXPECT_EQ(record.ErrorMessage(), Text{"Error_Code_103"});
    EXPECT_EQ(record.Info_VerifyBlock_GPS_Address(), 0x08002F00u);
    // A null list has no entries to count, so only the name and address are checked for it.
    if (c.key) {
      EXPECT_EQ(keyNumbers(record).size(), c.written);
    }
    EXPECT_EQ(record.ConnectedDevice_Name(), Text{""});
  }
}

}  // namespace
}  // namespace zpx
