// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace zpx::desktop {

namespace {

// Dynamic property names. The first marks a widget for statusRegionFactory; the second holds the
// busy flag that state() reads.
constexpr const char* kStatusRegion = "zpxStatusRegion";
constexpr const char* kBusy = "zpxBusy";

// The status line as a status bar: its name is the line, busy while a
// workflow runs.
class StatusRegionAccessible : public QAccessibleWidget {
 public:
  explicit StatusRegionAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StatusBar) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      // An explicit accessible name wins. Otherwise the label's current text is the name, so the
      // name follows the line as it changes.
      if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
      if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.busy = widget()->property(kBusy).toBool();
    state.readOnly = true;
    return state;
  }
};

// Qt asks the installed factory about each object. Returning null for everything but widgets
// marked by makeStatusRegion leaves those objects their default interface.
QAccessibleInterface* statusRegionFactory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType() || !object->property(kStatusRegion).toBool()) return nullptr;
  return new StatusRegionAccessible(static_cast<QWidget*>(object));
}

bool isMnemonicCandidate(QChar c) { return c.isLetterOrNumber(); }

}  // namespace

// Works on the text with its old marks stripped and each literal "&" doubled; `at` tracks the same
// place in the escaped copy. Keys are stored lower-case, so "S" and "s" clash. Example: "R&&D"
// with "r" taken gives plain "R&D" and escaped "R&&D". "R" is skipped, and "&" moves `at` to 3, so
// "D" gets the mark and the result is "R&&&D".
QString withMnemonic(const QString& text, QString& taken) {
  QString plain = withoutMnemonic(text);
  QString escaped = plain;
  escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
  for (qsizetype i = 0, at = 0; i < plain.size(); ++i, ++at) {
    const QChar c = plain.at(i);
    if (c == QLatin1Char('&')) {
      ++at;  // escaped as two characters
      continue;
    }
    if (!isMnemonicCandidate(c) || taken.contains(c.toLower())) continue;
    taken += c.toLower();
    escaped.insert(at, QLatin1Char('&'));
    return escaped;
  }
  return escaped;
}

QString withoutMnemonic(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // An "&" followed by another character is dropped and that character is kept as is, so "&&"
    // gives "&". A trailing "&" survives.
    if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) ++i;
    plain += text.at(i);
  }
  return plain;
}

void assignMnemonics(std::initializer_list<QAbstractButton*> buttons, QString& taken) {
  for (QAbstractButton* button : buttons) {
    if (button) button->setText(withMnemonic(button->text(), taken));
  }
}

void assignMenuMnemonics(QMenuBar* bar, QString& taken) {
  for (QAction* title : bar->actions()) {
    title->setText(withMnemonic(title->text(), taken));
    if (!title->menu()) continue;
    // A fresh string for each menu: items avoid each other's letters, but not the titles' letters
    // or another menu's. Separators are skipped because they have no text to mark.
    QString items;
    for (QAction* item : title->menu()->actions()) {
      if (!item->isSeparator()) item->setText(withMnemonic(item->text(), items));
    }
  }
}

void keepWholeText(QWidget* widget) {
  // expandedTo keeps the larger value in each dimension, so a minimum that is already bigger than
  // the hint stays.
  widget->setMinimumSize(widget->minimumSize().expandedTo(widget->sizeHint()));
}

void makeStatusRegion(QLabel* label) {
  // A function-local static, so the factory is installed once per process, however many labels are
  // marked.
  static const bool installed = [] {
    QAccessible::installFactory(statusRegionFactory);
    return true;
  }();
  (void)installed;
  label->setProperty(kStatusRegion, true);
  label->setFocusPolicy(Qt::TabFocus);
}

void setBusy(QWidget* status, bool busy) {
  if (isBusy(status) == busy) return;
  status->setProperty(kBusy, busy);
  // The event only flags which state bit changed. Readers fetch the new value through state(),
  // which reads the property set just above, so the property must be set first.
  QAccessible::State changed;
  changed.busy = true;
  QAccessibleStateChangeEvent event(status, changed);
  QAccessible::updateAccessibility(&event);
}

bool isBusy(const QWidget* status) { return status->property(kBusy).toBool(); }

void announce(QWidget* status, const QString& text) {
  const QString spoken = text.simplified();
  if (spoken.isEmpty()) return;
  // The same words again still have to be heard: let the description change.
  if (status->accessibleDescription() == spoken) status->setAccessibleDescription(QString());
  status->setAccessibleDescription(spoken);
}

}  // namespace zpx::desktop
