// SPDX-License-Identifier: GPL-3.0-or-later
// What a user types for a country: case and "ё" never matter, a unique start
// is enough, a number picks a row, and a slip gets the closest names.
#include <gtest/gtest.h>

#include "CountryMatch.h"

namespace zpx::terminal {
namespace {

using Kind = CountryMatch::Kind;

const std::vector<std::string> kNames = {"Россия", "Беларусь", "Казахстан", "Киргизия", "Latvia",
                                         "Österreich", "Korea", "Korea North", "Семёновка"};

TEST(CountryMatch, Table) {
  const struct {
    const char* typed;
    Kind kind;
    const char* found;                // Found: the row's name
    std::vector<std::string> names;   // Ambiguous or Unknown: the names offered
  } cases[] = {
      {"Россия", Kind::Found, "Россия", {}},
      {"россия", Kind::Found, "Россия", {}},
      {"РОССИЯ", Kind::Found, "Россия", {}},
      {"рОсСиЯ", Kind::Found, "Россия", {}},
      {"LATVIA", Kind::Found, "Latvia", {}},
      {"österreich", Kind::Found, "Österreich", {}},
      {"семеновка", Kind::Found, "Семёновка", {}},  // "е" typed for "ё"
      {"СЕМЁНОВКА", Kind::Found, "Семёновка", {}},
      {"бел", Kind::Found, "Беларусь", {}},         // unique start
      {"Каз", Kind::Found, "Казахстан", {}},
      {"korea", Kind::Found, "Korea", {}},          // a whole name wins over a longer one it starts
      {"korea n", Kind::Found, "Korea North", {}},
      {"3", Kind::Found, "Казахстан", {}},          // row number from 1
      {"9", Kind::Found, "Семёновка", {}},
      {"к", Kind::Ambiguous, nullptr, {"Казахстан", "Киргизия"}},
      {"kor", Kind::Ambiguous, nullptr, {"Korea", "Korea North"}},
      {"Росия", Kind::Unknown, nullptr, {"Россия"}},  // a letter left out
      {"Беларуссь", Kind::Unknown, nullptr, {"Беларусь"}},
      {"Latvja", Kind::Unknown, nullptr, {"Latvia"}},
      {"Atlantis", Kind::Unknown, nullptr, {}},
      {"0", Kind::Unknown, nullptr, {}},
      {"10", Kind::Unknown, nullptr, {}},
      {"", Kind::Unknown, nullptr, {}},
      {"\xD0", Kind::Unknown, nullptr, {}},  // a broken sequence matches nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const CountryMatch match = matchCountry(kNames, c.typed);
    EXPECT_EQ(match.kind, c.kind);
    if (c.kind == Kind::Found) {
      ASSERT_LT(match.row, kNames.size());
      EXPECT_EQ(kNames[match.row], c.found);
    } else {
      EXPECT_EQ(match.names, c.names);
    }
  }
}

TEST(CountryMatch, SuggestionsAreTheClosestFew) {
  const std::vector<std::string> names = {"Арм", "Ары", "Аря", "Ааа", "Армения"};
  const CountryMatch match = matchCountry(names, "Арр");
  EXPECT_EQ(match.kind, Kind::Unknown);
  EXPECT_EQ(match.names.size(), 3u);
  EXPECT_EQ(match.names.front(), "Арм");
}

TEST(CountryMatch, FoldCaseKeepsWhatItDoesNotKnow) {
  EXPECT_EQ(foldCase("ЁЖ Ab-1 Ω ✓"), "еж ab-1 Ω ✓");
  EXPECT_EQ(foldCase(std::string("A\xFF") + "Б"), std::string("a\xFF") + "б");
  EXPECT_EQ(foldCase("ЀЏ"), "ѐџ");
}

}  // namespace
}  // namespace zpx::terminal
