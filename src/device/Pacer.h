// SPDX-License-Identifier: GPL-3.0-or-later
// Pacer: the pauses that pace the device and the workflows.
//
// Production code sleeps (and wakes early when the program shuts down);
// tests record the requested pauses and return at once.
#pragma once

namespace zpx {

class Pacer {
 public:
  virtual ~Pacer() = default;
  // Pauses the calling thread for `seconds`.
  virtual void pause(double seconds) = 0;
};

}  // namespace zpx
