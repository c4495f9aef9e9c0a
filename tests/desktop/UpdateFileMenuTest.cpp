// SPDX-License-Identifier: GPL-3.0-or-later
// The window's part of update files and changed images: the File menu, the
// question before writing a changed image (No unless the user says Yes),
// and the plan's lines about where its answers came from.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "DesktopTestSupport.h"
#include "app/desktop/Accessibility.h"
#include "app/desktop/UpdateFileMenu.h"

namespace zpx::desktop {

class UpdateFileMenuTest : public QObject {
  Q_OBJECT

 private:
  // Answers the next modal message box with `button` (NoButton: the Enter key, which takes the default),
  // noting which button was the default.
  void answerNextBox(QMessageBox::StandardButton button, QMessageBox::StandardButton* defaultSeen) {
    QTimer::singleShot(0, this, [button, defaultSeen] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      *defaultSeen = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
      if (button == QMessageBox::NoButton) {
        QTest::keyClick(box, Qt::Key_Return);
      } else {
        box->button(button)->click();
      }
    });
  }

 private slots:
  void aChangedImageNeedsADeliberateYes() {
    testing::EnglishTable table;
    QVERIFY(table.loaded());
    UpdatePlan plan;
    QVERIFY(confirmChangedImages(nullptr, plan));  // nothing changed: no question
    plan.origin.changedImages.push_back({"rd", "4x20RD2403110312", 100, 100, "aa11", "bb22"});
    QMessageBox::StandardButton defaultSeen = QMessageBox::NoButton;
    answerNextBox(QMessageBox::NoButton, &defaultSeen);
    QVERIFY(!confirmChangedImages(nullptr, plan));
    QCOMPARE(defaultSeen, QMessageBox::No);
    answerNextBox(QMessageBox::Yes, &defaultSeen);
    QVERIFY(confirmChangedImages(nullptr, plan));
  }

  void theFileMenuAndThePlanLines() {
    testing::EnglishTable table;
    QVERIFY(table.loaded());
    QMainWindow window;
    // The window has handed out F and U already: the menu added later takes neither.
    window.menuBar()->addMenu(QStringLiteral("&Help"));
    new QPushButton(QStringLiteral("&Fetch"), &window);
    new QPushButton(QStringLiteral("&Unplug"), &window);
    auto answers = std::make_shared<SwitchableAnswers>(nullptr, ServerConfig{});
    addUpdateFileMenu(window, answers, [] {});
    auto* fromFile = window.findChild<QAction*>(QStringLiteral("action_update_from_file"));
    auto* fromNetwork = window.findChild<QAction*>(QStringLiteral("action_update_from_network"));
    QVERIFY(fromFile && fromNetwork);
    QCOMPARE(withoutMnemonic(fromFile->text()), QStringLiteral("Update from a file..."));
    QCOMPARE(fromFile->text(), QStringLiteral("&Update from a file..."));
    QCOMPARE(fromNetwork->text(), QStringLiteral("U&pdate from the network"));
    QCOMPARE(window.menuBar()->actions().front()->text(), QStringLiteral("F&ile"));
    QVERIFY(!fromNetwork->isEnabled());

    AnswerOrigin origin;
    QVERIFY(originText(origin).isEmpty());
    origin.updateFile = "4820LX.zpxupdate";
    origin.updateFileFetched = "2026-12-13T10:00:00Z";
    origin.fromCache = {{"camera database", 90}};
    const QString text = originText(origin);
    QVERIFY2(text.contains(QStringLiteral("From the update file 4820LX.zpxupdate (answers fetched 2026-12-13T10:00:00Z)")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("up to 2 min ago, not downloaded again): camera database")), qPrintable(text));
  }
};

}  // namespace zpx::desktop

QTEST_MAIN(zpx::desktop::UpdateFileMenuTest)
#include "UpdateFileMenuTest.moc"
