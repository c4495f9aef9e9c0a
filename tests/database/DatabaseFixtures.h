// SPDX-License-Identifier: GPL-3.0-or-later
// Test helpers for the camera database: a fake fetch, Base64 encoding and
// builders for server bodies.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/ConnectedTargetInfo.h"
#include "server/HttpFetch.h"
#include "server/ServerAccess.h"
#include "sim/demo/Base64Encode.h"

namespace zpx::test {

inline constexpr const char* kBase = "http://update.test";

// Serves bodies by URL; an unknown URL is a failed transfer.
class FakeFetch : public HttpFetch {
 public:
  std::optional<Bytes> get(const std::string& url, double, const BodyLimit& limit) override {
    requests.push_back(url);
    const auto it = bodies.find(url);
    if (it == bodies.end()) return std::nullopt;
    std::optional<Bytes> body = Bytes(it->second.begin(), it->second.end());
    applyBodyLimit(limit, body);
    return body;
  }
  void serve(const std::string& path, const std::string& body) { bodies[kBase + path] = body; }

  std::map<std::string, std::string> bodies;
  std::vector<std::string> requests;
};

inline ServerAccess accessFor(std::shared_ptr<HttpFetch> fetch) {
  ServerAccess access;
  access.fetch = std::move(fetch);
  access.config.baseAddress = kBase;
  return access;
}

inline std::string base64(const std::string& data) { return sim::base64Encode(data); }

// The device key bytes 1..9 (never zero, so every scrambled byte changes).
inline List testKey() {
  std::vector<ListEntry> key;
  for (std::int64_t b = 1; b <= 9; ++b) key.emplace_back(b * 0x11);
  return makeList(std::move(key));
}

// A record ready for getDatabase: database enabled, keyword and key set.
inline void prepareRecord(ConnectedTargetInfo& record, const std::string& keyword = "ZPX1") {
  record.setConnectedDevice_Enable_DATABASE_Firmware(true);
  record.setConnectedDevice_KewordForWebAcess(keyword);
  record.setInfo_T_Key(testKey());
}

// A database body: header, camera lines (Base64-encoded here), two trailing lines.
inline std::string databaseBody(const std::string& header, const std::vector<std::string>& cameras,
                                const std::string& eol = "\n") {
  std::string body = header + eol;
  for (const auto& camera : cameras) body += base64(camera) + eol;
  body += "END" + eol + "";
  return body;
}

// Serves a complete database for keyword ZPX1 with identifier "42".
inline void serveDatabase(FakeFetch& fetch, const std::string& countries, const std::string& body,
                          const std::string& keyword = "ZPX1", const std::string& id = "42") {
  fetch.serve("/zpx_database/get_id/" + keyword + "m", base64(id));
  fetch.serve("/zpx_database/countries", base64(countries));
  fetch.serve("/zpx_database/get_database/" + id + "m", body);
}

inline std::vector<std::string> texts(const List& list) {
  std::vector<std::string> out;
  if (list) {
    for (const auto& entry : *list) out.push_back(entryText(entry));
  }
  return out;
}

// Unscrambles an image with testKey() (the scramble is its own inverse).
inline Bytes unscrambled(const Bytes& image) {
  Bytes out = image;
  for (std::size_t i = 4; i < out.size(); ++i) out[i] ^= static_cast<std::uint8_t>(((i - 4) % 9 + 1) * 0x11);
  return out;
}

}  // namespace zpx::test
