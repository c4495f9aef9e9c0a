// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/JsonText.h"

#include <charconv>
#include <cmath>

namespace zpx::json {
namespace {

// The code point of the UTF-8 sequence at `i` and its length; length 0 when
// the bytes there are no valid sequence (overlong, surrogate, beyond U+10FFFF, cut).
std::pair<char32_t, std::size_t> codePointAt(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  // The lead byte decides the length: 110xxxxx two bytes, 1110xxxx three, 11110xxx four; a lone
  // continuation byte or 0xF8 and above starts nothing. `least` is the smallest code point that
  // length may carry.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  // A sequence cut off by the end of the text is invalid.
  if (i + length > s.size()) return {0, 0};
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms and surrogates: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, at least 0x80,
  // so é of length 2; C0 80 gives 0, below 0x80, so invalid.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
  return {code, length};
}

}  // namespace

// Walks the text one code point at a time; valid sequences other than the escaped ones are copied
// as their original bytes, so non-ASCII text stays UTF-8.
std::string quoted(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  // Only a lower bound: escapes and replacement characters make the result longer.
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size();) {
    auto [code, length] = codePointAt(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no valid sequence
      // Only the one bad byte is skipped, so decoding starts again at the next byte: "a\xFFb"
      // becomes "a", U+FFFD, "b".
      ++i;
      continue;
    }
    if (code == '"' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (code == '\n') {
      out += "\\n";
    } else if (code == '\r') {
      out += "\\r";
    } else if (code == '\t') {
      out += "\\t";
    } else if (code < 0x20 || code == 0x7F || code == 0x2028 || code == 0x2029) {
      // Controls, and the two separators some JavaScript readers take as line ends.
      out += "\\u";
      // Four hex digits from the highest nibble down: 0x1F gives "001f" and 0x2028 gives "2028".
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  out += '"';
  return out;
}

// out_ starts as "{", so a size above 1 means a field is already written and a comma is needed.
// The name is written unescaped.
void Object::key(std::string_view name) {
  out_ += out_.size() > 1 ? ",\"" : "\"";
  out_ += name;
  out_ += "\":";
}

Object& Object::text(std::string_view name, std::string_view value) {
  key(name);
  out_ += quoted(value);
  return *this;
}

Object& Object::flag(std::string_view name, bool value) {
  key(name);
  out_ += value ? "true" : "false";
  return *this;
}

Object& Object::count(std::string_view name, std::int64_t value) {
  key(name);
  char digits[24];
  // The longest std::int64_t, its minimum with the sign, takes 20 characters, which fits in 24.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, end);
  return *this;
}

Object& Object::number(std::string_view name, double value) {
  key(name);
  // The check comes before rounding, so NaN and infinities become null.
  if (!std::isfinite(value)) {
    out_ += "null";
    return *this;
  }
  // Rounds to thousandths: 1.23456 becomes 1234.56, rounds to 1235 and gives 1.235. to_chars with
  // no format writes the shortest form that reads back the same, always with '.'.
  value = std::round(value * 1000) / 1000;
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, end);
  return *this;
}

Object& Object::raw(std::string_view name, const std::string& json) {
  key(name);
  // Inserted verbatim; the caller must supply valid JSON.
  out_ += json;
  return *this;
}

std::string failure(const Failure& failure, std::string_view message, std::string_view advice) {
  // No failure gives the literal null, not an object.
  if (failure.category == FailureCategory::None) return "null";
  Object o;
  o.text("category", categoryName(failure.category));
  if (!message.empty()) o.text("message", message);
  if (!advice.empty()) o.text("advice", advice);
  return o.text("shown", failure.shown)
      .text("detail", failure.detail)
      .done();
}

std::string plan(const UpdatePlan& plan) {
  std::string components = "[";
  for (const ComponentPlan& c : plan.components) {
    // A comma goes before every element but the first, since the array text is longer than "["
    // only once an element is in; no components give "[]".
    if (components.size() > 1) components += ',';
    components += Object()
                      .text("component", componentName(c.component))
                      .flag("offered", c.offered)
                      .flag("runs", c.runs)
                      .flag("writes", c.writes)
                      .flag("up_to_date", c.upToDate)
                      .flag("needs_box", c.needsBox)
                      .text("current_version", c.currentVersion)
                      .text("target_version", c.targetVersion)
                      .count("pages", static_cast<std::int64_t>(c.pages))
                      .count("bytes", static_cast<std::int64_t>(c.bytes))
                      .number("pause_seconds", c.pauseSeconds)
                      .text("refusal", c.refusal)
                      .done();
  }
  components += ']';
  return Object()
      .count("update_type", plan.updateType)
      .text("model", plan.model)
      .text("edition", plan.edition)
      .flag("box_ticked", plan.boxTicked)
      .flag("nothing_to_write", plan.nothingToWrite())
      .flag("refused", plan.refused() != nullptr)
      .count("bytes_total", static_cast<std::int64_t>(plan.bytesTotal()))
      .count("pages_total", static_cast<std::int64_t>(plan.pagesTotal()))
      .number("estimated_seconds", plan.estimatedSeconds())
      .raw("components", components)
      .raw("answers", answerOrigin(plan.origin))
      .done();
}

std::string answerOrigin(const AnswerOrigin& origin) {
  std::string cached = "[";
  for (const CachedAnswer& answer : origin.fromCache) {
    if (cached.size() > 1) cached += ',';
    cached += Object().text("answer", answer.what).number("age_seconds", answer.ageSeconds).done();
  }
  cached += ']';
  Object o;
  // An update file wins over the cache: with updateFile set the source is "update-file" even when
  // fromCache has entries.
  o.text("source", !origin.updateFile.empty() ? "update-file" : origin.fromCache.empty() ? "network" : "session-cache")
      .raw("from_cache", cached);
  std::string changed = "[";
  for (const ChangedImage& image : origin.changedImages) {
    if (changed.size() > 1) changed += ',';
    changed += Object()
                   .text("component", image.component)
                   .text("version", image.version)
                   .count("size_before", static_cast<std::int64_t>(image.sizeBefore))
                   .count("size_now", static_cast<std::int64_t>(image.sizeNow))
                   .text("sha256_before", image.sha256Before)
                   .text("sha256_now", image.sha256Now)
                   .done();
  }
  changed += ']';
  o.raw("changed_images", changed);
  // The update-file fields appear only when the answers came from an update file.
  if (!origin.updateFile.empty()) {
    o.text("update_file", origin.updateFile)
        .text("fetched", origin.updateFileFetched)
        .text("finish_report", "not sent: the answers came from an update file");
  }
  return o.done();
}

}  // namespace zpx::json
