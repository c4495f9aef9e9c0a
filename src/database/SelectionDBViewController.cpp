// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/SelectionDBViewController.h"

#include <algorithm>
#include <charconv>

#include "database/NumberText.h"

namespace zpx {
namespace {

const std::string kYes = "YES";
const std::string kNo = "NO";

// Counts are texts; a negative count wraps like any other unsigned arithmetic.
std::uint32_t countOf(const std::string& text) { return static_cast<std::uint32_t>(readLeadingInt(text)); }

}  // namespace

void SelectionDBViewController::setDataValue(const std::vector<std::string>& names,
                                             const std::vector<std::string>& totals,
                                             const std::vector<std::string>& strelka,
                                             const std::vector<std::string>& fake, std::uint32_t count) {
  // Never read past the shortest list, whatever count the caller claims.
  const std::size_t rows = std::min<std::size_t>(
      {count, names.size(), totals.size(), strelka.size(), fake.size()});
  arOptions.assign(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(rows));
  arOptions_Check.assign(rows, kNo);
  locCountrySpeedCamNumArray.assign(totals.begin(), totals.begin() + static_cast<std::ptrdiff_t>(rows));
  locCountryStrelkaArray.assign(strelka.begin(), strelka.begin() + static_cast<std::ptrdiff_t>(rows));
  locCountryFakeArray.assign(fake.begin(), fake.begin() + static_cast<std::ptrdiff_t>(rows));
  CountryNum = static_cast<std::uint32_t>(rows);
  isStrelkaCheched = false;
  isFakeCheched = false;
  total_selected_db_num = 0;
  chosenTotal_ = 0;
  // The sheet opens with the select button hidden and both boxes off.
  selectVisible_ = false;
  strelkaOn_ = false;
  fakeOn_ = false;
}

std::uint32_t SelectionDBViewController::contribution(std::size_t row) const {
  std::uint32_t value = countOf(locCountrySpeedCamNumArray[row]);
  if (strelkaOn_) value -= countOf(locCountryStrelkaArray[row]);
  if (fakeOn_) value -= countOf(locCountryFakeArray[row]);
  return value;
}

std::uint32_t SelectionDBViewController::recomputeTotal() const {
  std::uint32_t total = 0;
  for (std::size_t row = 0; row < arOptions_Check.size(); ++row) {
    if (arOptions_Check[row] == kYes) total += contribution(row);
  }
  return total;
}

bool SelectionDBViewController::shouldSelectRow(std::size_t row) {
  if (row >= arOptions_Check.size()) return false;
  // "Recompute the total from nothing": the kept sum of the chosen rows is
  // that sum, so a click costs one row, not the whole list.
  total_selected_db_num = chosenTotal_;
  if (arOptions_Check[row] == kYes) {
    // Taking the row out.
    if (total_selected_db_num != 0) total_selected_db_num -= contribution(row);
    selectVisible_ = total_selected_db_num != 0;
    arOptions_Check[row] = kNo;
    chosenTotal_ -= contribution(row);
  } else {
    total_selected_db_num += contribution(row);
    if (total_selected_db_num <= kLimit) {
      arOptions_Check[row] = kYes;
      chosenTotal_ += contribution(row);
      selectVisible_ = true;
    } else {
      // Over the limit (or wrapped below zero): refuse and restore the total.
      if (total_selected_db_num != 0) total_selected_db_num -= contribution(row);
      selectVisible_ = total_selected_db_num != 0;
    }
  }
  return true;
}

void SelectionDBViewController::checkBoxChanged(bool strelkaOn, bool fakeOn) {
  strelkaOn_ = strelkaOn;
  fakeOn_ = fakeOn;
  total_selected_db_num = recomputeTotal();
  chosenTotal_ = total_selected_db_num;
  if (total_selected_db_num > 0 && total_selected_db_num <= kLimit) {
    selectVisible_ = true;
  } else {
    // The new states would break the limit: start the choice over.
    std::fill(arOptions_Check.begin(), arOptions_Check.end(), kNo);
    total_selected_db_num = 0;
    chosenTotal_ = 0;
    selectVisible_ = false;
  }
}

bool SelectionDBViewController::selectClicked() {
  if (total_selected_db_num == 0 || total_selected_db_num > kLimit) return false;
  isStrelkaCheched = strelkaOn_;
  isFakeCheched = fakeOn_;
  if (delegate_) delegate_->slectedData(arOptions_Check, isStrelkaCheched, isFakeCheched);
  return true;
}

std::string SelectionDBViewController::totalText() const {
  // "%d" of the unsigned total: a wrapped total shows as a negative number.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int32_t>(total_selected_db_num)).ptr;
  return std::string(digits, end);
}

}  // namespace zpx
