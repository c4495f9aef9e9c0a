// SPDX-License-Identifier: GPL-3.0-or-later
// QtWindowSurface: the main window's widget operations on the GUI thread.
//
// A call made on the GUI thread runs at once. A call from a worker is posted
// to the GUI thread and the worker waits until it has run; posts from one
// thread run in call order. close() (GUI thread) marks the surface closing:
// from then on nothing is applied, and every waiting and later call returns
// at once, so a worker can never hang in a post while the window goes away.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "app/core/WindowSurface.h"

namespace Ui {
class Main;
}

namespace zpx::desktop {

class SelectionSheet;

// Text colours of the window.
struct Colours {
  static QColor text() { return QColor(Qt::white); }
  static QColor error() { return QColor(0xff, 0x45, 0x3a); }
  static QColor downloading() { return QColor(0xff, 0xd6, 0x0a); }
  static QColor complete() { return QColor(0x30, 0xd1, 0x58); }
  static QColor background() { return QColor(Qt::black); }
};

class QtWindowSurface : public QObject, public WindowSurface {
  Q_OBJECT
 public:
  // `window` is the top-level widget the sheet is modal to; `ui` its widgets.
  QtWindowSurface(Ui::Main& ui, QWidget* window);
  ~QtWindowSurface() override;

  // GUI thread. Stops applying calls and releases every waiting worker.
  void close();
  bool closing() const;

  void setConnectEnabled(bool enabled) override;
  void setDownloadEnabled(bool enabled) override;
  void setProgress(double value) override;
  void setUpperText(const std::string& text) override;
  void setLowerText(const std::string& text) override;
  void setDevicePanel(bool hidden, const std::string& name, const std::string& gps, const std::string& rd,
                      VersionState state) override;
  void setDatabasePanel(bool captionHidden, const std::string& caption) override;
  void setCheckbox(bool hidden, bool ticked, bool changeable, const std::string& caption) override;

  void setLogoVisible(bool visible) override;
  void setConnectSpinnerVisible(bool visible) override;
  void setDownloadSpinnerVisible(bool visible) override;
  void setInfoLinesRed() override;
  void setCheckboxEnabled(bool enabled) override;
  bool isCheckboxTicked() override;

  std::string localized(const std::string& key) override;

  void presentSelectionSheet(std::shared_ptr<SelectionDBViewController> sheet) override;

  // What the database caption shows instead of the workflow's fixed text:
  // called on the GUI thread while the posting worker waits; an empty text
  // hides the caption; nothing (or no function) keeps the workflow's text.
  void setDatabaseCaption(std::function<std::optional<QString>()> caption) { databaseCaption_ = std::move(caption); }

  // Alt letters the window's menus and buttons use: the check box caption's
  // mnemonic is one of the others.
  void setMnemonicsTaken(QString taken) { mnemonicsTaken_ = std::move(taken); }

  // The open selection sheet, if any (tests and automation drive it).
  SelectionSheet* currentSheet() const;

 signals:
  // A selection sheet has just been opened (GUI thread).
  void sheetPresented(SelectionSheet* sheet);

 private slots:
  // Runs the operations workers posted, oldest first.
  void runPosted();

 private:
  struct Pending {
    std::function<void()> op;
    std::shared_ptr<bool> done;  // guarded by the gate's mutex
  };
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool closing = false;
    std::deque<Pending> pending;
  };

  // Runs `op` on the GUI thread and waits for it (see the class comment).
  void run(std::function<void()> op);

  Ui::Main& ui_;
  QWidget* window_;
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::atomic<bool> ticked_{false};  // mirrors checkbox_gui_audio for workers
  QPointer<SelectionSheet> sheet_;
  std::function<std::optional<QString>()> databaseCaption_;
  QString mnemonicsTaken_;
};

}  // namespace zpx::desktop
