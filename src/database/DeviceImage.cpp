// SPDX-License-Identifier: GPL-3.0-or-later
// The device image of the camera database: packing, scrambling and the
// rebuild from the user's choice of countries and categories.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "database/CameraList.h"
#include "database/NumberText.h"
#include "database/WebServer_GetDataBase.h"

namespace zpx {
namespace {

// The image is a 4-byte big-endian record count followed by one 10-byte packed record per camera.
// ChangeSecurityCode never touches the header, and its key is nine bytes long.
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kRecordSize = 10;
constexpr std::size_t kKeySize = 9;

// Only an entry that holds exactly the text "YES" counts as a mark; any other text, or an entry
// that is not a string, leaves the country out.
bool isYesMark(const ListEntry& entry) {
  const auto* text = std::get_if<std::string>(&entry);
  return text && *text == "YES";
}

}  // namespace

// Builds two 32-bit words and spreads them over the ten bytes. In a, the type starts at bit 27
// (type 9 gives 0x48000000), the low 23 bits of lat start at bit 5, and bits 17..21 of lng fill
// bits 0..4. In b, the low 17 bits of lng start at bit 15, direction starts at bit 6, and speed
// starts at bit 2.
void packCameraRecord(const DataBase& camera, std::uint8_t* out) {
  const std::int32_t type = truncateToInt32(camera.parsing_camera);
  const std::int32_t lat = WebServer_GetDataBase::Converting_LatLng(camera.parsing_lat);
  const std::int32_t lng = WebServer_GetDataBase::Converting_LatLng(camera.parsing_lng);
  const std::int32_t direction = truncateToInt32(camera.parsing_direction);
  // Speed is kept in tens and truncated: 60 gives 6, and 65 also gives 6.
  const std::int32_t speed = truncateToInt32(camera.parsing_speed) / 10;
  // Only the low 16 bits of autodoria are kept; they go to bytes 3 and 7.
  const std::uint32_t autodoria = static_cast<std::uint32_t>(truncateToInt32(camera.parsing_autodoria)) & 0xFFFF;

  // Shifts on unsigned words: the bits past bit 31 are lost, as the device expects.
  const std::uint32_t a = (static_cast<std::uint32_t>(type) << 27) |
                          ((static_cast<std::uint32_t>(lat) & 0x7FFFFF) << 5) |
                          (static_cast<std::uint32_t>(lng >> 17) & 0x1F);  // arithmetic shift keeps the sign
  const std::uint32_t b = (static_cast<std::uint32_t>(lng) << 15) | (static_cast<std::uint32_t>(direction) << 6) |
                          (static_cast<std::uint32_t>(speed) << 2);

  // The bytes interleave in a fixed order. out[6], out[0], out[5] and out[1] hold b from its high
  // byte to its low byte. out[2], out[9], out[4] and out[8] hold a the same way.
  out[0] = static_cast<std::uint8_t>(b >> 16);
  out[1] = static_cast<std::uint8_t>(b);
  out[2] = static_cast<std::uint8_t>(a >> 24);
  out[3] = static_cast<std::uint8_t>(autodoria >> 8);
  out[4] = static_cast<std::uint8_t>(a >> 8);
  out[5] = static_cast<std::uint8_t>(b >> 8);
  out[6] = static_cast<std::uint8_t>(b >> 24);
  out[7] = static_cast<std::uint8_t>(autodoria);
  out[8] = static_cast<std::uint8_t>(a);
  out[9] = static_cast<std::uint8_t>(a >> 16);
}

std::int32_t WebServer_GetDataBase::Converting_LatLng(double degrees) {
  return truncateToInt32(degrees * 1000000.0) / 100;
}

// Packs the first n records; any records after n are ignored. It throws when n is negative or
// larger than the list.
void WebServer_GetDataBase::Change_Hex_Format(std::int32_t n, const std::vector<std::shared_ptr<DataBase>>& records,
                                              Bytes& image) {
  if (n < 0 || static_cast<std::size_t>(n) > records.size()) {
    throw std::invalid_argument("record count does not match the record list");
  }
  const std::size_t count = static_cast<std::size_t>(n);
  image.assign(kHeaderSize + kRecordSize * count, 0);
  // The count is stored big-endian, the same as in packedImage.
  const auto header = static_cast<std::uint32_t>(n);
  image[0] = static_cast<std::uint8_t>(header >> 24);
  image[1] = static_cast<std::uint8_t>(header >> 16);
  image[2] = static_cast<std::uint8_t>(header >> 8);
  image[3] = static_cast<std::uint8_t>(header);
  std::uint8_t* out = image.data() + kHeaderSize;
  for (std::size_t k = 0; k < count; ++k, out += kRecordSize) packCameraRecord(*records[k], out);
}

bool WebServer_GetDataBase::ChangeSecurityCode(const ConnectedTargetInfo& record, Bytes& data,
                                               std::int32_t dataLength) {
  // A real key is nine byte values; anything else (the placeholders before
  // identification, a short list) cannot scramble.
  if (record.Info_T_key_number() != kKeySize) return false;
  const List keyList = record.Info_T_Key();
  if (!keyList || keyList->size() < kKeySize) return false;
  std::uint8_t key[kKeySize];
  for (std::size_t k = 0; k < kKeySize; ++k) {
    // If any of the nine entries is not a byte value, the call fails and data is left unchanged.
    const auto byte = entryByte((*keyList)[k]);
    if (!byte) return false;
    key[k] = *byte;
  }
  // A negative dataLength scrambles nothing, and a length past the end is cut to data.size().
  // Bytes after length stay as they are. When only the header is covered, the call succeeds
  // without change.
  const std::size_t length = dataLength < 0 ? 0 : std::min(static_cast<std::size_t>(dataLength), data.size());
  if (length <= kHeaderSize) return true;

  // Byte i takes key byte (i - 4) mod 9. The key stream repeats every 72
  // bytes, which is nine whole 64-bit words: XOR a word at a time.
  constexpr std::size_t kStream = kKeySize * 8;
  // The stream is filled byte by byte and then copied with memcpy. Each word therefore lines up
  // with the data bytes it is XORed with, whatever the byte order of the machine.
  std::uint64_t stream[kKeySize];
  {
    std::uint8_t bytes[kStream];
    for (std::size_t b = 0; b < kStream; ++b) bytes[b] = key[b % kKeySize];
    std::memcpy(stream, bytes, kStream);
  }
  std::uint8_t* p = data.data() + kHeaderSize;
  std::size_t remaining = length - kHeaderSize;
  for (; remaining >= kStream; remaining -= kStream, p += kStream) {
    for (std::size_t w = 0; w < kKeySize; ++w) {
      std::uint64_t word;
      std::memcpy(&word, p + 8 * w, 8);
      word ^= stream[w];
      std::memcpy(p + 8 * w, &word, 8);
    }
  }
  // p sits a whole number of 72-byte blocks past the header, so b % 9 continues the key phase.
  // With length 79, one block is scrambled and then 3 tail bytes with key[0..2].
  for (std::size_t b = 0; b < remaining; ++b) p[b] ^= key[b % kKeySize];
  return true;
}

// When it returns false, HexFormat_DB_reParsing_ and the record's download keep their earlier
// values. DB_Struct_reParsing_ may still hold the positions gathered so far.
bool WebServer_GetDataBase::reParsingForOriginal(ConnectedTargetInfo& record) {
  try {
    DB_Struct_reParsing_ = {};

    // A record passes when some country j has its name and the mark "YES";
    // the set of such names gives the same answer as scanning j in order.
    const List names = record.Country_Name();
    const List checked = record.Country_Checked();
    std::size_t countries = record.Country_Total_Num();
    // Rows are read only up to the shortest of the claimed total and the two lists.
    countries = std::min<std::size_t>({countries, names ? names->size() : 0, checked ? checked->size() : 0});
    std::vector<std::string> chosenNames;
    for (std::size_t j = 0; j < countries; ++j) {
      if (isYesMark((*checked)[j])) chosenNames.push_back(entryText((*names)[j]));
    }
    // The views point into chosenNames, which is declared first and outlives the set. Duplicate
    // names collapse into one entry.
    const std::unordered_set<std::string_view> chosen(chosenNames.begin(), chosenNames.end());
    const bool excludeStrelka = record.isExcludeStrelka();
    const bool excludeFake = record.isExcludeFake();

    // One look-up per run of cameras of one country, not per camera.
    const CameraList& cameras = DB_Struct_;
    for (std::size_t r = 0; r < cameras.runCount(); ++r) {
      if (chosen.find(cameras.runCountry(r)) == chosen.end()) continue;
      const std::size_t end = cameras.runBegin(r + 1);
      for (std::size_t i = cameras.runBegin(r); i < end; ++i) {
        if (excludeStrelka && cameras.isStrelka(i)) continue;
        if (excludeFake && cameras.isFake(i)) continue;
        // Positions follow list order, so the image keeps the cameras in database order.
        DB_Struct_reParsing_.push_back(static_cast<std::uint32_t>(i));
      }
    }
    // A selection over the limit builds no image at all.
    if (DB_Struct_reParsing_.size() > kMaxSelectedRecords) return false;

    Bytes image = packedImage(cameras, DB_Struct_reParsing_);
    if (!ChangeSecurityCode(record, image, static_cast<std::int32_t>(image.size()))) return false;
    ByteBuffer buffer = makeBuffer(std::move(image));
    // The member gets a copy, and the record then takes the buffer itself.
    HexFormat_DB_reParsing_ = buffer;
    record.setDownload_Firmware_DATABASE(std::move(buffer));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Copies the records packed when the list was built, rather than packing them again.
Bytes WebServer_GetDataBase::packedImage(const CameraList& cameras, const std::vector<std::uint32_t>& positions) {
  Bytes image(kHeaderSize + kRecordSize * positions.size());
  const auto n = static_cast<std::uint32_t>(positions.size());
  image[0] = static_cast<std::uint8_t>(n >> 24);
  image[1] = static_cast<std::uint8_t>(n >> 16);
  image[2] = static_cast<std::uint8_t>(n >> 8);
  image[3] = static_cast<std::uint8_t>(n);
  std::uint8_t* out = image.data() + kHeaderSize;
  for (const std::uint32_t i : positions) {
    std::memcpy(out, cameras.packed(i), kRecordSize);
    out += kRecordSize;
  }
  return image;
}

}  // namespace zpx
