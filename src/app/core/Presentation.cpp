// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Presentation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace zpx {

namespace {

// Folds ASCII A-Z only; other bytes must match exactly, so "yes" equals "YES" but texts of
// different length never match.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Field i, or empty text when the string had fewer fields.
const std::string& fieldAt(const std::vector<std::string>& fields, std::size_t i) {
  // A static empty string, so a missing field can be returned by reference without dangling.
  static const std::string empty;
  return i < fields.size() ? fields[i] : empty;
}

// Whether a decimal number too large or too small for a double is the large
// kind: the power of ten of its first significant digit is positive.
bool outOfRangeIsLarge(std::string_view number) {
  // `power` ends as the power of ten of the first nonzero digit: each further digit before the
  // point adds one, each zero after the point before it subtracts one. "12" gives 1, "0.001" gives
  // -3.
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::int64_t power = 0;
  bool significant = false, point = false;
  std::size_t i = 0;
  for (; i < number.size() && (isDigit(number[i]) || number[i] == '.'); ++i) {
    if (number[i] == '.') {
      point = true;
    } else if (!significant) {
      if (number[i] != '0') {
        significant = true;
        if (point) --power;  // the first significant digit lies behind the point
      } else if (point) {
        --power;
      }
    } else if (!point) {
      ++power;
    }
  }
  // All zeros: the value is zero, so not large.
  if (!significant) return false;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
    std::int64_t exponent = 0;
    for (; i < number.size() && isDigit(number[i]); ++i) {
      // Capped at 1e9 so a very long exponent cannot overflow; any capped value still gives the
      // right sign.
      exponent = std::min<std::int64_t>(exponent * 10 + (number[i] - '0'), 1'000'000'000);
    }
    // "1e999" gives 0 + 999, large; "0.001e-400" gives -3 - 400, small.
    power += negative ? -exponent : exponent;
  }
  return power > 0;
}

}  // namespace

// Every comma splits: "a,,b" gives "a", "" and "b", "a," gives "a" and "", and "" gives one empty
// field.
std::vector<std::string> Presentation::splitFields(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// "1.2.3," becomes "1.2.3" and "a,b" becomes "a b", so a field never adds a split point.
std::string Presentation::field(std::string_view text) {
  while (!text.empty() && text.back() == ',') text.remove_suffix(1);
  std::string out(text);
  std::replace(out.begin(), out.end(), ',', ' ');
  return out;
}

std::string Presentation::joinFields(std::initializer_list<std::string_view> fields) {
  std::string out;
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) out += ',';
    first = false;
    out += field(f);
  }
  return out;
}

// from_chars takes no sign, so the sign is read here and applied after parsing. Text after the
// number is ignored: "42.5%" gives 42.5, "150" gives 100, "-5" gives 0.
double Presentation::parseProgress(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  text.remove_prefix(i);
  // from_chars takes no '+' and no hex/inf/nan forms we want: accept a plain decimal only.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The first character must be a digit or '.', which keeps from_chars from reading "inf" or
  // "nan"; "abc" gives 0.
  if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return 0.0;
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // On out of range, `end` marks the digits from_chars matched, and only those are judged.
  if (ec == std::errc::result_out_of_range) {
    // Beyond a double either way: a huge number fills the bar, a tiny one is nothing.
    value = outOfRangeIsLarge(std::string_view(text.data(), static_cast<std::size_t>(end - text.data()))) ? 100.0
                                                                                                            : 0.0;
  } else if (ec != std::errc() || end == text.data()) {
    // A lone "." or other unparsable text reads as 0.
    return 0.0;
  }
  if (!std::isfinite(value)) return 0.0;
  if (negative) value = -value;
  return std::clamp(value, 0.0, 100.0);
}

std::optional<bool> Presentation::parseSwitch(std::string_view text) {
  if (equalsIgnoringCase(text, "YES")) return true;
  if (equalsIgnoringCase(text, "NO")) return false;
  return std::nullopt;
}

// Matches exactly, so "complete" reads as Normal.
VersionState Presentation::parseState(std::string_view text) {
  if (text == "COMPLETE") return VersionState::Complete;
  if (text == "FAIL") return VersionState::Fail;
  if (text == "DOWNLOADING") return VersionState::Downloading;
  return VersionState::Normal;
}

// An unrecognised word leaves the button as it was.
void Presentation::setBtnConnect(const std::string& text) {
  if (auto on = parseSwitch(text)) surface_.setConnectEnabled(*on);
}

void Presentation::setBtnDownload(const std::string& text) {
  if (auto on = parseSwitch(text)) surface_.setDownloadEnabled(*on);
}

void Presentation::setProgBar(const std::string& text) { surface_.setProgress(parseProgress(text)); }

void Presentation::setInfoUpperLabel(const std::string& text) { surface_.setUpperText(text); }

void Presentation::setInfoLabel(const std::string& text) { surface_.setLowerText(text); }

// With five fields they are read in place. With more, "NO,Box,G1,,R2,x,FAIL" gives middle G1, R2,
// x (the empty field skipped), so GPS "G1", RD "R2,x" and state "FAIL".
void Presentation::setDeviceLabel(const std::string& text) {
  std::vector<std::string> f = splitFields(text);
  std::string gps = fieldAt(f, 2);
  std::string rd = fieldAt(f, 3);
  std::string state = fieldAt(f, 4);
  if (f.size() > 5) {
    // A version text carried commas: hide and name lead, the state ends the string.
    state = f.back();
    std::vector<std::string> middle;
    for (std::size_t i = 2; i + 1 < f.size(); ++i) {
      if (!f[i].empty()) middle.push_back(f[i]);
    }
    gps = middle.empty() ? std::string() : middle.front();
    rd.clear();
    for (std::size_t i = 1; i < middle.size(); ++i) {
      if (i > 1) rd += ',';
      rd += middle[i];
    }
  }
  // Hide is true only for exactly "YES"; a missing name reads as empty.
  surface_.setDevicePanel(fieldAt(f, 0) == "YES", fieldAt(f, 1), gps, rd, parseState(state));
}

void Presentation::setZPXDB(const std::string& text) {
  std::vector<std::string> f = splitFields(text);
  surface_.setDatabasePanel(fieldAt(f, 0) == "YES", fieldAt(f, 1));
}

void Presentation::setCheckbox_gui(const std::string& text) {
  std::vector<std::string> f = splitFields(text);
  // Fields: hide, ticked, changeable and caption; each flag is true only for exactly "YES".
  surface_.setCheckbox(fieldAt(f, 0) == "YES", fieldAt(f, 1) == "YES", fieldAt(f, 2) == "YES", fieldAt(f, 3));
}

}  // namespace zpx
