#include "app/desktop/CoreTexts.h"

#include <QCoreApplication>
#include <initializer_list>
#include <string_view>

#include "usb/LibusbLink.h"

namespace zpx::desktop {

namespace {

struct Exact {
  std::string_view value;
  const char* id;
};

// Whole texts the workflows and the device link show as they are.
constexpr Exact kExact[] = {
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
    {kNoPermissionStatus, "core_no_permission"},
    {"the device's interface is not the expected one", "core_wrong_interface"},
};

// Texts that carry a variable part after a fixed head.
struct Headed {
  std::string_view head;
  const char* id;  // %1: the rest of the text
};

constexpr Headed kHeaded[] = {
    {"USB is not available: ", "core_usb_unavailable"},
    {"the device could not be opened: ", "core_cannot_open"},
};

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// `pattern` with %1, %2... replaced in one pass; a translation may leave some out.
QString fill(const QString& pattern, std::initializer_list<QString> values) {
  QString out;
  out.reserve(pattern.size());
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('%') && i + 1 < pattern.size() && pattern[i + 1] >= QLatin1Char('1') &&
        pattern[i + 1] <= QLatin1Char('9')) {
      const auto index = static_cast<std::size_t>(pattern[i + 1].unicode() - '1');
      if (index < values.size()) {
        out += *(values.begin() + index);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// The table's text for `id`; `english` when no loaded table has it.
QString translated(const char* id, const QString& english) {
  const QString text = qtTrId(id);
  return text == QLatin1String(id) ? english : text;
}

// "Error_Code_<n>" alone (identification, version reading) or
// "Error_Code_<n>/ <name> / <reason> " (server services).
QString errorCodeText(std::string_view text) {
  constexpr std::string_view kHead = "Error_Code_";
  if (text.substr(0, kHead.size()) != kHead) return {};
  std::string_view rest = text.substr(kHead.size());
  const std::size_t slash = rest.find("/ ");
  const std::string_view code = rest.substr(0, slash);
  if (!allDigits(code)) return {};
  if (slash == std::string_view::npos) return fill(translated("core_error_code", QStringLiteral("Error_Code_%1")), {qs(code)});
  rest = rest.substr(slash + 2);
  const std::size_t separator = rest.find(" / ");
  if (separator == std::string_view::npos || rest.empty() || rest.back() != ' ') return {};
  const std::string_view name = rest.substr(0, separator);
  const std::string_view reason = rest.substr(separator + 3, rest.size() - separator - 4);
  return fill(translated("core_server_error", QStringLiteral("Error_Code_%1/ %2 / %3 ")),
              {qs(code), qs(name), qs(reason)});
}

}  // namespace

QString shownText(const std::string& coreText) {
  const std::string_view text = coreText;
  for (const Exact& exact : kExact) {
    if (text == exact.value) return translated(exact.id, qs(text));
  }
  for (const Headed& headed : kHeaded) {
    if (text.size() > headed.head.size() && text.substr(0, headed.head.size()) == headed.head) {
      return fill(translated(headed.id, qs(headed.head) + QStringLiteral("%1")), {qs(text.substr(headed.head.size()))});
    }
  }
  if (QString shown = errorCodeText(text); !shown.isEmpty()) return shown;
  return qs(text);
}

}  // namespace zpx::desktop
