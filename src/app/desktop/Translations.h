// SPDX-License-Identifier: GPL-3.0-or-later
// The application's string table: id-based Qt translations built into the
// program, English and Russian. The language follows the user's locale
// (Russian for a Russian locale, English otherwise).
#pragma once

#include <QLocale>
#include <QTranslator>
#include <memory>

namespace zpx::desktop {

// The compiled table for `locale`, loaded; nullptr when it cannot be loaded.
std::unique_ptr<QTranslator> loadTranslations(const QLocale& locale);

// The text of `id` in `table`, the id itself when the table has none (or
// there is no table): what qtTrId() gives, without the application qtTrId()
// needs. The command line is read, and --help printed, before there is one.
QString tableText(const QTranslator* table, const char* id);

// Loads the table for `locale` and installs it in the application (which
// takes ownership), and makes its language the default for numbers. Returns
// false when no table could be loaded.
bool installTranslations(const QLocale& locale = QLocale::system());

}  // namespace zpx::desktop
