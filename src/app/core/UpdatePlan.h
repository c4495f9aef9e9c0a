// SPDX-License-Identifier: GPL-3.0-or-later
// UpdatePlan: what a Download will write, summed up from its steps
// (DownloadSteps) for the plan panel, --check, --json, the estimate and the
// history log.
//
// Per component: whether it runs and writes, its versions, pages and bytes,
// why it is left out or refused, and its pauses. The pauses dominate a
// Download, so their sum is the estimate of its duration at pace 1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/DownloadSteps.h"
#include "app/core/AnswerOrigin.h"
#include "model/ConnectedTargetInfo.h"

namespace zpx {

struct ComponentPlan {
  Component component = Component::Rd;
  // The server offers it (its switch from the device information); for the
  // camera database always true once Connect succeeded.
  bool offered = false;
  // The Download runs this component (shows its line and pauses after it).
  bool runs = false;
  // The Download writes an image for it (runs, and the update type gives it a write).
  bool writes = false;
  // Offered but left out because the device already holds the target version.
  bool upToDate = false;
  // Left out because the check box is not ticked (audio, image, and the
  // Strelka records of a dongle database).
  bool needsBox = false;
  std::string currentVersion;  // as read from the device; empty when the component has none
  std::string targetVersion;   // what the Download writes; empty when unknown
  std::uint32_t pageSize = 0;
  std::uint32_t memoryCode = 0;
  bool dongleWriter = false;
  std::uint64_t pages = 0;  // pages the image writer sends (0 when the writer refuses the layout)
  std::uint64_t bytes = 0;  // pages * pageSize
  // Why the Download may not write this component (then it writes nothing at all).
  std::string refusal;
  // The specified pauses: the writer's (per page, start write, lead-in) plus
  // the 1.0 s after the component. Zero when the component does not run.
  double pauseSeconds = 0;
};

struct UpdatePlan {
  std::uint32_t updateType = 0;
  std::string model;
  std::string edition;
  bool boxTicked = false;
  std::vector<ComponentPlan> components;  // always five, in Download order
  // What the Download carries out; null in a plan made by hand.
  std::shared_ptr<const DownloadSteps> steps;
  AnswerOrigin origin;  // where the server's answers came from (the network when empty)

  // Sums over the components that write.
  std::uint64_t bytesTotal() const;
  std::uint64_t pagesTotal() const;
  // Estimate of the whole Download at pace 1, in seconds: every specified pause.
  double estimatedSeconds() const;
  // True when no component will write anything.
  bool nothingToWrite() const;
  // The first component refused, or null when the Download may run.
  const ComponentPlan* refused() const;
  const ComponentPlan& at(Component component) const { return components[static_cast<int>(component)]; }
};

// The server's switches per component as the device information gave them,
// before the version comparison turned the firmware ones off where the device
// is up to date. Indexed by Component.
using OfferedComponents = std::array<bool, kComponentCount>;

// The switches as the record holds them now.
OfferedComponents currentSwitches(const ConnectedTargetInfo& record);

// The plan of a Download of `record` with the check box as given. Call it
// after a successful Connect; the record is read, never changed.
UpdatePlan planDownload(const ConnectedTargetInfo& record, bool boxTicked, const OfferedComponents& offered);

// A day of the calendar, as the server dates the camera database.
struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};

// The date of the camera database the server offers (day, month and two-digit
// year run together, as the device information gives it), or nothing when no
// database is offered or its date is not a real day.
std::optional<CalendarDate> offeredDatabaseDate(const ConnectedTargetInfo& record);

// "2024-03-18": the same in every locale.
std::string isoDate(const CalendarDate& date);

}  // namespace zpx
