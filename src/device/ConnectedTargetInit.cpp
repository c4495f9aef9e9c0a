// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ConnectedTargetInit.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "device/DeviceText.h"
#include "model/DeviceFamily.h"

namespace zpx {

namespace {

// The family's identification string; only its first 23 characters are compared.
constexpr std::string_view kIdentification = "VORTELLIAN QMSXPT DEVICE";
constexpr std::size_t kIdentificationCompared = 23;

constexpr std::uint32_t kInquiryBufferSize = 1024;
constexpr std::uint32_t kStatusBufferSize = 4096;
constexpr std::uint32_t kNameBlockLength = family::kNameBlockLength;
// The length of a read comes from the server's page size. The command block
// states lengths in 24 bits; a longer one cannot be asked for, and is refused
// rather than given a buffer of gigabytes.
constexpr std::uint32_t kLargestRead = 0xFFFFFF;

constexpr std::string_view kUnknown = "UNKNOWN";

// Tried in this order: the first entry whose name block carries "$$" and "KMW" wins.
constexpr const auto& arrayVerifyaddress = family::kNameBlockEntries;
constexpr const auto& kModelsWithoutEdition = family::kModelsWithoutEdition;

// One block read from the device. False when the length is unusable or any pipe
// operation failed; the buffer then holds nothing to rely on.
bool readBlock(MassStorageController& transport, std::uint8_t memoryCode, std::uint32_t address,
               std::uint32_t length, Bytes& buffer) {
  if (length == 0 || length > kLargestRead) return false;
  buffer.assign(length, 0);
  return transport.ReadFromDevice(memoryCode, address, buffer.data(), length, transport);
}

// A verify block read with the page size as its length. The transport reads
// the page that holds the address, so at an address that is not a multiple of
// the page size the block begins at the address's offset in the buffer; the
// bytes before it (the name block, say) are not part of it.
bool readVerifyBlock(MassStorageController& transport, std::uint8_t memoryCode, std::uint32_t address,
                     std::uint32_t length, Bytes& buffer) {
  if (!readBlock(transport, memoryCode, address, length, buffer)) return false;
  const std::uint32_t offset = family::isSpecialBlock(memoryCode, address) ? 0 : address % length;
  buffer.erase(buffer.begin(), buffer.begin() + offset);
  return true;
}

// One display text: "UNKNOWN" for an unknown or unread version, else name, tag and version.
std::string detailText(const Text& version, const std::string& name, std::string_view tag) {
  if (!version || *version == kUnknown) return std::string(kUnknown);
  std::string detail = name;
  detail += tag;
  detail += *version;
  return detail;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// First position at or after `from` whose byte satisfies `predicate`, else `notFound`.
template <typename Predicate>
std::size_t findByte(std::string_view s, Predicate predicate, std::size_t from, std::size_t notFound) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (predicate(static_cast<unsigned char>(s[i]))) return i;
  }
  return notFound;
}

// Whether `s` itself holds a digit, then an upper-case letter, then a digit:
// the shape the version search takes for name digits, tag and version.
bool holdsDigitLetterDigit(std::string_view s) {
  const std::size_t d1 = findByte(s, isDigit, 0, s.size());
  const std::size_t u = findByte(s, isUpper, d1, s.size());
  return findByte(s, isDigit, u, s.size()) < s.size();
}

// The version inside the third ":"-piece of a verify block text (already upper-cased):
// from the first digit that follows an upper-case letter that follows a digit, up to
// the first byte outside the printable range. Nothing when the cut is reversed.
//
// A name for verify that itself holds a letter between digits ("4x20") would
// pass for the tag, and the version would start inside the name: for such a
// name, when the piece opens with it followed by a tag letter, the version
// starts at the first digit behind the name. Every other piece is cut as it stands.
std::optional<std::string> cutVersion(std::string_view piece, std::string_view upperName) {
  const auto isPrintable = [](unsigned char c) { return c >= 0x21 && c <= 0x7D; };
  const std::size_t e = findByte(piece, [&](unsigned char c) { return !isPrintable(c); }, 0, piece.size());
  if (holdsDigitLetterDigit(upperName) && piece.size() > upperName.size() &&
      piece.substr(0, upperName.size()) == upperName && isUpper(static_cast<unsigned char>(piece[upperName.size()]))) {
    const std::size_t digit = findByte(piece, isDigit, upperName.size(), piece.size());
    if (digit >= e) return std::nullopt;
    return std::string(piece.substr(digit, e - digit));
  }
  const std::size_t d1 = findByte(piece, isDigit, 0, 0);
  const std::size_t u = findByte(piece, isUpper, d1, 0);
  const std::size_t d2 = findByte(piece, isDigit, u, 0);
  if (d2 > e) return std::nullopt;
  return std::string(piece.substr(d2, e - d2));
}

}  // namespace

bool ConnectedTargetInit::ConnectedDeviceInit(ConnectedTargetInfo& record, MassStorageController& transport) {
  if (!setUsbPipe(transport)) {
    record.setErrorMessage("Error_Code_101");
    return false;
  }
  if (!getDeviceInquiryCode(record, transport)) {
    record.setErrorMessage("Error_Code_102");
    return false;
  }
  if (!getDeviceNameAndCheckEdition(record, transport)) {
    record.setErrorMessage("Error_Code_103");
    return false;
  }
  return true;
}

bool ConnectedTargetInit::setUsbPipe(MassStorageController& transport) {
  const auto pipes = transport.intf_final();
  if (!pipes) return false;
  if (pipes->WritePipe(MassStorageController::kTestUnitReadyBlock.data(),
                       MassStorageController::kTestUnitReadyBlock.size()) != 0) {
    return false;
  }
  // The answer only has to arrive; its bytes mean nothing to us.
  std::vector<std::uint8_t> answer(kStatusBufferSize, 0);
  std::uint32_t offered = kStatusBufferSize - 1;
  return pipes->ReadPipe(answer.data(), offered) == 0;
}

bool ConnectedTargetInit::getDeviceInquiryCode(ConnectedTargetInfo& record, MassStorageController& transport) {
  const auto pipes = transport.intf_final();
  if (!pipes) return false;
  if (pipes->WritePipe(MassStorageController::kInquiryBlock.data(), MassStorageController::kInquiryBlock.size()) !=
      0) {
    return false;
  }
  // One byte of the zeroed buffer is never offered, so the answer always ends in a zero.
  std::vector<std::uint8_t> answer(kInquiryBufferSize, 0);
  std::uint32_t offered = kInquiryBufferSize - 1;
  if (pipes->ReadPipe(answer.data(), offered) != 0) return false;
  std::vector<std::uint8_t> reBuffer(kStatusBufferSize, 0);
  std::uint32_t statusOffered = kStatusBufferSize - 1;
  if (pipes->ReadPipe(reBuffer.data(), statusOffered) != 0) return false;

  const std::string_view wanted = kIdentification.substr(0, kIdentificationCompared);
  for (std::size_t p = 0; p + wanted.size() <= answer.size(); ++p) {
    if (std::equal(wanted.begin(), wanted.end(), answer.begin() + static_cast<std::ptrdiff_t>(p),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
      record.setIsIncludeStar(p > 0 && answer[p - 1] == '*');
      return true;
    }
  }
  return false;
}

bool ConnectedTargetInit::getDeviceNameAndCheckEdition(ConnectedTargetInfo& record,
                                                       MassStorageController& transport) {
  const std::uint8_t memoryCode = record.isIncludeStar() ? 1 : 0;
  Bytes block;
  std::string text;
  bool found = false;
  for (const auto& entry : arrayVerifyaddress) {
    // A failed read is a block without text; the next address may still hold the name.
    if (!readBlock(transport, memoryCode, entry.nameBlock, kNameBlockLength, block)) block.assign(kNameBlockLength, 0);
    text = device_text::upToZero(block);
    if (device_text::contains(text, "$$") && device_text::contains(text, "KMW")) {
      record.setInfo_VerifyBlock_GPS_Address(entry.gpsVerify);
      record.setInfo_VerifyBlock_RD_Address(entry.rdVerify);
      found = true;
      break;
    }
  }
  if (!found) return false;

  // The key comes from the raw block, before any character is replaced. The list is
  // the record's own, so its entries change in place.
  const std::uint32_t keyNumber = record.Info_T_key_number();
  const List key = record.Info_T_Key();
  const std::size_t keyEntries = key ? key->size() : 0;
  const std::size_t storable = std::min<std::size_t>({keyNumber, keyEntries, block.size()});
  for (std::size_t j = 0; j < storable; ++j) (*key)[j] = static_cast<std::int64_t>(block[j]);
  if (storable < keyNumber) return false;

  std::string t = text;
  std::replace(t.begin(), t.end(), ',', ':');

  if (t.size() < 13) return false;
  const auto headPieces = device_text::split(std::string_view(t).substr(0, 13), device_text::isBlank, true);
  // A one-word name of seven or more characters fills the whole head without a blank;
  // that is still a one-word name.
  const bool twoWords = headPieces.size() >= 2 && !headPieces[1].empty();
  const auto tokens = device_text::split(t, device_text::isBlank, false);
  if (tokens.empty()) return false;
  const auto nameParts = device_text::split(tokens[0], [](char c) { return c == ':'; }, true);
  if (nameParts.size() < 2) return false;

  if (!twoWords) {
    const std::string name = nameParts[1];
    record.setConnectedDevice_Name(name);
    if (std::find(kModelsWithoutEdition.begin(), kModelsWithoutEdition.end(), name) != kModelsWithoutEdition.end()) {
      record.setConnectedDevice_Name_forVerify(name);
      record.setConnectedDevice_EditionEnable(false);
      record.setConnectedDevice_KewordForWebAcess(name);
      return true;
    }
    std::string forVerify = device_text::digitRun(name);
    if (device_text::contains(name, "4820LX") || device_text::contains(name, "4620LX")) forVerify = "4x20";
    record.setConnectedDevice_Name_forVerify(forVerify);
    if (tokens.size() < 6) return false;
    const std::string& edition = tokens[5];
    if (edition.size() == 1) {
      record.setConnectedDevice_EditionEnable(true);
      record.setConnectedDevice_EditionType(edition);
      record.setConnectedDevice_KewordForWebAcess(name + edition);
    } else {
      record.setConnectedDevice_EditionEnable(false);
      record.setConnectedDevice_KewordForWebAcess(name);
    }
    return true;
  }

  if (tokens.size() < 2) return false;
  const std::string name = nameParts[1] + " " + tokens[1];
  record.setConnectedDevice_Name(name);
  record.setConnectedDevice_Name_forVerify(device_text::digitRun(name));
  const auto words = device_text::split(name, device_text::isBlank, false);
  if (tokens.size() < 7) return false;
  // The edition is taken before the keyword, which needs two words and may fail.
  const std::string& edition = tokens[6];
  const bool withEdition = edition.size() == 1;
  record.setConnectedDevice_EditionEnable(withEdition);
  if (withEdition) record.setConnectedDevice_EditionType(edition);
  if (words.size() < 2) return false;
  const std::string keyword = words[0] + "_" + words[1];
  record.setConnectedDevice_KewordForWebAcess(withEdition ? keyword + edition : keyword);
  return true;
}

bool ConnectedTargetInit::getConnectedDeviceCurrentVersion(ConnectedTargetInfo& record,
                                                           MassStorageController& transport) {
  if (!getDeviceVersion(record, transport)) {
    record.setErrorMessage("Error_Code_104");
    return false;
  }
  return true;
}

bool ConnectedTargetInit::getDeviceVersion(ConnectedTargetInfo& record, MassStorageController& transport) {
  const std::uint8_t star = record.isIncludeStar() ? 1 : 0;
  const std::uint32_t gpsPage = record.Info_GPS_App_PageSize();
  const std::uint32_t rdPage = record.Info_RD_App_PageSize();
  const std::uint32_t gpsAddress = record.Info_VerifyBlock_GPS_Address();
  const std::uint32_t rdAddress = record.Info_VerifyBlock_RD_Address();
  const std::string name = textOf(record.ConnectedDevice_Name_forVerify());

  const auto gpsDetail = [&](std::string_view tag) {
    record.setConnectedDevice_Version_GPS_Current_detail(
        detailText(record.ConnectedDevice_Version_GPS_Current(), name, tag));
  };
  const auto rdDetail = [&](std::string_view tag) {
    record.setConnectedDevice_Version_RD_Current_detail(
        detailText(record.ConnectedDevice_Version_RD_Current(), name, tag));
  };

  const auto type = family::updateTypeOf(record.UpdateType());
  if (!type) return true;  // a type without blocks to read: nothing changes
  using family::UpdateType;
  switch (*type) {
    case UpdateType::Original:
      if (!record.isIncludeStar()) {
        record.setConnectedDevice_Version_GPS_Current(getCurrentDeviceVersion(transport, gpsPage, gpsAddress, 0, name));
      }
      record.setConnectedDevice_Version_RD_Current(getCurrentDeviceVersion(transport, rdPage, rdAddress, 1, name));
      gpsDetail("Gx");
      rdDetail("RD");
      break;
    case UpdateType::Halcyone:
    case UpdateType::EightBitRd:
      record.setConnectedDevice_Version_GPS_Current(getCurrentDeviceVersion(transport, gpsPage, gpsAddress, star, name));
      gpsDetail("Gx");
      record.setConnectedDevice_Version_RD_Current_detail("");
      break;
    case UpdateType::OnlyRd:
      // This type keeps its RD firmware's verify block at the GPS verify address.
      record.setConnectedDevice_Version_RD_Current(getCurrentDeviceVersion(transport, rdPage, gpsAddress, 0, name));
      record.setConnectedDevice_Version_GPS_Current_detail("");
      rdDetail("RD");
      break;
    case UpdateType::Dongle: {
      if (family::isDongleModel(textOf(record.ConnectedDevice_Name()))) {
        if (!getCurrentDeviceVersion_Dongle(record, transport, gpsPage, gpsAddress, star)) {
          record.setConnectedDevice_Version_GPS_Current_detail(std::string(kUnknown));
          record.setConnectedDevice_Version_RD_Current_detail(std::string(kUnknown));
        }
      } else {
        record.setConnectedDevice_Version_GPS_Current(getCurrentDeviceVersion(transport, gpsPage, gpsAddress, star, name));
        gpsDetail("");
        record.setConnectedDevice_Version_RD_Current_detail("");
      }
      break;
    }
  }
  return true;
}

Text ConnectedTargetInit::getCurrentDeviceVersion(MassStorageController& transport, std::uint32_t length,
                                                  std::uint32_t address, std::uint8_t memoryCode,
                                                  const std::string& nameForVerify) {
  Bytes buffer;
  if (!readVerifyBlock(transport, memoryCode, address, length, buffer)) return std::nullopt;
  const std::string text = device_text::upToZero(buffer);
  const std::string unknown(kUnknown);
  if (text.size() < device_text::kMarker.size()) return unknown;
  if (!device_text::containsBytes(buffer, device_text::kMarker)) return unknown;
  const auto pieces = device_text::split(text, [](char c) { return c == ':'; }, true);
  if (pieces.size() < 3) return unknown;
  const auto version = cutVersion(device_text::upperAscii(pieces[2]), device_text::upperAscii(nameForVerify));
  return version ? *version : unknown;
}

bool ConnectedTargetInit::getCurrentDeviceVersion_Dongle(ConnectedTargetInfo& record, MassStorageController& transport,
                                                         std::uint32_t length, std::uint32_t address,
                                                         std::uint8_t memoryCode) {
  Bytes buffer;
  if (!readVerifyBlock(transport, memoryCode, address, length, buffer)) return false;
  const std::string text = device_text::upToZero(buffer);
  if (!device_text::contains(text, "FW") || !device_text::contains(text, "DB")) return false;
  const auto pieces = device_text::split(text, [](char c) { return c == ','; }, true);
  record.setConnectedDevice_Version_GPS_Current(pieces[0]);
  record.setConnectedDevice_Version_GPS_Current_detail(pieces[0]);
  if (pieces.size() < 2) return false;
  record.setConnectedDevice_Version_RD_Current(pieces[1]);
  record.setConnectedDevice_Version_RD_Current_detail(pieces[1]);
  return true;
}

}  // namespace zpx
