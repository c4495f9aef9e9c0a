// SPDX-License-Identifier: GPL-3.0-or-later
#include "OriginText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "Texts.h"

namespace zpx::terminal {
namespace {

// The answers' own names (the server limits' "what") as texts of both languages.
std::string answerName(const std::string& what) {
  // Pairs the core's English "what" strings with their text ids, so the cache line can be shown in
  // the user's language.
  static constexpr std::pair<std::string_view, const char*> kNames[] = {
      {"device information", "cli_answer_device_information"},
      {"firmware index", "cli_answer_firmware_index"},
      {"database identifier", "cli_answer_database_identifier"},
      {"country list", "cli_answer_country_list"},
      {"camera database", "cli_answer_camera_database"},
      {"RD firmware", "cli_component_rd"},
      {"GPS firmware", "cli_component_gps"},
      {"voice audio image", "cli_component_audio"},
      {"display image", "cli_component_image"},
  };
  for (const auto& [name, id] : kNames)
    if (name == what) return text(id);
  // A name missing from the table is shown as the core wrote it.
  return what;
}

}  // namespace

// Lines come in a fixed order: the update file the answers came from, then one line per image
// whose bytes changed under its version, then a single line for all cached answers. An origin with
// none of these gives no lines.
std::vector<std::string> originLines(const AnswerOrigin& origin) {
  std::vector<std::string> lines;
  if (!origin.updateFile.empty()) {
    lines.push_back(text("cli_origin_update_file", {origin.updateFile, origin.updateFileFetched}));
  }
  for (const ChangedImage& image : origin.changedImages) {
    // Any component other than "gps" is named as RD.
    const char* component = image.component == "gps" ? "cli_component_gps" : "cli_component_rd";
    lines.push_back(text("cli_changed_image", {text(component), image.version, image.sha256Before, image.sha256Now}));
  }
  if (!origin.fromCache.empty()) {
    double oldest = 0;
    std::string names;
    for (const CachedAnswer& answer : origin.fromCache) {
      // The cache line reports the oldest answer's age. Starting at 0 keeps a negative age from
      // showing.
      oldest = std::max(oldest, answer.ageSeconds);
      names += (names.empty() ? "" : ", ") + answerName(answer.what);
    }
    char digits[24];
    // Rounds the age up to whole minutes: 61 seconds shows as 2, and an age of 0 shows as 0.
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::ceil(oldest / 60))).ptr;
    lines.push_back(text("cli_origin_cache", {std::string(digits, end), names}));
  }
  return lines;
}

}  // namespace zpx::terminal
