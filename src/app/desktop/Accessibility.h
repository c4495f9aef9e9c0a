// SPDX-License-Identifier: GPL-3.0-or-later
// Accessibility: what assistive technology reads from the window beyond the
// widgets' own texts.
//
// The upper information line is the window's status region: a screen reader
// sees it as a status bar, busy while a workflow runs, and each announcement
// arrives as a change of its description (Qt 6.4 has no announcement event;
// a description change on a status object is what readers speak). Mnemonics
// are handed out from the texts themselves, so they never clash whatever the
// language or wording.
#pragma once

#include <QString>
#include <initializer_list>

class QAbstractButton;
class QLabel;
class QMenuBar;
class QWidget;

namespace zpx::desktop {

// `text` with an "&" before its first letter not in `taken` (compared without
// case), which is then added to `taken`; existing "&" are escaped. Unchanged
// but escaped when every letter is taken.
QString withMnemonic(const QString& text, QString& taken);
// `text` without its mnemonic marks ("&&" stays one "&").
QString withoutMnemonic(const QString& text);

// Gives each button a mnemonic in the order given, none clashing with `taken`.
void assignMnemonics(std::initializer_list<QAbstractButton*> buttons, QString& taken);
// Menu titles share the window's Alt letters (`taken`); each menu's items
// get letters of their own.
void assignMenuMnemonics(QMenuBar* bar, QString& taken);

// A size the layout file gives `widget` never cuts its text: its minimum
// grows to what the text needs in the font in use (a large font, another
// language). Call once its text is final.
void keepWholeText(QWidget* widget);

// Makes `label` the window's status region (role status bar, focusable by
// Tab so focus can rest on it while nothing else can be pressed).
void makeStatusRegion(QLabel* label);
// The busy state of the status region, with its change event.
void setBusy(QWidget* status, bool busy);
bool isBusy(const QWidget* status);
// Speaks `text`: the status region's description becomes `text` and changes.
void announce(QWidget* status, const QString& text);

}  // namespace zpx::desktop
