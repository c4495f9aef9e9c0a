// SPDX-License-Identifier: GPL-3.0-or-later
// AppEnvironment: what the controller and its workflows talk to besides the window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/AnswerOrigin.h"
#include "app/core/UpdateEvents.h"
#include "app/core/UpdateJournal.h"
#include "device/Pacer.h"
#include "server/ServerAccess.h"
#include "usb/DeviceAttacher.h"

namespace zpx {

struct AppEnvironment {
  std::shared_ptr<DeviceAttacher> attacher;  // finds the device (libusb or simulated)
  ServerAccess server;                       // update server, probe page, HTTP client
  // The workflows' and the image writer's pauses. A SleepPacer is
  // interrupted by shutdown(); any pacer is skipped once shutdown began.
  std::shared_ptr<Pacer> pacer;
  // Diagnostic lines such as "EE <name> , <reason> "; none when empty.
  std::function<void(const std::string&)> log;
  // Receive the typed events of every workflow (more may be added with
  // ViewController::addObserver).
  std::vector<std::shared_ptr<UpdateObserver>> observers;
  // Seconds on a steady clock, for durations and time left; the system's
  // steady clock when empty. Tests inject one that follows their pacer.
  std::function<double()> clock;
  // Asked before the Download's first write; it may refuse a detector that
  // another program is writing (see UpdateJournal). None: no journal.
  std::shared_ptr<UpdateJournal> journal;
  // Notes added to every plan once it is made: where the answers came from
  // (a session cache, an update file), images that changed under their version.
  std::vector<std::function<void(const ConnectedTargetInfo& record, UpdatePlan& plan)>> planNotes;
};

// Notes on every plan where `source` (a session cache, an update file) says
// its answers came from, for as long as it lives.
template <class Source>
void noteAnswerOrigin(AppEnvironment& environment, const std::shared_ptr<Source>& source) {
  environment.planNotes.push_back([weak = std::weak_ptr<Source>(source)](const ConnectedTargetInfo&, UpdatePlan& plan) {
    if (auto kept = weak.lock()) {
      const AnswerOrigin origin = kept->origin();
      plan.origin.fromCache = origin.fromCache;
      plan.origin.updateFile = origin.updateFile;
      plan.origin.updateFileFetched = origin.updateFileFetched;
    }
  });
}

// `plan` with every note of `environment`.
inline void notePlan(const AppEnvironment& environment, const ConnectedTargetInfo& record, UpdatePlan& plan) {
  for (const auto& note : environment.planNotes) note(record, plan);
}

}  // namespace zpx
