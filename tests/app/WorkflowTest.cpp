// SPDX-License-Identifier: GPL-3.0-or-later
// Connect and Download end to end: the real transport over the simulated
// device, the libcurl client against the local test update server filled
// with the demo catalog, a recording front end and recorded pauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include "Recording.h"
#include "app/core/ViewController.h"
#include "device/ConnectedTargetInit.h"
#include "usb/MassStorageController.h"
#include "server/AnswerLimits.h"
#include "server/CurlFetch.h"
#include "server/TestUpdateServer.h"
#include "sim/demo/DemoCatalog.h"

namespace zpx {
namespace {

using test::EventLog;
using test::RecordingSurface;

constexpr std::uint8_t kOpRead = 0xD8;
constexpr std::uint8_t kOpWrite = 0xDA;

// The outcome a completion hook reports; waited for without a time limit
// (the test runner's own time-out catches a hang).
class Outcome {
 public:
  void set(bool ok) {
    std::lock_guard lock(mutex_);
    value_ = ok;
    changed_.notify_all();
  }
  bool wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return value_.has_value(); });
    return *value_;
  }
  std::optional<bool> peek() {
    std::lock_guard lock(mutex_);
    return value_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<bool> value_;
};

// A pacer that returns at once until armed; armed, it blocks in its next
// pause until shutdown interrupts it (it is a SleepPacer for that).
class GatePacer : public SleepPacer {
 public:
  explicit GatePacer(std::shared_ptr<EventLog> log) : SleepPacer(1.0), log_(std::move(log)) {}
  void arm() { armed_.store(true); }
  void pause(double seconds) override {
    log_->add("pause:" + RecordingSurface::number(seconds));
    if (!armed_.load()) return;
    log_->add("blocked");
    SleepPacer::pause(3600);
  }

 private:
  std::shared_ptr<EventLog> log_;
  std::atomic<bool> armed_{false};
};

struct Harness {
  std::unique_ptr<sim::DemoEnvironment> demo;
  std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
  RecordingSurface surface{events};
  std::shared_ptr<Pacer> pacer = std::make_shared<test::RecordingPacer>(events);
  std::shared_ptr<test::RecordingObserver> observer = std::make_shared<test::RecordingObserver>(events);
  std::mutex diagnosticsMutex;
  std::vector<std::string> diagnostics;
  std::unique_ptr<ViewController> vc;
  Outcome connected, downloaded;
  std::function<double()> clock;  // the controller's clock; the steady clock when empty

  explicit Harness(const std::string& model) : demo(sim::DemoEnvironment::start(model)) {
    if (!demo) throw std::runtime_error("unknown demo model " + model);
  }
  ~Harness() {
    if (vc) vc->shutdown();
  }

  sim::SimulatedDevice& device() { return *demo->device(); }
  sim::TestUpdateServer& server() { return *demo->server(); }

  // The controller over the demo (or the given attacher / configuration).
  void makeController(std::shared_ptr<DeviceAttacher> attacher = nullptr, std::optional<ServerConfig> config = {},
                      std::shared_ptr<HttpFetch> fetch = nullptr) {
    AppEnvironment env;
    env.attacher = attacher ? attacher : demo->attacher();
    env.server = ServerAccess{fetch ? fetch : std::make_shared<CurlFetch>(), config ? *config : demo->serverConfig()};
    env.pacer = pacer;
    env.observers.push_back(observer);
    env.clock = clock;
    env.log = [this](const std::string& line) {
      std::lock_guard lock(diagnosticsMutex);
      diagnostics.push_back(line);
    };
    vc = std::make_unique<ViewController>(surface, std::move(env));
    vc->onConnectFinished = [this](bool ok) { connected.set(ok); };
    vc->onDownloadFinished = [this](bool ok) { downloaded.set(ok); };
    vc->viewDidLoad();
  }

  bool connect() {
    if (!vc) makeController();
    vc->btn_Start();
    bool ok = connected.wait();
    // Tick the box as a user would where it is offered and may be changed.
    const std::string offer = last("checkbox:");
    std::vector<std::string> f;
    std::stringstream in(offer.substr(std::string("checkbox:").size()));
    for (std::string part; std::getline(in, part, '|');) f.push_back(part);
    surface.setTicked(f.size() == 4 && f[0] == "NO" && (f[1] == "YES" || f[2] == "YES"));
    return ok;
  }

  bool download() {
    vc->btn_DownloadStart();
    return downloaded.wait();
  }

  std::string last(const std::string& prefix) const {
    std::string found;
    for (const auto& e : events->events()) {
      if (e.rfind(prefix, 0) == 0) found = e;
    }
    return found;
  }
  bool saw(const std::string& event) const {
    auto all = events->events();
    return std::find(all.begin(), all.end(), event) != all.end();
  }
  std::size_t readsSoFar() const {
    std::size_t n = 0;
    for (const auto& t : demo->device()->transactions()) n += t.operation == kOpRead;
    return n;
  }
};

// ---------------------------------------------------------------------------
// What the device memory must hold after a Download, built from the
// connection record: each byte either expected, or allowed but unchecked.

class MemoryModel {
 public:
  static constexpr int kUntouched = -1;
  static constexpr int kAnyValue = -2;

  void put(std::uint8_t code, std::uint32_t address, const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) cell(code, address + i) = bytes[i];
  }
  void allow(std::uint8_t code, std::uint32_t address, std::uint32_t length) {
    for (std::uint32_t i = 0; i < length; ++i) {
      int& c = cell(code, address + i);
      if (c == kUntouched) c = kAnyValue;
    }
  }
  bool covers(std::uint8_t code, std::uint64_t address, std::size_t length) const {
    for (std::size_t i = 0; i < length; ++i) {
      auto it = pages_.find(key(code, address + i));
      if (it == pages_.end() || it->second[(address + i) % 4096] == kUntouched) return false;
    }
    return true;
  }
  // Up to a few differences between the model and the device, described.
  std::vector<std::string> differences(const sim::SimulatedDevice& device) const {
    std::vector<std::string> out;
    for (const auto& [k, page] : pages_) {
      const auto code = static_cast<std::uint8_t>(k >> 40);
      const std::uint64_t base = (k & 0xFFFFFFFFFFull) * 4096;
      Bytes actual = device.peek(code, static_cast<std::uint32_t>(base), 4096);
      for (std::size_t i = 0; i < 4096 && out.size() < 5; ++i) {
        if (page[i] >= 0 && actual[i] != page[i]) {
          std::ostringstream s;
          s << "code " << int(code) << " address 0x" << std::hex << (base + i) << ": expected " << page[i] << " got "
            << int(actual[i]);
          out.push_back(s.str());
        }
      }
    }
    return out;
  }

 private:
  static std::uint64_t key(std::uint8_t code, std::uint64_t address) {
    return (std::uint64_t{code} << 40) | (address / 4096);
  }
  int& cell(std::uint8_t code, std::uint64_t address) {
    auto [it, inserted] = pages_.try_emplace(key(code, address));
    if (inserted) it->second.fill(kUntouched);
    return it->second[address % 4096];
  }
  std::map<std::uint64_t, std::array<int, 4096>> pages_;
};

// The pages an image write leaves: the cut range (from byte 0 for memory
// code 3), padded with 0xFF to whole pages.
Bytes pagesOf(const ByteBuffer& image, std::uint32_t page, std::uint8_t code, std::uint32_t cutStart,
              std::uint32_t cutEnd) {
  std::uint32_t total = cutEnd - cutStart;
  if (total % page) total += page - total % page;
  const std::size_t source = code == 3 ? 0 : cutStart;
  Bytes out(total, 0xFF);
  for (std::size_t i = 0; i < total; ++i) {
    if (image && source + i < image->size()) out[i] = (*image)[source + i];
  }
  return out;
}

Bytes textBlock(const Text& text, std::size_t size, std::size_t textLimit) {
  Bytes out(size, 0xFF);
  const std::string& t = textOf(text);
  for (std::size_t i = 0; i < std::min({t.size(), size, textLimit}); ++i) out[i] = static_cast<std::uint8_t>(t[i]);
  return out;
}

struct Snapshot {  // the record as Connect left it
  bool rd, gps, db, audio, image;
};

// Every write a Download of this record makes, as the device stores it.
MemoryModel expectedMemory(const ConnectedTargetInfo& r, const Snapshot& before, bool ticked) {
  MemoryModel m;
  const std::uint32_t type = r.UpdateType();
  const std::uint8_t star = r.isIncludeStar() ? 1 : 0;
  const auto size = [](const ByteBuffer& b) { return static_cast<std::uint32_t>(sizeOf(b)); };
  const auto image = [&](const ByteBuffer& img, std::uint8_t code, std::uint32_t start, std::uint32_t page,
                         std::uint32_t cutStart, std::uint32_t cutEnd) {
    if (code == 2) m.allow(2, 0x8BD0, page);  // the writer's unfilled start write
    m.put(code, start, pagesOf(img, page, code, cutStart, cutEnd));
  };
  if (before.rd) {
    const auto rdImage = r.Download_Firmware_RD();
    if (type == 0) {
      image(rdImage, 1, r.Info_RD_App_StartAddress(), r.Info_RD_App_PageSize(), r.Info_RD_Binary_Cut_StartAddress(),
            r.Info_RD_Binary_Cut_EndAddress());
      m.put(1, r.Info_VerifyBlock_RD_Address(), textBlock(r.VerifyBlock_RD_UpdateData(), 1024, 1024));
    } else if (type == 2) {
      image(rdImage, 0, r.Info_RD_App_StartAddress(), r.Info_RD_App_PageSize(), r.Info_RD_Binary_Cut_StartAddress(),
            r.Info_RD_Binary_Cut_EndAddress());
      // Sent as the page that holds it: the rest of that page is rewritten with
      // what the device held (checked apart, by the name block surviving).
      const std::uint32_t page = r.Info_RD_App_PageSize();
      const std::uint32_t address = r.Info_VerifyBlock_RD_Address();
      const std::uint32_t offset = address % page;
      m.allow(0, address - offset, page);
      m.put(0, address, textBlock(r.VerifyBlock_RD_UpdateData(), std::min(256u, page - offset), 256));
    } else if ((type == 1 || type == 4) && before.gps) {
      image(rdImage, 2, r.Info_RD_App_StartAddress(), r.Info_RD_App_PageSize(), r.Info_RD_Binary_Cut_StartAddress(),
            size(rdImage));
      m.put(2, 0x8BD0, textBlock(r.VerifyBlock_RD_UpdateData(), 256, 40));
    }
  }
  const bool gps = (type == 0 || type == 1) ? true : before.gps;
  const Bytes gpsVerify = textBlock(r.VerifyBlock_GPS_UpdateData(), 256, 256);
  if (gps) {
    const auto gpsImage = r.Download_Firmware_GPS();
    if (type == 3) {
      image(gpsImage, star, r.Info_GPS_App_StartAddress(), r.Info_GPS_App_PageSize(), 0, size(gpsImage));
    } else {
      image(gpsImage, star, r.Info_GPS_App_StartAddress(), r.Info_GPS_App_PageSize(),
            r.Info_GPS_Binary_Cut_StartAddress(), r.Info_GPS_Binary_Cut_EndAddress());
    }
    if (type == 1) m.put(star, r.Info_VerifyBlock_GPS_Address(), gpsVerify);
  }
  if (before.db) {
    const std::uint32_t address = r.Info_DataBase_SaveAddress(), page = r.Info_DataBase_PageSize();
    if (type == 0) {
      const auto db = r.Download_Firmware_DATABASE();
      image(db, 0, address, page, 4, size(db));
      Bytes count(256, 0x00);
      count[0] = (*db)[3];
      count[1] = (*db)[2];
      count[2] = static_cast<std::uint8_t>(~(*db)[3]);
      count[3] = static_cast<std::uint8_t>(~(*db)[2]);
      m.put(0, 0x0801FF00, count);
      m.put(0, r.Info_VerifyBlock_GPS_Address(), gpsVerify);
    } else {
      const auto db = (type == 3 && !ticked) ? r.Download_Firmware_DATABASE_NoStrelka() : r.Download_Firmware_DATABASE();
      image(db, 3, address, page, 0, size(db));
      // Type 2 keeps its RD verify block where the GPS one would go.
      const bool ontoRdVerify = type == 2 && r.Info_VerifyBlock_GPS_Address() == r.Info_VerifyBlock_RD_Address();
      if (type != 1 && !ontoRdVerify) m.put(star, r.Info_VerifyBlock_GPS_Address(), gpsVerify);
    }
  }
  if (ticked && before.audio) {
    image(r.Download_Firmware_AUDIO(), 3, r.Info_Audio_SaveAddress(), r.Info_Audio_PageSize(), 0,
          size(r.Download_Firmware_AUDIO()));
  }
  if (ticked && before.image) {
    image(r.Download_Firmware_IMAGE(), 3, r.Info_Image_SaveAddress(), r.Info_Image_PageSize(), 0,
          size(r.Download_Firmware_IMAGE()));
  }
  return m;
}

Snapshot snapshot(const ConnectedTargetInfo& r) {
  return {r.ConnectedDevice_Enable_RD_Firmware(), r.ConnectedDevice_Enable_GPS_Firmware(),
          r.ConnectedDevice_Enable_DATABASE_Firmware(), r.ConnectedDevice_Enable_AUDIO_Firmware(),
          r.ConnectedDevice_Enable_IMAGE_Firmware()};
}

std::string deviceEvent(const std::string& name, const Text& gps, const Text& rd, const char* state) {
  return "device:NO|" + name + "|" + Presentation::field(textOf(gps)) + "|" + Presentation::field(textOf(rd)) + "|" +
         state;
}

// ---------------------------------------------------------------------------
// The plan a Download announces against what it then did: the pages the
// image writer reported per component, and the pauses it made.

double recordedPauses(const std::vector<std::string>& events, std::size_t from) {
  double sum = 0;
  for (std::size_t i = from; i < events.size(); ++i) {
    if (events[i].rfind("pause:", 0) == 0) sum += std::strtod(events[i].c_str() + 6, nullptr);
  }
  return sum;
}

void checkPlanAgainstTheRun(const Harness& h, std::size_t windowEventsBefore) {
  const auto plans = h.observer->all<PlanReady>();
  ASSERT_EQ(plans.size(), 1u);
  const UpdatePlan& plan = plans[0].plan;
  ASSERT_EQ(plan.components.size(), 5u);
  EXPECT_FALSE(plan.nothingToWrite());
  std::map<Component, std::uint64_t> pages, lastBytes;
  for (const PageProgress& p : h.observer->all<PageProgress>()) {
    ++pages[p.component];
    lastBytes[p.component] = p.componentBytesWritten;
    EXPECT_EQ(p.bytesTotal, plan.bytesTotal());
    EXPECT_GE(p.secondsLeft, 0.0);
  }
  std::set<Component> started;
  for (const ComponentStarted& c : h.observer->all<ComponentStarted>()) started.insert(c.component);
  for (const ComponentPlan& c : plan.components) {
    SCOPED_TRACE(componentName(c.component));
    EXPECT_EQ(started.count(c.component) == 1, c.runs);
    EXPECT_EQ(pages[c.component], c.writes ? c.pages : 0);
    EXPECT_EQ(lastBytes[c.component], c.writes ? c.bytes : 0);
    if (c.writes) {
      EXPECT_GT(c.pages, 0u);
    }
  }
  // The pauses dominate: the estimate is within 10 % of the pauses the Download made.
  const double recorded = recordedPauses(h.events->events(), windowEventsBefore);
  EXPECT_GT(recorded, 0.0);
  EXPECT_NEAR(plan.estimatedSeconds(), recorded, 0.1 * recorded);
  // The last progress of a Download paced by a recording pacer leaves only the final pause.
  const auto progress = h.observer->all<PageProgress>();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().bytesWritten, plan.bytesTotal());
}

// A clock that moves only with the pauses: `pace` seconds per paused second.
class PacedClock : public Pacer {
 public:
  PacedClock(std::shared_ptr<EventLog> log, double pace) : recorder_(std::move(log)), pace_(pace) {}
  void pause(double seconds) override {
    recorder_.pause(seconds);
    std::lock_guard lock(mutex_);
    now_ += pace_ * seconds;
  }
  double now() const {
    std::lock_guard lock(mutex_);
    return now_;
  }

 private:
  test::RecordingPacer recorder_;
  double pace_;
  mutable std::mutex mutex_;
  double now_ = 0;
};

// Keeps the seconds left of each page and the clock when it came.
class TimeLeftRecorder : public UpdateObserver {
 public:
  explicit TimeLeftRecorder(std::shared_ptr<PacedClock> clock) : clock_(std::move(clock)) {}
  void onEvent(const UpdateEvent& event) override {
    std::lock_guard lock(mutex_);
    if (auto* p = std::get_if<PageProgress>(&event)) pages.push_back({p->secondsLeft, clock_->now()});
    if (std::holds_alternative<WorkflowStarted>(event)) startedAt = clock_->now();
    if (std::holds_alternative<WorkflowFinished>(event)) finishedAt = clock_->now();
  }
  std::mutex mutex_;
  std::vector<std::pair<double, double>> pages;  // seconds left, clock
  double startedAt = 0, finishedAt = 0;

 private:
  std::shared_ptr<PacedClock> clock_;
};

TEST(TimeLeft, EachPageTellsTheTimeTheRestOfTheDownloadTakes) {
  // At pace 1 the plan alone is right; at other paces the measured time per
  // page corrects it from the first page on.
  struct Case {
    const char* model;
    double pace;
  };
  for (const Case c : {Case{"X500", 1.0}, Case{"X500", 0.25}, Case{"4820LX", 1.0}, Case{"ZPX-RA7", 2.0}}) {
    SCOPED_TRACE(std::string(c.model) + " at pace " + std::to_string(c.pace));
    Harness h(c.model);
    auto paced = std::make_shared<PacedClock>(h.events, c.pace);
    h.pacer = paced;
    h.clock = [paced] { return paced->now(); };
    h.makeController();
    ASSERT_TRUE(h.connect());
    auto recorder = std::make_shared<TimeLeftRecorder>(paced);
    h.vc->addObserver(recorder);
    ASSERT_TRUE(h.download());

    std::lock_guard lock(recorder->mutex_);
    const double duration = recorder->finishedAt - recorder->startedAt;
    ASSERT_GT(duration, 0.0);
    ASSERT_FALSE(recorder->pages.empty());
    for (std::size_t i = 0; i < recorder->pages.size(); ++i) {
      const auto [left, at] = recorder->pages[i];
      EXPECT_NEAR(left, recorder->finishedAt - at, 0.1 * duration) << "page " << i << " of " << recorder->pages.size();
    }
  }
}

// ---------------------------------------------------------------------------
// End to end, every model of the catalog (update types 0 to 4, dongles).

// Connect, optionally adjust what Connect decided, Download, and check the
// device memory, the screens and the finish report.
void updateAndCheck(const std::string& model, const std::function<void(ConnectedTargetInfo&)>& adjust = {},
                    std::optional<bool> tick = {}) {
  Harness h(model);
  ASSERT_TRUE(h.connect()) << h.last("lower:");
  auto record = h.vc->connectedTargetInfo();
  ASSERT_TRUE(record);
  const std::string name = textOf(record->ConnectedDevice_Name());

  // Ready to download.
  EXPECT_TRUE(h.saw(deviceEvent(name, record->ConnectedDevice_Version_GPS_Current_detail(),
                                record->ConnectedDevice_Version_RD_Current_detail(), "NORMAL")));
  EXPECT_TRUE(h.saw("database:NO|v2.1.A"));
  EXPECT_EQ(h.last("upper:"), "upper:str_clickDownload");
  EXPECT_EQ(h.last("download:"), "download:YES");

  if (adjust) adjust(*record);
  if (tick) h.surface.setTicked(*tick);
  const Snapshot before = snapshot(*record);
  const Text gpsAtConnect = record->ConnectedDevice_Version_GPS_Current_detail();
  const Text rdAtConnect = record->ConnectedDevice_Version_RD_Current_detail();
  const bool ticked = h.surface.isCheckboxTicked();
  const std::size_t connectTransactions = h.device().transactions().size();
  const std::size_t connectWindowEvents = h.events->events().size();
  h.server().clearRequests();
  h.observer->clear();
  // The name block the device was identified by (whichever memory and entry holds it).
  std::map<std::pair<int, std::uint32_t>, Bytes> nameBlocks;
  for (std::uint8_t code : {0, 1}) {
    for (std::uint32_t address : sim::kNameBlockAddress) {
      Bytes block = h.device().peek(code, address, 256);
      if (block[0] == '$' && block[1] == '$') nameBlocks[{code, address}] = block;
    }
  }
  ASSERT_EQ(nameBlocks.size(), 1u);

  ASSERT_TRUE(h.download()) << h.last("lower:");
  checkPlanAgainstTheRun(h, connectWindowEvents);
  for (const auto& [where, block] : nameBlocks)
    EXPECT_TRUE(h.device().peek(static_cast<std::uint8_t>(where.first), where.second, 256) == block)
        << "the name block changed";

  // Memory: every expected byte in place.
  const MemoryModel expected = expectedMemory(*record, before, ticked);
  const auto differences = expected.differences(h.device());
  EXPECT_TRUE(differences.empty()) << differences.front();

  // Nothing written outside what the Download is meant to write.
  const auto all = h.device().transactions();
  std::size_t writes = 0;
  for (std::size_t i = connectTransactions; i < all.size(); ++i) {
    const sim::Transaction& t = all[i];
    if (t.operation != kOpWrite || t.leadIn) continue;
    ++writes;
    EXPECT_TRUE(expected.covers(t.memoryCode, t.address(), std::min<std::size_t>(t.data.size(), t.length)))
        << "unexpected write: code " << int(t.memoryCode) << " address 0x" << std::hex << t.address() << " length "
        << std::dec << t.length;
  }
  EXPECT_GT(writes, 0u);

  // The versions read back after writing, shown in green.
  EXPECT_EQ(h.last("device:"), deviceEvent(name, record->ConnectedDevice_Version_GPS_Current_detail(),
                                           record->ConnectedDevice_Version_RD_Current_detail(), "COMPLETE"));
  // The device now reports what was written, not what it held at Connect.
  if (record->UpdateType() == 2) {
    EXPECT_NE(record->ConnectedDevice_Version_RD_Current_detail(), rdAtConnect);
    EXPECT_EQ(textOf(record->ConnectedDevice_Version_RD_Current()), textOf(record->ConnectedDevice_Version_RD_Update()));
  } else {
    EXPECT_NE(record->ConnectedDevice_Version_GPS_Current_detail(), gpsAtConnect);
  }
  EXPECT_EQ(h.last("upper:"), "upper:str_download_success");
  EXPECT_EQ(h.last("lower:"), "lower:str_finish_coment");
  EXPECT_EQ(h.last("download:"), "download:NO");

  // The finish report, last, with the database identifier.
  const auto requests = h.server().requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back(), "/zpx_database/finish/" + textOf(record->SsId()) + "m");
  EXPECT_TRUE(h.diagnostics.empty());
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, ConnectThenDownloadWritesExactlyTheEnabledComponents) { updateAndCheck(GetParam()); }

std::vector<std::string> modelNames() {
  std::vector<std::string> names;
  for (const auto& m : sim::demoModels()) names.push_back(m.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(DemoCatalog, EndToEnd, ::testing::ValuesIn(modelNames()),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return n;
                         });

TEST(EndToEnd, CoversEveryUpdateTypeAndADongle) {
  std::set<std::uint32_t> types;
  bool dongle = false;
  for (const auto& m : sim::demoModels()) {
    types.insert(m.updateType);
    dongle = dongle || m.name == "ZPX-RA7" || m.name == "NAV-KOR1";
  }
  EXPECT_EQ(types, (std::set<std::uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(dongle);
}

// What Connect decided, varied: the Download follows the record and the box.
TEST(Variations, DownloadFollowsTheSwitchesAndTheBox) {
  struct Variation {
    const char* what;
    const char* model;
    std::function<void(ConnectedTargetInfo&)> adjust;
    std::optional<bool> tick;
  };
  const std::vector<Variation> cases = {
      {"type 0: GPS written even when Connect left it off", "4820LX",
       [](ConnectedTargetInfo& r) { r.setConnectedDevice_Enable_GPS_Firmware(false); }, {}},
      {"type 1: GPS off at Connect skips RD, GPS still written", "NAV X1",
       [](ConnectedTargetInfo& r) { r.setConnectedDevice_Enable_GPS_Firmware(false); }, {}},
      {"type 2: RD verify block laid into a 512-byte page holding the name block", "2600RD",
       [](ConnectedTargetInfo& r) { r.setInfo_RD_App_PageSize(512); }, {}},
      {"type 2: RD verify block laid into a 1024-byte page", "2600RD",
       [](ConnectedTargetInfo& r) { r.setInfo_RD_App_PageSize(1024); }, {}},
      {"type 2: RD verify block laid into a 4096-byte page", "2600RD",
       [](ConnectedTargetInfo& r) { r.setInfo_RD_App_PageSize(4096); }, {}},
      {"type 2: RD verify block written in part of a 128-byte page", "2600RD",
       [](ConnectedTargetInfo& r) { r.setInfo_RD_App_PageSize(128); }, {}},
      {"type 3: box unticked writes the database without Strelka, no audio or image", "RA7-BT", {}, false},
      {"dongle: box unticked", "ZPX-RA7", {}, false},
      {"type 4: box unticked, no audio or image", "X500", {}, false},
      {"type 1: RD switched off", "NAV X1",
       [](ConnectedTargetInfo& r) { r.setConnectedDevice_Enable_RD_Firmware(false); }, {}},
  };
  for (const Variation& v : cases) {
    SCOPED_TRACE(v.what);
    updateAndCheck(v.model, v.adjust, v.tick);
  }
}

// ---------------------------------------------------------------------------
// The Download is its steps: what the plan announced is what reached the
// device, transaction for transaction.

// A harness whose detector is the model with its name block at `entry`.
struct EntryHarness {
  Harness h;
  std::shared_ptr<sim::SimulatedDevice> device = std::make_shared<sim::SimulatedDevice>();
  EntryHarness(const std::string& model, int entry) : h(model) {
    if (!sim::configureDemoDevice(*device, model, entry)) throw std::runtime_error("no such model or entry");
    h.makeController(std::make_shared<sim::SimulatedAttacher>(device));
  }
};

void setAllPageSizes(ConnectedTargetInfo& r, std::uint32_t page) {
  r.setInfo_RD_App_PageSize(page);
  r.setInfo_GPS_App_PageSize(page);
  r.setInfo_DataBase_PageSize(page);
  r.setInfo_Audio_PageSize(page);
  r.setInfo_Image_PageSize(page);
}

// The name a fresh identification finds on the device.
std::string identifiedOn(const std::shared_ptr<sim::SimulatedDevice>& device) {
  MassStorageController transport(std::make_shared<sim::SimulatedAttacher>(device));
  transport.MassStorageControllerInit();
  if (!transport.Check_UsbConnection()) return {};
  ConnectedTargetInfo record;
  if (!ConnectedTargetInit().ConnectedDeviceInit(record, transport)) return {};
  return textOf(record.ConnectedDevice_Name());
}

TEST(Steps, AnExecutedDownloadMakesExactlyTheTransactionsOfItsSteps) {
  std::size_t carriedOut = 0, refused = 0;
  for (const auto& m : sim::demoModels()) {
    for (int entry : {0, 1}) {
      for (std::uint32_t page : {256u, 512u, 1024u, 2048u, 4096u}) {
        for (bool tick : {true, false}) {
          SCOPED_TRACE(m.name + " entry " + std::to_string(entry) + " page " + std::to_string(page) +
                       (tick ? " box" : " no box"));
          EntryHarness e(m.name, entry);
          ASSERT_TRUE(e.h.connect()) << e.h.last("lower:");
          setAllPageSizes(*e.h.vc->connectedTargetInfo(), page);
          e.h.surface.setTicked(tick);
          e.h.observer->clear();
          const std::size_t from = e.device->transactions().size();
          const bool ok = e.h.download();

          const auto plans = e.h.observer->all<PlanReady>();
          ASSERT_EQ(plans.size(), 1u);
          ASSERT_TRUE(plans[0].plan.steps);
          const DownloadSteps& steps = *plans[0].plan.steps;
          const auto log = e.device->transactions();
          if (const ComponentSteps* refusal = steps.refused()) {
            // Refused whole: not one transfer, the component's text on the window.
            EXPECT_FALSE(ok);
            EXPECT_EQ(log.size(), from);
            EXPECT_EQ(e.h.last("lower:"), std::string("lower:") + refusal->errorText);
            ++refused;
            continue;
          }
          EXPECT_TRUE(ok) << e.h.last("lower:");
          const std::vector<DeviceTransfer> expected = transfersOf(steps);
          ASSERT_GE(log.size() - from, expected.size());
          for (std::size_t i = 0; i < expected.size(); ++i) {
            const sim::Transaction& t = log[from + i];
            const DeviceTransfer& x = expected[i];
            const bool same = (t.operation == kOpWrite) == x.write && t.leadIn == x.leadIn &&
                              t.memoryCode == x.memoryCode && t.address() == x.address && t.length == x.length;
            ASSERT_TRUE(same) << "transaction " << i << ": " << (t.operation == kOpWrite ? "write" : "read")
                              << (t.leadIn ? " lead-in" : "") << " code " << int(t.memoryCode) << " at 0x"
                              << std::hex << t.address() << " length 0x" << t.length << ", the steps say "
                              << (x.write ? "write" : "read") << (x.leadIn ? " lead-in" : "") << " code "
                              << int(x.memoryCode) << " at 0x" << x.address << " length 0x" << x.length;
          }
          // After the steps only the version reading.
          for (std::size_t i = from + expected.size(); i < log.size(); ++i) EXPECT_EQ(log[i].operation, kOpRead);
          ++carriedOut;
        }
      }
    }
  }
  // Both kinds occur: an RD application at 0x8C00 cannot be written in 2048-byte pages.
  EXPECT_GT(carriedOut, 0u);
  EXPECT_GT(refused, 0u);
}

// Rows where the server's layout would cost the detector its identity, run
// for days, or write a version where it is never read.
TEST(Steps, RefusedLayoutsWriteNothingAndAdmittedOnesReadBackTheirVersions) {
  // A NAV X1 keeps its name in the second slot: a GPS range over the first
  // slot that would put another model's name block there is refused (the
  // next Connect would identify the other model) ...
  for (const bool nameInImage : {true, false}) {
    SCOPED_TRACE(nameInImage ? "NAV X1, another name block in the first slot" : "NAV X1, other bytes there");
    EntryHarness e("NAV X1", 1);
    ASSERT_TRUE(e.h.connect());
    auto r = e.h.vc->connectedTargetInfo();
    Bytes gps(0x3000, 0x00);
    if (nameInImage) {
      const std::string other = "$$KMW,4820LX   V3.2 0415 K40 RU E";
      std::copy(other.begin(), other.end(), gps.begin() + 0x2E00);
    }
    r->setDownload_Firmware_GPS(std::make_shared<const Bytes>(gps));
    r->setInfo_GPS_App_StartAddress(0x08002E00);
    r->setInfo_GPS_Binary_Cut_StartAddress(0x2E00);
    r->setInfo_GPS_Binary_Cut_EndAddress(0x2F00);
    const UpdatePlan plan = e.h.vc->plan();
    const std::size_t from = e.device->transactions().size();
    const bool ok = e.h.download();
    if (nameInImage) {
      ASSERT_NE(plan.refused(), nullptr);
      EXPECT_EQ(plan.refused()->component, Component::Gps);
      EXPECT_NE(plan.refused()->refusal.find("0x8002E00"), std::string::npos) << plan.refused()->refusal;
      EXPECT_FALSE(ok);
      EXPECT_EQ(e.device->transactions().size(), from);
      EXPECT_EQ(e.h.last("lower:"), "lower:GPS Firmware Error");
      EXPECT_TRUE(e.h.server().requests().empty() ||
                  e.h.server().requests().back().rfind("/zpx_database/finish/", 0) != 0);
    } else {
      // ... while the same range with other content is written.
      EXPECT_EQ(plan.refused(), nullptr);
      EXPECT_TRUE(ok) << e.h.last("lower:");
    }
    EXPECT_EQ(identifiedOn(e.device), "NAV X1");
  }

  // 16 MiB in 1-byte pages: far more pages than any detector takes.
  {
    SCOPED_TRACE("16 MiB in 1-byte pages");
    EntryHarness e("4820LX", 0);
    ASSERT_TRUE(e.h.connect());
    auto r = e.h.vc->connectedTargetInfo();
    r->setInfo_GPS_App_PageSize(1);
    r->setInfo_GPS_Binary_Cut_StartAddress(0);
    r->setInfo_GPS_Binary_Cut_EndAddress(0x00FFFFFF);
    const UpdatePlan plan = e.h.vc->plan();
    ASSERT_NE(plan.refused(), nullptr);
    EXPECT_NE(plan.refused()->refusal.find("65536"), std::string::npos) << plan.refused()->refusal;
    EXPECT_LT(plan.estimatedSeconds(), 3600.0);
    const std::size_t from = e.device->transactions().size();
    EXPECT_FALSE(e.h.download());
    EXPECT_EQ(e.device->transactions().size(), from);
    EXPECT_EQ(e.h.last("lower:"), "lower:GPS Firmware Error");
  }

  // Update type 2 on the second entry: the RD version is written where it is
  // read, and the next Connect offers it no more. (The catalog's application
  // from 0x08003000 would cover the second name slot, and is refused: it
  // starts behind it here.)
  {
    SCOPED_TRACE("2600RD on the second entry");
    EntryHarness e("2600RD", 1);
    ASSERT_TRUE(e.h.connect());
    auto r = e.h.vc->connectedTargetInfo();
    EXPECT_EQ(r->Info_VerifyBlock_RD_Address(), 0x08003700u);
    ASSERT_NE(e.h.vc->plan().refused(), nullptr);
    EXPECT_NE(e.h.vc->plan().refused()->refusal.find("name block at 0x8003600"), std::string::npos);
    r->setInfo_RD_App_StartAddress(0x08004000);
    ASSERT_EQ(e.h.vc->plan().refused(), nullptr) << e.h.vc->plan().refused()->refusal;
    ASSERT_TRUE(e.h.download()) << e.h.last("lower:");
    EXPECT_EQ(textOf(r->ConnectedDevice_Version_RD_Current()), textOf(r->ConnectedDevice_Version_RD_Update()));
    Harness again("2600RD");
    again.makeController(std::make_shared<sim::SimulatedAttacher>(e.device));
    ASSERT_TRUE(again.connect());
    EXPECT_EQ(textOf(again.vc->connectedTargetInfo()->ConnectedDevice_Version_RD_Current()),
              textOf(r->ConnectedDevice_Version_RD_Update()));
    EXPECT_FALSE(again.vc->connectedTargetInfo()->ConnectedDevice_Enable_RD_Firmware());
    EXPECT_FALSE(again.vc->plan().at(Component::Rd).writes);
  }
}

// ---------------------------------------------------------------------------
// The exact window calls and pauses of one run (update type 0).

std::vector<std::string> pageEvents(std::uint32_t total, std::uint32_t page, const std::string& pause) {
  if (total % page) total += page - total % page;
  std::vector<std::string> out;
  for (std::uint32_t offset = 0; offset < total; offset += page) {
    const std::string percent = std::to_string((std::uint64_t{offset} + page) * 100 / total);
    out.insert(out.end(), {pause, pause, "progress:" + percent, "lower:" + percent + " %"});
  }
  return out;
}

TEST(Sequence, OriginalModelConnectAndDownloadMakeExactlyTheseCallsAndPauses) {
  Harness h("4820LX");
  h.makeController();
  h.events->clear();
  ASSERT_TRUE(h.connect());
  auto r = h.vc->connectedTargetInfo();
  const std::string name = textOf(r->ConnectedDevice_Name());
  std::vector<std::string> expected = {
      "logo:NO", "upper:str_searching_device", "lower:str_empty", "connectSpinner:YES", "downloadSpinner:NO",
      "connect:NO", "download:NO",
      "progress:16", "pause:5", "progress:27", "pause:1", "progress:38", "pause:1",
      "upper:str_connect_server", "lower:str_empty",
      "progress:47", "pause:1", "progress:57", "pause:1", "progress:67", "pause:1", "progress:78", "pause:1",
      "progress:88", "pause:1", "progress:100",
      "checkbox:YES|NO|NO|NONE", "connectSpinner:NO",
      deviceEvent(name, r->ConnectedDevice_Version_GPS_Current_detail(), r->ConnectedDevice_Version_RD_Current_detail(),
                  "NORMAL"),
      "database:NO|v2.1.A", "upper:str_clickDownload", "lower:str_empty", "connect:NO", "download:YES"};
  EXPECT_EQ(h.events->events(), expected);

  ASSERT_TRUE(r->ConnectedDevice_Enable_RD_Firmware());
  ASSERT_TRUE(r->ConnectedDevice_Enable_DATABASE_Firmware());
  h.events->clear();
  ASSERT_TRUE(h.download());

  const std::uint32_t dbSize = static_cast<std::uint32_t>(sizeOf(r->Download_Firmware_DATABASE()));
  expected = {"sheet", "checkboxEnabled:NO", "downloadSpinner:YES",
              deviceEvent(name, r->ConnectedDevice_Version_GPS_Update_detail(),
                          r->ConnectedDevice_Version_RD_Update_detail(), "DOWNLOADING"),
              "connect:NO", "download:NO", "progress:0", "upper:str_FW_downloading_coment_RD", "lower:0 %"};
  auto append = [&](const std::vector<std::string>& more) { expected.insert(expected.end(), more.begin(), more.end()); };
  append(pageEvents(r->Info_RD_Binary_Cut_EndAddress() - r->Info_RD_Binary_Cut_StartAddress(),
                    r->Info_RD_App_PageSize(), "pause:0.150000"));
  append({"pause:1", "upper:str_FW_downloading_coment_GPS", "lower:0 %"});
  append(pageEvents(r->Info_GPS_Binary_Cut_EndAddress() - r->Info_GPS_Binary_Cut_StartAddress(),
                    r->Info_GPS_App_PageSize(), "pause:0.070000"));
  append({"pause:1", "upper:str_FW_downloading_coment_DB", "lower:0 %"});
  append(pageEvents(dbSize - 4, r->Info_DataBase_PageSize(), "pause:0.070000"));
  append({"pause:1", "downloadSpinner:NO",
          deviceEvent(name, r->ConnectedDevice_Version_GPS_Current_detail(),
                      r->ConnectedDevice_Version_RD_Current_detail(), "COMPLETE"),
          "upper:str_download_success", "lower:str_finish_coment", "connect:NO", "download:NO"});
  EXPECT_EQ(h.events->events(), expected);
}

// ---------------------------------------------------------------------------
// The typed events of a whole update, one model of each update type.

TEST(Events, ConnectAndDownloadReportTheseEventsInOrder) {
  const std::vector<std::string> connect = {
      "workflow-started connect",       "connect-stage device-set-up",      "connect-stage device-link",
      "connect-stage record",           "connect-stage identification",     "device-identified ",
      "connect-stage internet",         "connect-stage device-information", "connect-stage current-versions",
      "versions-read before",           "connect-stage database",           "answer-progress database",
      "connect-stage firmware",         "answer-progress firmware",         "connect-stage version-check",
      "connect-stage update-options",   "plan-ready",                       "workflow-finished connect completed"};
  struct Case {
    const char* model;
    std::vector<std::string> components;  // the components the Download runs, in order
  };
  const std::vector<Case> cases = {
      {"4820LX", {"rd", "gps", "database"}},                  // 0 ORIGINAL
      {"NAV X1", {"rd", "gps", "database", "audio", "image"}},  // 1 HALCYONE, box ticked and locked
      {"2600RD", {"rd", "database"}},                         // 2 ONLY RD
      {"ZPX-RA7", {"gps", "database"}},                       // 3 DONGLE
      {"X500", {"rd", "gps", "database", "audio", "image"}},  // 4 8BIT RD
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Harness h(c.model);
    ASSERT_TRUE(h.connect());
    std::vector<std::string> expected = connect;
    expected[5] += c.model;
    EXPECT_EQ(h.observer->lines(), expected);

    h.observer->clear();
    ASSERT_TRUE(h.download());
    expected = {"workflow-started download", "plan-ready"};
    for (const std::string& component : c.components) {
      expected.push_back("component-started " + component);
      expected.push_back("page-progress " + component);
      expected.push_back("component-finished " + component + " ok");
    }
    expected.push_back("versions-read after");
    expected.push_back("workflow-finished download completed");
    EXPECT_EQ(h.observer->lines(), expected);

    // Each event follows the window change it belongs to.
    const auto events = h.observer->events();
    for (std::size_t i = 0; i < events.size(); ++i) {
      const std::string before = h.observer->windowBefore(i);
      if (std::holds_alternative<ComponentStarted>(events[i])) {
        EXPECT_EQ(before, "lower:0 %");
      } else if (std::holds_alternative<PageProgress>(events[i])) {
        EXPECT_EQ(before.back(), '%');
      } else if (std::holds_alternative<WorkflowFinished>(events[i])) {
        EXPECT_EQ(before, "download:NO");
      }
    }
  }
}

TEST(Events, SeveralObserversEachSeeEverythingAndAThrowingOneBreaksNothing) {
  struct Throwing : UpdateObserver {
    std::atomic<int> calls{0};
    void onEvent(const UpdateEvent&) override {
      ++calls;
      throw std::runtime_error("observer exploded");
    }
  };
  Harness h("2600RD");
  auto throwing = std::make_shared<Throwing>();
  auto second = std::make_shared<test::RecordingObserver>();
  h.makeController();
  h.vc->addObserver(throwing);
  h.vc->addObserver(second);
  ASSERT_TRUE(h.connect());
  ASSERT_TRUE(h.download());
  EXPECT_EQ(h.last("upper:"), "upper:str_download_success");
  EXPECT_EQ(second->lines(), h.observer->lines());
  EXPECT_EQ(throwing->calls.load(), static_cast<int>(h.observer->events().size()));
  // Each throw is a diagnostic line, nothing more.
  ASSERT_EQ(h.diagnostics.size(), h.observer->events().size());
  EXPECT_EQ(h.diagnostics[0], "EE ObserverFailed , workflow-started: observer exploded ");
}

TEST(Events, PlanOfEveryDemoModelAfterConnect) {
  // Which components a Download of each model writes with the box as Connect
  // offers it (this surface shows the box unticked), and which wait for the box.
  struct Case {
    const char* model;
    std::vector<Component> writes;
    std::vector<Component> needBox;
  };
  using C = Component;
  const std::vector<Case> cases = {
      {"4820LX", {C::Rd, C::Gps, C::Database}, {}},
      {"NAV X1", {C::Rd, C::Gps, C::Database}, {C::Audio, C::Image}},
      {"2600RD", {C::Rd, C::Database}, {}},
      {"X500", {C::Rd, C::Gps, C::Database}, {C::Audio, C::Image}},
      {"ZPX-RA7", {C::Gps, C::Database}, {C::Database}},
      {"NAV-KOR1", {C::Gps, C::Database}, {C::Database}},
      {"RA7-BT", {C::Gps, C::Database}, {C::Database, C::Audio}},
  };
  std::set<std::string> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    covered.insert(c.model);
    Harness h(c.model);
    ASSERT_TRUE(h.connect());
    const auto plans = h.observer->all<PlanReady>();
    ASSERT_EQ(plans.size(), 1u);
    const UpdatePlan& plan = plans[0].plan;
    EXPECT_EQ(plan.model, c.model);
    std::vector<Component> writes, needBox;
    for (const ComponentPlan& p : plan.components) {
      if (p.writes) writes.push_back(p.component);
      if (p.needsBox) needBox.push_back(p.component);
      EXPECT_FALSE(p.upToDate && p.writes);
      EXPECT_EQ(p.bytes, p.writes ? p.pages * p.pageSize : 0u);
    }
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(needBox, c.needBox);
    EXPECT_GT(plan.estimatedSeconds(), 1.0 * static_cast<double>(writes.size()));
    // The controller answers the same plan for the box as Connect offered it.
    h.surface.setTicked(plan.boxTicked);
    const UpdatePlan again = h.vc->plan();
    EXPECT_EQ(again.bytesTotal(), plan.bytesTotal());
    EXPECT_EQ(again.estimatedSeconds(), plan.estimatedSeconds());
  }
  for (const auto& m : sim::demoModels()) EXPECT_EQ(covered.count(m.name), 1u) << m.name;
}

// ---------------------------------------------------------------------------
// Connect failures: each stage's message reaches the failure screen.

struct ConnectFailure {
  const char* what;
  std::function<void(Harness&, ServerConfig&)> inject;
  std::string lower;  // expected lower line (prefix match when it ends in '/')
  bool serverContacted;
  FailureCategory category;
  std::string detail;  // the start of the failure's detail; empty: not checked
};

// Both front ends name the offered database by this date, never by a fixed caption.
TEST(Plan, TheOfferedDatabaseIsDatedByARealDayOrNotAtAll) {
  struct Case {
    const char* text;
    bool offered;
    const char* iso;  // empty: no date
  };
  const Case cases[] = {
      {"180324", true, "2024-03-18"}, {"290224", true, "2024-02-29"}, {"010100", true, "2000-01-01"},
      {"311299", true, "2099-12-31"}, {"180324", false, ""},          {"290223", true, ""},
      {"310424", true, ""},           {"001224", true, ""},           {"181324", true, ""},
      {"18032", true, ""},            {"1803245", true, ""},          {"18-324", true, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.offered ? " offered" : " not offered"));
    ConnectedTargetInfo record;
    record.setConnectedDevice_Enable_DATABASE_Firmware(c.offered);
    record.setInfo_strDate(std::string(c.text));
    const std::optional<CalendarDate> date = offeredDatabaseDate(record);
    EXPECT_EQ(date ? isoDate(*date) : std::string(), c.iso);
  }
}

TEST(ConnectFailures, EachStageMessageReachesTheFailureScreen) {
  const std::vector<ConnectFailure> cases = {
      {"pipe check fails", [](Harness& h, ServerConfig&) { h.device().addFault({sim::Fault::Kind::FailTransfer, 0}); },
       "Error_Code_101", false, FailureCategory::DeviceDisconnected, "identification: a transfer with the detector failed"},
      {"inquiry answers another device",
       [](Harness& h, ServerConfig&) { h.device().setInquiry(false, "SOME OTHER MASS STORAGE"); }, "Error_Code_102",
       false, FailureCategory::DeviceNotRecognized, "Error_Code_102: "},
      {"inquiry transfer fails",
       [](Harness& h, ServerConfig&) {
         h.device().addFault({sim::Fault::Kind::FailTransfer, 2});  // the inquiry's command block
       },
       "Error_Code_102", false, FailureCategory::DeviceDisconnected, "identification: a transfer"},
      {"no name block",
       [](Harness& h, ServerConfig&) {
         for (std::uint8_t code : {0, 1}) {
           for (std::uint32_t address : sim::kNameBlockAddress) h.device().poke(code, address, Bytes(256, 'x'));
         }
       },
       "Error_Code_103", false, FailureCategory::DeviceNotRecognized, "Error_Code_103: "},
      {"internet unreachable", [](Harness& h, ServerConfig&) { h.server().setFault("/", sim::ServerFault::Refuse); },
       "str_check_internet", true, FailureCategory::NoInternet, "the connectivity probe: connection refused"},
      {"device information garbled",
       [](Harness& h, ServerConfig&) { h.server().setFault("/zpx_products/info/4820LXE", sim::ServerFault::Garbage); },
       "Error_Code_301/", true, FailureCategory::ServerAnswerUnusable, ""},
      // The server gone: the message names that, not the empty answer's first field.
      {"device information refused",
       [](Harness& h, ServerConfig&) { h.server().setFault("/zpx_products/info/4820LXE", sim::ServerFault::Refuse); },
       "Error_Code_301/ FieldTooShort / no answer from the server: the connection was refused ", true,
       FailureCategory::ServerRefused, "connection refused"},
      {"nothing listens at the server's address",
       [](Harness&, ServerConfig& config) {
         sim::TestUpdateServer gone;
         gone.start();
         config.baseAddress = gone.baseUrl();
         gone.stop();
       },
       "Error_Code_301/ FieldTooShort / no answer from the server: the connection was refused ", true,
       FailureCategory::ServerRefused, "connection refused: "},
      {"device information behind an error status",
       [](Harness& h, ServerConfig&) {
         sim::Route notFound;
         notFound.status = 404;
         h.server().setRoute("/zpx_products/info/4820LXE", notFound);
       },
       "Error_Code_301/ FieldTooShort / the server answered with HTTP status 404 instead of the answer ", true,
       FailureCategory::ServerHttpStatus, "HTTP status 404 ("},
      {"database identifier missing",
       [](Harness& h, ServerConfig&) {
         h.server().setFault("/zpx_database/get_id/4820LXEm", sim::ServerFault::Refuse);
       },
       "Error_Code_401/", true, FailureCategory::ServerRefused, "connection refused"},
      {"firmware index garbled",
       [](Harness& h, ServerConfig&) {
         h.server().setFault("/zpx_products_firmware/info/4820LXE", sim::ServerFault::Garbage);
       },
       "Error_Code_501/", true, FailureCategory::ServerAnswerUnusable, ""},
  };
  for (const ConnectFailure& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h("4820LX");
    ServerConfig config = h.demo->serverConfig();
    c.inject(h, config);
    h.makeController(nullptr, config);
    EXPECT_FALSE(h.connect());
    const std::string lower = h.last("lower:").substr(6);
    if (c.lower.back() == '/') {
      EXPECT_EQ(lower.rfind(c.lower, 0), 0u) << lower;
      EXPECT_EQ(lower.back(), ' ');
    } else {
      EXPECT_EQ(lower, c.lower);
    }
    EXPECT_TRUE(h.saw("red"));
    EXPECT_EQ(h.last("upper:"), "upper:Error");
    const auto ends = h.observer->all<WorkflowFinished>();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(categoryName(ends[0].failure.category), std::string(categoryName(c.category)));
    EXPECT_EQ(ends[0].failure.detail.rfind(c.detail, 0), 0u) << ends[0].failure.detail;
    EXPECT_EQ(ends[0].failure.shown, lower);
    // An error text of the server's operations names the transfer that failed, not what its absence broke.
    if (isServerCategory(c.category)) {
      EXPECT_TRUE(lower.find(" / no answer from the server") != std::string::npos ||
                  lower.find(" / the server answered with HTTP status") != std::string::npos)
          << lower;
    }
    // A detector gone is announced before the end.
    EXPECT_EQ(h.observer->all<DeviceGone>().size(), c.category == FailureCategory::DeviceDisconnected ? 1u : 0u);
    EXPECT_EQ(h.last("progress:"), "progress:100");
    EXPECT_EQ(h.last("connectSpinner:"), "connectSpinner:NO");
    EXPECT_FALSE(h.saw("download:YES"));
    EXPECT_EQ(!h.server().requests().empty(), c.serverContacted);
    if (!c.serverContacted) {
      // Identification failed: progress went from 38 straight to 100.
      auto all = h.events->events();
      auto at38 = std::find(all.begin(), all.end(), "progress:38");
      ASSERT_NE(at38, all.end());
      EXPECT_EQ(*std::find_if(at38 + 1, all.end(), [](const std::string& e) { return e.rfind("progress:", 0) == 0; }),
                "progress:100");
      // The box is offered from a fresh record's update type (0): hidden.
      EXPECT_EQ(h.last("checkbox:"), "checkbox:YES|NO|NO|NONE");
    }
  }
}

TEST(ConnectFailures, FirmwareWithoutVersionBlockSaysWhichVersionIsMissing) {
  Harness h("4820LX");
  ASSERT_TRUE(h.connect());
  // Learn where the GPS image lives, then serve one without a version block.
  const std::string gpsUrl = textOf(h.vc->connectedTargetInfo()->Download_Firmware_GPS_wAdd());
  const std::string base = h.demo->serverConfig().baseAddress;
  ASSERT_EQ(gpsUrl.rfind(base, 0), 0u);
  h.server().setRoute(gpsUrl.substr(base.size()), std::string(64 * 1024, '\0'));

  Harness again("4820LX");
  again.makeController(std::make_shared<sim::SimulatedAttacher>(again.demo->device()), h.demo->serverConfig());
  EXPECT_FALSE(again.connect());
  EXPECT_EQ(again.last("upper:"), "upper:Error");
  EXPECT_EQ(again.last("lower:"), "lower:" + std::string(version_check_text::kGpsWithoutVersion));
}

// ---------------------------------------------------------------------------
// Download failures: a page that reads back different fails its component.

struct ComponentWrite {
  const char* component;   // "RD", "GPS", "DB", "Audio", "Image"
  std::size_t firstRead;   // global index of the component's first read-back
};

// Runs a whole update of `model` and reports each component's first read-back.
std::vector<ComponentWrite> dryRun(const std::string& model) {
  Harness h(model);
  if (!h.connect()) return {};
  const std::size_t connectReads = h.readsSoFar();
  auto r = h.vc->connectedTargetInfo();
  if (!h.download()) return {};
  const std::vector<std::pair<const char*, std::uint32_t>> starts = {
      {"RD", r->Info_RD_App_StartAddress()},      {"GPS", r->Info_GPS_App_StartAddress()},
      {"DB", r->Info_DataBase_SaveAddress()},     {"Audio", r->Info_Audio_SaveAddress()},
      {"Image", r->Info_Image_SaveAddress()}};
  std::vector<ComponentWrite> out;
  // Components follow one another; a component's first read-back is the
  // first read at its start address after the previous component's.
  std::size_t index = 0;
  std::size_t from = connectReads;
  std::vector<std::pair<std::uint32_t, std::size_t>> reads;  // address, global read index
  for (const auto& t : h.device().transactions()) {
    if (t.operation != kOpRead) continue;
    if (index >= from) reads.emplace_back(t.address(), index);
    ++index;
  }
  std::size_t position = 0;
  for (const auto& [component, start] : starts) {
    for (std::size_t i = position; i < reads.size(); ++i) {
      if (reads[i].first == start) {
        out.push_back({component, reads[i].second});
        position = i + 1;
        break;
      }
    }
  }
  return out;
}

TEST(DownloadFailures, ReadBackDifferenceFailsTheComponentAndSkipsTheRest) {
  const std::vector<std::string> order = {"RD", "GPS", "DB", "Audio", "Image"};
  std::set<std::string> covered;
  for (const std::string model : {"4820LX", "X500", "NAV X1"}) {
    const std::vector<ComponentWrite> writes = dryRun(model);
    ASSERT_FALSE(writes.empty()) << model;
    for (const ComponentWrite& w : writes) {
      if (covered.count(w.component)) continue;
      covered.insert(w.component);
      SCOPED_TRACE(model + std::string(" ") + w.component);
      Harness h(model);
      // The fault's read index counts every read of the device, Connect's included.
      h.device().addFault({sim::Fault::Kind::ChangeReadBack, w.firstRead});
      ASSERT_TRUE(h.connect());
      h.server().clearRequests();
      const std::size_t connectTransactions = h.device().transactions().size();
      EXPECT_FALSE(h.download());
      const std::string text = std::string(w.component) + " Firmware Error";
      EXPECT_EQ(h.last("lower:"), "lower:" + text);
      EXPECT_EQ(h.last("upper:"), "upper:str_download_fail");
      auto r = h.vc->connectedTargetInfo();
      EXPECT_EQ(h.last("device:"), "device:NO|" + textOf(r->ConnectedDevice_Name()) + "|Update Failed|Update Failed|FAIL");
      EXPECT_EQ(h.last("downloadSpinner:"), "downloadSpinner:NO");
      // Later components never started; no finish report.
      auto at = std::find(order.begin(), order.end(), w.component);
      for (auto later = at + 1; later != order.end(); ++later) {
        EXPECT_FALSE(h.saw("upper:str_FW_downloading_coment_" + *later)) << *later;
      }
      EXPECT_TRUE(h.server().requests().empty());
      if (std::string(w.component) == "RD") {
        // No RD verify block after the failed image: the version keeps saying
        // "old", so the next update writes the RD firmware again.
        bool verifyWritten = false;
        const auto all = h.device().transactions();
        for (std::size_t i = connectTransactions; i < all.size(); ++i) {
          verifyWritten = verifyWritten || (all[i].operation == kOpWrite && all[i].address() == 0x08001C00 &&
                                            all[i].memoryCode == 1 && all[i].length == 1024);
        }
        EXPECT_FALSE(verifyWritten);
      }
    }
  }
  EXPECT_EQ(covered, (std::set<std::string>(order.begin(), order.end())));
}

// An image the server answered with an error status, or with nothing, is no
// image: its component fails before anything of it is written, whether or not
// a version check would have noticed, and no finish report goes out.
TEST(DownloadFailures, AnImageAnsweredWithAnErrorOrNothingFailsItsComponent) {
  enum Slot { Rd, Gps, Audio, Image };
  struct Case {
    const char* what;
    const char* model;
    Slot slot;
    int status;
    const char* body;
    const char* text;
    // An error status is the server's failure; an empty answer, its answer's.
    FailureCategory category;
    const char* detail;
  };
  constexpr auto kHttpStatus = FailureCategory::ServerHttpStatus;
  constexpr auto kUnusable = FailureCategory::ServerAnswerUnusable;
  const Case cases[] = {
      {"dongle GPS, 404 page", "ZPX-RA7", Gps, 404, "<html>404 not found</html>", "GPS Firmware Error", kHttpStatus,
       "HTTP status 404"},
      {"dongle GPS, 503 without a body", "NAV-KOR1", Gps, 503, "", "GPS Firmware Error", kHttpStatus,
       "HTTP status 503"},
      {"type 1 RD, 404 page", "NAV X1", Rd, 404, "<html>404 not found</html>", "RD Firmware Error", kHttpStatus,
       "HTTP status 404"},
      {"type 4 RD, 500 page", "X500", Rd, 500, "<html>Internal Server Error</html>", "RD Firmware Error",
       kHttpStatus, "HTTP status 500"},
      {"audio, 404 page", "NAV X1", Audio, 404, "<html>404 not found</html>", "Audio Firmware Error", kHttpStatus,
       "HTTP status 404"},
      {"display image, 403 page", "X500", Image, 403, "<html>Forbidden</html>", "Image Firmware Error", kHttpStatus,
       "HTTP status 403"},
      {"audio, empty 200 answer", "RA7-BT", Audio, 200, "", "Audio Firmware Error", kUnusable, "absent or empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Learn where the image lives, then answer it as the case says.
    Harness probe(c.model);
    ASSERT_TRUE(probe.connect());
    auto offered = probe.vc->connectedTargetInfo();
    const Text urls[] = {offered->Download_Firmware_RD_wAdd(), offered->Download_Firmware_GPS_wAdd(),
                         offered->Download_Firmware_AUDIO_wAdd(), offered->Download_Firmware_IMAGE_wAdd()};
    const std::string url = textOf(urls[c.slot]);
    const std::string base = probe.demo->serverConfig().baseAddress;
    ASSERT_EQ(url.rfind(base, 0), 0u) << url;
    sim::Route answer;
    answer.body = Bytes(c.body, c.body + std::strlen(c.body));
    answer.status = c.status;
    probe.server().setRoute(url.substr(base.size()), answer);

    Harness h(c.model);
    h.makeController(std::make_shared<sim::SimulatedAttacher>(h.demo->device()), probe.demo->serverConfig());
    ASSERT_TRUE(h.connect()) << h.last("lower:");
    auto r = h.vc->connectedTargetInfo();
    const ByteBuffer images[] = {r->Download_Firmware_RD(), r->Download_Firmware_GPS(), r->Download_Firmware_AUDIO(),
                                 r->Download_Firmware_IMAGE()};
    EXPECT_EQ(sizeOf(images[c.slot]), 0u);
    // Where the component's image would go, in the memory it would be written to.
    const std::uint8_t star = r->isIncludeStar() ? 1 : 0;
    const std::pair<std::uint8_t, std::uint32_t> places[] = {{2, r->Info_RD_App_StartAddress()},
                                                             {star, r->Info_GPS_App_StartAddress()},
                                                             {3, r->Info_Audio_SaveAddress()},
                                                             {3, r->Info_Image_SaveAddress()}};
    const auto [code, start] = places[c.slot];
    const Bytes before = h.device().peek(code, start, 4096);
    probe.server().clearRequests();

    EXPECT_FALSE(h.download());
    EXPECT_EQ(h.last("lower:"), std::string("lower:") + c.text);
    EXPECT_EQ(h.last("upper:"), "upper:str_download_fail");
    EXPECT_EQ(h.last("device:"),
              "device:NO|" + textOf(r->ConnectedDevice_Name()) + "|Update Failed|Update Failed|FAIL");
    EXPECT_EQ(h.device().peek(code, start, 4096), before);
    for (const auto& t : h.device().transactions()) {
      EXPECT_FALSE(t.operation == kOpWrite && t.memoryCode == code && t.address() == start)
          << "the failed component's first page was written";
    }
    for (const std::string& request : probe.server().requests())
      EXPECT_NE(request.rfind("/zpx_database/finish/", 0), 0u) << "finish report after a failure";
    // Refused before the first transfer: no component started at all.
    EXPECT_TRUE(h.observer->all<ComponentStarted>().empty());
    const auto ends = h.observer->all<WorkflowFinished>();
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back().result, WorkflowResult::Failed);
    EXPECT_EQ(ends.back().failure.category, c.category);
    EXPECT_NE(ends.back().failure.detail.find(c.detail), std::string::npos) << ends.back().failure.detail;
  }
}

TEST(DownloadFailures, RebuildAboveTheCameraLimitShows701AndWritesNothing) {
  Harness probe("4820LX");
  ASSERT_TRUE(probe.connect());
  // Serve the same database with its camera lines repeated past 9300.
  const std::string id = textOf(probe.vc->connectedTargetInfo()->SsId());
  const std::string path = "/zpx_database/get_database/" + id + "m";
  CurlFetch fetch;
  auto body = fetch.get(probe.demo->serverConfig().baseAddress + path, 10, answer_limit::kCameraDatabase);
  ASSERT_TRUE(body);
  std::vector<std::string> lines;
  std::stringstream in(std::string(body->begin(), body->end()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 4u);
  const std::vector<std::string> cameras(lines.begin() + 1, lines.end() - 2);
  std::string big = lines[0] + "\n";
  for (std::size_t n = 0; n <= 9300;) {
    for (const auto& c : cameras) {
      big += c + "\n";
      ++n;
    }
  }
  big += lines[lines.size() - 2] + "\n" + lines.back() + "\n";

  Harness h("4820LX");
  h.server().setRoute(path, big);
  h.makeController();
  ASSERT_TRUE(h.connect());
  // The user chooses every country (the sheet would refuse; the callback is what counts).
  h.surface.setSheetAction([&](SelectionDBViewController& sheet) {
    h.vc->slectedData(std::vector<std::string>(sheet.rowCount(), "YES"), 0, 0);
  });
  const std::size_t connectTransactions = h.device().transactions().size();
  EXPECT_FALSE(h.download());
  EXPECT_EQ(h.last("lower:"), "lower:Error - 701");
  EXPECT_EQ(h.last("upper:"), "upper:str_download_fail");
  EXPECT_EQ(h.last("device:").substr(h.last("device:").find('|', 10)), "|Update Failed|Update Failed|FAIL");
  EXPECT_EQ(h.last("download:"), "download:NO");
  EXPECT_EQ(h.last("downloadSpinner:"), "downloadSpinner:YES");  // left turning, as the window always did
  EXPECT_EQ(h.device().transactions().size(), connectTransactions);
}

TEST(DownloadFailures, SheetClosedWithoutChoiceLeavesDownloadReady) {
  Harness h("4820LX");
  ASSERT_TRUE(h.connect());
  h.surface.setSheetAction([](SelectionDBViewController&) {});
  const std::size_t connectTransactions = h.device().transactions().size();
  h.vc->btn_DownloadStart();
  EXPECT_FALSE(h.vc->busy());
  EXPECT_EQ(h.last("download:"), "download:YES");
  EXPECT_EQ(h.device().transactions().size(), connectTransactions);
  EXPECT_FALSE(h.downloaded.peek().has_value());
}

// ---------------------------------------------------------------------------
// Shutdown never hangs.

TEST(Shutdown, DuringTheDeviceWaitReturns) {
  Harness h("4820LX");
  auto unplugged = std::make_shared<sim::SimulatedAttacher>(h.demo->device(), false);
  h.makeController(unplugged);
  h.vc->btn_Start();
  // The window shows the searching state while the transport waits.
  while (unplugged->waitsStarted() == 0) unplugged->awaitWaiter(60);
  EXPECT_TRUE(h.vc->busy());
  h.vc->shutdown();
  EXPECT_FALSE(h.vc->busy());
  EXPECT_EQ(h.connected.peek(), std::optional<bool>(false));
  EXPECT_EQ(h.last("upper:"), "upper:str_searching_device");
  h.vc->shutdown();  // idempotent
}

// Controllers that share an attacher (a window opened anew, a test after
// another): once one shut down and cancelled it, the next one's Connect ends
// as a failure instead of waiting for a device that can no longer come.
TEST(Shutdown, AConnectOverACancelledAttacherEndsInsteadOfHanging) {
  Harness first("4820LX");
  first.makeController();
  ASSERT_TRUE(first.connect());
  first.vc->shutdown();

  Harness second("4820LX");
  second.makeController(first.demo->attacher());
  EXPECT_FALSE(second.connect());
  EXPECT_FALSE(second.vc->busy());
  const auto finished = second.observer->all<WorkflowFinished>();
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].failure.category, FailureCategory::DeviceDisconnected);
}

TEST(Shutdown, DuringADownloadReturns) {
  Harness h("2600RD");
  auto gate = std::make_shared<GatePacer>(h.events);
  h.pacer = gate;
  h.makeController();
  ASSERT_TRUE(h.connect());
  gate->arm();
  h.vc->btn_DownloadStart();
  h.events->waitFor("blocked");  // inside the first page's pause
  h.vc->shutdown();
  EXPECT_FALSE(h.vc->busy());
  EXPECT_EQ(h.downloaded.peek(), std::optional<bool>(false));
  EXPECT_FALSE(h.saw("upper:str_download_success"));
}

TEST(Exceptions, AFailureEscapingAStageIsLoggedAndShownInsteadOfHanging) {
  // A fetch that throws stands for any service failure that escapes its own handler.
  struct ThrowingFetch : HttpFetch {
    std::optional<Bytes> get(const std::string&, double, const BodyLimit&) override {
      throw std::runtime_error("socket exploded");
    }
  };
  Harness h("4820LX");
  h.makeController(nullptr, {}, std::make_shared<ThrowingFetch>());
  EXPECT_FALSE(h.connect());
  EXPECT_FALSE(h.vc->busy());
  ASSERT_EQ(h.diagnostics.size(), 1u);
  EXPECT_EQ(h.diagnostics[0], "EE std::runtime_error , socket exploded ");
  EXPECT_EQ(h.last("upper:"), "upper:Error");
  EXPECT_EQ(h.last("lower:"), "lower:socket exploded");
  EXPECT_EQ(h.last("connectSpinner:"), "connectSpinner:NO");
}

TEST(Exceptions, AFinishReportThatThrowsLeavesTheSuccessScreen) {
  // The real client for every request but the finish report, which throws.
  struct ReportThrows : HttpFetch {
    CurlFetch real;
    std::optional<Bytes> get(const std::string& url, double timeout, const BodyLimit& limit) override {
      if (url.find("/zpx_database/finish/") != std::string::npos) throw std::runtime_error("report exploded");
      return real.get(url, timeout, limit);
    }
  };
  Harness h("X500");
  h.makeController(nullptr, {}, std::make_shared<ReportThrows>());
  ASSERT_TRUE(h.connect());
  EXPECT_TRUE(h.download());
  EXPECT_EQ(h.last("upper:"), "upper:str_download_success");
  EXPECT_EQ(h.last("lower:"), "lower:str_finish_coment");
  EXPECT_EQ(h.last("device:").substr(h.last("device:").rfind('|')), "|COMPLETE");
  ASSERT_EQ(h.diagnostics.size(), 1u);
  EXPECT_EQ(h.diagnostics[0], "EE std::runtime_error , report exploded ");
}

TEST(FinishReport, TheIdentifierIsOneEscapedSegment) {
  const struct {
    std::string id, path;
  } cases[] = {
      {"db-4820LXE", "/zpx_database/finish/db-4820LXEm"},
      {"", "/zpx_database/finish/m"},
      {"../x?y=#@ z", "/zpx_database/finish/..%2Fx%3Fy%3D%23%40%20zm"},
  };
  for (const auto& c : cases) EXPECT_EQ(ViewController::finishPath(c.id), c.path) << c.id;
}

}  // namespace
}  // namespace zpx
