// SPDX-License-Identifier: GPL-3.0-or-later
#include "DemoCatalog.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "Base64Encode.h"
#include "server/VersionBlock.h"

namespace zpx::sim {
namespace {

// fileOffset subtracts this base from flash addresses at or above it to get their place in an
// image file.
constexpr std::uint32_t kFlashBase = 0x08000000;

using family::UpdateType;
constexpr std::uint32_t typeNumber(UpdateType type) { return family::number(type); }

// Where the version block sits inside an application: behind the vector table.
constexpr std::size_t kVersionBlockOffset = 0x200;

// The database every model is offered, and the date it carries.
constexpr const char* kDatabaseHeader = "2024-03-18 03:00:00";
// demoDatabaseId joins this prefix with a model's keyword, giving the identifier that the get_id
// route serves.
constexpr const char* kDatabaseIdPrefix = "RU240318-";

// start and end bound the application's addresses, page is its write page size, and offered
// decides whether the firmware index lists an image for it.
struct Region {  // a firmware application in flash
  std::uint32_t start, end, page;
  bool offered;
};

// offered decides whether the index lists the component's image; mcu selects "MCU" or "FLASH" in
// the device information text.
struct Storage {  // a data component's place
  std::uint32_t address, page;
  bool offered;
  bool mcu;  // kept in the main controller rather than in the external flash
};

// One row per demo model: what the server reports and offers for it, what the simulated device
// holds at the factory, and how large the generated images are.
struct ModelSpec {
  DemoModel model;
  std::string nameBlock;  // the text of the 256-byte name block
  // Index 0 or 1 into family::kNameBlockEntries; configureDemoDevice takes the name block and
  // verify addresses from that entry unless its caller passes another.
  int entry;              // which name block address holds it
  Region gps, rd;
  std::uint32_t dbCountAddress;
  Storage db, audio, image;
  std::string nameForVerify;  // as identification derives it
  // Versions inside the images the server offers (ten digits).
  std::string gpsVersion, rdVersion;
  // When non-empty, gpsFile serves this name instead of building keyword_GPS_version.bin.
  std::string dongleFile;  // GPS file name of the dongles ("NAME_a_b_c.bin")
  // What the device holds as it leaves the factory.
  std::string gpsVerify, rdVerify;
  // Byte counts of the generated images; an image is only built for a component that is offered.
  std::size_t gpsAppBytes, rdAppBytes, audioBytes, imageBytes;
};

// Every version block and every factory verify text begins with this marker.
std::string marker() { return std::string(kVersionMarker); }

bool isDongleName(const std::string& name) { return family::isDongleModel(name); }

// The table is a function-local static built on first call, so pointers handed out by findSpec and
// findDemoModel stay valid for the rest of the run.
const std::vector<ModelSpec>& specs() {
  // GPS pages are 256 bytes throughout: the version reading asks for one
  // page at the verify address, and a larger page would start below it and
  // take in the name block.
  static const std::vector<ModelSpec> table = {
      {{"4820LX", "4820LXE", typeNumber(UpdateType::Original), false},
       "$$KMW,4820LX   V3.2 0415 K40 RU E", 0,
       {0x08004000, 0x0800BFFF, 0x100, true},
       {0x08004000, 0x08007FFF, 0x400, true},
       family::kDatabaseCountAddress,
       {0x08020000, 0x1000, true, true},
       {0x00100000, 0x1000, false, false},
       {0x00200000, 0x1000, false, false},
       "4x20", "2403150124", "2403110312", "",
       marker() + "$:4x20GX1503160102", marker() + "$:4x20RD1603110311",
       26 * 1024, 12 * 1024, 0, 0},
      {{"NAV X1", "NAV_X1E", typeNumber(UpdateType::Halcyone), true},
       "$$KMW,NAV X1  V2.0 0318 K24 RU E 01", 1,
       {0x08004000, 0x0800BFFF, 0x100, true},
       {0x00008C00, 0x0000FFFF, 0x400, true},
       0x00000000,
       {0x00010000, 0x1000, true, false},
       {0x00100000, 0x1000, true, false},
       {0x00200000, 0x1000, true, false},
       "1", "2402200078", "2402200006", "",
       marker() + "$:1GX2207180077", "",
       24 * 1024, 10 * 1024, 40 * 1024, 24 * 1024},
      {{"2600RD", "2600RD", typeNumber(UpdateType::OnlyRd), false},
       "$$KMW,2600RD   V1.4 0617 K40 RU --", 0,
       {0x08003000, 0x08011FFF, 0x100, false},
       {0x08003000, 0x08011FFF, 0x100, true},
       0x00000000,
       {0x00010000, 0x1000, true, false},
       {0x00100000, 0x1000, false, false},
       {0x00200000, 0x1000, false, false},
       "2600", "", "2401290043", "",
       marker() + "$:2600RD1811050042", "",
       0, 40 * 1024, 0, 0},
      {{"X500", "X500S", typeNumber(UpdateType::EightBitRd), false},
       "$$KMW,X500    V1.1 0919 K12 RU S", 0,
       {0x08004000, 0x0800BFFF, 0x100, true},
       {0x00008C00, 0x0000BFFF, 0x200, true},
       0x00000000,
       {0x00010000, 0x800, true, false},
       {0x00080000, 0x800, true, false},
       {0x000C0000, 0x800, true, false},
       "500", "2402120056", "2402120004", "",
       marker() + "$:500GX0104170055", "",
       20 * 1024, 6 * 1024, 32 * 1024, 16 * 1024},
      {{"ZPX-RA7", "ZPX-RA7", typeNumber(UpdateType::Dongle), false},
       "$$KMW,ZPX-RA7 V1 0116 BT RU -", 0,
       {0x08004000, 0x0801FFFF, 0x100, true},
       {0x00000000, 0x00000000, 0x100, false},
       0x00000000,
       {0x00020000, 0x1000, true, false},
       {0x00100000, 0x1000, false, false},
       {0x00200000, 0x1000, false, false},
       "ZPX-RA7", "2403010203", "", "ZPX-RA7_1_20_3.bin",
       "FW:1.10.0.0000,DB:2016.01.01.0000,", "",
       24 * 1024, 0, 0, 0},
      {{"NAV-KOR1", "NAV-KOR1", typeNumber(UpdateType::Dongle), true},
       "$$KMW,NAV-KOR1 V1 0217 BT RU -", 0,
       {0x08004000, 0x0801FFFF, 0x100, true},
       {0x00000000, 0x00000000, 0x100, false},
       0x00000000,
       {0x00020000, 0x1000, true, false},
       {0x00100000, 0x1000, false, false},
       {0x00200000, 0x1000, false, false},
       "NAV-KOR1", "2403010210", "", "NAV-KOR1_1_21_0.bin",
       "FW:1.12.0.0000,DB:2017.03.01.0000,", "",
       22 * 1024, 0, 0, 0},
      {{"RA7-BT", "RA7-BT", typeNumber(UpdateType::Dongle), false},
       "$$KMW,RA7-BT   V1 0718 BT RU -", 0,
       {0x08004000, 0x0801FFFF, 0x100, true},
       {0x00000000, 0x00000000, 0x100, false},
       0x00000000,
       {0x00020000, 0x1000, true, false},
       {0x00100000, 0x1000, true, false},
       {0x00200000, 0x1000, false, false},
       "RA7-BT", "2403010032", "", "",
       marker() + "$:RA7-BT0107180031", "",
       18 * 1024, 0, 24 * 1024, 0},
  };
  return table;
}

// Matches on the model name, not the keyword; null for an unknown name, which configureDemoDevice
// and DemoEnvironment::start both treat as failure.
const ModelSpec* findSpec(const std::string& name) {
  for (const ModelSpec& spec : specs())
    if (spec.model.name == name) return &spec;
  return nullptr;
}

// A small deterministic generator, so every run serves the same bytes.
class Noise {
 public:
  // The added 1 means seed 0 starts from state 1 instead of zero, from which shift-xor steps would
  // never move.
  explicit Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  // Three shift-xor steps on the 64-bit state; the result keeps bits 11 to 42.
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 11);
  }
  // The modulo and division give steps of one millionth, so 1.0 itself is never returned.
  double unit() { return static_cast<double>(next() % 1000000) / 1000000.0; }  // [0, 1)

 private:
  std::uint64_t state_;
};

// Folds each byte into the hash with xor then multiply, so a given text always seeds the same
// stream and "4820LXE/gps" and "4820LXE/rd" get different ones.
std::uint64_t seedOf(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// `leading` bytes of erased flash (a bootloader's place in a flash image),
// then an application of `appBytes` bytes with its version block.
Bytes firmwareImage(std::size_t leading, std::size_t appBytes, const std::string& versionBlock,
                    const std::string& seed) {
  // The leading part is erased flash (0xFF); the application's noise bytes are appended after it.
  Bytes image(leading, 0xFF);
  Noise noise(seedOf(seed));
  image.reserve(leading + appBytes);
  for (std::size_t i = 0; i < appBytes; ++i) image.push_back(static_cast<std::uint8_t>(noise.next()));
  // The block goes in only if the application holds offset 0x200 plus the block plus a terminating
  // NUL; a 26 KiB application fits easily, a zero-byte one gets no block.
  if (!versionBlock.empty() && appBytes >= kVersionBlockOffset + versionBlock.size() + 1) {
    // The position counts from the application's start, not the file's; copy returns the byte just
    // past the block, where the NUL goes.
    auto at = image.begin() + static_cast<std::ptrdiff_t>(leading + kVersionBlockOffset);
    at = std::copy(versionBlock.begin(), versionBlock.end(), at);
    *at = 0;
  }
  return image;
}

// Starts with the tag and fills with noise up to the size; resize also cuts a tag longer than the
// size, so a size of 0 gives an empty image.
Bytes dataImage(std::size_t bytes, const std::string& tag, const std::string& seed) {
  Bytes image(tag.begin(), tag.end());
  Noise noise(seedOf(seed));
  while (image.size() < bytes) image.push_back(static_cast<std::uint8_t>(noise.next()));
  image.resize(bytes);
  return image;
}

// An empty version gives no block, so firmwareImage writes none; otherwise e.g. the 4820LX GPS
// block is the marker then "$:4x20GX2403150124".
std::string versionBlock(const ModelSpec& spec, const char* tag, const std::string& version) {
  if (version.empty()) return {};
  return marker() + "$:" + spec.nameForVerify + tag + version;
}

// Offset of an application inside its image file: flash images start at
// 0x08000000; the RD images of types 1 and 4 (start 0x8C00) and the dongles'
// GPS images are written from their first byte.
std::size_t fileOffset(std::uint32_t start) { return start >= kFlashBase ? start - kFlashBase : 0; }

Bytes gpsImage(const ModelSpec& spec) {
  // For 4820LX, gps.start 0x08004000 puts 0x4000 erased bytes before the application; dongle GPS
  // images start at their first byte.
  const std::size_t leading = isDongleName(spec.model.name) ? 0 : fileOffset(spec.gps.start);
  return firmwareImage(leading, spec.gpsAppBytes, versionBlock(spec, "GX", spec.gpsVersion),
                       spec.model.keyword + "/gps");
}

Bytes rdImage(const ModelSpec& spec) {
  return firmwareImage(fileOffset(spec.rd.start), spec.rdAppBytes, versionBlock(spec, "RD", spec.rdVersion),
                       spec.model.keyword + "/rd");
}

// Always ten characters, "0x" and eight uppercase digits written from the right, four bits at a
// time: 0x100 gives "0x00000100".
std::string hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x00000000";
  for (int i = 9; i >= 2; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return text;
}

// Only ASCII A to Z are lowered; any other byte passes through unchanged.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Twenty-two fields joined by "$" in a fixed order: GPS region, RD region, database count address,
// the database, audio and image storage each with its location, and last the update type's name.
std::string deviceInfoText(const ModelSpec& s) {
  auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
  auto location = [](bool mcu) { return std::string(mcu ? "MCU" : "FLASH"); };
  const std::vector<std::string> fields = {
      hex(s.gps.start),       hex(s.gps.end),         hex(s.gps.page),    flag(s.gps.offered),
      hex(s.rd.start),        hex(s.rd.end),          hex(s.rd.page),     flag(s.rd.offered),
      hex(s.dbCountAddress),  hex(s.db.address),      hex(s.db.page),     flag(s.db.offered),
      location(s.db.mcu),     hex(s.audio.address),   hex(s.audio.page),  flag(s.audio.offered),
      location(s.audio.mcu),  hex(s.image.address),   hex(s.image.page),  flag(s.image.offered),
      location(s.image.mcu),  std::string(family::kUpdateTypeNames[s.model.updateType])};
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "$" : "") + fields[i];
  return text;
}

// The same path is used both for the route and, behind the base address, in the firmware index, so
// every listed URL resolves.
std::string filePath(const ModelSpec& spec, const std::string& file) {
  return "/files/fw/zpx/" + lower(spec.model.keyword) + "/" + file;
}

// For example 4820LXE gives "4820LXE_GPS_2403150124.bin".
std::string gpsFile(const ModelSpec& s) {
  return s.dongleFile.empty() ? s.model.keyword + "_GPS_" + s.gpsVersion + ".bin" : s.dongleFile;
}
std::string rdFile(const ModelSpec& s) { return s.model.keyword + "_RD_" + s.rdVersion + ".bin"; }
std::string audioFile(const ModelSpec& s) { return s.model.keyword + "_voice_ru_v12.bin"; }
std::string imageFile(const ModelSpec& s) { return s.model.keyword + "_display_v7.bin"; }

// ---- The camera database -------------------------------------------------

struct Country {
  // strelka and fake count how many of total get types 0 and 9; the spreads are half-widths of the
  // uniform ranges around lat and lng.
  const char* name;
  int total, strelka, fake;
  double lat, lng, spreadLat, spreadLng;
};

// About 3100 cameras: every country together stays within the 9300 the
// device takes.
constexpr Country kCountries[] = {
    {"Россия", 1400, 260, 90, 55.7558, 37.6173, 4.0, 8.0},
    {"Беларусь", 380, 60, 25, 53.9045, 27.5615, 1.5, 3.0},
    {"Казахстан", 420, 70, 30, 43.2389, 76.8897, 3.0, 6.0},
    {"Украина", 300, 40, 20, 50.4501, 30.5234, 2.0, 4.0},
    {"Армения", 90, 12, 6, 40.1792, 44.4991, 0.5, 0.8},
    {"Грузия", 110, 15, 8, 41.7151, 44.8271, 0.6, 1.2},
    {"Азербайджан", 130, 20, 9, 40.4093, 49.8671, 0.7, 1.2},
    {"Киргизия", 70, 10, 5, 42.8746, 74.5698, 0.8, 1.5},
    {"Узбекистан", 160, 25, 12, 41.2995, 69.2401, 1.5, 2.5},
    {"Латвия", 60, 8, 4, 56.9496, 24.1052, 0.6, 1.5},
};

// Six decimal places; if the text does not fit, "0" is returned instead.
std::string fixed6(double value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::string integer(long value) {
  char text[24];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  (void)ec;  // a long always fits
  return std::string(text, end);
}

// Each country becomes "$name|total|strelka|fake", so the text begins with "$".
std::string countryListText() {
  std::string text;
  for (const Country& c : kCountries)
    text += "$" + std::string(c.name) + "|" + integer(c.total) + "|" + integer(c.strelka) + "|" + integer(c.fake);
  return text;
}

// A plain header line, then one Base64 line per camera, every line ending in CRLF; the whole text
// is not wrapped in Base64 again.
std::string databaseText() {
  std::string text = kDatabaseHeader;
  text += "\r\n";
  Noise noise(seedOf("cameras"));
  // Ordinary camera types besides Strelka (0) and Fake (9).
  constexpr int kOrdinaryTypes[] = {1, 1, 2, 2, 3, 4, 5, 6};
  constexpr int kSpeeds[] = {40, 60, 60, 70, 80, 90, 90, 110};
  for (const Country& c : kCountries) {
    std::vector<int> types;
    for (int i = 0; i < c.total; ++i)
      types.push_back(i < c.strelka ? 0 : i < c.strelka + c.fake ? 9 : kOrdinaryTypes[noise.next() % 8]);
    // Fisher–Yates shuffle, so Strelka and Fake cameras are mixed among the others before
    // coordinates are drawn.
    for (std::size_t i = types.size(); i > 1; --i) std::swap(types[i - 1], types[noise.next() % i]);
    for (int type : types) {
      // Uniform within centre plus or minus spread.
      const double lat = c.lat + (noise.unit() * 2 - 1) * c.spreadLat;
      const double lng = c.lng + (noise.unit() * 2 - 1) * c.spreadLng;
      // A multiple of 5 from 0 to 355.
      const long direction = static_cast<long>(noise.next() % 72) * 5;
      const long speed = kSpeeds[noise.next() % 8];
      // Only type 4 gets a nonzero value, 500 to 3000 in steps of 100.
      const long autodoria = type == 4 ? 500 + static_cast<long>(noise.next() % 26) * 100 : 0;
      // Fields in order: type, latitude, longitude, direction, speed, the type-4 value, country
      // name.
      const std::string line = integer(type) + "," + fixed6(lat) + "," + fixed6(lng) + "," + integer(direction) +
                               "," + integer(speed) + "," + integer(autodoria) + "," + c.name;
      text += base64Encode(line);
      text += "\r\n";
    }
  }
  // The two closing lines the updater never reads.
  text += "END\r\n";
  return text;
}

// Built once and shared by every model's get_database route, so each model sees the same cameras.
const std::string& cachedDatabaseText() {
  static const std::string text = databaseText();
  return text;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

// Copies each spec's model once, in table order.
const std::vector<DemoModel>& demoModels() {
  static const std::vector<DemoModel> models = [] {
    std::vector<DemoModel> list;
    for (const ModelSpec& spec : specs()) list.push_back(spec.model);
    return list;
  }();
  return models;
}

const DemoModel* findDemoModel(const std::string& name) {
  const ModelSpec* spec = findSpec(name);
  return spec ? &spec->model : nullptr;
}

// An empty string for an unknown keyword.
std::string demoDatabaseId(const std::string& keyword) {
  for (const ModelSpec& spec : specs())
    if (spec.model.keyword == keyword) return kDatabaseIdPrefix + keyword;
  return {};
}

// Builds every path and body the demo server answers; image bodies are generated here, the
// database text is taken from the cache.
std::vector<std::pair<std::string, Bytes>> demoCatalogRoutes(const std::string& baseUrl) {
  std::vector<std::pair<std::string, Bytes>> routes;
  routes.emplace_back("/", bytesOf("ZPX update server (demo)\n"));
  routes.emplace_back("/zpx_database/countries", bytesOf(base64Encode(countryListText())));
  // Models that take no database report the finish with an empty identifier.
  routes.emplace_back("/zpx_database/finish/m", bytesOf("OK"));
  for (const ModelSpec& s : specs()) {
    const std::string& keyword = s.model.keyword;
    // The device information body is the Base64 of deviceInfoText.
    routes.emplace_back("/zpx_products/info/" + keyword, bytesOf(base64Encode(deviceInfoText(s))));

    std::string index;
    if (s.rd.offered) {
      index += baseUrl + filePath(s, rdFile(s));
      routes.emplace_back(filePath(s, rdFile(s)), rdImage(s));
    }
    // The "$" separators are added whether or not a slot is offered, so the index always has four
    // positions: 2600RD gives "<RD URL>$$$".
    index += "$";
    if (s.gps.offered) {
      index += baseUrl + filePath(s, gpsFile(s));
      routes.emplace_back(filePath(s, gpsFile(s)), gpsImage(s));
    }
    index += "$";
    if (s.audio.offered) {
      index += baseUrl + filePath(s, audioFile(s));
      routes.emplace_back(filePath(s, audioFile(s)), dataImage(s.audioBytes, "ZPXVOICE", keyword + "/audio"));
    }
    index += "$";
    if (s.image.offered) {
      index += baseUrl + filePath(s, imageFile(s));
      routes.emplace_back(filePath(s, imageFile(s)), dataImage(s.imageBytes, "ZPXIMAGE", keyword + "/image"));
    }
    routes.emplace_back("/zpx_products_firmware/info/" + keyword, bytesOf(base64Encode(index)));

    // The id and database paths append "m" to the keyword and to the identifier respectively.
    const std::string id = demoDatabaseId(keyword);
    routes.emplace_back("/zpx_database/get_id/" + keyword + "m", bytesOf(base64Encode(id)));
    routes.emplace_back("/zpx_database/get_database/" + id + "m", bytesOf(cachedDatabaseText()));
    routes.emplace_back("/zpx_database/finish/" + id + "m", bytesOf("OK"));
  }
  return routes;
}

// baseUrl is read here, so the server has to be started before this call, as
// DemoEnvironment::start does.
void installDemoCatalog(TestUpdateServer& server) {
  for (auto& [path, body] : demoCatalogRoutes(server.baseUrl())) {
    Route route;
    route.body = std::move(body);
    server.setRoute(path, std::move(route));
  }
}

// Returns false, leaving the device untouched, for an unknown model or an entry other than 0 or 1.
bool configureDemoDevice(SimulatedDevice& device, const std::string& model, std::optional<int> nameEntry) {
  const ModelSpec* spec = findSpec(model);
  if (!spec || (nameEntry && *nameEntry != 0 && *nameEntry != 1)) return false;
  const DemoModel& m = spec->model;
  const int entry = nameEntry.value_or(spec->entry);
  device.setInquiry(m.star);
  // Star models keep their name block in memory code 1, the others in code 0.
  const std::uint8_t mainMemory = m.star ? 1 : 0;

  Bytes nameBlock(spec->nameBlock.begin(), spec->nameBlock.end());
  // A NUL ends the name text inside the block.
  nameBlock.push_back(0);
  device.poke(mainMemory, family::kNameBlockEntries[static_cast<std::size_t>(entry)].nameBlock, nameBlock);

  // Where the version reading looks for the GPS block (update type 2 keeps
  // its RD block there; type 0 always reads it from the main memory's code 0).
  const bool original = family::isType(m.updateType, UpdateType::Original);
  // Original and OnlyRd read their GPS block from code 0; the other types use the main memory.
  const std::uint8_t gpsMemory = (original || family::isType(m.updateType, UpdateType::OnlyRd)) ? 0 : mainMemory;
  const family::NameBlockEntry& addresses = family::kNameBlockEntries[static_cast<std::size_t>(entry)];
  if (!spec->gpsVerify.empty()) device.pokeText(gpsMemory, addresses.gpsVerify, spec->gpsVerify);
  // Only Original models get an RD verify text, always in code 1.
  if (original && !spec->rdVerify.empty()) device.pokeText(1, addresses.rdVerify, spec->rdVerify);
  return true;
}

// Null for an unknown model; without an override a local server is started and filled, with
// shorter time limits, while an override address keeps the default limits.
std::unique_ptr<DemoEnvironment> DemoEnvironment::start(const std::string& model, const std::string& serverOverride) {
  if (!findSpec(model)) return nullptr;
  auto environment = std::make_unique<DemoEnvironment>();
  auto device = std::make_shared<SimulatedDevice>();
  configureDemoDevice(*device, model);
  environment->attacher_ = std::make_shared<SimulatedAttacher>(device, true);

  std::string base = serverOverride;
  if (base.empty()) {
    environment->server_ = std::make_unique<TestUpdateServer>();
    environment->server_->start();
    installDemoCatalog(*environment->server_);
    base = environment->server_->baseUrl();
    // Everything is local: a stuck request is a fault, not a slow network.
    environment->config_.serverTimeoutSeconds = 10.0;
    environment->config_.probeTimeoutSeconds = 5.0;
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  environment->config_.baseAddress = base;
  environment->config_.probeAddress = base + "/";
  return environment;
}

// Builds a fresh device for the model and hands it to the attacher; for an unknown model nothing
// is plugged in.
bool DemoEnvironment::plugInAnother(const std::string& model) {
  auto device = std::make_shared<SimulatedDevice>();
  if (!configureDemoDevice(*device, model)) return false;
  attacher_->plugIn(std::move(device));
  return true;
}

}  // namespace zpx::sim
