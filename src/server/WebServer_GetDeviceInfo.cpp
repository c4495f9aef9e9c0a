// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>

#include "model/DeviceFamily.h"
#include "server/AnswerLimits.h"
#include "server/Envelope.h"
#include "server/ServerFailure.h"
#include "server/TextCase.h"
#include "server/WebServerServices.h"

namespace zpx {
namespace {

// Passed to serverErrorMessage with each failure of this request.
constexpr int kErrorCode = 301;
constexpr std::uint32_t kFlashToImageOffset = 0xF8000000u;  // adding it subtracts 0x08000000, wrapping
constexpr std::uint32_t kRdBootStart = 0x8C00;  // an RD image that starts at its file's beginning

// Matches a UTF-8 continuation byte (10xxxxxx); skipping these makes a multibyte character count
// as one character.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The same blanks that std::isspace knows in the C locale, without depending on the current
// locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Returns -1 for anything that is not a hex digit, and that ends the parse below.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Parses an address field as hexadecimal after its first two characters, taking the leading hex
// digits and ignoring what follows. Example: '0x08004000' gives 0x08004000 and '0x 0x1F' gives
// 0x1F. '0xZZ' and '0x' give 0, and '0x1FFFFFFFF' saturates to 0xFFFFFFFF.
std::uint32_t WebServer_GetDeviceInfo::StringToHex(const std::string& text) {
  // The first two characters (normally "0x") are skipped unseen.
  std::size_t pos = 0;
  // An empty or one-character field throws ServerFailure, which getDeviceInfo turns into its error
  // message.
  for (int skipped = 0; skipped < 2; ++skipped) {
    if (pos >= text.size()) {
      throw ServerFailure(std::string(failure_name::kFieldTooShort),
                          "an address field of the server's answer is shorter than two characters");
    }
    ++pos;
    while (pos < text.size() && isContinuation(text[pos])) ++pos;
  }
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  // A second '0x' is stepped over only when a hex digit follows it. Otherwise its '0' is read as a
  // digit and the 'x' ends the parse.
  if (pos + 2 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X') &&
      hexValue(text[pos + 2]) >= 0) {
    pos += 2;
  }
  std::uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = hexValue(text[pos]);
    if (digit < 0) break;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFu) value = 0x100000000u;  // saturates: stays above the limit, never overflows
  }
  return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

// Only 'true', in any letter case, gives true; empty or other text gives false.
bool WebServer_GetDeviceInfo::StringToBool(const std::string& text) { return equalsIgnoringCase(text, "true"); }

std::uint32_t WebServer_GetDeviceInfo::ParsingSaveLocation(const std::string& text) {
  // 'MCU' in any case gives 0; any other text, empty included, gives 1.
  return equalsIgnoringCase(text, "MCU") ? 0 : 1;
}

std::uint32_t WebServer_GetDeviceInfo::ParsingUpdateType(const std::string& text) {
  // A name's position in kUpdateTypeNames is the type's number. The first name that matches,
  // ignoring case, wins.
  for (std::uint32_t type = 0; type < family::kUpdateTypeNames.size(); ++type) {
    if (equalsIgnoringCase(text, family::kUpdateTypeNames[type])) return type;
  }
  // Text that matches no name falls back to Original instead of failing.
  return family::number(family::UpdateType::Original);
}

// Fetches the device information for the record's keyword and copies its 22 positional fields into
// the record. It returns false with ErrorMessage set when the request or a field fails.
bool WebServer_GetDeviceInfo::getDeviceInfo(ConnectedTargetInfo& record) {
  failed_.clear();
  try {
    const std::string path = "/zpx_products/info/" + pathPiece(textOf(record.ConnectedDevice_KewordForWebAcess()));
    const auto fields = decodeEnvelope(access_.getPath(path, answer_limit::kDeviceInformation, &failed_));
    // Each helper reads one field by its position; an address field that is too short throws out
    // of the whole block.
    auto hex = [&](std::size_t index) { return StringToHex(fieldAt(fields, index)); };
    auto flag = [&](std::size_t index) { return StringToBool(fieldAt(fields, index)); };
    auto location = [&](std::size_t index) { return ParsingSaveLocation(fieldAt(fields, index)); };

    // Each value goes into the record as soon as it is read: a failure part-way keeps the earlier ones.
    record.setInfo_GPS_App_StartAddress(hex(0));
    record.setInfo_GPS_App_EndAddress(hex(1));
    record.setInfo_GPS_App_PageSize(hex(2));
    record.setConnectedDevice_Enable_GPS_Firmware(flag(3));
    // The cut addresses are the app addresses turned into image offsets: a start of 0x08004000
    // gives 0x00004000.
    record.setInfo_GPS_Binary_Cut_StartAddress(record.Info_GPS_App_StartAddress() + kFlashToImageOffset);
    record.setInfo_GPS_Binary_Cut_EndAddress(record.Info_GPS_App_EndAddress() + kFlashToImageOffset);

    record.setInfo_RD_App_StartAddress(hex(4));
    record.setInfo_RD_App_EndAddress(hex(5));
    record.setInfo_RD_App_PageSize(hex(6));
    record.setConnectedDevice_Enable_RD_Firmware(flag(7));
    const std::uint32_t rdStart = record.Info_RD_App_StartAddress();
    // An RD start of 0x8C00 cuts from offset 0 instead of taking the wrapped value.
    record.setInfo_RD_Binary_Cut_StartAddress(rdStart == kRdBootStart ? 0 : rdStart + kFlashToImageOffset);
    record.setInfo_RD_Binary_Cut_EndAddress(record.Info_RD_App_EndAddress() + kFlashToImageOffset);

    record.setInfo_DataBase_SaveCountAddress(hex(8));
    record.setInfo_DataBase_SaveAddress(hex(9));
    record.setInfo_DataBase_PageSize(hex(10));
    record.setConnectedDevice_Enable_DATABASE_Firmware(flag(11));
    record.setInfo_DataBase_SaveLocation(location(12));
    record.setInfo_Audio_SaveAddress(hex(13));
    record.setInfo_Audio_PageSize(hex(14));
    record.setConnectedDevice_Enable_AUDIO_Firmware(flag(15));
    record.setInfo_Audio_SaveLocation(location(16));
    record.setInfo_Image_SaveAddress(hex(17));
    record.setInfo_Image_PageSize(hex(18));
    record.setConnectedDevice_Enable_IMAGE_Firmware(flag(19));
    record.setInfo_Image_SaveLocation(location(20));
    // The update type is read last, so any failure above leaves the record's update type
    // unchanged.
    record.setUpdateType(ParsingUpdateType(fieldAt(fields, 21)));
    return true;
  } catch (const ServerFailure& failure) {
    // The message carries code 301 and the failure's name. Its reason goes through failed_, which
    // was cleared at the start of this call.
    record.setErrorMessage(serverErrorMessage(kErrorCode, failure.name(), failed_.reason(failure.reason())));
  } catch (const std::exception& failure) {
    // Any other exception is reported under the name InternalError with its own text.
    record.setErrorMessage(serverErrorMessage(kErrorCode, "InternalError", failure.what()));
  }
  return false;
}

}  // namespace zpx
