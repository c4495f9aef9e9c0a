// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/Translations.h"

#include <QCoreApplication>

namespace zpx::desktop {

std::unique_ptr<QTranslator> loadTranslations(const QLocale& locale) {
  // Any language other than Russian, unknown ones included, gets the English table.
  const QString file = locale.language() == QLocale::Russian ? QStringLiteral(":/i18n/zpx_ru.qm")
                                                             : QStringLiteral(":/i18n/zpx_en.qm");
  auto translator = std::make_unique<QTranslator>();
  // A failed load gives nullptr rather than an empty translator, so callers can tell the
  // difference.
  if (!translator->load(file)) return nullptr;
  return translator;
}

QString tableText(const QTranslator* table, const char* id) {
  // Lookup uses no context. A missing table or an empty translation falls back to the id, so an
  // absent "ui_menu_file" shows as "ui_menu_file".
  const QString text = table ? table->translate(nullptr, id) : QString();
  return text.isEmpty() ? QString::fromLatin1(id) : text;
}

bool installTranslations(const QLocale& locale) {
  std::unique_ptr<QTranslator> translator = loadTranslations(locale);
  if (!translator) return false;
  // Numbers in the window follow the language of its texts.
  QLocale::setDefault(locale.language() == QLocale::Russian ? QLocale(QLocale::Russian, QLocale::Russia)
                                                            : QLocale(QLocale::English, QLocale::UnitedStates));
  // The application object must exist here. It becomes the parent, and release() hands it
  // ownership.
  translator->setParent(QCoreApplication::instance());
  QCoreApplication::installTranslator(translator.release());
  return true;
}

}  // namespace zpx::desktop
