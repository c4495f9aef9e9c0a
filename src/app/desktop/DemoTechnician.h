// SPDX-License-Identifier: GPL-3.0-or-later
// DemoTechnician: the hands at the bench in the demo. A while after an end
// screen it unplugs the simulated detector, so the window shows its way back
// to Ready; a while after that it plugs in a fresh one for the next update.
// The pause is the demo's pace; tests give 0 (the next turn of the event loop).
#pragma once

#include <QObject>
#include <functional>

namespace zpx::desktop {

class WayForward;

class DemoTechnician : public QObject {
  Q_OBJECT
 public:
  DemoTechnician(WayForward& wayForward, std::function<void()> unplug, std::function<void()> plugIn,
                 int pauseMs);

  int unplugs() const { return unplugs_; }
  int plugIns() const { return plugIns_; }

 private:
  std::function<void()> unplug_;
  std::function<void()> plugIn_;
  int pauseMs_;
  int unplugs_ = 0;
  int plugIns_ = 0;
};

}  // namespace zpx::desktop
