// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/UpdatePlan.h"

#include <algorithm>
#include <cstdio>

#include "model/DeviceFamily.h"

namespace zpx {

std::optional<CalendarDate> offeredDatabaseDate(const ConnectedTargetInfo& record) {
  if (!record.ConnectedDevice_Enable_DATABASE_Firmware()) return std::nullopt;
  // The text is six digits: day, month, two-digit year.
  const std::string text = textOf(record.Info_strDate());
  if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const auto two = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  // Example: "180324" gives two(4) = 24, two(2) = 3 and two(0) = 18, so 2024-03-18.
  const CalendarDate date{2000 + two(4), two(2), two(0)};
  if (date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Years here run only from 2000 to 2099, where every year divisible by four is a leap year, 2000
  // included.
  const bool leap = date.year % 4 == 0;  // 2000 to 2099
  // Example: "290223" gives 29 February 2023; 2023 is not a leap year and February has 28 days, so
  // nothing is returned.
  if (date.day > kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0)) return std::nullopt;
  return date;
}

std::string isoDate(const CalendarDate& date) {
  char text[16];
  // %04d and %02d give fixed widths, so "2024-03-18" fits the 16-byte buffer.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

OfferedComponents currentSwitches(const ConnectedTargetInfo& record) {
  // The order RD, GPS, DATABASE, AUDIO, IMAGE must match the Component indices, because
  // planDownload reads `offered` by component index.
  return {record.ConnectedDevice_Enable_RD_Firmware(), record.ConnectedDevice_Enable_GPS_Firmware(),
          record.ConnectedDevice_Enable_DATABASE_Firmware(), record.ConnectedDevice_Enable_AUDIO_Firmware(),
          record.ConnectedDevice_Enable_IMAGE_Firmware()};
}

std::uint64_t UpdatePlan::bytesTotal() const {
  std::uint64_t sum = 0;
  for (const ComponentPlan& c : components) sum += c.writes ? c.bytes : 0;
  return sum;
}

std::uint64_t UpdatePlan::pagesTotal() const {
  std::uint64_t sum = 0;
  for (const ComponentPlan& c : components) sum += c.writes ? c.pages : 0;
  return sum;
}

double UpdatePlan::estimatedSeconds() const {
  double sum = 0;
  // Every component counts, but a component that does not run has no pauses and adds zero.
  for (const ComponentPlan& c : components) sum += c.pauseSeconds;
  return sum;
}

bool UpdatePlan::nothingToWrite() const {
  for (const ComponentPlan& c : components) {
    if (c.writes) return false;
  }
  return true;
}

const ComponentPlan* UpdatePlan::refused() const {
  for (const ComponentPlan& c : components) {
    if (!c.refusal.empty()) return &c;
  }
  return nullptr;
}

UpdatePlan planDownload(const ConnectedTargetInfo& record, bool boxTicked, const OfferedComponents& offered) {
  UpdatePlan plan;
  plan.updateType = record.UpdateType();
  plan.model = textOf(record.ConnectedDevice_Name());
  plan.edition = record.ConnectedDevice_EditionEnable() ? textOf(record.ConnectedDevice_EditionType()) : "";
  plan.boxTicked = boxTicked;
  auto steps = std::make_shared<const DownloadSteps>(downloadSteps(record, boxTicked));
  plan.steps = steps;
  // One entry per Component, in index order, so at() can index by the enum value.
  for (int i = 0; i < kComponentCount; ++i) {
    ComponentPlan c;
    c.component = static_cast<Component>(i);
    c.offered = offered[static_cast<std::size_t>(i)];
    plan.components.push_back(c);
  }
  const auto at = [&](Component component) -> ComponentPlan& {
    return plan.components[static_cast<std::size_t>(component)];
  };
  at(Component::Rd).currentVersion = textOf(record.ConnectedDevice_Version_RD_Current_detail());
  at(Component::Rd).targetVersion = textOf(record.ConnectedDevice_Version_RD_Update_detail());
  at(Component::Gps).currentVersion = textOf(record.ConnectedDevice_Version_GPS_Current_detail());
  at(Component::Gps).targetVersion = textOf(record.ConnectedDevice_Version_GPS_Update_detail());

  // Only components with steps run; the rest keep runs, writes and pauses at false and zero.
  for (const ComponentSteps& s : steps->components) {
    ComponentPlan& c = at(s.component);
    c.runs = true;
    c.refusal = s.refusal;
    for (const DownloadStep& step : s.steps) {
      // Pauses add up. With more than one image step, the last one sets the page size and the
      // other write fields, while the writer pauses of every step are summed.
      if (step.kind == DownloadStep::Kind::Pause) c.pauseSeconds += step.seconds;
      if (step.kind != DownloadStep::Kind::Image) continue;
      const ImageWrite& w = step.image;
      c.writes = true;
      c.pageSize = w.pageSize;
      c.memoryCode = w.memoryCode;
      c.dongleWriter = w.dongle;
      c.pages = pagesOf(w);
      // Counts whole pages, so a short last page is counted at full size.
      c.bytes = c.pages * w.pageSize;
      c.pauseSeconds += writerPauseSeconds(w);
    }
  }
  // Left out for want of the box: audio and image, and the Strelka records of a dongle database.
  const bool dongle = family::isType(record.UpdateType(), family::UpdateType::Dongle);
  at(Component::Database).needsBox = dongle && !boxTicked && record.ConnectedDevice_Enable_DATABASE_Firmware();
  at(Component::Audio).needsBox = !boxTicked && record.ConnectedDevice_Enable_AUDIO_Firmware();
  at(Component::Image).needsBox = !boxTicked && record.ConnectedDevice_Enable_IMAGE_Firmware();

  // Example: GPS offered with no image step counts as up to date. Audio offered with the box not
  // ticked is needsBox, not up to date.
  for (ComponentPlan& c : plan.components) c.upToDate = c.offered && !c.writes && !c.needsBox;
  return plan;
}

}  // namespace zpx
