#include "app/core/UpdatePlan.h"

#include <algorithm>
#include <cstdio>

#include "usb/MassStorageController.h"

namespace zpx {

namespace {

bool isDongleModel(const std::string& name) { return name == "ZPX-RA7" || name == "NAV-KOR1"; }

// An image write as the Download makes it.
struct ImageWrite {
  ByteBuffer image;
  std::uint32_t pageSize = 0;
  std::uint32_t memoryCode = 0;
  std::uint32_t cutStart = 0;
  std::uint32_t cutEnd = 0;
  bool dongle = false;
};

// Pages, bytes and pauses of one image write, as the image writer counts them.
void addWrite(ComponentPlan& plan, const ImageWrite& w) {
  plan.writes = true;
  plan.pageSize = w.pageSize;
  plan.memoryCode = w.memoryCode;
  plan.dongleWriter = w.dongle;
  if (w.pageSize == 0 || w.pageSize > MassStorageController::kBufferSize || w.cutEnd < w.cutStart) return;
  const std::uint64_t span = std::uint64_t{w.cutEnd} - w.cutStart;
  plan.pages = (span + w.pageSize - 1) / w.pageSize;
  plan.bytes = plan.pages * w.pageSize;
  const double perPage = w.memoryCode == 1 ? WriterPauses::kMainMemory : WriterPauses::kPage;
  plan.pauseSeconds += static_cast<double>(plan.pages) * 2 * perPage;
  if (w.memoryCode == 2) plan.pauseSeconds += WriterPauses::kStartWrite;
  if (w.dongle && w.memoryCode == 3) plan.pauseSeconds += WriterPauses::kPage + WriterPauses::kLeadIn;
}

std::uint32_t lengthOf(const ByteBuffer& image) { return static_cast<std::uint32_t>(sizeOf(image)); }

}  // namespace

const char* componentName(Component component) {
  switch (component) {
    case Component::Rd: return "rd";
    case Component::Gps: return "gps";
    case Component::Database: return "database";
    case Component::Audio: return "audio";
    case Component::Image: return "image";
  }
  return "?";
}

std::optional<CalendarDate> offeredDatabaseDate(const ConnectedTargetInfo& record) {
  if (!record.ConnectedDevice_Enable_DATABASE_Firmware()) return std::nullopt;
  const std::string text = textOf(record.Info_strDate());
  if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const auto two = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  const CalendarDate date{2000 + two(4), two(2), two(0)};
  if (date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = date.year % 4 == 0;  // 2000 to 2099
  if (date.day > kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0)) return std::nullopt;
  return date;
}

std::string isoDate(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

OfferedComponents currentSwitches(const ConnectedTargetInfo& record) {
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
  for (const ComponentPlan& c : components) sum += c.pauseSeconds;
  return sum;
}

bool UpdatePlan::nothingToWrite() const {
  for (const ComponentPlan& c : components) {
    if (c.writes) return false;
  }
  return true;
}

UpdatePlan planDownload(const ConnectedTargetInfo& record, bool boxTicked, const OfferedComponents& offered) {
  UpdatePlan plan;
  const std::uint32_t type = record.UpdateType();
  plan.updateType = type;
  plan.model = textOf(record.ConnectedDevice_Name());
  plan.edition = record.ConnectedDevice_EditionEnable() ? textOf(record.ConnectedDevice_EditionType()) : "";
  plan.boxTicked = boxTicked;
  for (int i = 0; i < kComponentCount; ++i) {
    ComponentPlan c;
    c.component = static_cast<Component>(i);
    c.offered = offered[static_cast<std::size_t>(i)];
    plan.components.push_back(c);
  }
  auto& rd = plan.components[0];
  auto& gps = plan.components[1];
  auto& db = plan.components[2];
  auto& audio = plan.components[3];
  auto& image = plan.components[4];

  rd.currentVersion = textOf(record.ConnectedDevice_Version_RD_Current_detail());
  rd.targetVersion = textOf(record.ConnectedDevice_Version_RD_Update_detail());
  gps.currentVersion = textOf(record.ConnectedDevice_Version_GPS_Current_detail());
  gps.targetVersion = textOf(record.ConnectedDevice_Version_GPS_Update_detail());

  const bool gpsSwitch = record.ConnectedDevice_Enable_GPS_Firmware();
  const std::uint32_t starCode = record.isIncludeStar() ? 1 : 0;

  // RD firmware.
  if (record.ConnectedDevice_Enable_RD_Firmware()) {
    rd.runs = true;
    const ImageWrite base{record.Download_Firmware_RD(), record.Info_RD_App_PageSize(), 0,
                          record.Info_RD_Binary_Cut_StartAddress(), record.Info_RD_Binary_Cut_EndAddress()};
    if (type == 0) {
      ImageWrite w = base;
      w.memoryCode = 1;
      addWrite(rd, w);
      rd.blocks = 1;
    } else if (type == 2) {
      addWrite(rd, base);
      rd.blocks = 1;
    } else if ((type == 1 || type == 4) && gpsSwitch) {
      ImageWrite w = base;
      w.memoryCode = 2;
      w.cutEnd = lengthOf(w.image);
      addWrite(rd, w);
      rd.blocks = 1;
    }
    rd.pauseSeconds += WriterPauses::kAfterComponent;
  }

  // GPS firmware: types 0 and 1 always write it.
  if (gpsSwitch || type == 0 || type == 1) {
    gps.runs = true;
    ImageWrite w{record.Download_Firmware_GPS(), record.Info_GPS_App_PageSize(), starCode,
                 record.Info_GPS_Binary_Cut_StartAddress(), record.Info_GPS_Binary_Cut_EndAddress()};
    if (type == 3) {
      w.cutStart = 0;
      w.cutEnd = lengthOf(w.image);
    }
    addWrite(gps, w);
    gps.blocks = type == 1 ? 1 : 0;
    gps.pauseSeconds += WriterPauses::kAfterComponent;
  }

  // Camera database.
  if (record.ConnectedDevice_Enable_DATABASE_Firmware()) {
    db.runs = true;
    ImageWrite w{record.Download_Firmware_DATABASE(), record.Info_DataBase_PageSize(), 3, 0, 0};
    if (type == 0) {
      w.memoryCode = 0;
      w.cutStart = 4;
      db.blocks = 2;
    } else if (type == 3) {
      if (!boxTicked) {
        w.image = record.Download_Firmware_DATABASE_NoStrelka();
        db.needsBox = true;  // the Strelka records
      }
      w.dongle = isDongleModel(plan.model);
    }
    w.cutEnd = lengthOf(w.image);
    if (type <= 4) addWrite(db, w);
    if (type == 2 || type == 3 || type == 4) db.blocks = 1;
    db.pauseSeconds += WriterPauses::kAfterComponent;
  }

  // Audio and image, only with the box ticked.
  const std::pair<ComponentPlan*, std::pair<ByteBuffer, std::uint32_t>> extras[] = {
      {&audio, {record.Download_Firmware_AUDIO(), record.Info_Audio_PageSize()}},
      {&image, {record.Download_Firmware_IMAGE(), record.Info_Image_PageSize()}}};
  const bool switches[] = {record.ConnectedDevice_Enable_AUDIO_Firmware(),
                           record.ConnectedDevice_Enable_IMAGE_Firmware()};
  for (int i = 0; i < 2; ++i) {
    ComponentPlan& c = *extras[i].first;
    if (!switches[i]) continue;
    if (!boxTicked) {
      c.needsBox = true;
      continue;
    }
    c.runs = true;
    const auto& [buffer, pageSize] = extras[i].second;
    addWrite(c, ImageWrite{buffer, pageSize, 3, 0, lengthOf(buffer)});
    c.pauseSeconds += WriterPauses::kAfterComponent;
  }

  for (ComponentPlan& c : plan.components) c.upToDate = c.offered && !c.writes && !c.needsBox;
  return plan;
}

}  // namespace zpx
