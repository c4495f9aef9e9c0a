/*
 * Looks up the English text for a window string key in a fixed table and falls back to the key
 * itself, so a key the table lacks shows up on screen as its own name.
 */
#include "EnglishTexts.h"

#include <string_view>
#include <utility>

namespace zpx::terminal {
namespace {

// Pairs of key and English text, searched in order; "str_empty" is meant to read as an empty line.
constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
    {"str_ready_upper", "Ready."},
    {"str_ready_under", "Connect the detector by USB."},
    {"str_searching_device", "Searching for the detector..."},
    {"str_empty", ""},
    {"str_connect_server", "Asking the update server..."},
    {"str_check_internet", "No internet connection: check the network and try again."},
    {"str_clickDownload", "Ready to update."},
    {"str_FW_downloading_coment_RD", "Writing the radar firmware..."},
    {"str_FW_downloading_coment_GPS", "Writing the GPS firmware..."},
    {"str_FW_downloading_coment_DB", "Writing the camera database..."},
    {"str_FW_downloading_coment_Audio", "Writing the voice audio..."},
    {"str_FW_downloading_coment_Image", "Writing the display image..."},
    {"str_download_success", "Update complete."},
    {"str_finish_coment", "The detector may now be unplugged."},
    {"str_download_fail", "Update failed."},
};

}  // namespace

// A linear scan that returns the first pair whose key is equal; with a duplicate key, the earlier
// pair wins.
std::string englishText(const std::string& key) {
  for (const auto& [k, text] : kTexts)
    if (k == key) return std::string(text);
  // A missing key comes back unchanged, for example "str_unknown" reads as "str_unknown".
  return key;
}

}  // namespace zpx::terminal
