// SPDX-License-Identifier: GPL-3.0-or-later
#include "Texts.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "TranslationTable.h"

namespace zpx::terminal {
namespace {

// English until setLanguage runs.
std::atomic<Language> gLanguage{Language::English};

// A linear search of the whole table for each lookup; null when the id is absent.
const TranslationEntry* find(std::string_view id) {
  for (const TranslationEntry& entry : kTranslationTable)
    if (entry.id == id) return &entry;
  return nullptr;
}

}  // namespace

Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  // POSIX precedence: the first one set and not empty decides.
  std::string_view locale;
  // Only the first variable that is set and not empty is looked at: LC_ALL="C" with
  // LANG="ru_RU.UTF-8" gives English.
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // "ru", "ru_RU.UTF-8", "ru.UTF-8" and "ru@..." count as Russian, while "rus" and an empty locale
  // do not.
  const bool russian = locale.substr(0, 2) == "ru" && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' ||
                                                       locale[2] == '@');
  return russian ? Language::Russian : Language::English;
}

Language languageFromEnvironment() {
  return languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void setLanguage(Language language) { gLanguage.store(language); }
Language language() { return gLanguage.load(); }

std::string text(std::string_view id) {
  const TranslationEntry* entry = find(id);
  // An unknown id comes back as the id itself, so a missing entry shows its key instead of
  // nothing.
  if (!entry) return std::string(id);
  return std::string(language() == Language::Russian ? entry->russian : entry->english);
}

std::string text(std::string_view id, std::initializer_list<std::string_view> arguments) {
  return substitute(text(id), arguments);
}

int pluralForm(Language language, long long count) {
  // Negative counts take the form of their magnitude.
  const long long n = count < 0 ? -count : count;
  if (language == Language::English) return n == 1 ? 0 : 1;
  // Russian: 1, 21 and 101 take form 0; 2-4 and 22-24 take form 1; 11-14, 0, 5-20 and 111 take
  // form 2.
  if (n % 10 == 1 && n % 100 != 11) return 0;
  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return 1;
  return 2;
}

std::string plural(std::string_view id, long long count, std::initializer_list<std::string_view> arguments) {
  const std::string forms = text(id);
  // The forms are one a line; a text with fewer forms uses its last one.
  int wanted = pluralForm(language(), count);
  std::size_t start = 0;
  for (; wanted > 0; --wanted) {
    const std::size_t end = forms.find('\n', start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // With no newline after `start`, npos minus `start` reaches to the end of the text.
  std::string form = forms.substr(start, forms.find('\n', start) - start);
  const std::string number = std::to_string(count);
  // Searching again after the inserted number keeps a number that itself holds "%n" from being
  // replaced again.
  for (std::size_t at = form.find("%n"); at != std::string::npos; at = form.find("%n", at + number.size())) {
    form.replace(at, 2, number);
  }
  return substitute(form, arguments);
}

std::string windowText(std::string_view key) {
  const std::string variant = "cli_" + std::string(key);
  if (find(variant)) return text(variant);
  return text(key);
}

std::string sizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kKilo = 1024;
  if (bytes < kKilo) return text("ui_size_bytes", {std::to_string(bytes)});
  // Rounded half up to whole KB: 1536 bytes gives 2 KB, while 1048575 gives 1024 KB.
  if (bytes < kKilo * kKilo) return text("ui_size_kb", {std::to_string((bytes + kKilo / 2) / kKilo)});
  // Tenths of a MB, rounded, in integers: no locale and no float formatting involved.
  const std::uint64_t tenths = (bytes * 10 + kKilo * kKilo / 2) / (kKilo * kKilo);
  const char point = language() == Language::Russian ? ',' : '.';
  return text("ui_size_mb", {std::to_string(tenths / 10) + point + std::to_string(tenths % 10)});
}

std::string rendered(const UserText& shown) {
  const std::vector<std::string_view> args(shown.arguments.begin(), shown.arguments.end());
  return substitute(windowText(shown.id), args);
}

std::string substitute(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  return substitute(pattern, std::vector<std::string_view>(arguments));
}

std::string substitute(std::string_view pattern, const std::vector<std::string_view>& args) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Only one digit is read, so "%10" becomes the first argument followed by "0"; "%0", "%%" and
    // a number beyond the arguments stay as written.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < args.size()) {
        out += args[n];
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace zpx::terminal
