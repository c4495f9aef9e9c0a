// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever geometry the server gives, a Download leaves a detector that can
// still be identified: every demo model, with its name block at either
// entry, with every page size from 256 to 8192 bytes for all its components,
// with and without its database and its audio and display images. Many of
// these geometries make the Download fail; none may cost the detector its
// name. After a successful Download the versions read back are known (the
// RD one the one written), a fresh Connect reads the same, and its version
// check offers neither firmware again.
#include <string_view>

#include "FaultSupport.h"

namespace zpx::faults {
namespace {

constexpr std::uint32_t kPageSizes[] = {256, 512, 1024, 2048, 4096, 8192};
constexpr std::string_view kUnknown = "UNKNOWN";

struct Geometry {
  std::uint32_t pageSize;
  int nameEntry;
  bool database;  // the database as offered, or switched off
  bool storage;   // audio and display image as offered, or switched off
};

std::string describe(const Geometry& g) {
  return "page " + std::to_string(g.pageSize) + ", name entry " + std::to_string(g.nameEntry) +
         (g.database ? ", database" : ", no database") + (g.storage ? ", audio and image" : ", no audio or image");
}

// The server's geometry, applied to what Connect learnt from it.
void applyGeometry(ConnectedTargetInfo& r, const Geometry& g) {
  r.setInfo_RD_App_PageSize(g.pageSize);
  r.setInfo_GPS_App_PageSize(g.pageSize);
  r.setInfo_DataBase_PageSize(g.pageSize);
  r.setInfo_Audio_PageSize(g.pageSize);
  r.setInfo_Image_PageSize(g.pageSize);
  if (!g.database) r.setConnectedDevice_Enable_DATABASE_Firmware(false);
  if (!g.storage) {
    r.setConnectedDevice_Enable_AUDIO_Firmware(false);
    r.setConnectedDevice_Enable_IMAGE_Firmware(false);
  }
}

// Which firmware a Download of this record writes, and the RD version it
// writes. (The GPS verify text carries more than the offered version, the
// database's date for one, so the GPS version read back is compared with
// itself across a fresh Connect instead.)
struct Targets {
  bool gps = false, rd = false;
  std::string rdVersion;
};

Targets targetsOf(const ConnectedTargetInfo& r) {
  const std::uint32_t type = r.UpdateType();
  Targets t;
  t.gps = type == 0 || type == 1 || r.ConnectedDevice_Enable_GPS_Firmware();
  t.rd = r.ConnectedDevice_Enable_RD_Firmware() &&
         (type == 0 || type == 2 || ((type == 1 || type == 4) && r.ConnectedDevice_Enable_GPS_Firmware()));
  t.rdVersion = textOf(r.ConnectedDevice_Version_RD_Update());
  return t;
}

std::vector<std::string> runCase(const std::string& model, const Geometry& g, bool& succeeded) {
  std::vector<std::string> problems;
  Rig rig(model, memoServerAccess(), false, nullptr, g.nameEntry);
  rig.label = model + " " + describe(g);
  if (!rig.connect()) return {"Connect failed: " + rig.surface.state().lower};
  auto record = rig.vc->connectedTargetInfo();
  const std::string name = textOf(record->ConnectedDevice_Name());
  applyGeometry(*record, g);
  const Targets targets = targetsOf(*record);
  const bool ok = rig.download();
  succeeded = ok;

  const std::string after = identifiedName(rig.device);
  if (after != name) problems.push_back("identified as \"" + after + "\" after the Download, was \"" + name + "\"");
  if (!ok || !problems.empty()) return problems;

  // The versions the Download read back: known, and the RD version the one written.
  const std::string gps = textOf(record->ConnectedDevice_Version_GPS_Current());
  const std::string rd = textOf(record->ConnectedDevice_Version_RD_Current());
  if (targets.gps && gps == kUnknown) problems.push_back("GPS version UNKNOWN after a successful Download");
  if (targets.rd && (rd == kUnknown || rd != targets.rdVersion))
    problems.push_back("RD version " + rd + " read back, " + targets.rdVersion + " written");

  // A later Connect reads the same.
  Rig again(rig.device, model, memoServerAccess());
  if (!again.connect()) {
    problems.push_back("the Connect after a successful Download failed: " + again.surface.state().lower);
    return problems;
  }
  auto now = again.vc->connectedTargetInfo();
  if (textOf(now->ConnectedDevice_Name()) != name) problems.push_back("a later Connect found another name");
  const std::string gpsLater = textOf(now->ConnectedDevice_Version_GPS_Current());
  const std::string rdLater = textOf(now->ConnectedDevice_Version_RD_Current());
  if (gpsLater != gps) problems.push_back("a later Connect read GPS " + gpsLater + ", not " + gps);
  if (rdLater != rd) problems.push_back("a later Connect read RD " + rdLater + ", not " + rd);
  // ... and has nothing newer to offer where the version check compares.
  const std::uint32_t type = now->UpdateType();
  const bool rdCompared = type == 0 || type == 2;
  const bool gpsCompared = type == 0 || type == 1 || type == 4;
  if (targets.rd && rdCompared && now->ConnectedDevice_Enable_RD_Firmware())
    problems.push_back("a later Connect offers the RD firmware just written again");
  if (targets.gps && gpsCompared && now->ConnectedDevice_Enable_GPS_Firmware())
    problems.push_back("a later Connect offers the GPS firmware just written again");
  return problems;
}

std::vector<std::string> modelNames() {
  std::vector<std::string> names;
  for (const auto& m : sim::demoModels()) names.push_back(m.name);
  return names;
}

class Geometries : public ::testing::TestWithParam<std::string> {};

TEST_P(Geometries, EveryDownloadLeavesTheDetectorIdentifiedAndASuccessReadsBackItsVersions) {
  const std::string model = GetParam();
  Tally tally("geometry/" + model);
  // A few dozen quick cases: every one runs at any stride.
  std::size_t succeeded = 0;
  for (std::uint32_t page : kPageSizes) {
    for (int entry : {0, 1}) {
      for (bool database : {true, false}) {
        for (bool storage : {true, false}) {
          const Geometry g{page, entry, database, storage};
          bool ok = false;
          tally.add(describe(g), runCase(model, g, ok));
          succeeded += ok ? 1 : 0;
        }
      }
    }
  }
  std::printf("  %s: %zu of %zu Downloads succeeded\n", model.c_str(), succeeded, tally.cases());
  tally.finish();
  // The model's own geometry is among the cases: some must succeed.
  EXPECT_GT(succeeded, 0u);
}

INSTANTIATE_TEST_SUITE_P(DemoCatalog, Geometries, ::testing::ValuesIn(modelNames()), modelTestName);

}  // namespace
}  // namespace zpx::faults
