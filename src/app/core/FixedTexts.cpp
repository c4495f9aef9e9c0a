// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/FixedTexts.h"

#include "server/WebServerServices.h"

namespace zpx {
namespace {

struct FixedText {
  std::string_view value;
  // The ids are string literals, so the pointers fixedTextId returns stay valid for the whole
  // program.
  const char* id;
};

// Texts match only whole: "Error - 701" has its own entry, and "Error" does not match it.
constexpr FixedText kFixedTexts[] = {
    {"Error", "core_error"},
    {"Update Failed", "core_update_failed"},
    {"GUI AUDIO", "core_gui_audio"},
    {"STRELKA", "core_strelka"},
    {"RD Firmware Error", "core_rd_error"},
    {"GPS Firmware Error", "core_gps_error"},
    {"DB Firmware Error", "core_db_error"},
    {"Audio Firmware Error", "core_audio_error"},
    {"Image Firmware Error", "core_image_error"},
    {"Error - 701", "core_error_701"},
    {"Not Error", "core_not_error"},
    {version_check_text::kGpsWithoutVersion, "core_gps_no_version"},
    {version_check_text::kRdWithoutVersion, "core_rd_no_version"},
    {version_check_text::kDongleWithoutVersion, "core_dongle_no_version"},
    {version_check_text::kUnknownUpdateType, "core_unknown_update_type"},
};

}  // namespace

// A linear scan returns the first exact match; a text that only contains an entry, or differs in
// case, gets nullptr.
const char* fixedTextId(std::string_view text) {
  for (const FixedText& fixed : kFixedTexts) {
    if (text == fixed.value) return fixed.id;
  }
  return nullptr;
}

}  // namespace zpx
