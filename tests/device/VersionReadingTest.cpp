// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DeviceTestSupport.h"
#include "device/ConnectedTargetInit.h"
#include "model/ConnectedTargetInfo.h"

namespace zpx {
namespace {

using testing::bytesOf;
using testing::DeviceLink;

// Verify-block addresses and the page size that every case passes as the read length.
constexpr std::uint32_t kGpsAddress = 0x08002F00;
constexpr std::uint32_t kRdAddress = 0x08001C00;
constexpr std::uint32_t kPage = 256;
const std::string kMarker = "user@example.com:ORION&VEGAS&LYRAE.2012~";

// A verify block as written behind a firmware image: the text, then the 0xFF of the page.
Bytes verifyBlock(const std::string& text) {
  Bytes block = bytesOf(text);
  block.resize(kPage, 0xFF);
  return block;
}

// A verify block placed into the simulated device before reading, under a memory code and address.
struct Block {
  std::uint8_t memoryCode;
  std::uint32_t address;
  Bytes bytes;
};

// One read the code is expected to make, compared by memory code and address only.
struct Read {
  std::uint8_t memoryCode;
  std::uint32_t address;
  bool operator==(const Read&) const = default;
};

// Inputs for one run of getConnectedDeviceCurrentVersion, plus the reads and the four version
// fields expected after it.
struct VersionCase {
  const char* label;
  std::uint32_t updateType;
  bool star;
  const char* name;  // ConnectedDevice_Name
  const char* forVerify;
  std::vector<Block> blocks;
  std::vector<Read> reads;
  // Expected GPS and RD versions and their detail texts; a value equal to the "old-" text set in
  // runVersionCase means the field was left untouched.
  Text gps, rd, gpsDetail, rdDetail;
};

void runVersionCase(const VersionCase& c) {
  SCOPED_TRACE(c.label);
  DeviceLink link;
  // Blocks go straight into device memory, so only the code under test produces transfers.
  for (const auto& block : c.blocks) link.device->poke(block.memoryCode, block.address, block.bytes);
  ConnectedTargetInfo record;
  record.setUpdateType(c.updateType);
  record.setIsIncludeStar(c.star);
  record.setConnectedDevice_Name(c.name);
  record.setConnectedDevice_Name_forVerify(c.forVerify);
  // Both page sizes equal the 256-byte blocks, so every read is one page starting at the block.
  record.setInfo_GPS_App_PageSize(kPage);
  record.setInfo_RD_App_PageSize(kPage);
  record.setInfo_VerifyBlock_GPS_Address(kGpsAddress);
  record.setInfo_VerifyBlock_RD_Address(kRdAddress);
  // Earlier values, so untouched fields show.
  record.setConnectedDevice_Version_GPS_Current("old-gps");
  record.setConnectedDevice_Version_RD_Current("old-rd");
  record.setConnectedDevice_Version_GPS_Current_detail("old-gps-detail");
  record.setConnectedDevice_Version_RD_Current_detail("old-rd-detail");

  // Success is expected in every case, even when nothing is read or no version is found.
  EXPECT_TRUE(ConnectedTargetInit{}.getConnectedDeviceCurrentVersion(record, link.transport));
  EXPECT_EQ(record.ErrorMessage(), Text{"Not Error"});
  std::vector<Read> reads;
  // Every transfer must be a one-page read (0xD8); the addresses and codes collected here show
  // which blocks were looked at, and in what order.
  for (const auto& t : link.memoryTransfers()) {
    EXPECT_EQ(t.operation, 0xD8);
    EXPECT_EQ(t.length, kPage);
    reads.push_back({t.memoryCode, t.address()});
  }
  EXPECT_EQ(reads, c.reads);
  EXPECT_EQ(record.ConnectedDevice_Version_GPS_Current(), c.gps);
  EXPECT_EQ(record.ConnectedDevice_Version_RD_Current(), c.rd);
  EXPECT_EQ(record.ConnectedDevice_Version_GPS_Current_detail(), c.gpsDetail);
  EXPECT_EQ(record.ConnectedDevice_Version_RD_Current_detail(), c.rdDetail);
}

TEST(VersionReading, ByUpdateType) {
  const Bytes gps4820 = verifyBlock(kMarker + "$:4820GX1707130123");
  const Bytes rd4820 = verifyBlock(kMarker + "$:4820RD1801020304");
  // The dongle record has comma-separated FW and DB fields instead of the marker text.
  const Bytes dongle = verifyBlock("FW:1.20.3.0000,DB:2017.07.13.0000,");
  // Across these cases the GPS detail is the verify name, "Gx" and the version, and the RD detail
  // is the verify name, "RD" and the version; a detail that was not read becomes "" when the type
  // reads, and stays old when it does not.
  const VersionCase cases[] = {
      {"type 0 reads GPS with code 0, then RD with code 1", 0, false, "4820LX", "4x20",
       {{0, kGpsAddress, gps4820}, {1, kRdAddress, rd4820}},
       {{0, kGpsAddress}, {1, kRdAddress}},
       "1707130123", "1801020304", "4x20Gx1707130123", "4x20RD1801020304"},
      {"type 0 with the star reads only RD, with code 1", 0, true, "4820LX", "4x20",
       {{0, kGpsAddress, gps4820}, {1, kGpsAddress, gps4820}, {1, kRdAddress, rd4820}},
       {{1, kRdAddress}},
       "old-gps", "1801020304", "4x20Gxold-gps", "4x20RD1801020304"},
      {"type 0, the blocks as the Download writes them for the 4x20 family", 0, false, "4820LX", "4x20",
       {{0, kGpsAddress, verifyBlock(kMarker + "$:4x20GX1707130123")},
        {1, kRdAddress, verifyBlock(kMarker + "$:4x20RD1801020304")}},
       {{0, kGpsAddress}, {1, kRdAddress}},
       "1707130123", "1801020304", "4x20Gx1707130123", "4x20RD1801020304"},
      {"type 0, the name and a tag but no version", 0, false, "4820LX", "4x20",
       {{0, kGpsAddress, verifyBlock(kMarker + "$:4x20GX")}, {1, kRdAddress, rd4820}},
       {{0, kGpsAddress}, {1, kRdAddress}},
       "UNKNOWN", "1801020304", "UNKNOWN", "4x20RD1801020304"},
      {"type 1: the digit inside the name is passed over", 1, false, "ZPX-RA7", "ZPX-RA7",
       {{0, kGpsAddress, verifyBlock(kMarker + "$:ZPX-RA7GX1707130123")}},
       {{0, kGpsAddress}},
       "1707130123", "old-rd", "ZPX-RA7Gx1707130123", ""},
      {"type 1, no digit behind the tag: cut from position 0", 1, false, "ZPX-RA7", "ZPX-RA7",
       {{0, kGpsAddress, verifyBlock(kMarker + "$:ZPX-RA7GX")}},
       {{0, kGpsAddress}},
       "ZPX-RA7GX", "old-rd", "ZPX-RA7GxZPX-RA7GX", ""},
      {"type 1 with the star reads with code 1", 1, true, "4820LX", "4x20",
       {{1, kGpsAddress, gps4820}},
       {{1, kGpsAddress}},
       "1707130123", "old-rd", "4x20Gx1707130123", ""},
      {"type 2 reads RD at the GPS address with code 0", 2, true, "X12", "12",
       {{0, kGpsAddress, verifyBlock(kMarker + "$:12RD1905060708")}, {0, kRdAddress, rd4820}},
       {{0, kGpsAddress}},
       "old-gps", "1905060708", "", "12RD1905060708"},
      {"type 3, ZPX-RA7: the dongle record", 3, false, "ZPX-RA7", "ZPX-RA7",
       {{0, kGpsAddress, dongle}},
       {{0, kGpsAddress}},
       "FW:1.20.3.0000", "DB:2017.07.13.0000", "FW:1.20.3.0000", "DB:2017.07.13.0000"},
      {"type 3, NAV-KOR1 with the star", 3, true, "NAV-KOR1", "NAV-KOR1",
       {{1, kGpsAddress, dongle}},
       {{1, kGpsAddress}},
       "FW:1.20.3.0000", "DB:2017.07.13.0000", "FW:1.20.3.0000", "DB:2017.07.13.0000"},
      {"type 3, dongle record without FW and DB", 3, false, "NAV-KOR1", "NAV-KOR1",
       {{0, kGpsAddress, verifyBlock("VERSION 1.20,2017")}},
       {{0, kGpsAddress}},
       "old-gps", "old-rd", "UNKNOWN", "UNKNOWN"},
      {"type 3, dongle record without a comma", 3, false, "ZPX-RA7", "ZPX-RA7",
       {{0, kGpsAddress, Bytes{'F', 'W', '1', ' ', 'D', 'B', '2', 0}}},
       {{0, kGpsAddress}},
       "FW1 DB2", "old-rd", "UNKNOWN", "UNKNOWN"},
      {"type 3, other model, no GX tag: the version keeps the name digits", 3, false, "4820LX", "4820",
       {{0, kGpsAddress, verifyBlock(kMarker + "$:48201707130123")}},
       {{0, kGpsAddress}},
       "48201707130123", "old-rd", "482048201707130123", ""},
      {"type 4", 4, false, "4820LX", "4x20",
       {{0, kGpsAddress, gps4820}},
       {{0, kGpsAddress}},
       "1707130123", "old-rd", "4x20Gx1707130123", ""},
      {"type 5 and above read nothing", 5, false, "4820LX", "4x20",
       {{0, kGpsAddress, gps4820}},
       {},
       "old-gps", "old-rd", "old-gps-detail", "old-rd-detail"},
  };
  // Each case gets its own DeviceLink and record inside runVersionCase.
  for (const auto& c : cases) runVersionCase(c);
}

TEST(VersionReading, VerifyBlockContents) {
  struct Case {
    const char* label;
    Bytes block;
    Text version;
  };
  // The zero ends the text, so the "99" and 0xFF after it must not join the version.
  Bytes zeroTerminated = bytesOf(kMarker + "$:4820GX1707130123");
  zeroTerminated.push_back(0);
  zeroTerminated.insert(zeroTerminated.end(), {'9', '9', 0xFF});
  // Here the marker comes only after a zero, so the text that is searched holds no marker.
  Bytes markerBehindZero = bytesOf("$:4820GX1707130123 padding to forty bytes and more");
  markerBehindZero.push_back(0);
  const Bytes marker = bytesOf(kMarker);
  markerBehindZero.insert(markerBehindZero.end(), marker.begin(), marker.end());
  // The marker holds one colon of its own, so the text after "$:" is the third colon-separated
  // piece; the version is cut from it after the tag, or from position 0 when no digit follows.
  const Case cases[] = {
      {"0xFF only", Bytes(kPage, 0xFF), "UNKNOWN"},
      {"zeros only", Bytes(kPage, 0x00), "UNKNOWN"},
      {"shorter than the marker", bytesOf(std::string("$:4820GX1707130123") + '\0'), "UNKNOWN"},
      {"no marker", verifyBlock("user@example.com:ORION&VEGAS&LYRAE.2013~$:4820GX1707130123"), "UNKNOWN"},
      {"marker only behind the text's end", markerBehindZero, "UNKNOWN"},  // too few ":"-pieces
      {"marker without a second colon", verifyBlock(kMarker + "4820GX1707130123"), "UNKNOWN"},
      {"zero right behind the version", zeroTerminated, "1707130123"},
      {"lower case tag", verifyBlock(kMarker + "$:4820gx1707130123"), "1707130123"},
      {"version ends at a blank", verifyBlock(kMarker + "$:4820GX1707130123 1999"), "1707130123"},
      {"version ends at a fourth colon", verifyBlock(kMarker + "$:4820GX17071:30123"), "17071"},
      {"version ends at a tilde", verifyBlock(kMarker + "$:4820GX1707130123~"), "1707130123"},
      {"blank before the version digits: reversed cut", verifyBlock(kMarker + "$:4820GX 1707130123"), "UNKNOWN"},
      {"no digit after the tag: from position 0", verifyBlock(kMarker + "$:4820GX"), "4820GX"},
      {"no digit at all: from position 0", verifyBlock(kMarker + "$:ABC"), "ABC"},
      {"empty third piece", verifyBlock(kMarker + "$:"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DeviceLink link;
    Bytes block = c.block;
    // Only the case's bytes are written; the rest of the 256-byte read stays 0xFF.
    link.device->poke(0, kGpsAddress, block);
    // Bytes after the case's own bytes stay 0xFF.
    EXPECT_EQ(ConnectedTargetInit{}.getCurrentDeviceVersion(link.transport, kPage, kGpsAddress, 0), c.version);
  }
}

// A read that fails leaves the version unset instead of storing a guessed value, while its detail
// text still shows UNKNOWN.
TEST(VersionReading, AFailedReadLeavesTheVersionAbsentAndShowsUnknown) {
  // Type 0: the GPS read fails at each of its three pipe operations in turn; the RD read goes on.
  for (std::size_t failing : {0u, 1u, 2u}) {
    SCOPED_TRACE(failing);
    DeviceLink link;
    link.device->poke(0, kGpsAddress, verifyBlock(kMarker + "$:4820GX1707130123"));
    link.device->poke(1, kRdAddress, verifyBlock(kMarker + "$:4820RD1801020304"));
    // The GPS block is read first under type 0, so failures 0 to 2 land on its command, data and
    // status phases, and the RD read that follows still works.
    link.failPipeOperation(failing);
    ConnectedTargetInfo record;
    record.setConnectedDevice_Name_forVerify("4x20");
    record.setInfo_GPS_App_PageSize(kPage);
    record.setInfo_RD_App_PageSize(kPage);
    record.setInfo_VerifyBlock_GPS_Address(kGpsAddress);
    record.setInfo_VerifyBlock_RD_Address(kRdAddress);
    EXPECT_TRUE(ConnectedTargetInit{}.getConnectedDeviceCurrentVersion(record, link.transport));
    // std::nullopt here is unlike the "UNKNOWN" text that a successful read of a block without a
    // version gives.
    EXPECT_EQ(record.ConnectedDevice_Version_GPS_Current(), std::nullopt);
    EXPECT_EQ(record.ConnectedDevice_Version_GPS_Current_detail(), Text{"UNKNOWN"});
    EXPECT_EQ(record.ConnectedDevice_Version_RD_Current(), Text{"1801020304"});
    EXPECT_EQ(record.ConnectedDevice_Version_RD_Current_detail(), Text{"4x20RD1801020304"});
  }
}

TEST(VersionReading, UnusablePageSizesReadNothing) {
  // Zero, and lengths the command block's 24 bits cannot state.
  for (std::uint32_t length : {0u, 0x1000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(length);
    DeviceLink link;
    EXPECT_EQ(ConnectedTargetInit{}.getCurrentDeviceVersion(link.transport, length, kGpsAddress, 0), std::nullopt);
    EXPECT_TRUE(link.device->transactions().empty());
  }
  // For a type 3 record the dongle reader refuses a zero length, yet getDeviceVersion still
  // succeeds with no transfer, and the GPS detail becomes UNKNOWN.
  DeviceLink link;
  ConnectedTargetInfo record;
  record.setUpdateType(3);
  record.setConnectedDevice_Name("ZPX-RA7");
  EXPECT_FALSE(ConnectedTargetInit{}.getCurrentDeviceVersion_Dongle(record, link.transport, 0, kGpsAddress, 0));
  EXPECT_TRUE(ConnectedTargetInit{}.getDeviceVersion(record, link.transport));
  EXPECT_EQ(record.ConnectedDevice_Version_GPS_Current_detail(), Text{"UNKNOWN"});
  EXPECT_TRUE(link.device->transactions().empty());
}

TEST(VersionReading, FullPageBlockWithoutZeroStaysInsideTheBuffer) {
  // A 4096-byte block of printable text with the marker at its very end. Blocks are
  // addressed by address / length, so a full-page block sits at a page boundary.
  constexpr std::uint32_t kPageAligned = 0x08003000;
  DeviceLink link;
  // 4096 - kMarker.size() bytes of 'A', then the marker, fill the page exactly with no zero, so
  // the search has to stop at the buffer's end.
  Bytes block(4096 - kMarker.size(), 'A');
  block.insert(block.end(), kMarker.begin(), kMarker.end());
  link.device->poke(0, kPageAligned, block);
  EXPECT_EQ(ConnectedTargetInit{}.getCurrentDeviceVersion(link.transport, 4096, kPageAligned, 0), Text{"UNKNOWN"});
  // The same with a complete version text filling the page.
  Bytes full = bytesOf(kMarker + "$:4820GX");
  // "$:4820GX" is 8 bytes, so the '7' filler makes a version of 4096 - kMarker.size() - 8 digits
  // that runs up to the buffer's last byte.
  full.resize(4096, '7');
  link.device->poke(0, kPageAligned, full);
  EXPECT_EQ(ConnectedTargetInit{}.getCurrentDeviceVersion(link.transport, 4096, kPageAligned, 0),
            Text{std::string(4096 - kMarker.size() - 8, '7')});
}

TEST(VersionReading, BlocksReadWithALargerPageStartAtTheirAddress) {
  // The page size as length reads the page that holds the block: the name
  // block (and whatever else) before it is no part of the block.
  const std::string nameBlock = "$$KMW,2600RD   V1.4 0617 K40 RU --";
  // Reads are not bound by the writes' 4096 bytes.
  for (std::uint32_t page : {512u, 1024u, 2048u, 4096u, 8192u, 65536u}) {
    SCOPED_TRACE(page);
    DeviceLink link;
    link.device->pokeText(0, 0x08002E00, nameBlock);
    link.device->poke(0, kGpsAddress, verifyBlock(kMarker + "$:2600RD2401290043"));
    // The read starts at the page boundary, e.g. 0x08002000 for 4096, yet the text is taken from
    // the block's own offset, so the name block before it is never parsed.
    EXPECT_EQ(ConnectedTargetInit{}.getCurrentDeviceVersion(link.transport, page, kGpsAddress, 0, "2600"),
              Text{"2401290043"});
    link.device->poke(0, kGpsAddress, verifyBlock("FW:1.20.3.0000,DB:2017.07.13.0000,"));
    ConnectedTargetInfo record;
    ASSERT_TRUE(ConnectedTargetInit{}.getCurrentDeviceVersion_Dongle(record, link.transport, page, kGpsAddress, 0));
    EXPECT_EQ(record.ConnectedDevice_Version_GPS_Current(), Text{"FW:1.20.3.0000"});
    EXPECT_EQ(record.ConnectedDevice_Version_RD_Current(), Text{"DB:2017.07.13.0000"});
    // One read of the whole page, as before.
    const auto reads = link.memoryTransfers();
    // One read by getCurrentDeviceVersion and one by getCurrentDeviceVersion_Dongle, each a whole
    // page from the page boundary.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].address(), kGpsAddress / page * page);
    EXPECT_EQ(reads[0].length, page);
  }
}

}  // namespace
}  // namespace zpx
