// SPDX-License-Identifier: GPL-3.0-or-later
// Server fault matrix: every request of Connect, and the finish report,
// answered with each fault of the test update server in turn.
//
// The client's time-outs are short (ZPX_FAULT_TIMEOUT seconds, 0.5 by
// default), so a time-out costs little; a delayed answer comes two seconds
// after three such limits: the client looks for a stall about once a second,
// so a sanitizer's slowness does not let the answer arrive first, and the
// server's few threads are not all held by late answers; the client refuses bodies above 1 MiB, so an oversized answer ends
// at once. Only the body counts, except for images: an error status that still
// carries the route's body changes nothing, and so does any body at all for
// the probe, but an image answered with an error status is a missing image.
#include <algorithm>
#include <charconv>

#include "FaultSupport.h"
#include "server/WebServerServices.h"

namespace zpx::faults {
namespace {

using sim::ServerFault;

double clientTimeout() {
  const char* text = std::getenv("ZPX_FAULT_TIMEOUT");
  double value = 0.5;
  if (text && *text) {
    const char* end = text + std::strlen(text);
    double parsed = 0;
    auto [ptr, ec] = std::from_chars(text, end, parsed);
    if (ec == std::errc() && ptr == end && parsed > 0 && parsed < 60) value = parsed;
  }
  return value;
}

double lateAnswer(double timeout) { return 3 * timeout + 2; }

const ServerFault kFaults[] = {ServerFault::Refuse,  ServerFault::Delay,   ServerFault::CloseMidBody,
                               ServerFault::ErrorStatus, ServerFault::Garbage, ServerFault::Oversized};

const char* faultName(ServerFault fault) {
  switch (fault) {
    case ServerFault::None: return "none";
    case ServerFault::Refuse: return "refused";
    case ServerFault::Delay: return "late";
    case ServerFault::CloseMidBody: return "closed mid-body";
    case ServerFault::ErrorStatus: return "error status";
    case ServerFault::Garbage: return "garbage";
    case ServerFault::Oversized: return "oversized";
    case ServerFault::Stall: return "stalled";
  }
  return "?";
}

// The requests of Connect, in the order of its stages.
enum class Request { Probe, DeviceInfo, DatabaseId, Countries, Database, FirmwareIndex, Image };

struct Served {
  std::string path;
  Request kind;
  std::string component;   // for images: "RD", "GPS", "AUDIO", "IMAGE"
  bool versionChecked = false;  // for images: the version comparison reads it
};

int stageOf(Request kind) {
  switch (kind) {
    case Request::Probe: return 0;
    case Request::DeviceInfo: return 1;
    case Request::DatabaseId:
    case Request::Countries:
    case Request::Database: return 2;
    case Request::FirmwareIndex:
    case Request::Image: return 3;
  }
  return 4;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

struct CleanConnect {
  std::vector<Served> requests;
  // A failed index reads as one empty field: enough for an offered RD image
  // alone (its address is then empty), too short for any later component.
  bool indexNeedsMoreThanOneField = false;
  bool rdVersionChecked = false;
  std::string finishPath;
};

CleanConnect cleanConnect(const std::string& model) {
  CleanConnect clean;
  const ServerAccess access = sharedServerAccess(clientTimeout());
  Rig rig(model, access, false);
  sharedServer().clearRequests();
  if (!rig.connect()) throw std::runtime_error(model + ": clean Connect failed: " + rig.surface.state().lower);
  auto record = rig.vc->connectedTargetInfo();
  const std::string base = access.config.baseAddress;
  const std::uint32_t type = record->UpdateType();
  const std::string name = textOf(record->ConnectedDevice_Name());
  const bool dongle = name == "ZPX-RA7" || name == "NAV-KOR1";
  const std::vector<std::pair<std::string, Text>> images = {{"RD", record->Download_Firmware_RD_wAdd()},
                                                            {"GPS", record->Download_Firmware_GPS_wAdd()},
                                                            {"AUDIO", record->Download_Firmware_AUDIO_wAdd()},
                                                            {"IMAGE", record->Download_Firmware_IMAGE_wAdd()}};
  for (const std::string& path : sharedServer().requests()) {
    Served s{path, Request::Image, "", false};
    if (path == "/") {
      s.kind = Request::Probe;
    } else if (startsWith(path, "/zpx_products/info/")) {
      s.kind = Request::DeviceInfo;
    } else if (startsWith(path, "/zpx_database/get_id/")) {
      s.kind = Request::DatabaseId;
    } else if (path == "/zpx_database/countries") {
      s.kind = Request::Countries;
    } else if (startsWith(path, "/zpx_database/get_database/")) {
      s.kind = Request::Database;
    } else if (startsWith(path, "/zpx_products_firmware/info/")) {
      s.kind = Request::FirmwareIndex;
    } else {
      for (const auto& [component, url] : images) {
        if (url && *url == base + path) s.component = component;
      }
      if (s.component.empty()) throw std::runtime_error(model + ": unexpected request " + path);
      // Which images the version comparison reads, by update type.
      if (s.component == "RD") s.versionChecked = type == 0 || type == 2;
      if (s.component == "GPS") s.versionChecked = type == 0 || type == 1 || type == 4 || (type == 3 && !dongle);
    }
    if (!s.component.empty() && s.component != "RD") clean.indexNeedsMoreThanOneField = true;
    if (s.component == "RD") clean.rdVersionChecked = s.versionChecked;
    clean.requests.push_back(s);
  }
  clean.finishPath = ViewController::finishPath(textOf(record->SsId()));
  return clean;
}

// What a fault on this request must leave on the screen: empty for success,
// otherwise the upper and the lower line (a lower line ending in "/" is a prefix).
std::pair<std::string, std::string> expectedScreen(const CleanConnect& clean, const Served& s, ServerFault fault) {
  // The route's body, only the status is wrong: that counts for images alone.
  if (fault == ServerFault::ErrorStatus && s.kind != Request::Image) return {};
  // The probe keeps the head of an oversized page: a body came back.
  const bool anyBody = fault == ServerFault::Garbage || fault == ServerFault::Oversized;
  switch (s.kind) {
    case Request::Probe:
      return anyBody ? std::pair<std::string, std::string>{} : std::pair<std::string, std::string>{"Error", "str_check_internet"};
    case Request::DeviceInfo: return {"Error", "Error_Code_301/ "};
    case Request::DatabaseId:
    case Request::Database: return {"Error", "Error_Code_401/ "};
    case Request::Countries:
      // No countries: the database goes on without them; a list above its limit fails saying so.
      if (fault == ServerFault::Oversized) return {"Error", "Error_Code_401/ TooLarge / "};
      return {};
    case Request::FirmwareIndex:
      if (fault == ServerFault::Oversized) return {"Error", "Error_Code_501/ TooLarge / "};
      if (clean.indexNeedsMoreThanOneField) return {"Error", "Error_Code_501/ "};
      // The RD image alone can still be named; its address is then empty.
      return clean.rdVersionChecked ? std::pair<std::string, std::string>{"Error", std::string(version_check_text::kRdWithoutVersion)}
                                    : std::pair<std::string, std::string>{};
    case Request::Image:
      // An image larger than any detector holds fails the fetch, saying so.
      if (fault == ServerFault::Oversized) return {"Error", "Error_Code_501/ TooLarge / "};
      // A missing, broken or refused image shows only when its version is read, which says whose is missing.
      if (!s.versionChecked) return {};
      return {"Error", std::string(s.component == "RD" ? version_check_text::kRdWithoutVersion
                                                       : version_check_text::kGpsWithoutVersion)};
  }
  return {};
}

// How a failed Connect must account for a fault on this request: the probe
// finds no internet; a transfer that failed names its cause (refused,
// stalled, broken off, HTTP status) and the detail says how; an answer that came but is no use is unusable.
std::pair<FailureCategory, std::string> expectedCategory(const Served& s, ServerFault fault) {
  if (s.kind == Request::Probe) return {FailureCategory::NoInternet, "the connectivity probe: "};
  switch (fault) {
    case ServerFault::Refuse: return {FailureCategory::ServerRefused, "connection refused: "};
    case ServerFault::Delay: return {FailureCategory::ServerStalled, "time-out: "};
    case ServerFault::CloseMidBody: return {FailureCategory::ServerBrokenOff, "transfer broken off: "};
    case ServerFault::ErrorStatus: return {FailureCategory::ServerHttpStatus, "HTTP status 500 ("};
    default: return {FailureCategory::ServerAnswerUnusable, ""};
  }
}

class ServerFaults : public ::testing::TestWithParam<std::string> {};

TEST_P(ServerFaults, EveryConnectRequestFaultedShowsItsErrorText) {
  const std::string model = GetParam();
  const CleanConnect clean = cleanConnect(model);
  const double timeout = clientTimeout();
  Tally tally("server/connect/" + model);

  for (std::size_t i = 0; i < clean.requests.size(); ++i) {
    const Served& served = clean.requests[i];
    if (std::find_if(clean.requests.begin(), clean.requests.begin() + static_cast<std::ptrdiff_t>(i),
                     [&](const Served& o) { return o.path == served.path; }) != clean.requests.begin() + static_cast<std::ptrdiff_t>(i))
      continue;  // each path once
    for (ServerFault fault : kFaults) {
      const std::string label = served.path + " " + faultName(fault);
      sharedServer().setFault(served.path, fault, lateAnswer(timeout));
      sharedServer().clearRequests();
      std::vector<std::string> problems;
      bool ok = false;
      ScreenSurface::State s;
      WorkflowFinished end;
      std::optional<WorkflowFinished> downloadEnd;
      std::string identifiedAfter;
      {
        Rig rig(model, sharedServerAccess(timeout), false);
        rig.label = model + " " + label;
        ok = rig.connect();
        s = rig.surface.state();
        end = rig.ends->last(WorkflowKind::Connect);
        // An image that did not come leaves Connect alone; the Download must
        // then fail on it (never write an error page) and keep the detector's name.
        if (ok && served.kind == Request::Image) {
          rig.download();
          downloadEnd = rig.ends->last(WorkflowKind::Download);
          identifiedAfter = identifiedName(rig.device);
        }
      }
      sharedServer().setFault(served.path, ServerFault::None);
      const auto requests = sharedServer().requests();

      const auto [upper, lower] = expectedScreen(clean, served, fault);
      if (upper.empty()) {
        if (!ok) problems.push_back("failed: " + s.upper + " / " + s.lower);
        if (ok && (s.upper != "str_clickDownload" || !s.downloadEnabled)) problems.push_back("no ready screen");
        if (ok && end.result != WorkflowResult::Completed) problems.push_back("success not reported as completed");
        if (downloadEnd) {
          // Garbage is a body like any other: only the version check could tell.
          if (fault == ServerFault::Garbage) {
            if (downloadEnd->result != WorkflowResult::Completed) problems.push_back("Download with a garbage image failed");
          } else {
            const auto [category, detail] = expectedCategory(served, fault);
            if (const std::string p = categoryProblem(*downloadEnd, category, detail); !p.empty())
              problems.push_back("Download: " + p);
          }
          if (identifiedAfter != model) problems.push_back("identified as \"" + identifiedAfter + "\" after the Download");
        }
      } else {
        const auto [category, detail] = expectedCategory(served, fault);
        if (const std::string p = categoryProblem(end, category, detail); !p.empty()) problems.push_back(p);
        if (ok) problems.push_back("succeeded, expected " + lower);
        const bool lowerMatches = lower.back() == ' ' ? startsWith(s.lower, lower) : s.lower == lower;
        if (!ok && (s.upper != upper || !lowerMatches || !s.red))
          problems.push_back("screen \"" + s.upper + "\" / \"" + s.lower + "\", expected " + upper + " / " + lower);
        if (!ok && lower.back() == ' ' && s.lower.back() != ' ') problems.push_back("message without its trailing blank");
        if (s.downloadEnabled) problems.push_back("Download enabled after a failed Connect");
        // No stage after the failing one asked the server anything.
        for (const std::string& path : requests) {
          for (const Served& o : clean.requests) {
            if (o.path == path && stageOf(o.kind) > stageOf(served.kind)) {
              problems.push_back("requested " + path + " after the failure");
              break;
            }
          }
        }
      }
      if (s.connectSpinner) problems.push_back("connect spinner left turning");
      tally.add(label, problems);
    }
  }
  tally.finish();
}

TEST_P(ServerFaults, AFaultyFinishReportLeavesTheSuccessScreen) {
  const std::string model = GetParam();
  const CleanConnect clean = cleanConnect(model);
  const double timeout = clientTimeout();
  Tally tally("server/finish/" + model);

  for (ServerFault fault : kFaults) {
    const std::string label = clean.finishPath + " " + faultName(fault);
    std::vector<std::string> problems;
    Rig rig(model, sharedServerAccess(timeout), false);
    rig.label = model + " " + label;
    if (!rig.connect()) {
      tally.add(label, {"clean Connect failed"});
      continue;
    }
    sharedServer().setFault(clean.finishPath, fault, lateAnswer(timeout));
    sharedServer().clearRequests();
    const bool ok = rig.download();
    sharedServer().setFault(clean.finishPath, ServerFault::None);
    const auto s = rig.surface.state();
    if (!ok) problems.push_back("Download failed: " + s.lower);
    if (s.upper != "str_download_success" || s.lower != "str_finish_coment" || s.deviceState != VersionState::Complete)
      problems.push_back("screen \"" + s.upper + "\" / \"" + s.lower + "\" after the report");
    if (s.downloadEnabled || s.connectEnabled) problems.push_back("a button enabled");
    tally.add(label, problems);
  }
  tally.finish();
}

INSTANTIATE_TEST_SUITE_P(Models, ServerFaults,
                         ::testing::Values("4820LX", "NAV X1", "2600RD", "RA7-BT", "X500", "ZPX-RA7"),
                         modelTestName);

}  // namespace
}  // namespace zpx::faults
