// The terminal's texts come from the window's translation files: every entry
// carries the same placeholders in both languages, the language follows the
// messages locale, and the window's keys read as the terminal's variants.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "MainLoop.h"
#include "TerminalSurface.h"
#include "Texts.h"
#include "TranslationTable.h"
#include "server/WebServerServices.h"

namespace zpx::terminal {
namespace {

std::set<std::string> placeholders(std::string_view text) {
  std::set<std::string> found;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') found.insert(std::string(text.substr(i, 2)));
  return found;
}

bool hasCyrillic(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead == 0xD0 || lead == 0xD1) return true;
  }
  return false;
}

bool hasWords(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      ++i;
      continue;
    }
    if ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z')) return true;
  }
  return false;
}

TEST(Texts, EveryEntryIsTranslatedWithTheSamePlaceholders) {
  ASSERT_FALSE(kTranslationTable.empty());
  for (const TranslationEntry& entry : kTranslationTable) {
    SCOPED_TRACE(std::string(entry.id));
    EXPECT_EQ(placeholders(entry.english), placeholders(entry.russian));
    EXPECT_FALSE(hasCyrillic(entry.english));
    // A text with words is Russian in Russian (a blank or "%1 → %2" stays as it is).
    if (hasWords(entry.english)) {
      EXPECT_TRUE(hasCyrillic(entry.russian));
    }
  }
}

TEST(Texts, LanguageFollowsTheMessagesLocale) {
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language language;
  } cases[] = {
      {nullptr, nullptr, nullptr, Language::English},
      {nullptr, nullptr, "ru_RU.UTF-8", Language::Russian},
      {nullptr, nullptr, "ru", Language::Russian},
      {nullptr, nullptr, "ru_UA@euro", Language::Russian},
      {nullptr, "ru_RU.UTF-8", "en_GB.UTF-8", Language::Russian},
      {"C", "ru_RU.UTF-8", "ru_RU.UTF-8", Language::English},  // LC_ALL overrides
      {"", "ru_RU.UTF-8", nullptr, Language::Russian},          // an empty one counts as unset
      {nullptr, nullptr, "rue_UA", Language::English},          // Rusyn is not Russian
      {nullptr, nullptr, "en_US.UTF-8", Language::English},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                 (c.lang ? c.lang : "-"));
    EXPECT_EQ(languageOfLocale(c.lcAll, c.lcMessages, c.lang), c.language);
  }
}

TEST(Texts, PlaceholdersAreReplacedOnce) {
  EXPECT_EQ(substitute("%1 of %2", {"3", "9"}), "3 of 9");
  EXPECT_EQ(substitute("%2, %1", {"a", "b"}), "b, a");
  EXPECT_EQ(substitute("%1", {"%2"}), "%2");      // an argument is not read again
  EXPECT_EQ(substitute("%3 50 % %", {"x"}), "%3 50 % %");  // missing or no digit: kept
}

TEST(Texts, LookupInBothLanguages) {
  setLanguage(Language::Russian);
  EXPECT_EQ(text("cli_chosen", {"60"}), "Выбрано камер: 60.");
  EXPECT_EQ(windowText("str_download_success"), "Обновление завершено");
  setLanguage(Language::English);
  EXPECT_EQ(text("cli_chosen", {"60"}), "Chosen: 60 cameras.");
  EXPECT_EQ(windowText("str_ready_under"), text("cli_str_ready_under"));  // the terminal's variant
  EXPECT_EQ(text("no_such_id"), "no_such_id");
}

// A failed Connect's two lines: the core's fixed texts in the user's
// language, any other text (a server's detail) as it came.
TEST(Texts, TheFailureLinesShowTheCoresFixedTextsInTheUsersLanguage) {
  const struct {
    Language language;
    std::string lower;
    std::string upperShown, lowerShown;
  } cases[] = {
      {Language::English, std::string(version_check_text::kGpsWithoutVersion), "Error",
       "  the GPS firmware from the server carries no version"},
      {Language::Russian, std::string(version_check_text::kGpsWithoutVersion), "Ошибка",
       "  В прошивке GPS с сервера не указана версия"},
      {Language::Russian, std::string(version_check_text::kUnknownUpdateType), "Ошибка",
       "  Сервер указал тип обновления, неизвестный этой программе"},
      {Language::Russian, "Error_Code_301/ FieldMissing / field 21 is missing ", "Ошибка",
       "  Error_Code_301/ FieldMissing / field 21 is missing "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lower);
    setLanguage(c.language);
    MainLoop loop;
    std::ostringstream out, err;
    TerminalSurface surface(loop, out, err, TerminalStyle{}, SurfaceOptions{});
    surface.setInfoLinesRed();
    surface.setUpperText("Error");
    surface.setLowerText(c.lower);
    EXPECT_EQ(err.str(), c.upperShown + "\n" + c.lowerShown + "\n");
    EXPECT_EQ(out.str(), "");
  }
  setLanguage(Language::English);
}

}  // namespace
}  // namespace zpx::terminal
