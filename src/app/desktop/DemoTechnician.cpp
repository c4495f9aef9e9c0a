// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/DemoTechnician.h"

#include <QTimer>

#include "app/desktop/WayForward.h"

namespace zpx::desktop {

// Parented to the WayForward it listens to, so it is deleted with it, and its connections and
// pending timers end with it.
DemoTechnician::DemoTechnician(WayForward& wayForward, std::function<void()> unplug, std::function<void()> plugIn,
                               int pauseMs)
    : QObject(&wayForward), unplug_(std::move(unplug)), plugIn_(std::move(plugIn)), pauseMs_(pauseMs) {
  connect(&wayForward, &WayForward::endScreenShown, this, [this] {
    QTimer::singleShot(pauseMs_, this, [this] {
      // The count rises even when no callback was given.
      ++unplugs_;
      if (unplug_) unplug_();
    });
  });
  connect(&wayForward, &WayForward::readyForNext, this, [this] {
    QTimer::singleShot(pauseMs_, this, [this] {
      ++plugIns_;
      if (plugIn_) plugIn_();
    });
  });
}

}  // namespace zpx::desktop
