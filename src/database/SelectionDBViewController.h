// SPDX-License-Identifier: GPL-3.0-or-later
// SelectionDBViewController: the country and category choice, without widgets.
//
// Holds the sheet's state and algorithms; a front end binds its table, two
// check boxes, select button and hidden total label to it. Totals are
// unsigned 32-bit and wrap; a choice may hold at most 9300 cameras. Counts
// are texts read as whole numbers (leading blanks, optional sign, digits;
// no number counts 0; clamped to the signed 32-bit range).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zpx {

class SelectDelegate {
 public:
  virtual ~SelectDelegate() = default;
  virtual void slectedData(const std::vector<std::string>& marks, std::uint8_t excludeStrelka,
                           std::uint8_t excludeFake) = 0;
};

class SelectionDBViewController {
 public:
  static constexpr std::uint32_t kLimit = 9300;

  // Takes at most as many rows as the shortest list holds, whatever `count` says.
  void setDataValue(const std::vector<std::string>& names, const std::vector<std::string>& totals,
                    const std::vector<std::string>& strelka, const std::vector<std::string>& fake,
                    std::uint32_t count);
  void setDelegate(SelectDelegate* delegate) { delegate_ = delegate; }

  // Toggle request for a row (a click). Accepts every click. Costs one row,
  // so choosing every row of a long list one by one stays linear.
  bool shouldSelectRow(std::size_t row);
  // A check box changed to the given states.
  void checkBoxChanged(bool strelkaOn, bool fakeOn);
  // The select button. When the total is 1..9300 it stores the check box
  // states, calls the delegate and returns true: the front end then closes
  // the sheet. Otherwise nothing happens and it returns false.
  bool selectClicked();

  std::size_t rowCount() const { return arOptions.size(); }
  const std::string& countryName(std::size_t row) const { return arOptions.at(row); }
  const std::string& mark(std::size_t row) const { return arOptions_Check.at(row); }
  bool selectButtonVisible() const { return selectVisible_; }
  bool strelkaOn() const { return strelkaOn_; }
  bool fakeOn() const { return fakeOn_; }
  // The text of label_main: the total as "%d" prints it, so a wrapped total
  // (above INT_MAX) shows as a negative number.
  std::string totalText() const;
  // What the row adds to the total with the boxes as they are now (wraps
  // like the total when its Strelka and Fake counts exceed its own).
  std::uint32_t contribution(std::size_t row) const;

  std::vector<std::string> arOptions;
  std::vector<std::string> arOptions_Check;
  std::vector<std::string> locCountrySpeedCamNumArray;
  std::vector<std::string> locCountryStrelkaArray;
  std::vector<std::string> locCountryFakeArray;
  std::uint32_t CountryNum = 0;
  std::uint32_t total_selected_db_num = 0;
  bool isStrelkaCheched = false;
  bool isFakeCheched = false;

 private:
  std::uint32_t recomputeTotal() const;

  // Sum of the contributions of the rows marked "YES" (wrapping), kept as
  // marks change; the marks change only through the operations above.
  std::uint32_t chosenTotal_ = 0;
  SelectDelegate* delegate_ = nullptr;
  bool selectVisible_ = false;
  bool strelkaOn_ = false;
  bool fakeOn_ = false;
};

}  // namespace zpx
