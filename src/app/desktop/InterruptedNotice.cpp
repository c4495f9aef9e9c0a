// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/InterruptedNotice.h"

#include <QStringList>
#include <ctime>

namespace zpx::desktop {

QString interruptedText(const JournalState& journal) {
  // started is seconds since the epoch, turned into local calendar fields by POSIX localtime_r.
  const std::time_t seconds = static_cast<std::time_t>(journal.started);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_mon counts from 0, so January looks up "journal_month_1".
  const QString month = qtTrId(QStringLiteral("journal_month_%1").arg(local.tm_mon + 1).toLatin1().constData());
  const QString date = qtTrId("journal_date").arg(month, QString::number(local.tm_mday));
  // Hour and minute are padded to two digits: 9 h 5 min gives "09:05".
  const QString clock = QStringLiteral("%1:%2").arg(local.tm_hour, 2, 10, QLatin1Char('0')).arg(local.tm_min, 2, 10,
                                                                                                QLatin1Char('0'));
  // The component being written when the cut came. Without one, the first listed component is
  // used, and Rd when none is listed.
  const Component component = journal.writing ? journal.writing->component
                              : journal.components.empty() ? Component::Rd
                                                           : journal.components.front().component;
  QString what = qtTrId((std::string("journal_component_") + componentName(component)).c_str());
  if (journal.writing) {
    // With a page known, the component goes into the page sentence, for example page 57 of 128.
    what = qtTrId("journal_cut_page")
               .arg(what, QString::number(journal.writing->page), QString::number(journal.writing->pages));
  }
  // Model and edition are joined with no separator between them.
  const QString model = QString::fromStdString(journal.model + journal.edition);
  return qtTrId("journal_interrupted").arg(model, date, clock, what);
}

InterruptedNotice::InterruptedNotice(std::filesystem::path folder, QWidget* parent)
    : QLabel(parent), folder_(std::move(folder)) {
  setWordWrap(true);
  // Plain text, so nothing read from a journal is taken as markup.
  setTextFormat(Qt::PlainText);
  setObjectName(QStringLiteral("interruptedNotice"));
  setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
  refresh();
}

void InterruptedNotice::refresh() {
  QStringList lines;
  // One line per journal that UpdateJournal::notices still reports.
  for (const JournalState& journal : UpdateJournal::notices(folder_)) lines << interruptedText(journal);
  setText(lines.join(QLatin1Char('\n')));
  // The accessible name follows the text, so a screen reader reads the whole notice.
  setAccessibleName(text());
  setVisible(!lines.isEmpty());
}

}  // namespace zpx::desktop
