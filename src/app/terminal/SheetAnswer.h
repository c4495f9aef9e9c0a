// SPDX-License-Identifier: GPL-3.0-or-later
// SheetAnswer: the terminal's answer to the country and category sheet.
//
// The user's choice comes from the command line; it is put to the sheet the
// way a user would click it (the two category boxes first, then each chosen
// country), so the sheet's own rules decide, and the 9300-camera limit is
// enforced by the same code as in the window. A refused choice is explained
// with the number of cameras it holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zpx {
class SelectionDBViewController;
}

namespace zpx::terminal {

struct SelectionChoice {
  bool allCountries = false;
  std::vector<std::string> countries;  // names (see CountryMatch), or row numbers from 1
  bool excludeStrelka = false;
  bool excludeFake = false;
};

struct SelectionOutcome {
  enum class Kind {
    Confirmed,       // the sheet accepted the choice and handed it on
    UnknownCountry,  // a name or number matches no row, or several
    OverLimit,       // the choice holds more cameras than the device takes
    Empty            // nothing to write: no country, or no camera left
  };
  Kind kind = Kind::Empty;
  std::int64_t cameras = 0;  // cameras the choice holds, after the exclusions
  std::string message;       // for the user; empty when confirmed
};

// Splits a "--countries" value at commas, trimming blanks; empty pieces dropped.
std::vector<std::string> splitCountryList(const std::string& text);

// Drives `sheet` (already filled by setDataValue, its delegate set) with the
// choice. A refused choice leaves no row ticked, so another may follow.
SelectionOutcome answerSelectionSheet(SelectionDBViewController& sheet, const SelectionChoice& choice);

// Why the first of `wanted` picks none of `names` (with suggestions); nothing
// when every one picks a row.
std::optional<std::string> unmatchedCountry(const std::vector<std::string>& names,
                                            const std::vector<std::string>& wanted);

}  // namespace zpx::terminal
