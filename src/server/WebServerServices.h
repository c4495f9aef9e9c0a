// SPDX-License-Identifier: GPL-3.0-or-later
// The update server's services. None keeps state between calls: each reads
// its inputs from the connection record and writes its results back, and
// reports only a success flag (details go into ErrorMessage).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/ConnectedTargetInfo.h"
#include "server/ServerAccess.h"

namespace zpx {

class WebServer_CheckInternet {
 public:
  explicit WebServer_CheckInternet(ServerAccess access) : access_(std::move(access)) {}
  // True when the probe page returned a body (any status, an empty body
  // included), or when only its TLS certificate was refused.
  bool isNetworkAvailable();
  // Why the last probe got no body (empty after a body came).
  const FailedTransfer& failedTransfer() const { return failed_; }

 private:
  ServerAccess access_;
  FailedTransfer failed_;
};

class WebServer_GetDeviceInfo {
 public:
  explicit WebServer_GetDeviceInfo(ServerAccess access) : access_(std::move(access)) {}
  // Fetches "/zpx_products/info/<keyword>" and stores the 22 fields and the cut offsets.
  bool getDeviceInfo(ConnectedTargetInfo& record);
  // The first failed transfer of the last query; a failed query names it in its message.
  const FailedTransfer& failedTransfer() const { return failed_; }

  // Conversions of one field text. StringToHex throws ServerFailure on a text shorter than two characters.
  static std::uint32_t StringToHex(const std::string& text);
  static bool StringToBool(const std::string& text);
  static std::uint32_t ParsingSaveLocation(const std::string& text);
  static std::uint32_t ParsingUpdateType(const std::string& text);

 private:
  ServerAccess access_;
  FailedTransfer failed_;
};

class WebServer_GetFirmware {
 public:
  explicit WebServer_GetFirmware(ServerAccess access) : access_(std::move(access)) {}
  // Fetches the firmware index and the images of the offered components.
  bool getFirmware(ConnectedTargetInfo& record);
  // The index's transfer when it failed: a failed fetch names it in its message.
  const FailedTransfer& failedTransfer() const { return failed_; }
  // The first image transfer that failed: it explains an absent image.
  const FailedTransfer& failedImageTransfer() const { return images_; }
  // How the transfer of one image failed, by index order (0 RD, 1 GPS, 2 voice
  // audio, 3 display image); nothing when it came or was never asked for.
  const std::optional<TransferOutcome>& failedImage(std::size_t index) const;

 private:
  ServerAccess access_;
  FailedTransfer failed_;
  FailedTransfer images_;
  std::array<std::optional<TransferOutcome>, 4> imageFailures_;
};

// What a failed version comparison leaves in ErrorMessage, so that the
// failure screen says what failed instead of the record's "Not Error".
namespace version_check_text {
inline constexpr std::string_view kGpsWithoutVersion = "the GPS firmware from the server carries no version";
inline constexpr std::string_view kRdWithoutVersion = "the RD firmware from the server carries no version";
inline constexpr std::string_view kDongleWithoutVersion = "the firmware address from the server carries no version";
inline constexpr std::string_view kUnknownUpdateType = "the update type from the server is not one this updater knows";
}  // namespace version_check_text

class WebServer_CheckVersion {
 public:
  // Ten digits or "UNKNOWN".
  static std::string getUpdateVersion(const ByteBuffer& image, std::uint32_t startAddress);
  // "FW:a.b.c.0000," or "UNKNOWN".
  static std::string getUpdateVersion_Dongle(const std::string& address);
  // On failure ErrorMessage names what failed (version_check_text).
  bool CheckUpdateVersion(ConnectedTargetInfo& record);
  bool SetUpdateOption(ConnectedTargetInfo& record);
};

}  // namespace zpx
