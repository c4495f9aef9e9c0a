// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal answers the selection sheet from the command line; the sheet's
// own rules must decide, and a refusal must say how many cameras the choice holds.
#include <gtest/gtest.h>

#include "SheetAnswer.h"
#include "database/SelectionDBViewController.h"

namespace zpx::terminal {
namespace {

// Stands in for the receiver of the sheet's choice. It counts its calls so that tests can check
// the choice was handed on exactly once, or never.
struct RecordingDelegate : SelectDelegate {
  int calls = 0;
  std::vector<std::string> marks;
  // These hold the two exclusion flags as passed. With only excludeFake set, the first test
  // expects 0 and 1.
  std::uint8_t strelka = 0, fake = 0;
  void slectedData(const std::vector<std::string>& m, std::uint8_t s, std::uint8_t f) override {
    ++calls;
    marks = m;
    strelka = s;
    fake = f;
  }
};

// Every cell is a string, just as the sheet receives it, so empty, unparsable and negative counts
// can be fed in.
struct Row {
  const char* name;
  const char* total;
  const char* strelka;
  const char* fake;
};

// A sheet filled as the Download fills it, with a delegate that records the choice.
struct Sheet {
  // Splits the rows into the four parallel columns setDataValue takes, and passes the row count
  // with them.
  explicit Sheet(const std::vector<Row>& rows) {
    std::vector<std::string> names, totals, strelka, fake;
    for (const Row& r : rows) {
      names.push_back(r.name);
      totals.push_back(r.total);
      strelka.push_back(r.strelka);
      fake.push_back(r.fake);
    }
    sheet.setDataValue(names, totals, strelka, fake, static_cast<std::uint32_t>(rows.size()));
    sheet.setDelegate(&delegate);
  }
  // Copying is deleted because the sheet was handed the address of this object's own delegate
  // member.
  Sheet(const Sheet&) = delete;
  SelectionDBViewController sheet;
  RecordingDelegate delegate;
};

// Names may be country names or 1-based row numbers. The two flags ask for Strelka and Fake
// cameras to be left out of the count.
SelectionChoice countries(std::vector<std::string> names, bool strelka = false, bool fake = false) {
  SelectionChoice choice;
  choice.countries = std::move(names);
  choice.excludeStrelka = strelka;
  choice.excludeFake = fake;
  return choice;
}

TEST(SheetAnswer, AllCountriesWithinTheLimitAreHandedOn) {
  Sheet f({{"Россия", "1400", "260", "90"}, {"Латвия", "60", "8", "4"}});
  auto& [sheet, delegate] = f;
  SelectionChoice all;
  all.allCountries = true;
  all.excludeFake = true;
  const auto outcome = answerSelectionSheet(sheet, all);
  EXPECT_EQ(outcome.kind, SelectionOutcome::Kind::Confirmed);
  // Excluding Fake subtracts each row's fake cell, while Strelka cameras still count: 1400 + 60 −
  // 90 − 4 = 1366.
  EXPECT_EQ(outcome.cameras, 1400 + 60 - 90 - 4);
  ASSERT_EQ(delegate.calls, 1);
  // Marks are one "YES" or "NO" per row, in the sheet's row order.
  EXPECT_EQ(delegate.marks, (std::vector<std::string>{"YES", "YES"}));
  EXPECT_EQ(delegate.strelka, 0);
  EXPECT_EQ(delegate.fake, 1);
}

TEST(SheetAnswer, NamesAndRowNumbersChooseOnlyThoseRowsEvenWhenRepeated) {
  Sheet f({{"A", "10", "1", "1"}, {"B", "20", "2", "2"}, {"C", "30", "3", "3"}});
  auto& [sheet, delegate] = f;
  // "1" picks row A by number, and the repeated "C" counts once: 30 + 10 = 40, not 70.
  const auto outcome = answerSelectionSheet(sheet, countries({"C", "1", "C"}));
  EXPECT_EQ(outcome.kind, SelectionOutcome::Kind::Confirmed);
  EXPECT_EQ(outcome.cameras, 40);
  ASSERT_EQ(delegate.calls, 1);
  EXPECT_EQ(delegate.marks, (std::vector<std::string>{"YES", "NO", "YES"}));
}

// Every refusal below names 9300 as the limit. A + B = 9400 is over it. Leaving out Strelka (110)
// gives 9290, and leaving out Fake as well gives 9240. Leaving out Fake alone gives 9350, which is
// still over, whatever the order of the names.
TEST(SheetAnswer, TheLimitIsTheSheetsOwn) {
  // A (5000, Strelka 100, Fake 50) and B (4400, 10, 0), as the sheet is specified with.
  const std::vector<Row> rows = {{"A", "5000", "100", "50"}, {"B", "4400", "10", "0"}};
  struct Case {
    SelectionChoice choice;
    SelectionOutcome::Kind kind;
    std::int64_t cameras;
  } cases[] = {
      {countries({"A", "B"}), SelectionOutcome::Kind::OverLimit, 9400},
      {countries({"A", "B"}, true), SelectionOutcome::Kind::Confirmed, 9290},
      {countries({"A", "B"}, true, true), SelectionOutcome::Kind::Confirmed, 9240},
      {countries({"B", "A"}, false, true), SelectionOutcome::Kind::OverLimit, 9350},
  };
  for (const Case& c : cases) {
    Sheet f(rows);
    auto& [sheet, delegate] = f;
    // The camera count is distinct in each case, so it identifies which case failed.
    SCOPED_TRACE(c.cameras);
    const auto outcome = answerSelectionSheet(sheet, c.choice);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.cameras, c.cameras);
    // A confirmed choice reaches the delegate once with no message. A refusal never reaches it,
    // and its message names both the count and the limit.
    if (c.kind == SelectionOutcome::Kind::Confirmed) {
      EXPECT_EQ(delegate.calls, 1);
      EXPECT_TRUE(outcome.message.empty());
    } else {
      EXPECT_EQ(delegate.calls, 0);
      EXPECT_NE(outcome.message.find(std::to_string(c.cameras) + " cameras"), std::string::npos) << outcome.message;
      EXPECT_NE(outcome.message.find("9300"), std::string::npos) << outcome.message;
    }
  }
}

TEST(SheetAnswer, ExactlyTheLimitPassesAndOneMoreIsRefused) {
  const std::vector<Row> rows = {{"A", "9000", "0", "0"}, {"B", "300", "0", "0"}, {"C", "301", "0", "0"}};
  // Each answer gets a fresh sheet, so the first answer's marks cannot affect the second.
  Sheet exact(rows);
  // 9000 + 300 lands exactly on 9300 and passes, while 9000 + 301 = 9301 is refused.
  EXPECT_EQ(answerSelectionSheet(exact.sheet, countries({"A", "B"})).kind, SelectionOutcome::Kind::Confirmed);

  Sheet over(rows);
  const auto refused = answerSelectionSheet(over.sheet, countries({"A", "C"}));
  EXPECT_EQ(refused.kind, SelectionOutcome::Kind::OverLimit);
  EXPECT_EQ(refused.cameras, 9301);
  EXPECT_EQ(over.delegate.calls, 0);
}

TEST(SheetAnswer, ARefusedChoiceLeavesTheSheetReadyForTheNextAnswer) {
  // Asked again on a terminal, the user's second answer goes to the same sheet.
  Sheet f({{"A", "9000", "0", "0"}, {"B", "301", "0", "0"}, {"C", "300", "0", "0"}});
  auto& [sheet, delegate] = f;
  EXPECT_EQ(answerSelectionSheet(sheet, countries({"A", "B"})).kind, SelectionOutcome::Kind::OverLimit);
  EXPECT_EQ(answerSelectionSheet(sheet, countries({"Atlantis"})).kind, SelectionOutcome::Kind::UnknownCountry);
  // After an OverLimit and an UnknownCountry answer, every row must be back to "NO", or the next
  // answer would inherit stale marks.
  for (std::size_t row = 0; row < sheet.rowCount(); ++row) EXPECT_EQ(sheet.mark(row), "NO") << row;
  // Lowercase "a" and "c" still match A and C. Together they hold 9300 cameras, exactly the limit,
  // so only this third answer reaches the delegate.
  EXPECT_EQ(answerSelectionSheet(sheet, countries({"a", "c"})).kind, SelectionOutcome::Kind::Confirmed);
  ASSERT_EQ(delegate.calls, 1);
  EXPECT_EQ(delegate.marks, (std::vector<std::string>{"YES", "NO", "YES"}));
}

TEST(SheetAnswer, UnknownCountriesAndEmptyChoicesAreNotHandedOn) {
  Sheet f({{"Россия", "1400", "260", "90"}, {"Z", "5", "5", "0"}});
  auto& [sheet, delegate] = f;
  // "Russia" does not match "Россия". The message quotes the input and lists the sheet's own names
  // to choose from.
  auto unknown = answerSelectionSheet(sheet, countries({"Russia"}));
  EXPECT_EQ(unknown.kind, SelectionOutcome::Kind::UnknownCountry);
  EXPECT_NE(unknown.message.find("\"Russia\""), std::string::npos);
  EXPECT_NE(unknown.message.find("Россия"), std::string::npos);  // the names to choose from
  // A near miss of a name gets a "Did you mean" suggestion rather than only the list.
  const auto slip = answerSelectionSheet(sheet, countries({"Росия"}));
  EXPECT_EQ(slip.kind, SelectionOutcome::Kind::UnknownCountry);
  EXPECT_NE(slip.message.find("Did you mean: Россия?"), std::string::npos) << slip.message;
  // Row numbers run from 1 to the row count, so "3" on a two-row sheet and "0" are both unknown.
  EXPECT_EQ(answerSelectionSheet(sheet, countries({"3"})).kind, SelectionOutcome::Kind::UnknownCountry);
  EXPECT_EQ(answerSelectionSheet(sheet, countries({"0"})).kind, SelectionOutcome::Kind::UnknownCountry);

  // Z holds Strelka cameras only: left out, nothing remains to write.
  const auto empty = answerSelectionSheet(sheet, countries({"Z"}, true));
  EXPECT_EQ(empty.kind, SelectionOutcome::Kind::Empty);
  EXPECT_EQ(empty.cameras, 0);
  EXPECT_EQ(answerSelectionSheet(sheet, countries({})).kind, SelectionOutcome::Kind::Empty);
  EXPECT_EQ(delegate.calls, 0);
}

// With all countries chosen, an empty result is blamed on the server's list unless the user's
// exclusions caused it. The list is faulted when it has no rows, empty cells, zero, unparsable or
// negative totals (B's other cells do not rescue it). Z-like rows emptied by excluding Strelka are
// the user's doing. No message suggests --all-countries, since that is the choice already made.
TEST(SheetAnswer, AllCountriesOfAnUnusableListBlameTheList) {
  const struct {
    std::vector<Row> rows;
    bool excludeStrelka;
    const char* message;
  } cases[] = {
      {{}, false, "The server's country list is unusable: it names no country"},
      {{{"", "", "", ""}}, false, "The server's country list is unusable: none of its countries has a camera"},
      {{{"A", "0", "0", "0"}, {"B", "x", "1", "1"}}, false, "none of its countries has a camera"},
      {{{"A", "-5", "0", "0"}, {"B", "3", "0", "0"}}, false, "none of its countries has a camera"},
      // Cameras the user's own exclusions leave out are not the list's fault.
      {{{"A", "5", "5", "0"}}, true, "The choice holds no cameras"},
  };
  for (const auto& c : cases) {
    Sheet f(c.rows);
    SelectionChoice all;
    all.allCountries = true;
    all.excludeStrelka = c.excludeStrelka;
    const auto outcome = answerSelectionSheet(f.sheet, all);
    EXPECT_EQ(outcome.kind, SelectionOutcome::Kind::Empty) << c.message;
    EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
    EXPECT_EQ(outcome.message.find("--all-countries"), std::string::npos) << outcome.message;
    EXPECT_EQ(f.delegate.calls, 0);
  }
}

// Splits on commas, trims blanks around each piece and drops empty pieces, while a space inside a
// name ("NAV X1") stays.
TEST(SplitCountryList, TrimsBlanksAndDropsEmptyPieces) {
  EXPECT_EQ(splitCountryList(" Россия ,Латвия,, 3 ,"), (std::vector<std::string>{"Россия", "Латвия", "3"}));
  EXPECT_TRUE(splitCountryList(" , ").empty());
  EXPECT_EQ(splitCountryList("NAV X1"), (std::vector<std::string>{"NAV X1"}));
}

}  // namespace
}  // namespace zpx::terminal
