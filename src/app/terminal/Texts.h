// SPDX-License-Identifier: GPL-3.0-or-later
// Texts: the terminal's user-visible strings, in English or Russian.
//
// Every text comes from the window's translation files (the generated
// TranslationTable), by id. The terminal's own lines have ids "cli_..."; a
// window key ("str_...") reads as its "cli_" variant when the files hold one
// (the window's texts speak of buttons a terminal does not have). Set the
// language once at start, before other threads run.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/UserText.h"

namespace zpx::terminal {

enum class Language { English, Russian };

// Russian when the messages locale (LC_ALL, else LC_MESSAGES, else LANG) is a Russian one.
Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
Language languageFromEnvironment();

void setLanguage(Language language);
Language language();

// The text of `id` in the current language; the id itself when the table lacks it.
std::string text(std::string_view id);
// The text with "%1".."%9" replaced by the arguments.
std::string text(std::string_view id, std::initializer_list<std::string_view> arguments);
// The form of a plural entry (the window's %n forms) for `count` in the
// current language, "%n" replaced by the count and "%1".."%9" by the arguments.
// English has two forms (1, other), Russian three (1, 21...; 2-4, 22-24...; other).
std::string plural(std::string_view id, long long count, std::initializer_list<std::string_view> arguments = {});
// Which form of a language's plural forms `count` takes (0-based).
int pluralForm(Language language, long long count);
// The window key's text as the terminal shows it (its "cli_" variant when there is one).
std::string windowText(std::string_view key);

// A dongle's version texts name themselves ("FW:1.20.3.0000", "DB:2024.03.18.0000"):
// its database's is not to be labelled a radar's.
inline bool namesItself(std::string_view version) { return version.size() > 3 && version[2] == ':'; }

// "700 bytes", "48 KB", "1.2 MB" (binary units; a decimal comma in Russian).
std::string sizeText(std::uint64_t bytes);

// A core text in the current language (its "cli_" variant when there is one),
// the arguments in place.
std::string rendered(const UserText& text);

// "%1".."%9" in `pattern` replaced by the arguments; other "%" kept.
std::string substitute(std::string_view pattern, std::initializer_list<std::string_view> arguments);
std::string substitute(std::string_view pattern, const std::vector<std::string_view>& arguments);

}  // namespace zpx::terminal
