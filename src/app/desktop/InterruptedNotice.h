// SPDX-License-Identifier: GPL-3.0-or-later
// InterruptedNotice: the window's line about updates that were cut short
// (see UpdateJournal), shown until a Download of that detector completes.
#pragma once

#include <QLabel>
#include <filesystem>

#include "app/core/UpdateJournal.h"

namespace zpx::desktop {

// "The update of the X500 was interrupted on 13 December at 14:02 while
// writing the GPS firmware (page 57 of 128). ..." in the user's language,
// the time in the local time zone.
QString interruptedText(const JournalState& journal);

class InterruptedNotice : public QLabel {
  Q_OBJECT
 public:
  // `folder`: where the journals are (the history log's folder).
  explicit InterruptedNotice(std::filesystem::path folder, QWidget* parent = nullptr);

  // Shows the notices not cleared yet; hidden when there are none.
  void refresh();

 private:
  std::filesystem::path folder_;
};

}  // namespace zpx::desktop
