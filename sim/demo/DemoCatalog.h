// SPDX-License-Identifier: GPL-3.0-or-later
// The demo catalog: a product line of detectors, described once for both sides.
//
// Each model gets its device information, firmware images (with version
// blocks newer than the device holds), firmware index, camera database of
// about ten countries with Strelka and Fake cameras; the same description
// configures the simulated device (name block, inquiry with or without "*",
// older verify blocks or dongle record), so device and server always agree.
// Tests and the demo front ends share it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DeviceFamily.h"
#include "server/ServerAccess.h"
#include "sim/device/SimulatedDevice.h"
#include "sim/server/TestUpdateServer.h"

namespace zpx::sim {

struct DemoModel {
  std::string name;          // model name as identification derives it, e.g. "4820LX"
  std::string keyword;       // server keyword, e.g. "4820LXE"
  std::uint32_t updateType;  // the record's number of a family::UpdateType
  bool star;                 // inquiry answer carries "*"
};

// Every model of the catalog; the first is the default ("4820LX").
const std::vector<DemoModel>& demoModels();
const DemoModel* findDemoModel(const std::string& name);

// Every route of the catalog (path -> body), the firmware indexes pointing
// at `baseUrl`: the probe page "/", per keyword the device information, the
// firmware index, the images and the database identifier; the country list,
// the databases and their finish reports.
std::vector<std::pair<std::string, Bytes>> demoCatalogRoutes(const std::string& baseUrl);

// The database identifier the catalog hands out for a server keyword
// (decoded, as the finish report carries it); empty for an unknown keyword.
std::string demoDatabaseId(const std::string& keyword);

// Serves every model of the catalog from `server` (already started: the
// firmware index points back at server.baseUrl()).
void installDemoCatalog(TestUpdateServer& server);

// Makes `device` the named model as it leaves the factory (older firmware).
// `nameEntry` (0 or 1) puts the name block, and the verify blocks that go
// with it, at the other entry of kNameBlockAddress than the model's own.
// Returns false for an unknown model or entry.
bool configureDemoDevice(SimulatedDevice& device, const std::string& model, std::optional<int> nameEntry = {});

// A ready demo: a started test server holding the catalog (unless an outside
// server is given), a simulated device of the model, and the configuration
// that points the updater at both.
class DemoEnvironment {
 public:
  // serverOverride: empty to use the in-process server, else the base URL of
  // another server (the probe then fetches that server's "/"). Returns null
  // for a model the catalog lacks; throws when the test server cannot start.
  static std::unique_ptr<DemoEnvironment> start(const std::string& model, const std::string& serverOverride = {});

  // The detector plugged in now (or last).
  std::shared_ptr<SimulatedDevice> device() const { return attacher_->device(); }
  std::shared_ptr<SimulatedAttacher> attacher() const { return attacher_; }
  // The technician's hands, callable from any thread: the detector is
  // unplugged, and a new one of `model`, as it leaves the factory, is plugged
  // in its place. False (and nothing changes) for a model the catalog lacks.
  bool plugInAnother(const std::string& model);
  TestUpdateServer* server() const { return server_.get(); }  // null with an outside server
  ServerConfig serverConfig() const { return config_; }

 private:
  std::shared_ptr<SimulatedAttacher> attacher_;
  std::unique_ptr<TestUpdateServer> server_;
  ServerConfig config_;
};

}  // namespace zpx::sim
