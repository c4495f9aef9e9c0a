// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "server/Envelope.h"
#include "server/TextCase.h"
#include "server/VersionBlock.h"
#include "server/WebServerServices.h"

namespace zpx {
namespace {

// Added in 32-bit arithmetic, it turns a flash address into an image offset by wrapping:
// 0x08004000 becomes 0x00004000.
constexpr std::uint32_t kFlashToImageOffset = 0xF8000000u;
// The readers here return this value when no version is found, and the checks below compare
// against it.
constexpr std::string_view kUnknown = "UNKNOWN";

using family::UpdateType;

// Only ASCII digits count, whatever the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Text from the seventh character on; empty when there is none.
std::string fromSeventh(const std::string& text) { return text.size() > 6 ? text.substr(6) : std::string(); }

// The ten-digit version at the end of a version block's third ":"-piece, or "UNKNOWN".
std::string versionIn(std::string_view window) {
  const auto pieces = splitFields(window, ':');
  if (pieces.size() < 3) return std::string(kUnknown);
  const std::string piece = asciiUpperCopy(pieces[2]);

  // The last position ending a run of four digits.
  std::size_t last = piece.size();
  // The scan runs from the end and stops at the first k where characters k-3..k are all digits, so
  // pieces shorter than four characters never enter the body. Because the digit after k would have
  // matched first, k is always the last digit of the final run of four or more digits.
  for (std::size_t k = piece.size(); k-- > 3;) {
    if (isDigit(piece[k]) && isDigit(piece[k - 1]) && isDigit(piece[k - 2]) && isDigit(piece[k - 3])) {
      last = k;
      break;
    }
  }
  // There is no run of four digits anywhere, so there is no version.
  if (last == piece.size()) return std::string(kUnknown);

  std::size_t first = last;
  while (first > 0 && isDigit(piece[first - 1])) --first;
  // Only a run of exactly ten digits is accepted, so runs of nine or eleven digits give UNKNOWN.
  // Example: in the third piece 'X2401151234Y' the run covers positions 1..10, so '2401151234' is
  // returned. Characters may follow the run.
  if (last - first + 1 != 10) return std::string(kUnknown);
  return piece.substr(first, 10);
}

}  // namespace

// Reads the version text inside a firmware image. It searches from the application's start offset
// for the marker prefix, then hands versionIn the text from that match up to the next zero byte.
std::string WebServer_CheckVersion::getUpdateVersion(const ByteBuffer& image, std::uint32_t startAddress) {
  // A null buffer gives UNKNOWN; this is what a failed download leaves in the record.
  if (!image) return std::string(kUnknown);
  const Bytes& bytes = *image;
  const std::size_t offset = static_cast<std::uint32_t>(startAddress + kFlashToImageOffset);
  // A start address below 0x08000000 wraps to an offset of at least 0xF8000000, so any smaller
  // image is also rejected here.
  if (offset >= bytes.size()) return std::string(kUnknown);

  // Only the first kVersionMarkerPrefix characters of the marker must match; the rest of the block
  // is left to versionIn.
  const std::string_view prefix = kVersionMarker.substr(0, kVersionMarkerPrefix);
  const auto found = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end(), prefix.begin(),
                                 prefix.end(), [](std::uint8_t byte, char c) { return byte == static_cast<std::uint8_t>(c); });
  if (found == bytes.end()) return std::string(kUnknown);

  const std::size_t position = static_cast<std::size_t>(found - bytes.begin());
  // The window holds at most kVersionWindow bytes from the match and never runs past the end of
  // the image.
  const std::size_t windowEnd = std::min(bytes.size(), position + kVersionWindow);
  // The text ends at the first zero byte inside the window; if there is none, it runs to the
  // window's end.
  const auto zero = std::find(found, bytes.begin() + static_cast<std::ptrdiff_t>(windowEnd), std::uint8_t{0});
  const std::string_view window(reinterpret_cast<const char*>(bytes.data()) + position,
                                static_cast<std::size_t>(zero - found));
  return versionIn(window);
}

// Builds the version from the download address instead of from image bytes. Example: the eighth
// '/'-piece 'X_1_2_345.bin' splits on '_' into X, 1, 2 and 345.bin, giving 'FW:1.2.345.0000,'. Any
// '_'-pieces past the fourth are ignored.
std::string WebServer_CheckVersion::getUpdateVersion_Dongle(const std::string& address) {
  const auto pieces = splitFields(address, '/');
  if (pieces.size() < 8) return std::string(kUnknown);
  const auto parts = splitFields(pieces[7], '_');
  if (parts.size() < 4) return std::string(kUnknown);

  // Every ".bin" goes, in one left-to-right pass.
  std::string third;
  std::string_view rest = parts[3];
  // Example: '34.bin5.bin' becomes '345'. A '.bin' in the middle is dropped too, not only one at
  // the end.
  for (std::size_t at; (at = rest.find(".bin")) != std::string_view::npos; rest.remove_prefix(at + 4)) {
    third.append(rest.substr(0, at));
  }
  third.append(rest);
  // Once the address has enough pieces the result is never UNKNOWN, so the dongle check then
  // passes whatever the digits are.
  return "FW:" + parts[1] + "." + parts[2] + "." + third + ".0000,";
}

// Stores the GPS and RD update versions that the record's update type needs and reports whether
// each was found. The first missing version sets ErrorMessage and ends the check.
bool WebServer_CheckVersion::CheckUpdateVersion(ConnectedTargetInfo& record) {
  // A failure says which version is missing; success leaves ErrorMessage alone.
  auto judged = [&](const Text& version, std::string_view failure) {
    if (textOf(version) != kUnknown) return true;
    record.setErrorMessage(std::string(failure));
    return false;
  };
  // Each version is stored before it is judged, so "UNKNOWN" shows in the record.
  auto gps = [&] {
    record.setConnectedDevice_Version_GPS_Update(
        getUpdateVersion(record.Download_Firmware_GPS(), record.Info_GPS_App_StartAddress()));
    return judged(record.ConnectedDevice_Version_GPS_Update(), version_check_text::kGpsWithoutVersion);
  };
  auto rd = [&] {
    record.setConnectedDevice_Version_RD_Update(
        getUpdateVersion(record.Download_Firmware_RD(), record.Info_RD_App_StartAddress()));
    return judged(record.ConnectedDevice_Version_RD_Update(), version_check_text::kRdWithoutVersion);
  };

  const auto type = family::updateTypeOf(record.UpdateType());
  if (!type) {
    record.setErrorMessage(std::string(version_check_text::kUnknownUpdateType));
    return false;
  }
  switch (*type) {
    case UpdateType::Original:
      // The && stops at a missing GPS version. The RD version is then neither read nor stored, and
      // the message names GPS.
      return gps() && rd();
    case UpdateType::Halcyone:
    case UpdateType::EightBitRd:
      return gps();
    case UpdateType::OnlyRd:
      return rd();
    case UpdateType::Dongle:
      // Dongle models take their version from the GPS download address. Other devices of this
      // update type read the GPS image as the other types do.
      if (family::isDongleModel(textOf(record.ConnectedDevice_Name()))) {
        record.setConnectedDevice_Version_GPS_Update(
            getUpdateVersion_Dongle(textOf(record.Download_Firmware_GPS_wAdd())));
        return judged(record.ConnectedDevice_Version_GPS_Update(), version_check_text::kDongleWithoutVersion);
      }
      return gps();
  }
  // Reached only for a value outside the enumerators; it returns false without setting
  // ErrorMessage.
  return false;
}

// Decides which firmware parts to write and builds the detail texts and verify blocks. It works
// from the current versions and the update versions that CheckUpdateVersion stores, and returns
// false only for an unknown update type.
bool WebServer_CheckVersion::SetUpdateOption(ConnectedTargetInfo& record) {
  const auto type = family::updateTypeOf(record.UpdateType());
  if (!type) {
    record.setErrorMessage(std::string(version_check_text::kUnknownUpdateType));
    return false;
  }

  auto gpsRule = [&] {
    const std::string current = textOf(record.ConnectedDevice_Version_GPS_Current());
    // An unknown current version always enables the GPS firmware.
    if (current == kUnknown) {
      record.setConnectedDevice_Enable_GPS_Firmware(true);
    } else if (current.size() < 6) {
      // A current version shorter than six characters is stored back as UNKNOWN, and the GPS
      // firmware is enabled.
      record.setConnectedDevice_Version_GPS_Current(std::string(kUnknown));
      record.setConnectedDevice_Enable_GPS_Firmware(true);
    } else {
      // Only the last four digits count: the first six are the database date.
      const std::string update = textOf(record.ConnectedDevice_Version_GPS_Update());
      // Example: current '2401151234' and update '2403011234' both end in '1234', so the GPS
      // firmware is not enabled.
      record.setConnectedDevice_Enable_GPS_Firmware(fromSeventh(current) != fromSeventh(update));
    }
  };
  auto rdRule = [&] {
    const std::string current = textOf(record.ConnectedDevice_Version_RD_Current());
    // RD compares whole versions. An unknown current version enables RD even when the update
    // version is also unknown.
    record.setConnectedDevice_Enable_RD_Firmware(current == kUnknown ||
                                                  current != textOf(record.ConnectedDevice_Version_RD_Update()));
  };

  const std::string marker(kVersionMarker);
  const std::string name = textOf(record.ConnectedDevice_Name_forVerify());
  const std::string date = textOf(record.Info_strDate());
  const std::string gpsUpdate = textOf(record.ConnectedDevice_Version_GPS_Update());
  const std::string gps6 = fromSeventh(gpsUpdate);
  const std::string rdUpdate = textOf(record.ConnectedDevice_Version_RD_Update());
  // Example: name 'N', date 'D' and update '2403011234' give 'NGXD1234'. The verify block is the
  // marker, then '$:', then this text.
  const std::string gpsStandard = name + "GX" + date + gps6;
  const std::string rdStandard = name + "RD" + rdUpdate;

  switch (*type) {
    case UpdateType::Original:
      gpsRule();
      rdRule();
      record.setConnectedDevice_Version_GPS_Update_detail(gpsStandard);
      record.setConnectedDevice_Version_RD_Update_detail(rdStandard);
      record.setVerifyBlock_GPS_UpdateData(marker + "$:" + gpsStandard);
      record.setVerifyBlock_RD_UpdateData(marker + "$:" + rdStandard);
      break;
    case UpdateType::Halcyone:
    case UpdateType::EightBitRd:
      gpsRule();
      record.setConnectedDevice_Version_GPS_Update_detail(gpsStandard);
      record.setConnectedDevice_Version_RD_Update_detail(std::string());
      record.setVerifyBlock_GPS_UpdateData(marker + "$:" + gpsStandard);
      // Without RD firmware, the RD verify block is the bare marker, with no '$:' and no version.
      record.setVerifyBlock_RD_UpdateData(marker);
      break;
    case UpdateType::OnlyRd:
      rdRule();
      record.setConnectedDevice_Version_GPS_Update_detail(std::string());
      record.setConnectedDevice_Version_RD_Update_detail(rdStandard);
      // This case leaves the GPS verify block unset, so it keeps its earlier value.
      record.setVerifyBlock_RD_UpdateData(marker + "$:" + rdStandard);
      // The RD firmware takes the GPS application's place in the device.
      record.setInfo_RD_App_EndAddress(record.Info_GPS_App_EndAddress());
      record.setInfo_RD_App_PageSize(record.Info_GPS_App_PageSize());
      record.setInfo_RD_App_StartAddress(record.Info_GPS_App_StartAddress());
      record.setInfo_RD_Binary_Cut_EndAddress(family::kOnlyRdCutEnd);
      record.setInfo_RD_Binary_Cut_StartAddress(family::kOnlyRdCutStart);
      // The RD verify block goes where the version reading looks for it: the
      // GPS verify address of the entry identification found (0x08002F00 on
      // the first entry, 0x08003700 on the second).
      record.setInfo_VerifyBlock_RD_Address(record.Info_VerifyBlock_GPS_Address());
      break;
    case UpdateType::Dongle:
      // Every Dongle update writes the GPS firmware, whatever the versions are.
      record.setConnectedDevice_Enable_GPS_Firmware(true);
      if (family::isDongleModel(textOf(record.ConnectedDevice_Name()))) {
        const std::string dongleDate = textOf(record.Info_strDate_Dongle());
        record.setConnectedDevice_Version_GPS_Update_detail(gpsUpdate);
        record.setConnectedDevice_Version_RD_Update_detail(dongleDate);
        // Dongle models get no marker. The block is the 'FW:...' update version followed by the
        // dongle date, and that date also fills the RD detail.
        record.setVerifyBlock_GPS_UpdateData(gpsUpdate + dongleDate);
      } else {
        const std::string plain = name + date + gps6;
        record.setConnectedDevice_Version_GPS_Update_detail(plain);
        record.setConnectedDevice_Version_RD_Update_detail(std::string());
        record.setVerifyBlock_GPS_UpdateData(marker + "$:" + plain);
      }
      break;
  }
  // Every known type ends here, so true means only that the type was recognised.
  return true;
}

}  // namespace zpx
