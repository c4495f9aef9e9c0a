// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer harness for the camera database download: getDatabase over a
// fetch that serves the input, split at the first two NUL bytes into the
// identifier body, the country body and the database body. A country body
// or camera lines that are not Base64 are encoded on the way (first byte of
// the input chooses), so the parser behind the decoder is reached as well.
//
//   clang++ -std=c++20 -fsanitize=fuzzer,address,undefined -Isrc \
//     fuzz/database_fuzz.cpp src/database/*.cpp src/model/*.cpp -o database_fuzz
//   ./database_fuzz fuzz/corpus/database
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/WebServer_GetDataBase.h"
#include "sim/demo/Base64Encode.h"

namespace {

std::string base64(std::string_view data) { return zpx::sim::base64Encode(data); }

// Encodes every line after the header, keeping the line structure.
std::string encodeCameraLines(std::string_view text) {
  std::string out;
  std::size_t start = 0, line = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
    out += line++ == 0 ? std::string(piece) : base64(piece);
    if (end == std::string_view::npos) return out;
    out += '\n';
    start = end + 1;
  }
}

class InputFetch : public zpx::HttpFetch {
 public:
  std::optional<zpx::Bytes> get(const std::string& url, double, const zpx::BodyLimit&) override {
    const std::string* body = nullptr;
    if (url.find("/get_id/") != std::string::npos) body = &id;
    if (url.ends_with("/countries")) body = &countries;
    if (url.find("/get_database/") != std::string::npos) body = &database;
    if (!body) return std::nullopt;
    return zpx::Bytes(body->begin(), body->end());
  }
  std::string id, countries, database;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view parts[3];
  for (int k = 0; k < 2; ++k) {
    const std::size_t at = input.find('\0');
    parts[k] = input.substr(0, at);
    input = at == std::string_view::npos ? std::string_view() : input.substr(at + 1);
  }
  parts[2] = input;

  auto fetch = std::make_shared<InputFetch>();
  fetch->id = std::string(parts[0]);
  fetch->countries = (mode & 1) ? base64(parts[1]) : std::string(parts[1]);
  fetch->database = (mode & 2) ? encodeCameraLines(parts[2]) : std::string(parts[2]);

  zpx::ServerAccess access;
  access.fetch = fetch;
  access.config.baseAddress = "http://fuzz";
  zpx::WebServer_GetDataBase service(access);
  zpx::ConnectedTargetInfo record;
  record.setConnectedDevice_Enable_DATABASE_Firmware(true);
  record.setConnectedDevice_KewordForWebAcess("FUZZ");
  if (mode & 4) {
    std::vector<zpx::ListEntry> key;
    for (std::int64_t b = 0; b < 9; ++b) key.emplace_back(b * 31 + 7);
    record.setInfo_T_Key(zpx::makeList(std::move(key)));
  }
  const bool ok = service.getDatabase(record);
  if (ok) {
    // The images must match the lists they were built from.
    const auto full = record.Download_Firmware_DATABASE();
    if (!full || full->size() != 4 + 10 * service.DB_Struct().size()) __builtin_trap();
    // Rebuild from whatever the country list held, every country chosen.
    if (const auto names = record.Country_Name()) {
      record.setCountry_Checked(zpx::makeList(std::vector<zpx::ListEntry>(names->size(), std::string("YES"))));
    }
    record.setIsExcludeStrelka(mode & 8);
    record.setIsExcludeFake(mode & 16);
    service.reParsingForOriginal(record);
  }
  return 0;
}
