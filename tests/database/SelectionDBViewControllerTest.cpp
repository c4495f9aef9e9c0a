// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "database/SelectionDBViewController.h"

namespace zpx {
namespace {

struct Country {
  std::string name, total, strelka, fake;
};

// Test double for SelectDelegate that keeps every slectedData call in order, so a test can check
// both whether the sheet reported a choice and what it passed.
class RecordingDelegate : public SelectDelegate {
 public:
  void slectedData(const std::vector<std::string>& marks, std::uint8_t excludeStrelka,
                   std::uint8_t excludeFake) override {
    calls.push_back({marks, excludeStrelka, excludeFake});
  }
  // One recorded call: the marks vector as passed and the two checkbox flags, which the tests
  // expect as 1 when a box was on.
  struct Call {
    std::vector<std::string> marks;
    std::uint8_t strelka, fake;
  };
  std::vector<Call> calls;
};

class SelectionTest : public ::testing::Test {
 protected:
  // Splits the rows into the four parallel columns setDataValue takes, with the row count taken
  // from the list size, then attaches the recording delegate. LimitIsInclusive calls this several
  // times on one sheet, so its expectations rely on setDataValue starting the marks and the total
  // afresh.
  void open(const std::vector<Country>& countries) {
    std::vector<std::string> names, totals, strelka, fake;
    for (const auto& c : countries) {
      names.push_back(c.name);
      totals.push_back(c.total);
      strelka.push_back(c.strelka);
      fake.push_back(c.fake);
    }
    sheet.setDataValue(names, totals, strelka, fake, static_cast<std::uint32_t>(countries.size()));
    sheet.setDelegate(&delegate);
  }
  // A copy of the sheet's public per-row marks, "YES" or "NO", in row order.
  std::vector<std::string> marks() const { return sheet.arOptions_Check; }

  SelectionDBViewController sheet;
  RecordingDelegate delegate;
};

// Row A adds 5000, or 4900 with strelka left out, 4950 with fake left out and 4850 with both left
// out; row B adds 4400, or 4390 whenever strelka is left out.
const std::vector<Country> kAB = {{"A", "5000", "100", "50"}, {"B", "4400", "10", "0"}};

TEST_F(SelectionTest, OpensWithEverythingOff) {
  open(kAB);
  EXPECT_EQ(sheet.rowCount(), 2u);
  EXPECT_EQ(sheet.countryName(1), "B");
  EXPECT_EQ(marks(), (std::vector<std::string>{"NO", "NO"}));
  EXPECT_EQ(sheet.CountryNum, 2u);
  EXPECT_EQ(sheet.total_selected_db_num, 0u);
  EXPECT_FALSE(sheet.selectButtonVisible());
  EXPECT_FALSE(sheet.strelkaOn());
  EXPECT_FALSE(sheet.fakeOn());
  EXPECT_EQ(sheet.totalText(), "0");
}

// shouldSelectRow returns true for a row that exists even when the choice is refused, so
// acceptance is read from the mark and the total instead.
TEST_F(SelectionTest, ChoosingUpToTheLimitWithStrelkaLeftOut) {
  open(kAB);
  EXPECT_TRUE(sheet.shouldSelectRow(0));
  EXPECT_EQ(sheet.total_selected_db_num, 5000u);
  EXPECT_EQ(sheet.mark(0), "YES");
  EXPECT_TRUE(sheet.selectButtonVisible());

  EXPECT_TRUE(sheet.shouldSelectRow(1));  // 9400 would be too many
  EXPECT_EQ(sheet.mark(1), "NO");
  EXPECT_EQ(sheet.total_selected_db_num, 5000u);
  EXPECT_TRUE(sheet.selectButtonVisible());
  EXPECT_EQ(sheet.totalText(), "5000");

  // Ticking strelka lowers A to 5000 - 100 = 4900, and B then fits: 4900 + 4400 - 10 = 9290, under
  // the 9300 limit.
  sheet.checkBoxChanged(true, false);
  EXPECT_EQ(sheet.total_selected_db_num, 4900u);
  EXPECT_TRUE(sheet.shouldSelectRow(1));
  EXPECT_EQ(sheet.total_selected_db_num, 9290u);
  EXPECT_EQ(marks(), (std::vector<std::string>{"YES", "YES"}));
  EXPECT_EQ(sheet.totalText(), "9290");
}

// With both boxes ticked the two rows make 4850 + 4390 = 9240; unticking strelka alone raises them
// to 4950 + 4400 = 9350, above 9300, and the whole choice is dropped rather than only the change
// being refused.
TEST_F(SelectionTest, CheckBoxThatBreaksTheLimitClearsTheChoice) {
  open(kAB);
  sheet.checkBoxChanged(true, true);
  sheet.shouldSelectRow(0);
  sheet.shouldSelectRow(1);
  ASSERT_EQ(sheet.total_selected_db_num, 9240u);
  sheet.checkBoxChanged(false, true);  // 9350
  EXPECT_EQ(marks(), (std::vector<std::string>{"NO", "NO"}));
  EXPECT_EQ(sheet.total_selected_db_num, 0u);
  EXPECT_FALSE(sheet.selectButtonVisible());
  EXPECT_EQ(sheet.totalText(), "0");
}

TEST_F(SelectionTest, LimitIsInclusive) {
  // Row A stays unchosen, so B alone decides: 9300 is taken, while 9301 leaves B unmarked and the
  // total at 0.
  for (const auto& [total, accepted] : {std::pair{"9300", true}, std::pair{"9301", false}}) {
    SCOPED_TRACE(total);
    open({{"A", "4000", "0", "0"}, {"B", total, "0", "0"}});
    sheet.shouldSelectRow(1);
    EXPECT_EQ(sheet.mark(1), accepted ? "YES" : "NO");
    EXPECT_EQ(sheet.selectButtonVisible(), accepted);
    EXPECT_EQ(sheet.total_selected_db_num, accepted ? 9300u : 0u);
  }
  // Reaching 9300 through two rows.
  open({{"A", "4000", "0", "0"}, {"B", "5300", "0", "0"}, {"C", "1", "0", "0"}});
  // 4000 + 5300 is exactly 9300, so C's 1 would make 9301 and C stays unmarked.
  sheet.shouldSelectRow(0);
  sheet.shouldSelectRow(1);
  sheet.shouldSelectRow(2);
  EXPECT_EQ(marks(), (std::vector<std::string>{"YES", "YES", "NO"}));
  EXPECT_EQ(sheet.total_selected_db_num, 9300u);
}

// The button follows whether any row is marked, but confirming also needs a total above zero and
// within the limit, so here nothing reaches the delegate.
TEST_F(SelectionTest, ZeroContributionIsChosenButCannotBeConfirmed) {
  open({{"Empty", "0", "0", "0"}, {"B", "10", "0", "0"}});
  sheet.shouldSelectRow(0);
  EXPECT_EQ(sheet.mark(0), "YES");
  EXPECT_TRUE(sheet.selectButtonVisible());
  EXPECT_EQ(sheet.total_selected_db_num, 0u);
  EXPECT_FALSE(sheet.selectClicked());
  EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(SelectionTest, NegativeContributionWrapsAndIsRefused) {
  // Ticking strelka gives row Odd 5 - 10 = -5, which in the unsigned total becomes 2^32 - 5.
  open({{"Odd", "5", "10", "0"}, {"B", "100", "0", "0"}});
  sheet.checkBoxChanged(true, false);
  sheet.shouldSelectRow(0);  // 0 - 5 wraps far above the limit
  EXPECT_EQ(sheet.mark(0), "NO");
  EXPECT_EQ(sheet.total_selected_db_num, 0u);
  EXPECT_FALSE(sheet.selectButtonVisible());

  // Beside another row it lowers the total instead.
  sheet.shouldSelectRow(1);
  // With B's 100 already counted, Odd brings the total down to 95.
  sheet.shouldSelectRow(0);
  EXPECT_EQ(marks(), (std::vector<std::string>{"YES", "YES"}));
  EXPECT_EQ(sheet.total_selected_db_num, 95u);
  // Taking B out leaves -5: the wrapped total shows as "%d" would print it.
  sheet.shouldSelectRow(1);
  EXPECT_EQ(sheet.total_selected_db_num, 4294967291u);
  EXPECT_EQ(sheet.totalText(), "-5");
  EXPECT_TRUE(sheet.selectButtonVisible());
  EXPECT_FALSE(sheet.selectClicked()) << "above the limit";
}

// Taking A out of 9240 leaves B's 4390 and the button stays while B is marked; taking B out as
// well hides it.
TEST_F(SelectionTest, TakingRowsOutHidesTheButtonWhenEmpty) {
  open(kAB);
  sheet.shouldSelectRow(0);
  sheet.checkBoxChanged(true, true);  // 4850
  sheet.shouldSelectRow(1);           // + 4390
  sheet.shouldSelectRow(0);
  EXPECT_EQ(sheet.total_selected_db_num, 4390u);
  EXPECT_TRUE(sheet.selectButtonVisible());
  sheet.shouldSelectRow(1);
  EXPECT_EQ(marks(), (std::vector<std::string>{"NO", "NO"}));
  EXPECT_EQ(sheet.total_selected_db_num, 0u);
  EXPECT_FALSE(sheet.selectButtonVisible());
}

// The delegate receives the marks and the checkbox states as they stand at confirmation, after
// strelka was ticked last; the sheet keeps the same states in isStrelkaCheched and isFakeCheched.
TEST_F(SelectionTest, ConfirmationPassesMarksAndCheckBoxStates) {
  open(kAB);
  sheet.shouldSelectRow(1);
  sheet.checkBoxChanged(false, true);
  sheet.checkBoxChanged(true, true);
  ASSERT_TRUE(sheet.selectClicked());
  ASSERT_EQ(delegate.calls.size(), 1u);
  EXPECT_EQ(delegate.calls[0].marks, (std::vector<std::string>{"NO", "YES"}));
  EXPECT_EQ(delegate.calls[0].strelka, 1);
  EXPECT_EQ(delegate.calls[0].fake, 1);
  EXPECT_TRUE(sheet.isStrelkaCheched);
  EXPECT_TRUE(sheet.isFakeCheched);
}

// With zero rows, shouldSelectRow(0) is refused as out of range, and no checkbox change can bring
// the button up.
TEST_F(SelectionTest, NoCountriesNeverShowTheButton) {
  open({});
  EXPECT_EQ(sheet.rowCount(), 0u);
  EXPECT_FALSE(sheet.shouldSelectRow(0));
  sheet.checkBoxChanged(true, true);
  EXPECT_FALSE(sheet.selectButtonVisible());
  EXPECT_FALSE(sheet.selectClicked());
  EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(SelectionTest, CountsReadAsLeadingWholeNumbers) {
  // Each count is read from leading whitespace, an optional sign and digits, stopping at the first
  // other character; text with no leading digits counts as 0.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {" 42", 42}, {"+7", 7}, {"12abc", 12}, {"3.9", 3}, {"abc", 0}, {"", 0}, {"\t\n8", 8},
      {"99999999999", 0}};  // clamped to INT_MAX: above the limit, refused
  for (const auto& [text, total] : cases) {
    SCOPED_TRACE(text);
    open({{"A", text, "0", "0"}});
    sheet.shouldSelectRow(0);
    EXPECT_EQ(sheet.total_selected_db_num, total);
  }
}

TEST_F(SelectionTest, CallerCountBeyondTheListsIsClamped) {
  // The strelka list holds one entry, so CountryNum drops from the passed 5 to 1, the length of
  // the shortest list, and row 1 no longer exists.
  sheet.setDataValue({"A", "B"}, {"1", "2"}, {"0"}, {"0", "0"}, 5);
  EXPECT_EQ(sheet.CountryNum, 1u);
  EXPECT_EQ(sheet.rowCount(), 1u);
  EXPECT_FALSE(sheet.shouldSelectRow(1));
}

}  // namespace
}  // namespace zpx
