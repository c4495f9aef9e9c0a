#include "Texts.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#include "TranslationTable.h"

namespace zpx::terminal {
namespace {

std::atomic<Language> gLanguage{Language::English};

const TranslationEntry* find(std::string_view id) {
  for (const TranslationEntry& entry : kTranslationTable)
    if (entry.id == id) return &entry;
  return nullptr;
}

}  // namespace

Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  // POSIX precedence: the first one set and not empty decides.
  std::string_view locale;
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value && *value) {
      locale = value;
      break;
    }
  }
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
  if (!entry) return std::string(id);
  return std::string(language() == Language::Russian ? entry->russian : entry->english);
}

std::string text(std::string_view id, std::initializer_list<std::string_view> arguments) {
  return substitute(text(id), arguments);
}

std::string windowText(std::string_view key) {
  const std::string variant = "cli_" + std::string(key);
  if (find(variant)) return text(variant);
  return text(key);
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
