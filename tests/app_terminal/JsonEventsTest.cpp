// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON lines: stable names, "schema": 1 first, texts from the device or
// the server escaped so that every line stays one valid JSON object.
#include <gtest/gtest.h>

#include <limits>

#include "JsonEvents.h"
#include "Texts.h"

namespace zpx::terminal {
namespace {

using namespace std::string_literals;

TEST(JsonEvents, TextsAreEscapedAndBrokenBytesReplaced) {
  const struct {
    // A std::string rather than a const char*: the NUL case is built with the s suffix, so the
    // bytes after \0 still reach jsonLine instead of ending the text there.
    std::string detail;
    const char* json;
  } cases[] = {
      {"plain", R"("plain")"},
      {"quote \" backslash \\", R"("quote \" backslash \\")"},
      {"line\nreturn\rtab\t", R"("line\nreturn\rtab\t")"},
      {"nul \0 bell \x07 del \x7F"s, R"("nul \u0000 bell \u0007 del \u007f")"},
      {"Россия", R"("Россия")"},
      {"broken \xD0 and \xFF\xFE", R"("broken � and ��")"},
      {"overlong \xC0\xAF", R"("overlong ��")"},
      {"surrogate \xED\xA0\x80", R"("surrogate ���")"},
      {"separator \xE2\x80\xA8", R"("separator \u2028")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    // Every case goes through DeviceGone, so escaping is checked inside a whole line, with
    // "schema":1 ahead of the event name.
    const std::string line = jsonLine(DeviceGone{c.detail});
    EXPECT_EQ(line, std::string(R"({"schema":1,"event":"device-gone","detail":)") + c.json + "}");
  }
}

// One case per event kind, compared byte for byte, so field order and number format are pinned
// too. In these cases seconds_left 12.3456 is printed as 12.346, an empty failure is null, and an
// infinite duration is printed as null.
TEST(JsonEvents, EveryEventHasItsNameAndFields) {
  // In the expected output only the category decides "message" and "advice"; the shown text and
  // the detail are copied into "shown" and "detail" as given.
  Failure failure{FailureCategory::WriteRejected, "DB Firmware Error", "page 3 read back different"};
  const struct {
    UpdateEvent event;
    const char* json;
  } cases[] = {
      {WorkflowStarted{WorkflowKind::Download}, R"({"schema":1,"event":"workflow-started","workflow":"download"})"},
      {ConnectStageStarted{ConnectStage::Internet, 5, 11},
       R"({"schema":1,"event":"connect-stage","stage":"internet","number":5,"count":11})"},
      {DeviceIdentified{"4820LX", "E", true, "4820LXE"},
       R"({"schema":1,"event":"device-identified","model":"4820LX","edition":"E","star":true,"keyword":"4820LXE"})"},
      {VersionsRead{"G1", "R1", true},
       R"({"schema":1,"event":"versions-read","gps":"G1","rd":"R1","after_download":true})"},
      {ComponentStarted{Component::Audio, 4, 5, 40960},
       R"({"schema":1,"event":"component-started","component":"audio","number":4,"count":5,"bytes_total":40960})"},
      {PageProgress{Component::Gps, 4096, 32768, 20480, 81920, 12.3456},
       R"({"schema":1,"event":"page-progress","component":"gps","component_bytes_written":4096,)"
       R"("component_bytes_total":32768,"bytes_written":20480,"bytes_total":81920,"seconds_left":12.346})"},
      {ComponentFinished{Component::Database, false, failure},
       R"({"schema":1,"event":"component-finished","component":"database","ok":false,"failure":)"
       R"({"category":"write-rejected","message":"The detector did not keep what was written into it.",)"
       R"("advice":"The detector may not work until it is updated again: keep it plugged in and run zpx-update again.",)"
       R"("shown":"DB Firmware Error","detail":"page 3 read back different"}})"},
      {AnswerProgress{ConnectStage::Database, 65536, 0, false, 2.5},
       R"({"schema":1,"event":"answer-progress","stage":"database","bytes_received":65536,"bytes_total":0,)"
       R"("complete":false,"seconds":2.5})"},
      {WorkflowFinished{WorkflowKind::Connect, WorkflowResult::Completed, {}, 0.5},
       R"({"schema":1,"event":"workflow-finished","workflow":"connect","result":"completed","failure":null,)"
       R"("seconds":0.5})"},
      {WorkflowFinished{WorkflowKind::Download, WorkflowResult::Stopped, {FailureCategory::Stopped, "", ""}, std::numeric_limits<double>::infinity()},
       R"({"schema":1,"event":"workflow-finished","workflow":"download","result":"stopped","failure":)"
       R"({"category":"stopped","message":"The update was stopped.",)"
       R"("advice":"The detector may not work until it is updated again: keep it plugged in and run zpx-update again.",)"
       R"("shown":"","detail":""},"seconds":null})"},
  };
  // Each of these cases runs under the English texts left in place by the other tests.
  for (const auto& c : cases) EXPECT_EQ(jsonLine(c.event), c.json);

  // The message is in the user's language; the category and the record's text are not.
  setLanguage(Language::Russian);
  // The fourth failure field, "503", is filled into the localized message, while the category slug
  // stays the same in every language.
  const std::string russian = jsonLine(WorkflowFinished{
      WorkflowKind::Connect, WorkflowResult::Failed, {FailureCategory::ServerHttpStatus, "Error_Code_301/ x / y ", "", "503"}, 1});
  // English is set back before the checks, so a failed EXPECT cannot leave the later tests running
  // in Russian.
  setLanguage(Language::English);
  EXPECT_NE(russian.find(R"("category":"server-http-status","message":"Сервер обновлений ответил ошибкой 503.")"),
            std::string::npos)
      << russian;
  // The device's text keeps its slashes and its trailing blank, untranslated.
  EXPECT_NE(russian.find(R"("shown":"Error_Code_301/ x / y ")"), std::string::npos) << russian;
}

// Only the first component of the plan carries values; the others stay default-built, yet they
// must still be listed.
TEST(JsonEvents, PlanListsEveryComponent) {
  UpdatePlan plan;
  plan.updateType = 2;
  plan.model = "2600RD";
  // Each index from 0 to kComponentCount - 1 is cast to a Component, which gives one entry per
  // kind.
  for (int i = 0; i < kComponentCount; ++i) {
    ComponentPlan c;
    c.component = static_cast<Component>(i);
    plan.components.push_back(c);
  }
  // Index 0 is the one the expected JSON calls "rd".
  plan.components[0].offered = plan.components[0].runs = plan.components[0].writes = true;
  plan.components[0].currentVersion = "old";
  plan.components[0].targetVersion = "new";
  plan.components[0].pages = 2;
  plan.components[0].bytes = 512;
  plan.components[0].pauseSeconds = 1.28;
  const std::string json = jsonPlan(plan);
  // The header is matched as a prefix (position 0). bytes_total 512 and pages_total 2 equal the
  // values of the one filled component, and the check stops before the value of estimated_seconds.
  EXPECT_EQ(json.find(R"({"update_type":2,"model":"2600RD","edition":"","box_ticked":false,"nothing_to_write":false,"refused":false,)"
                      R"("bytes_total":512,"pages_total":2,"estimated_seconds":)"),
            0u)
      << json;
  // The rd entry is checked in full, with up_to_date and needs_box false and an empty refusal.
  EXPECT_NE(json.find(R"({"component":"rd","offered":true,"runs":true,"writes":true,"up_to_date":false,)"
                      R"("needs_box":false,"current_version":"old","target_version":"new","pages":2,"bytes":512,)"
                      R"("pause_seconds":1.28,"refusal":""})"),
            std::string::npos)
      << json;
  // The other four appear by name only, in quotes, so a stray substring cannot match.
  for (const char* name : {"\"gps\"", "\"database\"", "\"audio\"", "\"image\""})
    EXPECT_NE(json.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace zpx::terminal
