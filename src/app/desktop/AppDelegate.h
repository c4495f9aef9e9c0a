// SPDX-License-Identifier: GPL-3.0-or-later
// AppDelegate: the application's launch and termination hooks; both do nothing.
#pragma once

namespace zpx::desktop {

class AppDelegate {
 public:
  void applicationDidFinishLaunching() {}
  void applicationWillTerminate() {}
};

}  // namespace zpx::desktop
