// SPDX-License-Identifier: GPL-3.0-or-later
// WebServer_GetDataBase: the camera database service.
//
// getDatabase() downloads the database identifier, the country list and the
// camera lines, parses them into DataBase records and builds the two
// scrambled device images (all cameras, and all but Strelka cameras).
// reParsingForOriginal() rebuilds the full image from the user's selection;
// it runs on the GUI thread and stays fast on the largest databases.
// Besides the record lists and image buffers it keeps no state.
//
// Device image: a 4-byte big-endian record count, then one 10-byte packed
// record per camera, every byte after the count XORed with the device key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/CameraList.h"
#include "database/DataBase.h"
#include "model/ConnectedTargetInfo.h"
#include "server/ServerAccess.h"

namespace zpx {

class WebServer_GetDataBase {
 public:
  static constexpr std::uint32_t kMaxSelectedRecords = 9300;

  explicit WebServer_GetDataBase(ServerAccess access) : access_(std::move(access)) {}

  // Download, parse and build both images. True on success, or at once when
  // the device takes no database; false with "Error_Code_401/ ..." in
  // ErrorMessage otherwise. Fields written before a failure keep their values.
  bool getDatabase(ConnectedTargetInfo& record);
  // The first failed transfer of the last getDatabase; a failure names it in its message.
  const FailedTransfer& failedTransfer() const { return failed_; }
  // One camera line, strictly Base64-decoded, as text; empty when it does not
  // decode or the decoded bytes are not UTF-8.
  std::string decodingData(const std::string& line);
  // Fills `camera` from the fields of one camera line; throws ServerFailure
  // when there are fewer than seven fields.
  void setStrData(const std::vector<std::string>& fields, DataBase& camera);

  // Degrees to signed units of 1/10,000 degree, both truncations toward zero.
  static std::int32_t Converting_LatLng(double degrees);
  // Writes the big-endian count and n packed records into `image` (resized to
  // 4 + 10 n). Throws std::invalid_argument when n is negative or exceeds the list.
  static void Change_Hex_Format(std::int32_t n, const std::vector<std::shared_ptr<DataBase>>& records, Bytes& image);
  // Scrambles bytes 4 .. dataLength - 1 of `data` (never beyond its size) with
  // the record's key; false, leaving `data` unchanged, when the key is unread.
  static bool ChangeSecurityCode(const ConnectedTargetInfo& record, Bytes& data, std::int32_t dataLength);
  // Rebuilds Download_Firmware_DATABASE from Country_Checked ("YES" marks),
  // isExcludeStrelka and isExcludeFake. False, keeping the previous image and
  // writing no message, above 9300 records or when the key is unread.
  bool reParsingForOriginal(ConnectedTargetInfo& record);

  // Every camera of the last database, in the order of the lines.
  const CameraList& DB_Struct() const { return DB_Struct_; }
  // Positions in DB_Struct of the cameras that are not Strelka cameras.
  std::vector<std::size_t> DB_Struct_noStrelka() const { return DB_Struct_.noStrelkaPositions(); }
  // Positions in DB_Struct of the cameras the last rebuild chose.
  const std::vector<std::uint32_t>& DB_Struct_reParsing() const { return DB_Struct_reParsing_; }

  // The last images built. The record holds these same immutable buffers;
  // a rebuild replaces a buffer, it never changes one.
  const ByteBuffer& HexFormat_DB() const { return HexFormat_DB_; }
  const ByteBuffer& HexFormat_DB_noStrelka() const { return HexFormat_DB_noStrelka_; }
  const ByteBuffer& HexFormat_DB_reParsing() const { return HexFormat_DB_reParsing_; }

 private:
  void parseDatabase(ConnectedTargetInfo& record);
  // The unscrambled image of the cameras at `positions`.
  static Bytes packedImage(const CameraList& cameras, const std::vector<std::uint32_t>& positions);

  ServerAccess access_;
  FailedTransfer failed_;
  CameraList DB_Struct_;
  std::vector<std::uint32_t> DB_Struct_reParsing_;
  ByteBuffer HexFormat_DB_;
  ByteBuffer HexFormat_DB_noStrelka_;
  ByteBuffer HexFormat_DB_reParsing_;
};

}  // namespace zpx
