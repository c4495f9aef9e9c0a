// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "Options.h"
#include "Texts.h"
#include "TranslationTable.h"
#include "../ReadableText.h"

namespace zpx::terminal {
namespace {

// The program name is put in front as argv[0]. The result is the problem found, or nullopt when
// the line is accepted.
std::optional<UserText> parse(std::vector<const char*> args, Options& options) {
  args.insert(args.begin(), "zpx-update");
  return parseOptions(static_cast<int>(args.size()), args.data(), options);
}

TEST(Options, DemoChoicesInBothSpellings) {
  Options o;
  // The line mixes both spellings: "--model=NAV X1" in one argument, "--pace 0.25" in two.
  ASSERT_EQ(parse({"--demo", "--model=NAV X1", "--pace", "0.25", "--countries", "Россия, Латвия", "--exclude-fake",
                   "--checkbox", "--server=http://127.0.0.1:9/"},
                  o),
            std::nullopt);
  EXPECT_TRUE(o.demo);
  EXPECT_EQ(o.model, "NAV X1");
  EXPECT_EQ(o.pace, 0.25);
  ASSERT_TRUE(o.countries);
  // The list is split at the comma and the blank after it is dropped: "Россия, Латвия" gives two
  // names.
  EXPECT_EQ(*o.countries, (std::vector<std::string>{"Россия", "Латвия"}));
  EXPECT_TRUE(o.excludeFake);
  EXPECT_FALSE(o.excludeStrelka);
  EXPECT_TRUE(o.checkbox);
  EXPECT_EQ(o.server, "http://127.0.0.1:9/");
}

// In UTF-8 the basic Cyrillic letters begin with byte 0xD0 or 0xD1, so a lead-byte check is enough
// to tell Russian text.
bool hasCyrillic(std::string_view text) {
  for (char c : text) {
    const auto lead = static_cast<unsigned char>(c);
    if (lead == 0xD0 || lead == 0xD1) return true;
  }
  return false;
}

// The Latin words of `text` (runs of letters, digits and "_-." as the
// readable-text check reads them) that are none of `allowed`, no option name
// and carry no digit: English a Russian reader was left with.
std::vector<std::string> foreignWords(std::string_view text, const std::set<std::string, std::less<>>& allowed) {
  std::vector<std::string> found;
  const auto inWord = [](char c) {
    return zpx::testing::isLatinLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
  };
  // Worked case: "see --demo now." gives the words "see", "--demo" and "now." ; "now." is trimmed
  // to "now", and "--demo" is dropped for its leading dash.
  for (std::size_t i = 0; i < text.size();) {
    if (!inWord(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && inWord(text[end])) ++end;
    std::string_view word = text.substr(i, end - i);
    i = end;
    while (!word.empty() && (word.back() == '.' || word.back() == '-')) word.remove_suffix(1);
    const bool letters = std::any_of(word.begin(), word.end(), zpx::testing::isLatinLetter);
    const bool digits = std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A word is kept only if it has a letter, no digit and no leading dash, and is not in allowed:
    // "0.25", "X500" and "--pace" are never reported.
    if (!word.empty() && letters && !digits && word.front() != '-' && !allowed.contains(word)) found.emplace_back(word);
  }
  return found;
}

// Every refused command line, in both languages: the English problem as it
// always read, the Russian one in Russian, with nothing of English left but
// the option names and what the user typed.
TEST(Options, ProblemsAreNamedInTheUsersLanguage) {
  const struct {
    std::vector<const char*> args;
    const char* english;
    const char* russian;
  } cases[] = {
      {{"--pace", "0"}, "--pace needs --demo", "--pace указывается только вместе с --demo"},
      {{"--model", "X500"}, "--model needs --demo", "--model указывается только вместе с --demo"},
      {{"--demo", "--pace", "-1"}, "--pace needs a number", "значение --pace должно быть числом"},
      {{"--demo", "--pace", "fast"}, "--pace needs a number", "значение --pace должно быть числом"},
      {{"--demo", "--pace", "nan"}, "--pace needs a number", "значение --pace должно быть числом"},
      {{"--demo", "--countries"}, "--countries needs a value", "у параметра --countries не указано значение"},
      {{"--demo", "--countries", " , "}, "--countries needs at least one", "в --countries не указано ни одной страны"},
      {{"--all-countries", "--countries", "A"}, "either --countries or --all-countries",
       "укажите что-то одно: --countries или --all-countries"},
      {{"--demo", "--json", "-q"}, "choose either --json or --quiet", "укажите что-то одно: --json или --quiet"},
      {{"--demo=yes"}, "--demo takes no value", "параметр --demo указывается без значения"},
      {{"--frobnicate"}, "unknown option --frobnicate", "неизвестный параметр --frobnicate"},
      {{"update"}, "unknown option update", "неизвестный параметр update"},
      {{"--server="}, "--server needs a value", "у параметра --server не указано значение"},
      {{"--server", "ftp://update.test"}, "--server \"ftp://update.test\" cannot be used: its scheme \"ftp\"",
       "адрес «ftp://update.test» для --server не подходит: его схема «ftp» — не http и не https"},
      {{"--server=http://update test"}, "--server \"http://update test\" cannot be used: it holds a blank",
       "адрес «http://update test» для --server не подходит: в нём есть пробел"},
      {{"--server", "http://"}, "--server \"http://\" cannot be used: it names no host",
       "адрес «http://» для --server не подходит: в нём не указан хост"},
      {{"--server", "127.0.0.1:8080"}, "cannot be used: it does not start with http:// or https://",
       "не подходит: он не начинается с http:// или https://"},
      {{"--demo", "--probe-url", "gopher://probe.test"}, "--probe-url \"gopher://probe.test\" cannot be used",
       "адрес «gopher://probe.test» для --probe-url не подходит: его схема «gopher»"},
      {{"--count", "3"}, "--count needs --loop", "--count указывается только вместе с --loop"},
      {{"--demo", "--loop", "--count", "0"}, "--count needs a whole number", "значение --count должно быть целым числом"},
      {{"--demo", "--loop", "--count", "2x"}, "--count needs a whole number", "значение --count должно быть целым числом"},
      {{"--demo", "--model", "4820LX,X500"}, "several models need --loop", "несколько моделей указываются только вместе с --loop"},
      {{"--demo", "--model", " , "}, "--model needs a model name", "в --model не указано название модели"},
      {{"--loop", "--check"}, "either --check or --loop", "укажите что-то одно: --check или --loop"},
      {{"--demo", "--list-devices"}, "--list-devices lists real detectors: not with --demo",
       "--list-devices перечисляет настоящие детекторы: вместе с --demo не указывается"},
      {{"--demo", "--device", "1-2"}, "--device chooses a real detector: not with --demo",
       "--device выбирает настоящий детектор: вместе с --demo не указывается"},
      {{"--device", "1"}, "--device needs a bus and port path", "значение --device должно быть путём шины и порта"},
      {{"--device", "1-4."}, "--device needs a bus and port path", "значение --device должно быть путём шины и порта"},
      {{"--device", "1-x"}, "--device needs a bus and port path", "значение --device должно быть путём шины и порта"},
      {{"--save-update", "a.tar", "--from-update", "b.tar"}, "choose either --save-update or --from-update",
       "укажите что-то одно: --save-update или --from-update"},
      {{"--save-update", "a.tar", "--loop"}, "--save-update writes a file: not with --loop or --check",
       "--save-update сохраняет файл: вместе с --loop или --check не указывается"},
      {{"--model-keyword", "4X20"}, "--model-keyword needs --save-update",
       "--model-keyword указывается только вместе с --save-update"},
  };
  for (const auto& c : cases) {
    Options o;
    const auto problem = parse(c.args, o);
    // ASSERT ends the case before *problem is read from a nullopt.
    ASSERT_TRUE(problem) << c.english;
    // The same UserText is rendered twice, once per language, so both come from one parse. English
    // is set back afterwards.
    setLanguage(Language::English);
    const std::string english = rendered(*problem);
    setLanguage(Language::Russian);
    const std::string russian = rendered(*problem);
    setLanguage(Language::English);
    SCOPED_TRACE(english + " / " + russian);
    EXPECT_NE(english.find(c.english), std::string::npos);
    EXPECT_NE(russian.find(c.russian), std::string::npos);
    EXPECT_FALSE(hasCyrillic(english));
    EXPECT_TRUE(hasCyrillic(russian));
    // A '%' left over would be a placeholder that was not filled. The Russian text must also stay
    // on one line.
    EXPECT_EQ(russian.find('%'), std::string::npos);
    EXPECT_EQ(russian.find('\n'), std::string::npos);
    // What the user typed comes back as typed; http and https are names, not English.
    std::set<std::string, std::less<>> typed{"http", "https"};
    for (const char* arg : c.args) {
      for (const std::string& word : foreignWords(arg, {})) typed.insert(word);
    }
    EXPECT_EQ(foreignWords(russian, typed), std::vector<std::string>{});
    // An empty result means no forbidden form was found.
    EXPECT_EQ(zpx::testing::forbiddenRussianForm(russian), "");
  }
  setLanguage(Language::Russian);
  // The Russian text is read while Russian is set, and English is restored before the two checks.
  const std::string seeHelpRussian = text("cli_see_help");
  setLanguage(Language::English);
  EXPECT_EQ(text("cli_see_help"), "See zpx-update --help.");
  EXPECT_EQ(seeHelpRussian, "Справка: zpx-update --help.");
}

TEST(Options, StationAndDeviceChoice) {
  Options o;
  // "--count=3" uses the joined spelling. The model list is trimmed and its empty last item after
  // the trailing comma is dropped.
  ASSERT_EQ(parse({"--demo", "--loop", "--count=3", "--model", "4820LX, NAV X1,X500,"}, o), std::nullopt);
  EXPECT_TRUE(o.loop);
  EXPECT_EQ(o.count, 3);
  EXPECT_EQ(o.models, (std::vector<std::string>{"4820LX", "NAV X1", "X500"}));

  Options real;
  ASSERT_EQ(parse({"--device", "2-1.4.3", "--loop"}, real), std::nullopt);
  EXPECT_EQ(real.device, "2-1.4.3");
  // Without --count, count stays empty even with --loop.
  EXPECT_FALSE(real.count);
  // A port path is a bus number, a dash, then port numbers joined by dots. An empty part, a
  // letter, a second dash or a trailing blank is refused.
  for (const char* path : {"1-4", "1-4.2", "12-3.10.1"}) EXPECT_TRUE(isPortPath(path)) << path;
  for (const char* path : {"", "1", "1-", "-4", "1-4.", "1.4", "a-4", "1-4-2", "1-4 "}) EXPECT_FALSE(isPortPath(path)) << path;
}

TEST(Options, HelpWinsOverEverythingElse) {
  Options o;
  // "--pace 0" alone is refused for lacking --demo, yet with --help the parse returns no problem.
  EXPECT_EQ(parse({"--pace", "0", "--help"}, o), std::nullopt);
  EXPECT_TRUE(o.help);
  EXPECT_NE(usageText().find("--list-models"), std::string::npos);
}

// English is set back, so callers and later tests see the usual language.
std::string usageIn(Language language) {
  setLanguage(language);
  std::string usage = usageText();
  setLanguage(Language::English);
  return usage;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Columns, not bytes: a Cyrillic letter takes two bytes and one column.
std::size_t columns(std::string_view text) {
  // UTF-8 continuation bytes (10xxxxxx) are not counted: "Да" is four bytes and two columns.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool accepted(const std::string& option) {
  Options o;
  const auto problem = parse({option.c_str()}, o);
  // Any result other than cli_option_unknown counts as known, so an option refused for a missing
  // value or partner still passes.
  return !problem || problem->id != "cli_option_unknown";
}

// The options the parser compares an argument with, read from its source, so
// an option added there without a word in the help is caught here.
std::set<std::string> parsedOptions() {
  // The path comes from ZPX_TERMINAL_SOURCE_DIR, and the regex only sees options written as arg ==
  // "--name". An option compared any other way is not found.
  std::ifstream source(ZPX_TERMINAL_SOURCE_DIR "/Options.cpp");
  std::stringstream content;
  content << source.rdbuf();
  const std::string code = content.str();
  std::set<std::string> names;
  const std::regex compared(R"re(arg == "(-[-a-z]+)")re");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), compared); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

TEST(Options, HelpNamesEveryOptionInBothLanguages) {
  const std::set<std::string> options = parsedOptions();
  // The lower bound fails the test if the file or the regex yields next to nothing, which would
  // otherwise pass vacuously.
  ASSERT_GE(options.size(), 25u);
  for (const std::string& option : options) EXPECT_TRUE(accepted(option)) << option;
  for (const Language language : {Language::English, Language::Russian}) {
    const std::string usage = usageIn(language);
    for (const std::string& option : options) {
      // No dash or letter may touch either end, so "--count" is not found inside "--countries".
      const std::regex named("(^|[^-[:alnum:]])" + option + "([^-[:alnum:]]|$)");
      EXPECT_TRUE(std::regex_search(usage, named)) << option << " missing from the help in "
                                                   << (language == Language::English ? "English" : "Russian");
    }
    // And the other way round: no option the parser does not take (a translator's typo).
    const std::regex longOption("--[a-z][-a-z]*");
    // Every long option the help shows must be one the parser knows.
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), longOption); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(accepted(it->str())) << it->str();
  }
}

// The help in both languages: at most 80 columns, the option names in the
// left column in the same order, every description starting in column 24.
TEST(Options, HelpKeepsItsColumnsInBothLanguages) {
  // Columns count from 0, so 23 is the 24th column.
  constexpr std::size_t kDescription = 23;
  std::vector<std::string> optionColumn[2];
  for (const Language language : {Language::English, Language::Russian}) {
    const std::string usage = usageIn(language);
    ASSERT_EQ(usage.back(), '\n');
    for (const std::string& line : linesOf(usage)) {
      SCOPED_TRACE(line);
      EXPECT_LE(columns(line), 80u);
      EXPECT_TRUE(line.empty() || line.back() != ' ');
      const std::size_t indent = line.find_first_not_of(' ');
      if (indent == std::string::npos) continue;
      // Option lines are indented by 2 or 6. The option column runs up to the first double blank,
      // and its description must begin at column 23.
      if (line[indent] == '-' && (indent == 2 || indent == 6)) {
        const std::size_t gap = line.find("  ", indent);
        optionColumn[static_cast<int>(language)].push_back(line.substr(0, gap));
        if (gap != std::string::npos) {
          EXPECT_EQ(columns(line.substr(0, line.find_first_not_of(' ', gap))), kDescription);
        }
      } else if (indent > 8) {
        EXPECT_EQ(indent, kDescription);
      }
    }
  }
  // Equal left columns mean the option names and their placeholders are the same, untranslated and
  // in the same order.
  EXPECT_EQ(optionColumn[0], optionColumn[1]);
  EXPECT_GE(optionColumn[0].size(), 26u);
}

// Every section of the help is Russian under a Russian locale: Cyrillic, and
// no Latin word but option names, placeholders and the names a Russian user
// reads as they are. The English help is the sections in order.
TEST(Options, HelpIsTranslatedSectionBySection) {
  const std::set<std::string, std::less<>> names{
      "zpx-update", "ZPX", "USB", "GPS", "JSON", "json-events.md", "sysfs", "lsusb", "tar", "http", "https",
      "Ctrl-C", "SIGTERM", "SIGHUP", "ZPX_SERVER_URL", "ZPX_PROBE_URL",
      "N", "A", "B", "NAME", "FACTOR", "FILE", "URL", "KEYWORD", "BUS-PORT", "SHA-256"};
  std::string english;
  int sections = 0;
  // The English help is rebuilt from the table's cli_help_ sections in table order, each ending in
  // a newline, with a blank line between sections.
  for (const TranslationEntry& entry : kTranslationTable) {
    if (!entry.id.starts_with("cli_help_")) continue;
    ++sections;
    SCOPED_TRACE(std::string(entry.id));
    english += (english.empty() ? "" : "\n") + std::string(entry.english) + "\n";
    EXPECT_NE(entry.russian, entry.english);
    EXPECT_TRUE(hasCyrillic(entry.russian));
    EXPECT_EQ(foreignWords(entry.russian, names), std::vector<std::string>{});
    EXPECT_EQ(zpx::testing::forbiddenRussianForm(" " + std::string(entry.russian) + " "), "");
    // A one-line section must stay one line in Russian, and a longer one must stay longer.
    EXPECT_EQ(linesOf(std::string(entry.english)).size() > 1, linesOf(std::string(entry.russian)).size() > 1);
  }
  EXPECT_GE(sections, 10);
  // Equality means usageText adds nothing to the English sections and keeps their order.
  EXPECT_EQ(usageIn(Language::English), english);
  const std::string russian = usageIn(Language::Russian);
  EXPECT_EQ(russian.rfind("Запуск: zpx-update [параметры]\n", 0), 0u);
  EXPECT_NE(russian.find("\n  --countries A,B,...  записать камеры только этих стран"), std::string::npos);
  EXPECT_NE(usageIn(Language::English).find("\n  --countries A,B,...  write the cameras of these countries only"),
            std::string::npos);
}

}  // namespace
}  // namespace zpx::terminal
