// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/UpdateFileMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/desktop/Accessibility.h"

namespace zpx::desktop {
namespace {

// The Alt letters the window has handed out already (its menus and buttons).
QString lettersTaken(QMainWindow& window) {
  // Each '&' followed by a character takes that character, lowercased. A "&&" pair is a literal
  // ampersand and is skipped whole, and a trailing '&' is never read because of the i + 1 bound.
  // For example, "Save && &Quit" yields "q".
  QString taken;
  const auto note = [&taken](const QString& text) {
    for (int i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != '&') continue;
      if (text[i + 1] != '&') taken += text[i + 1].toLower();
      ++i;
    }
  };
  for (QAction* title : window.menuBar()->actions()) note(title->text());
  // findChildren also returns hidden and nested buttons, so their letters count as taken too.
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) note(button->text());
  return taken;
}

}  // namespace

void addUpdateFileMenu(QMainWindow& window, std::shared_ptr<SwitchableAnswers> answers, std::function<void()> connect) {
  QMenuBar* bar = window.menuBar();
  QMenu* file = new QMenu(qtTrId("ui_menu_file"), bar);
  file->setObjectName(QStringLiteral("menu_file"));
  // Inserting before the first action puts File leftmost. On an empty bar, nullptr appends it.
  bar->insertMenu(bar->actions().isEmpty() ? nullptr : bar->actions().front(), file);
  QAction* fromFile = file->addAction(qtTrId("ui_menu_update_from_file"));
  fromFile->setObjectName(QStringLiteral("action_update_from_file"));
  QAction* fromNetwork = file->addAction(qtTrId("ui_menu_update_from_network"));
  fromNetwork->setObjectName(QStringLiteral("action_update_from_network"));
  // The network entry is enabled only while a file is in use, and disabled again once answers
  // switch back.
  fromNetwork->setEnabled(false);
  // Added after the window handed out its Alt letters: take one none of them uses.
  QString taken = lettersTaken(window);
  file->setTitle(withMnemonic(file->title(), taken));
  // items starts empty, so the two entries are weighed only against each other, not against the
  // window's letters.
  QString items;
  fromFile->setText(withMnemonic(fromFile->text(), items));
  fromNetwork->setText(withMnemonic(fromNetwork->text(), items));
  // The window is captured by reference. This is safe because the connection's context is the
  // window itself, which removes the lambda along with it.
  QObject::connect(fromFile, &QAction::triggered, &window, [&window, answers, connect, fromNetwork] {
    const QString path = QFileDialog::getOpenFileName(&window, qtTrId("ui_menu_update_from_file"), QString(),
                                                      qtTrId("ui_update_file_filter"));
    // A cancelled dialog returns an empty path, and nothing changes.
    if (path.isEmpty()) return;
    UpdateFileContent content;
    try {
      // A refused file throws UpdateFileError. Its message is shown, and the answers keep their
      // current source.
      content = readUpdateFile(path.toStdString());
    } catch (const UpdateFileError& e) {
      QMessageBox::warning(&window, qtTrId("ui_window_title"),
                           qtTrId("ui_update_file_refused").arg(QString::fromStdString(e.what())));
      return;
    }
    // Only the file name, without its directory, goes along with the content.
    answers->useFile(std::move(content), QFileInfo(path).fileName().toStdString());
    fromNetwork->setEnabled(true);
    // The switch happens before connect() runs, so that connection already uses the file's
    // answers.
    connect();
  });
  QObject::connect(fromNetwork, &QAction::triggered, &window, [answers, fromNetwork] {
    answers->useNetwork();
    fromNetwork->setEnabled(false);
  });
}

bool confirmChangedImages(QWidget* parent, const UpdatePlan& plan) {
  // With no changed images the plan proceeds without a question.
  if (plan.origin.changedImages.empty()) return true;
  QString details;
  for (const ChangedImage& image : plan.origin.changedImages) {
    // A component "gps" is shown as GPS. Every other value is shown as RD.
    details += qtTrId("ui_changed_image_line")
                   .arg(QString::fromStdString(image.component == "gps" ? "GPS" : "RD"),
                        QString::fromStdString(image.version), QString::fromStdString(image.sha256Before),
                        QString::fromStdString(image.sha256Now)) +
               QLatin1Char('\n');
  }
  QMessageBox box(QMessageBox::Warning, qtTrId("ui_window_title"), qtTrId("ui_changed_image_question"),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setObjectName(QStringLiteral("changed_image_question"));
  box.setInformativeText(details.trimmed());
  // Both Enter and Esc choose No, so only an explicit Yes returns true.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

QString originText(const AnswerOrigin& origin) {
  // Internal answer names map to string ids. A name not in this table is shown as it stands.
  static constexpr std::pair<std::string_view, const char*> kNames[] = {
      {"device information", "cli_answer_device_information"}, {"firmware index", "cli_answer_firmware_index"},
      {"database identifier", "cli_answer_database_identifier"}, {"country list", "cli_answer_country_list"},
      {"camera database", "cli_answer_camera_database"},       {"RD firmware", "cli_component_rd"},
      {"GPS firmware", "cli_component_gps"},                   {"voice audio image", "cli_component_audio"},
      {"display image", "cli_component_image"},
  };
  QStringList lines;
  if (!origin.updateFile.empty()) {
    lines << qtTrId("cli_origin_update_file")
                 .arg(QString::fromStdString(origin.updateFile), QString::fromStdString(origin.updateFileFetched));
  }
  for (const ChangedImage& image : origin.changedImages) {
    lines << qtTrId("cli_changed_image")
                 .arg(qtTrId(image.component == "gps" ? "cli_component_gps" : "cli_component_rd"),
                      QString::fromStdString(image.version), QString::fromStdString(image.sha256Before),
                      QString::fromStdString(image.sha256Now));
  }
  if (!origin.fromCache.empty()) {
    double oldest = 0;
    QStringList names;
    for (const CachedAnswer& answer : origin.fromCache) {
      // The reported age is that of the oldest cached answer. Starting from 0 assumes ages are not
      // negative.
      oldest = std::max(oldest, answer.ageSeconds);
      QString name = QString::fromStdString(answer.what);
      for (const auto& [what, id] : kNames)
        if (what == answer.what) name = qtTrId(id);
      names << name;
    }
    // Minutes are rounded up: ages 30 s and 150 s give 150 s, which is 2.5 minutes, shown as 3. A
    // 0-second age shows 0.
    lines << qtTrId("cli_origin_cache").arg(static_cast<qlonglong>(std::ceil(oldest / 60))).arg(names.join(QStringLiteral(", ")));
  }
  // With no file, no changed images and no cache, the result is an empty string.
  return lines.join(QLatin1Char('\n'));
}

}  // namespace zpx::desktop
