// UpdatePlan: what a Download will write, worked out from the connection
// record and the check box alone (no I/O), and how long its pauses take.
//
// planDownload() follows the Download's own rules: which components run, which
// of them write an image (and with which page size, memory code and cut), the
// verify and count blocks, the image writer's pauses per page and the 1.0 s
// pause after each component that runs. The pauses dominate a Download, so
// their sum is the estimate of its duration at pace 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/AnswerOrigin.h"
#include "model/ConnectedTargetInfo.h"

namespace zpx {

// The Download's components, in the order it writes them.
enum class Component { Rd, Gps, Database, Audio, Image };
inline constexpr int kComponentCount = 5;

// "rd", "gps", "database", "audio", "image": stable names for logs and --json.
const char* componentName(Component component);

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
  int blocks = 0;           // verify and count blocks written besides the image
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
  AnswerOrigin origin;  // where the server's answers came from (the network when empty)

  // Sums over the components that write.
  std::uint64_t bytesTotal() const;
  std::uint64_t pagesTotal() const;
  // Estimate of the whole Download at pace 1, in seconds: every specified pause.
  double estimatedSeconds() const;
  // True when no component will write anything.
  bool nothingToWrite() const;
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

// The image writer's pauses, as it makes them.
struct WriterPauses {
  static constexpr double kStartWrite = 0.06;   // memory code 2, before the pages
  static constexpr double kMainMemory = 0.15;   // per write and per read-back, memory code 1
  static constexpr double kPage = 0.07;         // per write and per read-back, other codes
  static constexpr double kLeadIn = 0.7;        // dongle lead-in, besides its own kPage
  static constexpr double kAfterComponent = 1.0;
};

}  // namespace zpx
