// SPDX-License-Identifier: GPL-3.0-or-later
// A strict JSON reader for checking written lines: the whole of RFC 8259
// that a line may hold (objects, arrays, strings with escapes, numbers,
// true, false, null), nothing more. Throws std::runtime_error on any fault.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zpx::test::json {

// Declared first because Object and Array hold Value; the variant holds them through shared_ptr,
// so a copied Value shares the same container.
struct Value;
using Object = std::map<std::string, Value>;
using Array = std::vector<Value>;

struct Value {
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> v;

  // Each accessor uses std::get, which throws std::bad_variant_access on the wrong kind, so a
  // check of the wrong type fails the test by exception.
  bool isNull() const { return std::holds_alternative<std::nullptr_t>(v); }
  bool boolean() const { return std::get<bool>(v); }
  double number() const { return std::get<double>(v); }
  const std::string& text() const { return std::get<std::string>(v); }
  const Array& array() const { return *std::get<std::shared_ptr<Array>>(v); }
  const Object& object() const { return *std::get<std::shared_ptr<Object>>(v); }
  // Member `name` of an object; throws when absent.
  const Value& operator[](const std::string& name) const {
    const Object& o = object();
    auto it = o.find(name);
    if (it == o.end()) throw std::runtime_error("no member " + name);
    return it->second;
  }
};

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}
  // The whole text must be one value; only whitespace may follow it.
  Value document() {
    Value v = value();
    blank();
    if (i_ != s_.size()) fail("text after the value");
    return v;
  }

 private:
  // Appends the offset i_ so a failure message shows where reading stopped.
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + " at " + std::to_string(i_));
  }
  void blank() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  // Skips whitespace before comparing; on a mismatch nothing but that whitespace is consumed.
  bool take(char c) {
    blank();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c)) fail(std::string("expected ") + c);
  }
  // Does not skip whitespace (value() already has); substr clamps at the end, so a short tail
  // simply compares unequal.
  bool word(std::string_view w) {
    if (s_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }
  // Anything not recognised falls through to number(), which fails on the first non-digit.
  Value value() {
    blank();
    if (i_ >= s_.size()) fail("no value");
    const char c = s_[i_];
    if (c == '{') return object();
    if (c == '[') return array();
    if (c == '"') return Value{string()};
    if (word("true")) return Value{true};
    if (word("false")) return Value{false};
    if (word("null")) return Value{nullptr};
    return Value{number()};
  }
  Value object() {
    expect('{');
    auto o = std::make_shared<Object>();
    if (take('}')) return Value{o};
    do {
      blank();
      std::string key = string();
      expect(':');
      // A key seen twice is refused instead of keeping one of the two values.
      if (!o->emplace(key, value()).second) fail("member " + key + " twice");
    } while (take(','));
    expect('}');
    return Value{o};
  }
  Value array() {
    expect('[');
    auto a = std::make_shared<Array>();
    if (take(']')) return Value{a};
    // A trailing comma fails: value() then finds ']' and number() wants a digit.
    do a->push_back(value());
    while (take(','));
    expect(']');
    return Value{a};
  }
  // Bytes from 0x80 up are copied as they are, so UTF-8 text passes through unchanged.
  std::string string() {
    if (i_ >= s_.size() || s_[i_] != '"') fail("expected a string");
    ++i_;
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) fail("unterminated string");
      const unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return out;
      if (c < 0x20) fail("control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) fail("cut escape");
      const char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (i_ + 4 > s_.size()) fail("cut \\u");
          const unsigned long code = std::strtoul(std::string(s_.substr(i_, 4)).c_str(), nullptr, 16);
          i_ += 4;
          // Enough for the checks: the code point as UTF-8 (no surrogate pairs expected).
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        default: fail("unknown escape");
      }
    }
  }
  // Checks the JSON number grammar before strtod: a lone leading zero, so "01" stops after the 0
  // and document() then fails with text after the value.
  double number() {
    const std::size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    const auto digits = [&] {
      const std::size_t from = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      if (i_ == from) fail("expected a digit");
    };
    if (i_ < s_.size() && s_[i_] == '0') {
      ++i_;
    } else {
      digits();
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      digits();
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      digits();
    }
    // The C locale is the test's: strtod reads '.' here.
    return std::strtod(std::string(s_.substr(start, i_ - start)).c_str(), nullptr);
  }

  // A view, not a copy: the text must outlive the Reader, which parse() ensures by reading within
  // one expression.
  std::string_view s_;
  std::size_t i_ = 0;
};

inline Value parse(std::string_view text) { return Reader(text).document(); }

}  // namespace zpx::test::json
