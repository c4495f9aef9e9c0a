// SPDX-License-Identifier: GPL-3.0-or-later
// About: the program's name and icon, version, licence and the update server
// it talks to; reached from the Help menu (or F1).
#pragma once

#include <QDialog>
#include <QIcon>
#include <string>

class QLabel;
class QMainWindow;
class QPushButton;

namespace zpx::desktop {

// The installed desktop entry's name (ru.zpx.updater.desktop), which is also
// the Wayland app id and the icon's name in the hicolor theme.
inline constexpr const char kDesktopEntryName[] = "ru.zpx.updater";

// The program's icon: the installed one from the icon theme, so that docks
// and the window agree; the bundled copy where none is installed.
QIcon programIcon();

// Sets the desktop entry name and the program icon of the application.
void applyDesktopIdentity();

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  AboutDialog(const QString& serverAddress, QWidget* parent = nullptr);

  QLabel* versionLabel() const { return version_; }
  QLabel* licenceLabel() const { return licence_; }
  QLabel* serverLabel() const { return server_; }
  QPushButton* closeButton() const { return close_; }

 private:
  QLabel* version_;
  QLabel* licence_;
  QLabel* server_;
  QPushButton* close_;
};

// Adds the Help menu with "About" to `window`; the dialog names `serverAddress`.
void addHelpMenu(QMainWindow& window, const std::string& serverAddress);

}  // namespace zpx::desktop
