// SPDX-License-Identifier: GPL-3.0-or-later
// JsonText: JSON objects written field by field, for the history log.
//
// Texts from the device or the server are escaped, and bytes that are not
// UTF-8 become U+FFFD, so every object parses; numbers never follow the
// user's locale. Field names are ours and are written as given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/UpdateEvents.h"

namespace zpx::json {

// `text` as a JSON string, quotes included.
std::string quoted(std::string_view text);

class Object {
 public:
  Object& text(std::string_view name, std::string_view value);
  Object& flag(std::string_view name, bool value);
  Object& count(std::string_view name, std::int64_t value);
  // Rounded to milliseconds; null when not finite.
  Object& number(std::string_view name, double value);
  // A value already in JSON (an object, an array, null).
  Object& raw(std::string_view name, const std::string& json);
  std::string done() const { return out_ + "}"; }

 private:
  void key(std::string_view name);
  std::string out_ = "{";
};

// {"category":..,"shown":..,"detail":..}, or null for no failure; with
// "message" (what happened) and "advice" (what to do) after the category
// when a front end gives them in the user's language.
std::string failure(const Failure& failure, std::string_view message = {}, std::string_view advice = {});
// The plan with every component: what it will write, the versions, pages, bytes and pauses.
std::string plan(const UpdatePlan& plan);
// {"source":"network"|"session-cache"|"update-file","from_cache":[{"answer":..,"age_seconds":..}],
//  and for an update file "update_file", "fetched" and why no "finish_report" is sent}.
std::string answerOrigin(const AnswerOrigin& origin);

}  // namespace zpx::json
