// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "../ReadableText.h"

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

// Every Russian text of the window and the terminal, against the forms a
// native speaker would not write (ReadableText.h).
TEST(Texts, NoRussianTextHoldsAForbiddenForm) {
  for (const TranslationEntry& entry : kTranslationTable) {
    EXPECT_EQ(zpx::testing::forbiddenRussianForm(" " + std::string(entry.russian) + " "), "")
        << entry.id << ": " << entry.russian;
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

// The window's %n forms, as the terminal reads them from the same files.
TEST(Texts, PluralFormsFollowTheLanguagesRule) {
  const struct {
    long long count;
    const char* english;
    const char* russian;
  } cases[] = {
      {1, "1 page", "1 страница"},     {2, "2 pages", "2 страницы"},    {4, "4 pages", "4 страницы"},
      {5, "5 pages", "5 страниц"},     {11, "11 pages", "11 страниц"},  {12, "12 pages", "12 страниц"},
      {14, "14 pages", "14 страниц"},  {21, "21 pages", "21 страница"}, {22, "22 pages", "22 страницы"},
      {111, "111 pages", "111 страниц"}, {0, "0 pages", "0 страниц"},
  };
  for (const auto& c : cases) {
    setLanguage(Language::English);
    EXPECT_EQ(plural("cli_plan_pages", c.count), c.english);
    setLanguage(Language::Russian);
    EXPECT_EQ(plural("cli_plan_pages", c.count), c.russian);
  }
  setLanguage(Language::English);
}

TEST(Texts, PlaceholdersAreReplacedOnce) {
  EXPECT_EQ(substitute("%1 of %2", {"3", "9"}), "3 of 9");
  EXPECT_EQ(substitute("%2, %1", {"a", "b"}), "b, a");
  EXPECT_EQ(substitute("%1", {"%2"}), "%2");      // an argument is not read again
  EXPECT_EQ(substitute("%3 50 % %", {"x"}), "%3 50 % %");  // missing or no digit: kept
}

TEST(Texts, LookupInBothLanguages) {
  setLanguage(Language::Russian);
  EXPECT_EQ(plural("cli_chosen", 60), "Выбрано 60 камер.");
  EXPECT_EQ(windowText("str_download_success"), "Обновление завершено");
  setLanguage(Language::English);
  EXPECT_EQ(plural("cli_chosen", 60), "Chosen: 60 cameras.");
  EXPECT_EQ(windowText("str_ready_under"), text("cli_str_ready_under"));  // the terminal's variant
  EXPECT_EQ(text("no_such_id"), "no_such_id");
}

// A failed workflow's screen: the workflow's own lines ("Error" over the
// record's text) give way to what happened and what to do, in the user's
// language; the record's text follows as a detail, a fixed core text
// translated, a server's text as it came.
TEST(Texts, AFailureShowsWhatHappenedAndWhatToDoThenTheRecordsText) {
  const struct {
    Language language;
    Failure failure;
    WorkflowKind workflow;
    std::string shown;
  } cases[] = {
      {Language::English, {FailureCategory::ServerAnswerUnusable, std::string(version_check_text::kGpsWithoutVersion)},
       WorkflowKind::Connect,
       "The update server sent an answer the updater cannot use.\n  Try again later: run zpx-update again.\n"
       "  Details: the GPS firmware from the server carries no version\n"},
      {Language::Russian, {FailureCategory::ServerAnswerUnusable, std::string(version_check_text::kGpsWithoutVersion)},
       WorkflowKind::Connect,
       "Сервер обновлений прислал ответ, который программа не может использовать.\n"
       "  Повторите попытку позже: снова запустите zpx-update.\n"
       "  Подробности: В прошивке GPS с сервера не указана версия\n"},
      {Language::Russian, {FailureCategory::ServerRefused, "Error_Code_301/ FieldMissing / field 21 is missing "},
       WorkflowKind::Connect,
       "Сервер обновлений отклонил соединение.\n  Повторите попытку позже: снова запустите zpx-update.\n"
       "  Подробности: Error_Code_301/ FieldMissing / field 21 is missing \n"},
      {Language::English, {FailureCategory::WriteRejected, "RD Firmware Error"}, WorkflowKind::Download,
       "The detector did not keep what was written into it.\n"
       "  The detector may not work until it is updated again: keep it plugged in and run zpx-update again.\n"
       "  Details: RD Firmware Error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure.shown);
    setLanguage(c.language);
    MainLoop loop;
    std::ostringstream out, err;
    TerminalSurface surface(loop, out, err, TerminalStyle{}, SurfaceOptions{});
    surface.setInfoLinesRed();
    surface.setUpperText("Error");
    surface.setLowerText(c.failure.shown);
    if (c.workflow == WorkflowKind::Download) {
      surface.setDevicePanel(false, "4820LX", "Update Failed", "Update Failed", VersionState::Fail);
      surface.setUpperText(windowText("str_download_fail"));
    }
    surface.eventObserver()->onEvent(WorkflowFinished{c.workflow, WorkflowResult::Failed, c.failure, 1});
    EXPECT_EQ(err.str(), c.shown);
    EXPECT_EQ(out.str(), "");
  }
  setLanguage(Language::English);
}

// What keeps the wait for the detector going, as the terminal says it: a
// whole sentence with what to do, in the user's language; the terminal's own
// wording for several detectors names its option.
TEST(Texts, EveryAttachProblemSaysWhatToDoInBothLanguages) {
  using Kind = AttachProblem::Kind;
  for (Language language : {Language::English, Language::Russian}) {
    setLanguage(language);
    const bool russian = language == Language::Russian;
    for (Kind kind : {Kind::UsbUnavailable, Kind::NoPermission, Kind::CannotOpen, Kind::WrongInterface, Kind::Several}) {
      const AttachProblem problem{kind, kind == Kind::Several ? "1-2, 1-10" : "LIBUSB_ERROR_IO"};
      const std::string line = rendered(attachProblemText(problem));
      SCOPED_TRACE(line);
      // Option names are the one Latin a Russian line may hold here.
      if (kind != Kind::Several) {
        EXPECT_EQ(testing::unreadable(line, russian), "");
      }
      EXPECT_EQ(line.find("LIBUSB"), std::string::npos) << "libusb's error name is for the log";
      EXPECT_TRUE(line.back() == '.') << "a whole sentence";
      if (russian) {
        EXPECT_EQ(testing::forbiddenRussianForm(line), "");
      }
      if (kind == Kind::Several) {
        EXPECT_NE(line.find("1-2, 1-10"), std::string::npos);
        EXPECT_NE(line.find("--device"), std::string::npos);
      }
    }
  }
  EXPECT_EQ(attachProblemText({}).id, "");
  setLanguage(Language::English);
}

// Every kind of failure, in both languages, after either workflow, as the
// terminal renders it: one sentence on what happened, one on what to do,
// no parse-step label, no Latin word in Russian but the program's own names.
TEST(Texts, EveryFailureReadsAsOneSentenceEachInBothLanguages) {
  for (const Language language : {Language::English, Language::Russian}) {
    setLanguage(language);
    for (const FailureCategory category : kFailureCategories) {
      if (category == FailureCategory::None) continue;
      for (const WorkflowKind workflow : {WorkflowKind::Connect, WorkflowKind::Download}) {
        const Failure failure{category, "Error_Code_401/ NotText / the payload is not text ", "detail", "404"};
        const FailureLines ids = failureLines(failure, workflow);
        for (const UserText& id : {ids.happened, ids.advice}) {
          const std::string line = rendered(id);
          SCOPED_TRACE(std::string(categoryName(category)) + " " + workflowName(workflow) + ": " + line);
          EXPECT_NE(line, id.id) << "missing from the translation files";
          EXPECT_EQ(zpx::testing::unreadable(line, language == Language::Russian), "");
          EXPECT_EQ(zpx::testing::sentences(line), 1);
          EXPECT_EQ(line.find('%'), std::string::npos);
        }
        EXPECT_NE(rendered(ids.happened), rendered(ids.advice));
      }
    }
  }
  setLanguage(Language::English);
}

}  // namespace
}  // namespace zpx::terminal
