// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the desktop tests: a window on a chosen environment, the
// English table, and real mouse clicks on widgets and table cells.
#pragma once

#include <QAbstractButton>
#include <QTableWidget>
#include <QTest>
#include <cstdint>
#include <memory>

#include "app/core/SleepPacer.h"
#include "app/desktop/MainWindow.h"
#include "app/desktop/Accessibility.h"
#include "app/desktop/QtWindowSurface.h"
#include "app/desktop/Translations.h"
#include "server/CurlFetch.h"
#include "sim/demo/DemoCatalog.h"
#include "ui_Main.h"
#include "ui_SelectionDBView.h"

namespace zpx::desktop::testing {

// How long a whole demo Connect or Download may take on a loaded machine:
// the waits end as soon as their condition holds.
inline constexpr int kRunTimeoutMs = 120000;

// The first demo model of this update type, or nullptr.
inline const sim::DemoModel* firstModelOfType(std::uint32_t updateType) {
  for (const sim::DemoModel& model : sim::demoModels()) {
    if (model.updateType == updateType) return &model;
  }
  return nullptr;
}

// A demo environment of `model`; `pace` scales every pause (0: none).
inline AppEnvironment demoEnvironment(const sim::DemoEnvironment& demo, double pace = 0.0) {
  AppEnvironment environment;
  environment.attacher = demo.attacher();
  environment.server = ServerAccess{std::make_shared<CurlFetch>(), demo.serverConfig()};
  environment.pacer = std::make_shared<SleepPacer>(pace);
  return environment;
}

// An environment whose device never arrives and whose server is never asked.
inline AppEnvironment idleEnvironment() {
  AppEnvironment environment;
  environment.attacher = std::make_shared<sim::SimulatedAttacher>(std::make_shared<sim::SimulatedDevice>(), false);
  ServerConfig config;
  config.baseAddress = "http://127.0.0.1:9";
  config.probeAddress = "http://127.0.0.1:9";
  environment.server = ServerAccess{std::make_shared<CurlFetch>(), config};
  environment.pacer = std::make_shared<SleepPacer>(0.0);
  return environment;
}

// Installs the English table for the life of the object.
class EnglishTable {
 public:
  EnglishTable() : translator_(loadTranslations(QLocale(QLocale::English))) {
    if (translator_) QCoreApplication::installTranslator(translator_.get());
  }
  ~EnglishTable() {
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
  }
  bool loaded() const { return translator_ != nullptr; }

 private:
  std::unique_ptr<QTranslator> translator_;
};

inline void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

inline void clickRow(QTableWidget* table, int row) {
  QTableWidgetItem* cell = table->item(row, 0);
  QVERIFY(cell);
  table->scrollToItem(cell);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(cell).center());
}

inline QString text(const char* id) { return qtTrId(id); }

}  // namespace zpx::desktop::testing
