// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/AboutDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ProgramVersion.h"
#include "app/desktop/Accessibility.h"
#include "app/desktop/DialogLook.h"
#include "app/desktop/Style.h"

namespace zpx::desktop {

namespace {

// Style sheet for the window's menu bar. addHelpMenu sets it on the bar, and it also reaches the
// menus the bar creates, because style sheets apply to a widget's children.
constexpr const char* kMenuBar =
    "QMenuBar { background-color: #000000; color: #9aa4b1; }"
    "QMenuBar::item { padding: 4px 10px; background: transparent; }"
    "QMenuBar::item:selected { color: #ffffff; background-color: #1c1f24; }"
    "QMenu { background-color: #15181c; color: #ffffff; border: 1px solid #2a2f36; }"
    "QMenu::item { padding: 6px 18px; }"
    "QMenu::item:selected { background-color: #ff8a00; color: #111111; }";

}  // namespace

QIcon programIcon() {
  // QIcon::fromTheme looks the name up in the current icon theme. When the theme has no such icon,
  // it returns the second argument, the copy bundled as a resource.
  return QIcon::fromTheme(QString::fromLatin1(kDesktopEntryName), QIcon(QStringLiteral(":/pictures/icon.png")));
}

void applyDesktopIdentity() {
  // The Wayland app id; X11 gets the class "ZPX Updater" (StartupWMClass of the desktop entry).
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryName));
  // Makes QCoreApplication::applicationVersion() report the same version that the About dialog
  // shows.
  QGuiApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
  QGuiApplication::setWindowIcon(programIcon());
}

// Builds one column: a header row with the 64 px icon beside the name, version and purpose; then
// the server and licence lines; then the Close button, pushed to the right by a stretch.
AboutDialog::AboutDialog(const QString& serverAddress, QWidget* parent) : QDialog(parent) {
  setWindowTitle(qtTrId("ui_about_title"));
  applyDialogLook(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 24, 28, 18);
  layout->setSpacing(8);

  auto* head = new QHBoxLayout;
  head->setSpacing(16);
  auto* icon = new QLabel(this);
  icon->setPixmap(programIcon().pixmap(64, 64));
  head->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  auto* name = new QLabel(qtTrId("ui_window_title"), this);
  QFont big = name->font();
  big.setPointSize(16);
  big.setBold(true);
  name->setFont(big);
  texts->addWidget(name);
  version_ = new QLabel(qtTrId("ui_about_version").arg(QString::fromLatin1(kProgramVersion)), this);
  texts->addWidget(version_);
  auto* what = new QLabel(qtTrId("ui_about_purpose"), this);
  what->setWordWrap(true);
  texts->addWidget(what);
  head->addLayout(texts, 1);
  layout->addLayout(head);
  layout->addSpacing(6);

  // The address is HTML-escaped because a QLabel guesses rich text by default. Without it, a "<"
  // or "&" in the address would be read as markup.
  server_ = new QLabel(qtTrId("ui_about_server").arg(serverAddress.toHtmlEscaped()), this);
  server_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  server_->setWordWrap(true);
  layout->addWidget(server_);
  licence_ = new QLabel(qtTrId("ui_about_licence"), this);
  licence_->setWordWrap(true);
  layout->addWidget(licence_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  close_ = new QPushButton(qtTrId("ui_close"), this);
  close_->setStyleSheet(QString::fromLatin1(style::kButton));
  close_->setDefault(true);
  // Close is the dialog's only button, so it starts with nothing taken and gets its first letter
  // or digit; for example, "Close" becomes "&Close".
  QString taken;
  assignMnemonics({close_}, taken);
  buttons->addWidget(close_);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  setMinimumWidth(460);
}

void addHelpMenu(QMainWindow& window, const std::string& serverAddress) {
  QMenuBar* bar = window.menuBar();
  bar->setStyleSheet(QString::fromLatin1(kMenuBar));
  QMenu* help = bar->addMenu(qtTrId("ui_menu_help"));
  help->setObjectName(QStringLiteral("menu_help"));
  QAction* about = help->addAction(qtTrId("ui_menu_about"));
  about->setObjectName(QStringLiteral("action_about"));
  about->setShortcut(QKeySequence::HelpContents);
  about->setMenuRole(QAction::AboutRole);
  // Converted once and captured by value, because the lambda runs long after this call returns,
  // when `serverAddress` may be gone.
  const QString server = QString::fromStdString(serverAddress);
  QObject::connect(about, &QAction::triggered, &window, [&window, server] {
    // Each trigger makes a new dialog. open() shows it window-modal and returns at once, and
    // WA_DeleteOnClose deletes it when it is accepted or closed, so repeated triggers do not pile
    // up dialogs. The object names let other code find the action and the dialog with findChild.
    auto* dialog = new AboutDialog(server, &window);
    dialog->setObjectName(QStringLiteral("about_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
  });
}

}  // namespace zpx::desktop
