// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/DownloadSteps.h"

#include <algorithm>

#include "device/DeviceText.h"
#include "device/VerifyBlockWrite.h"
#include "model/DeviceFamily.h"
#include "usb/MassStorageController.h"

namespace zpx {

namespace {

using family::UpdateType;

// Narrows the buffer size to 32 bits, the width of the ImageWrite cut fields.
std::uint32_t lengthOf(const ByteBuffer& image) { return static_cast<std::uint32_t>(sizeOf(image)); }

// Block of `size` bytes: the text, then 0xFF (an absent text counts as empty; a longer one is cut).
Bytes textBlock(const Text& text, std::size_t size, std::size_t textLimit) {
  // Example: text "AB", size 256, limit 40 gives 'A','B' and then 254 bytes of 0xFF; the copy
  // count is the smallest of text size, size and limit.
  Bytes block(size, 0xFF);
  const std::string& t = textOf(text);
  std::copy_n(t.begin(), std::min({t.size(), size, textLimit}), block.begin());
  return block;
}

// Codes 0 and 1 reach the same memory; 2 and 3 each their own.
int memoryOf(std::uint32_t memoryCode) { return memoryCode <= 1 ? 0 : static_cast<int>(memoryCode); }

struct Region {
  int memory;
  std::uint64_t start, end;  // bytes [start, end)
  // Half-open ranges: [0,256) and [256,512) in the same memory do not overlap.
  bool overlaps(const Region& o) const { return memory == o.memory && start < o.end && o.start < end; }
};

Region regionOf(const ImageWrite& w) {
  const std::uint64_t start = w.startAddress;
  // The region's end is the start plus the padded length of the cut range, in the memory the code
  // maps to.
  return {memoryOf(w.memoryCode), start, start + paddedLength(w.pageSize, w.cutStart, w.cutEnd)};
}

// The byte an image write puts at device address `address` (inside its region).
std::uint8_t byteWrittenAt(const ImageWrite& w, std::uint64_t address) {
  // Code 3 reads the image from byte 0 and other codes from cutStart. Example: cutStart 4, start
  // 0x1000, address 0x1002 gives source 6; past the image end the byte is 0xFF.
  const std::uint64_t source = (w.memoryCode == 3 ? 0 : w.cutStart) + (address - w.startAddress);
  return source < sizeOf(w.image) ? (*w.image)[source] : std::uint8_t{0xFF};
}

// 256 bytes: the low 16 bits of the image's big-endian record count, low
// byte first, then their complement; zeros behind.
Bytes countBlock(const ByteBuffer& image) {
  // A missing byte counts as zero. Example: image bytes 2 and 3 being 0x01 and 0x2C give a block
  // that starts 2C 01 D3 FE.
  const std::uint8_t b2 = sizeOf(image) > 2 ? (*image)[2] : 0;
  const std::uint8_t b3 = sizeOf(image) > 3 ? (*image)[3] : 0;
  Bytes block(family::kBlockLength, 0x00);
  block[0] = b3;
  block[1] = b2;
  block[2] = static_cast<std::uint8_t>(b3 ^ 0xFF);
  block[3] = static_cast<std::uint8_t>(b2 ^ 0xFF);
  return block;
}

// Builds the components in Download order (RD, GPS, database, audio, image) into steps_, then
// admits the whole list.
class StepBuilder {
 public:
  StepBuilder(const ConnectedTargetInfo& record, bool boxTicked) : r_(record), box_(boxTicked) {}

  DownloadSteps build() {
    const auto type = family::updateTypeOf(r_.UpdateType());
    // An unrecognised update type gives a list with no components.
    if (!type) return {};  // Connect never succeeds for such a type
    type_ = *type;
    rd();
    gps();
    database();
    storage(Component::Audio, "str_FW_downloading_coment_Audio", "Audio Firmware Error", r_.Download_Firmware_AUDIO(),
            r_.Info_Audio_SaveAddress(), r_.Info_Audio_PageSize(), r_.ConnectedDevice_Enable_AUDIO_Firmware());
    storage(Component::Image, "str_FW_downloading_coment_Image", "Image Firmware Error", r_.Download_Firmware_IMAGE(),
            r_.Info_Image_SaveAddress(), r_.Info_Image_PageSize(), r_.ConnectedDevice_Enable_IMAGE_Firmware());
    admit();
    return std::move(steps_);
  }

 private:
  // The reference points into the vector, so it holds only until the next begin; each component
  // function calls begin once and finishes with it before returning.
  ComponentSteps& begin(Component component, const char* key, const char* error) {
    ComponentSteps c;
    c.component = component;
    c.downloadingKey = key;
    c.errorText = error;
    steps_.components.push_back(std::move(c));
    return steps_.components.back();
  }
  // Appends an image step to the component.
  static void image(ComponentSteps& c, ImageWrite w) {
    DownloadStep s;
    s.kind = DownloadStep::Kind::Image;
    s.image = std::move(w);
    c.steps.push_back(std::move(s));
  }
  // Appends a block step to the component.
  static void block(ComponentSteps& c, BlockWrite b) {
    DownloadStep s;
    s.kind = DownloadStep::Kind::Block;
    s.block = std::move(b);
    c.steps.push_back(std::move(s));
  }
  static void end(ComponentSteps& c) {
    DownloadStep s;
    s.kind = DownloadStep::Kind::Pause;
    // Every component that is begun ends with this pause.
    s.seconds = family::pause::kAfterComponent;
    c.steps.push_back(std::move(s));
  }
  // Doubles as the memory code of GPS writes: 1 when the record includes the star, else 0.
  std::uint8_t starCode() const { return r_.isIncludeStar() ? 1 : 0; }
  bool is(UpdateType t) const { return type_ == t; }

  void rd() {
    if (!r_.ConnectedDevice_Enable_RD_Firmware()) return;
    ComponentSteps& c = begin(Component::Rd, "str_FW_downloading_coment_RD", "RD Firmware Error");
    // Fields in order: image, start address, page size, memory code (0 until a type sets it), cut
    // start, cut end, not a dongle.
    ImageWrite w{r_.Download_Firmware_RD(), r_.Info_RD_App_StartAddress(), r_.Info_RD_App_PageSize(), 0,
                 r_.Info_RD_Binary_Cut_StartAddress(), r_.Info_RD_Binary_Cut_EndAddress(), false};
    const Text text = r_.VerifyBlock_RD_UpdateData();
    // Each type's RD verify block goes where the version reading looks for it.
    if (is(UpdateType::Original)) {
      w.memoryCode = 1;
      image(c, w);
      // Original: the image goes to code 1, then a verify block at the RD verify address with the
      // original length, never cut by a head limit.
      block(c, {1, r_.Info_VerifyBlock_RD_Address(), textBlock(text, family::kOriginalRdVerifyLength, SIZE_MAX),
                family::kOriginalRdVerifyLength, false});
    } else if (is(UpdateType::OnlyRd)) {
      // Sent with the page size as its length, the block lands on the start
      // of that page: laid into the page the device holds, never over it.
      const std::uint32_t page = w.pageSize;
      const std::uint32_t address = r_.Info_VerifyBlock_RD_Address();
      // Example: page 4096 at address 0x2100 gives offset 0x100, so intoPage is true; offset 0
      // with a 256-byte page gives a plain write.
      const std::uint32_t offset = family::isSpecialBlock(0, address) || page == 0 ? 0 : address % page;
      image(c, w);
      block(c, {0, address, textBlock(text, family::kBlockLength, SIZE_MAX), page,
                offset != 0 || page > family::kBlockLength});
    } else if ((is(UpdateType::Halcyone) || is(UpdateType::EightBitRd)) && r_.ConnectedDevice_Enable_GPS_Firmware()) {
      // The RD image goes to memory 2 with cutEnd reset to the whole image length; its verify
      // block keeps only the text's head. Other types and cases get a component that holds only
      // its pause.
      w.memoryCode = 2;
      w.cutEnd = lengthOf(w.image);
      image(c, w);
      block(c, {2, family::kSpecialBlock, textBlock(text, family::kBlockLength, family::kVerifyHeadLength),
                family::kBlockLength, false});
    }
    end(c);
  }

  void gps() {
    // Types 0 and 1 always write the GPS firmware.
    if (!r_.ConnectedDevice_Enable_GPS_Firmware() && !is(UpdateType::Original) && !is(UpdateType::Halcyone)) return;
    ComponentSteps& c = begin(Component::Gps, "str_FW_downloading_coment_GPS", "GPS Firmware Error");
    ImageWrite w{r_.Download_Firmware_GPS(), r_.Info_GPS_App_StartAddress(), r_.Info_GPS_App_PageSize(), starCode(),
                 r_.Info_GPS_Binary_Cut_StartAddress(), r_.Info_GPS_Binary_Cut_EndAddress(), false};
    // The Dongle sends the whole GPS image from byte 0, ignoring the record's cut addresses.
    if (is(UpdateType::Dongle)) {
      w.cutStart = 0;
      w.cutEnd = lengthOf(w.image);
    }
    image(c, w);
    // Types 0, 3 and 4 record the GPS version after the database; without
    // one it goes here, or the next Connect would offer the same firmware again.
    const bool noDatabase = !r_.ConnectedDevice_Enable_DATABASE_Firmware();
    // Example: a Dongle with no database writes the GPS verify block here; OnlyRd never does, and
    // Halcyone always does.
    if (is(UpdateType::Halcyone) || (noDatabase && !is(UpdateType::OnlyRd))) {
      // Type 0 keeps its GPS verify block in memory code 0, starred or not.
      block(c, {is(UpdateType::Original) ? std::uint8_t{0} : starCode(), r_.Info_VerifyBlock_GPS_Address(),
                textBlock(r_.VerifyBlock_GPS_UpdateData(), family::kBlockLength, SIZE_MAX), family::kBlockLength,
                false});
    }
    end(c);
  }

  void database() {
    if (!r_.ConnectedDevice_Enable_DATABASE_Firmware()) return;
    ComponentSteps& c = begin(Component::Database, "str_FW_downloading_coment_DB", "DB Firmware Error");
    // Memory 3 from byte 0; cutEnd is set below once the image is final.
    ImageWrite w{r_.Download_Firmware_DATABASE(), r_.Info_DataBase_SaveAddress(), r_.Info_DataBase_PageSize(), 3, 0,
                 0, false};
    if (is(UpdateType::Dongle)) {
      // Without the box ticked the Dongle gets the other database image; the dongle flag comes
      // from the device name.
      if (!box_) w.image = r_.Download_Firmware_DATABASE_NoStrelka();
      w.dongle = family::isDongleModel(textOf(r_.ConnectedDevice_Name()));
    }
    // Set after the swap so the cut matches the image actually sent.
    w.cutEnd = lengthOf(w.image);
    const Bytes gpsVerify = textBlock(r_.VerifyBlock_GPS_UpdateData(), family::kBlockLength, SIZE_MAX);
    if (is(UpdateType::Original)) {
      // The device keeps the record count apart: the image goes from byte 4 on.
      w.memoryCode = 0;
      w.cutStart = 4;
      image(c, w);
      // The count block is built from the uncut image, whose bytes 2 and 3 hold the count.
      block(c, {0, family::kDatabaseCountAddress, countBlock(w.image), family::kBlockLength, false});
      block(c, {0, r_.Info_VerifyBlock_GPS_Address(), gpsVerify, family::kBlockLength, false});
    } else {
      image(c, w);
      // Halcyone already wrote its GPS verify block in gps(); other types write it here only when
      // gpsVerifyWriteAllowed permits it for these addresses.
      if (!is(UpdateType::Halcyone) &&
          gpsVerifyWriteAllowed(r_.UpdateType(), r_.Info_VerifyBlock_GPS_Address(), r_.Info_VerifyBlock_RD_Address())) {
        block(c, {starCode(), r_.Info_VerifyBlock_GPS_Address(), gpsVerify, family::kBlockLength, false});
      }
    }
    end(c);
  }

  void storage(Component component, const char* key, const char* error, const ByteBuffer& data,
               std::uint32_t address, std::uint32_t page, bool offered) {
    // Audio and image are written only with the box ticked and the record offering them; each is
    // one whole image to memory 3.
    if (!box_ || !offered) return;
    ComponentSteps& c = begin(component, key, error);
    image(c, ImageWrite{data, address, page, 3, 0, lengthOf(data), false});
    end(c);
  }

  // ---- Admission: every rule before the first byte.

  // The name block entry identification found, by the GPS verify address it set.
  std::optional<std::size_t> nameEntry() const {
    // First entry whose GPS verify address matches the record's; none matching disables the
    // name-block check.
    for (std::size_t i = 0; i < family::kNameBlockEntries.size(); ++i) {
      if (family::kNameBlockEntries[i].gpsVerify == r_.Info_VerifyBlock_GPS_Address()) return i;
    }
    return std::nullopt;
  }

  // The blocks the version reading takes this detector's versions from.
  std::vector<Region> ownVerifyBlocks() const {
    std::vector<Region> blocks;
    const auto at = [](std::uint32_t code, std::uint32_t address, std::uint32_t length) {
      return Region{memoryOf(code), address, std::uint64_t{address} + length};
    };
    // The GPS block is always listed, in the memory its star code maps to; the RD and special
    // blocks only for the types that write them.
    blocks.push_back(at(starCode(), r_.Info_VerifyBlock_GPS_Address(), family::kBlockLength));
    if (is(UpdateType::Original))
      blocks.push_back(at(1, r_.Info_VerifyBlock_RD_Address(), family::kOriginalRdVerifyLength));
    if (is(UpdateType::Halcyone) || is(UpdateType::EightBitRd))
      blocks.push_back(at(2, family::kSpecialBlock, family::kBlockLength));
    return blocks;
  }

  // Whether a block step after component `after` (its index), or later in
  // the same component, writes `region` again.
  bool rewrittenLater(const Region& region, std::size_t component, std::size_t step) const {
    // Searches the later steps of this component and every step of later components; a block
    // counts only when its span, the larger of its stated length and its bytes, holds the whole
    // region.
    for (std::size_t ci = component; ci < steps_.components.size(); ++ci) {
      const auto& list = steps_.components[ci].steps;
      for (std::size_t si = ci == component ? step + 1 : 0; si < list.size(); ++si) {
        const DownloadStep& s = list[si];
        if (s.kind != DownloadStep::Kind::Block) continue;
        const std::uint64_t start = s.block.address;
        const Region written{memoryOf(s.block.memoryCode), start,
                             start + std::max<std::uint64_t>(s.block.length, s.block.block.size())};
        if (written.memory == region.memory && written.start <= region.start && region.end <= written.end)
          return true;
      }
    }
    return false;
  }

  std::optional<std::string> refusalOf(const ImageWrite& w, std::size_t component, std::size_t step) const {
    // Geometry refusals come first; the rules below assume a valid range.
    if (auto refusal = imageWriteRefusal(w)) return refusal;
    const Region range = regionOf(w);
    const auto entry = nameEntry();
    // Only memory 0 holds name blocks, and only a found entry gives the slots to protect.
    if (range.memory == 0 && entry) {
      // A Download never changes which detector identification finds: the
      // name block it found stays, and no slot tried before it may gain one.
      for (std::size_t i = 0; i <= *entry; ++i) {
        const std::uint32_t slot = family::kNameBlockEntries[i].nameBlock;
        const Region name{0, slot, std::uint64_t{slot} + family::kNameBlockLength};
        if (!range.overlaps(name)) continue;
        const std::string where = "range " + hexText(range.start) + " to " + hexText(range.end);
        if (i == *entry) return where + " covers the device's name block at " + hexText(slot);
        // Only part of an earlier slot is covered, so bytes already on the device would stay in
        // it.
        if (range.start > name.start || range.end < name.end)
          return where + " covers part of the name block slot at " + hexText(slot) + ", which identification tries first";
        Bytes bytes;
        // The slot is fully covered: rebuild the bytes this write leaves there.
        for (std::uint64_t a = name.start; a < name.end; ++a) bytes.push_back(byteWrittenAt(w, a));
        const std::string text = device_text::upToZero(bytes);
        // The fully covered earlier slot is refused only when the written bytes, up to the first
        // zero, contain both markers.
        if (device_text::contains(text, "$$") && device_text::contains(text, "KMW"))
          return where + " would leave a name block at " + hexText(slot) + ", which identification tries first";
      }
    }
    // Example: an Original database image over the GPS verify block passes, because the GPS verify
    // block step after it writes the whole region again.
    for (const Region& own : ownVerifyBlocks()) {
      if (range.overlaps(own) && !rewrittenLater(own, component, step))
        return "range " + hexText(range.start) + " to " + hexText(range.end) + " covers the verify block at " +
               hexText(own.start) + " and nothing writes it again";
    }
    return std::nullopt;
  }

  void admit() {
    for (std::size_t ci = 0; ci < steps_.components.size(); ++ci) {
      ComponentSteps& c = steps_.components[ci];
      // The first refusal ends the checks for that component; each component is checked on its
      // own.
      for (std::size_t si = 0; si < c.steps.size() && c.refusal.empty(); ++si) {
        if (c.steps[si].kind != DownloadStep::Kind::Image) continue;
        if (auto refusal = refusalOf(c.steps[si].image, ci, si)) {
          c.refusal = *refusal;
          // An empty image is flagged so the refusal can be told apart from a geometry or block
          // rule.
          c.imageAbsent = sizeOf(c.steps[si].image.image) == 0;
        }
      }
    }
  }

 private:
  const ConnectedTargetInfo& r_;
  bool box_;
  UpdateType type_ = UpdateType::Original;
  DownloadSteps steps_;
};

}  // namespace

const char* componentName(Component component) {
  switch (component) {
    case Component::Rd: return "rd";
    case Component::Gps: return "gps";
    case Component::Database: return "database";
    case Component::Audio: return "audio";
    case Component::Image: return "image";
  }
  // Reached only for a value outside the enum.
  return "?";
}

// Null for a component that holds no image step, such as an RD component with only its pause.
const ImageWrite* ComponentSteps::imageWrite() const {
  for (const DownloadStep& s : steps) {
    if (s.kind == DownloadStep::Kind::Image) return &s.image;
  }
  return nullptr;
}

const ComponentSteps* DownloadSteps::find(Component component) const {
  for (const ComponentSteps& c : components) {
    if (c.component == component) return &c;
  }
  return nullptr;
}

const ComponentSteps* DownloadSteps::refused() const {
  for (const ComponentSteps& c : components) {
    if (!c.refusal.empty()) return &c;
  }
  return nullptr;
}

// The builder is used once and the steps are moved out of it.
DownloadSteps downloadSteps(const ConnectedTargetInfo& record, bool boxTicked) {
  return StepBuilder(record, boxTicked).build();
}

Bytes verifyBlockOf(const Text& text, std::size_t size) { return textBlock(text, size, SIZE_MAX); }
Bytes verifyBlockWithHeadOf(const Text& text) {
  return textBlock(text, family::kBlockLength, family::kVerifyHeadLength);
}
Bytes databaseCountBlockOf(const ByteBuffer& image) { return countBlock(image); }

std::uint64_t pagesOf(const ImageWrite& w) {
  // Refused geometry gives 0 before the division; otherwise the padded length divided by the page
  // size.
  if (writeRangeRefusal(w.startAddress, w.pageSize, w.cutStart, w.cutEnd)) return 0;
  return paddedLength(w.pageSize, w.cutStart, w.cutEnd) / w.pageSize;
}

double writerPauseSeconds(const ImageWrite& w) {
  if (writeRangeRefusal(w.startAddress, w.pageSize, w.cutStart, w.cutEnd)) return 0;
  // Two transfers per page, a write and its read-back, each with the memory code's pause; memory 2
  // adds its start write and a dongle's memory 3 write adds a page and a lead-in.
  double seconds = static_cast<double>(pagesOf(w)) * 2 * family::pause::perTransfer(w.memoryCode);
  if (w.memoryCode == 2) seconds += family::pause::kStartWrite;
  if (w.dongle && w.memoryCode == 3) seconds += family::pause::kPage + family::pause::kLeadIn;
  return seconds;
}

std::vector<DeviceTransfer> transfersOf(const DownloadSteps& steps) {
  std::vector<DeviceTransfer> out;
  // The transport's block number times the length: what the device stores at.
  const auto placed = [](std::uint8_t code, std::uint32_t address, std::uint32_t length) -> std::uint32_t {
    // Special blocks keep their address; others round down to a multiple of the length. Example:
    // 0x2100 with length 0x1000 is placed at 0x2000.
    if (family::isSpecialBlock(code, address)) return address;
    return static_cast<std::uint32_t>(std::uint64_t{address / length} * length);
  };
  for (const ComponentSteps& c : steps.components) {
    for (const DownloadStep& s : c.steps) {
      if (s.kind == DownloadStep::Kind::Image) {
        const ImageWrite& w = s.image;
        const auto code = static_cast<std::uint8_t>(w.memoryCode);
        const std::uint32_t page = w.pageSize;
        // Memory 2 starts with one write at the special block before its pages.
        if (w.memoryCode == 2) out.push_back({true, false, 2, family::kSpecialBlock, page});
        if (w.dongle && w.memoryCode == 3)
          out.push_back({true, true, 3, placed(3, family::kDongleLeadInAddress, page), page});
        // A refused write has zero pages and contributes no page transfers.
        const std::uint64_t total = pagesOf(w) * page;
        for (std::uint64_t offset = 0; offset < total; offset += page) {
          const auto address = static_cast<std::uint32_t>(w.startAddress + offset);
          // Non-dongle memory 3 sends a lead-in before each page at the page address plus
          // 0x80000000. Example: page 0x1000 at 0x10000 gives a lead-in at 0x80010000, then a
          // write and a read at 0x10000.
          if (!w.dongle && code == 3) out.push_back({true, true, 3, placed(3, address + 0x80000000u, page), page});
          out.push_back({true, false, code, placed(code, address, page), page});
          out.push_back({false, false, code, placed(code, address, page), page});
        }
      } else if (s.kind == DownloadStep::Kind::Block) {
        const BlockWrite& b = s.block;
        const std::uint32_t address = placed(b.memoryCode, b.address, b.length);
        // A read-modify-write block reads its page before writing it back.
        if (b.intoPage) out.push_back({false, false, b.memoryCode, address, b.length});
        out.push_back({true, false, b.memoryCode, address, b.length});
      }
    }
  }
  return out;
}

}  // namespace zpx
