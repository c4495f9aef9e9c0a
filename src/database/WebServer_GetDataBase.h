// WebServer_GetDataBase: the camera database service.
//
// getDatabase() downloads the database identifier, the country list and the
// camera lines, parses them into DataBase records and builds the two
// scrambled device images (all cameras, and all but Strelka cameras).
// reParsingForOriginal() rebuilds the full image from the user's selection;
// it runs on the GUI thread and stays fast on the largest databases.
// Besides the record lists and image buffers it keeps no state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/DataBase.h"
#include "model/ConnectedTargetInfo.h"
#include "server/ServerAccess.h"

namespace zpx {

class WebServer_GetDataBase {
 public:
  static constexpr std::uint32_t kMaxSelectedRecords = 9300;

  explicit WebServer_GetDataBase(ServerAccess access) : access_(std::move(access)) {}

  bool getDatabase(ConnectedTargetInfo& record);
  // One camera line, strictly Base64-decoded, as text; empty when it does not decode.
  std::string decodingData(const std::string& line);
  void setStrData(const std::vector<std::string>& fields, DataBase& camera);

  static std::int32_t Converting_LatLng(double degrees);
  // Writes the big-endian count and n packed records into `image` (resized to 4 + 10 n).
  static void Change_Hex_Format(std::int32_t n, const std::vector<std::shared_ptr<DataBase>>& records, Bytes& image);
  // Scrambles bytes 4.. of `data` with the record's key; false when the key is unread.
  static bool ChangeSecurityCode(const ConnectedTargetInfo& record, Bytes& data, std::int32_t dataLength);
  bool reParsingForOriginal(ConnectedTargetInfo& record);

  const std::vector<std::shared_ptr<DataBase>>& DB_Struct() const { return DB_Struct_; }
  const std::vector<std::shared_ptr<DataBase>>& DB_Struct_noStrelka() const { return DB_Struct_noStrelka_; }
  const std::vector<std::shared_ptr<DataBase>>& DB_Struct_reParsing() const { return DB_Struct_reParsing_; }

 private:
  ServerAccess access_;
  std::vector<std::shared_ptr<DataBase>> DB_Struct_;
  std::vector<std::shared_ptr<DataBase>> DB_Struct_noStrelka_;
  std::vector<std::shared_ptr<DataBase>> DB_Struct_reParsing_;
  Bytes HexFormat_DB_;
  Bytes HexFormat_DB_noStrelka_;
  Bytes HexFormat_DB_reParsing_;
};

}  // namespace zpx
