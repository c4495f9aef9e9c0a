// SPDX-License-Identifier: GPL-3.0-or-later
#include "SheetAnswer.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "CountryMatch.h"
#include "Texts.h"
#include "database/SelectionDBViewController.h"

namespace zpx::terminal {
namespace {

// The same blanks as the C locale's isspace.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A count as the sheet reads it: blanks skipped, optional sign, digits; 0 without a number.
std::int64_t countOf(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{1} << 40);
  }
  return negative ? -value : value;
}

// A row's cameras after the chosen exclusions. A row missing from a column counts 0, so a short
// list lowers nothing. The result can drop below zero when the excluded counts exceed the total.
std::int64_t contribution(const SelectionDBViewController& sheet, std::size_t row, const SelectionChoice& choice) {
  auto at = [row](const std::vector<std::string>& list) { return row < list.size() ? countOf(list[row]) : 0; };
  std::int64_t cameras = at(sheet.locCountrySpeedCamNumArray);
  if (choice.excludeStrelka) cameras -= at(sheet.locCountryStrelkaArray);
  if (choice.excludeFake) cameras -= at(sheet.locCountryFakeArray);
  return cameras;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Why `wanted` picks no row, with what the user may have meant.
std::string unmatchedMessage(const std::vector<std::string>& names, const std::string& wanted,
                             const CountryMatch& match) {
  // An ambiguous name lists its candidates. An unknown one suggests close names, or else lists
  // every country the sheet offers.
  if (match.kind == CountryMatch::Kind::Ambiguous) return text("cli_ambiguous_country", {wanted, joined(match.names)});
  std::string message = text("cli_unknown_country", {wanted});
  if (!match.names.empty()) return message + " " + text("cli_did_you_mean", {joined(match.names)});
  return message + " " + text("cli_countries_are", {names.empty() ? text("cli_no_countries") : joined(names)});
}

std::string decimal(std::int64_t value) {
  char text[24];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  (void)ec;  // always fits
  return std::string(text, end);
}

}  // namespace

// Unlike --model's split, this trims every isBlank character. " a ,, b " gives {"a", "b"}, and a
// text with no comma gives one piece.
std::vector<std::string> splitCountryList(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // `<=` lets a text ending in a comma run once more on an empty tail, which gives no piece.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::size_t first = start, last = comma;
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    if (last > first) pieces.push_back(text.substr(first, last - first));
    start = comma + 1;
  }
  return pieces;
}

std::optional<std::string> unmatchedCountry(const std::vector<std::string>& names,
                                            const std::vector<std::string>& wanted) {
  for (const std::string& name : wanted) {
    const CountryMatch match = matchCountry(names, name);
    if (match.kind != CountryMatch::Kind::Found) return unmatchedMessage(names, name, match);
  }
  return std::nullopt;
}

// Checks the names and counts the cameras before touching the sheet. Then the sheet is clicked
// like a user would: category boxes, rows, select. A refused choice is unticked again and
// explained by its camera count.
SelectionOutcome answerSelectionSheet(SelectionDBViewController& sheet, const SelectionChoice& choice) {
  SelectionOutcome outcome;

  std::vector<std::size_t> rows;
  std::set<std::size_t> seen;
  if (choice.allCountries) {
    for (std::size_t row = 0; row < sheet.rowCount(); ++row) rows.push_back(row);
  } else {
    for (const std::string& wanted : choice.countries) {
      const CountryMatch match = matchCountry(sheet.arOptions, wanted);
      if (match.kind != CountryMatch::Kind::Found) {
        outcome.kind = SelectionOutcome::Kind::UnknownCountry;
        outcome.message = unmatchedMessage(sheet.arOptions, wanted, match);
        return outcome;
      }
      // Clicking a row twice would untick it, so a country named twice, such as by name and by
      // number, is clicked only once.
      if (seen.insert(match.row).second) rows.push_back(match.row);  // a second click would take it out again
    }
  }
  for (std::size_t row : rows) outcome.cameras += contribution(sheet, row, choice);

  if (choice.allCountries) {
    // Every country was asked for: when that is nothing, the server's list is at fault.
    std::int64_t claimed = 0;
    // Counts without exclusions, so only a list that offers no cameras at all is blamed on the
    // server. Excluding every camera is explained further down instead.
    for (std::size_t row : rows) claimed += contribution(sheet, row, SelectionChoice{});
    if (rows.empty() || claimed <= 0) {
      outcome.message = text(rows.empty() ? "cli_country_list_empty" : "cli_country_list_without_cameras");
      return outcome;
    }
  }
  // Reached when the list of wanted names is empty.
  if (rows.empty()) {
    outcome.message = text("cli_no_country_chosen");
    return outcome;
  }

  // The category boxes go first, so the sheet judges each row with the exclusions already applied.
  sheet.checkBoxChanged(choice.excludeStrelka, choice.excludeFake);
  for (std::size_t row : rows) sheet.shouldSelectRow(row);
  // The sheet can refuse a tick, for example past its limit. Select is clicked only when every row
  // shows "YES".
  bool allTaken = std::all_of(rows.begin(), rows.end(), [&](std::size_t row) { return sheet.mark(row) == "YES"; });
  if (allTaken && sheet.selectClicked()) {
    outcome.kind = SelectionOutcome::Kind::Confirmed;
    return outcome;
  }
  // Untick again, so the sheet can take another choice.
  for (std::size_t row : rows)
    if (sheet.mark(row) == "YES") sheet.shouldSelectRow(row);

  const std::string limit = decimal(SelectionDBViewController::kLimit);
  // The outcome is picked from the count taken before the sheet was touched. Zero or less means
  // nothing to write; more than the sheet's limit is over the limit.
  if (outcome.cameras <= 0) {
    outcome.kind = SelectionOutcome::Kind::Empty;
    outcome.message = text("cli_choice_without_cameras");
  } else if (outcome.cameras > SelectionDBViewController::kLimit) {
    outcome.kind = SelectionOutcome::Kind::OverLimit;
    outcome.message = text("cli_choice_over_limit", {decimal(outcome.cameras), limit});
  } else {
    // Only a server whose Strelka and Fake counts exceed a country's total gets here.
    outcome.kind = SelectionOutcome::Kind::OverLimit;
    outcome.message = text("cli_choice_refused", {decimal(outcome.cameras), limit});
  }
  return outcome;
}

}  // namespace zpx::terminal
