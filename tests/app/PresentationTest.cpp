// SPDX-License-Identifier: GPL-3.0-or-later
// The window's string operations: how each string reaches the widgets.
#include "app/core/Presentation.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

#include "Recording.h"

namespace zpx {
namespace {

struct Case {
  const char* operation;
  std::string text;
  std::vector<std::string> events;  // what reaches the surface; empty = nothing
};

void apply(Presentation& p, const std::string& operation, const std::string& text) {
  static const std::map<std::string, std::function<void(Presentation&, const std::string&)>> ops = {
      {"setBtnConnect", &Presentation::setBtnConnect},
      {"setBtnDownload", &Presentation::setBtnDownload},
      {"setProgBar", &Presentation::setProgBar},
      {"setInfoUpperLabel", &Presentation::setInfoUpperLabel},
      {"setInfoLabel", &Presentation::setInfoLabel},
      {"setDeviceLabel", &Presentation::setDeviceLabel},
      {"setZPXDB", &Presentation::setZPXDB},
      {"setCheckbox_gui", &Presentation::setCheckbox_gui},
  };
  ops.at(operation)(p, text);
}

TEST(Presentation, EachStringReachesTheWidgets) {
  const std::vector<Case> cases = {
      // Buttons: YES / NO ignoring case, anything else changes nothing.
      {"setBtnConnect", "YES", {"connect:YES"}},
      {"setBtnConnect", "yes", {"connect:YES"}},
      {"setBtnConnect", "nO", {"connect:NO"}},
      {"setBtnConnect", "MAYBE", {}},
      {"setBtnConnect", "", {}},
      {"setBtnConnect", "YES ", {}},
      {"setBtnDownload", "Yes", {"download:YES"}},
      {"setBtnDownload", "NO", {"download:NO"}},
      // Progress: the leading number, else 0; kept within the bar's range.
      {"setProgBar", "16", {"progress:16"}},
      {"setProgBar", "100", {"progress:100"}},
      {"setProgBar", "37.5 %", {"progress:37.500000"}},
      {"setProgBar", "37,5", {"progress:37"}},  // '.' is the decimal point whatever the locale
      {"setProgBar", "  42", {"progress:42"}},
      {"setProgBar", "abc", {"progress:0"}},
      {"setProgBar", "", {"progress:0"}},
      {"setProgBar", "nan", {"progress:0"}},
      {"setProgBar", "inf", {"progress:0"}},
      {"setProgBar", "-5", {"progress:0"}},
      {"setProgBar", "250", {"progress:100"}},
      {"setProgBar", "1e999", {"progress:100"}},
      // Beyond a double's range: huge fills the bar, tiny is nothing.
      {"setProgBar", "1e-400", {"progress:0"}},
      {"setProgBar", "-1e999", {"progress:0"}},
      {"setProgBar", "0." + std::string(400, '0') + "1", {"progress:0"}},
      {"setProgBar", "1" + std::string(400, '0'), {"progress:100"}},
      {"setProgBar", "1" + std::string(400, '0') + "e-5", {"progress:100"}},
      {"setProgBar", "0.00001e-400", {"progress:0"}},
      // Information lines: copied as they are, commas included.
      {"setInfoUpperLabel", "Error", {"upper:Error"}},
      {"setInfoLabel", "Error_Code_301/ a, b / c ", {"lower:Error_Code_301/ a, b / c "}},
      // Device label: hide exactly "YES"; state picks the colour, unknown states are white.
      {"setDeviceLabel", "NO,4820LX,G1,R1,NORMAL", {"device:NO|4820LX|G1|R1|NORMAL"}},
      {"setDeviceLabel", "YES,4820LX,G1,R1,COMPLETE", {"device:YES|4820LX|G1|R1|COMPLETE"}},
      {"setDeviceLabel", "yes,N,G,R,FAIL", {"device:NO|N|G|R|FAIL"}},
      {"setDeviceLabel", "NO,N,G,R,DOWNLOADING", {"device:NO|N|G|R|DOWNLOADING"}},
      {"setDeviceLabel", "NO,N,G,R,complete", {"device:NO|N|G|R|NORMAL"}},
      {"setDeviceLabel", "NO,N,G,R,WHATEVER", {"device:NO|N|G|R|NORMAL"}},
      // Fewer fields: the missing ones read as empty text.
      {"setDeviceLabel", "NO,N", {"device:NO|N|||NORMAL"}},
      {"setDeviceLabel", "", {"device:NO||||NORMAL"}},
      // A caller that let version commas through: state still last, versions not shifted.
      {"setDeviceLabel", "NO,ZPX-RA7,FW:1.20.3.0000,,DB:2017.07.13.0000,,COMPLETE",
       {"device:NO|ZPX-RA7|FW:1.20.3.0000|DB:2017.07.13.0000|COMPLETE"}},
      // Database panel: picture always hidden (the surface's contract), caption by the flag.
      {"setZPXDB", "NO,v2.1.A", {"database:NO|v2.1.A"}},
      {"setZPXDB", "YES,v2.1.A", {"database:YES|v2.1.A"}},
      {"setZPXDB", "No,x", {"database:NO|x"}},
      {"setZPXDB", "NO", {"database:NO|"}},
      // Check box: each flag exactly "YES".
      {"setCheckbox_gui", "NO,YES,NO,GUI AUDIO", {"checkbox:NO|YES|NO|GUI AUDIO"}},
      {"setCheckbox_gui", "NO,NO,YES,STRELKA", {"checkbox:NO|NO|YES|STRELKA"}},
      {"setCheckbox_gui", "YES,NO,NO,NONE", {"checkbox:YES|NO|NO|NONE"}},
      {"setCheckbox_gui", "NO,yes,Yes,GUI AUDIO", {"checkbox:NO|NO|NO|GUI AUDIO"}},
      {"setCheckbox_gui", "NO,YES", {"checkbox:NO|YES|NO|"}},
  };
  for (const Case& c : cases) {
    auto log = std::make_shared<test::EventLog>();
    test::RecordingSurface surface(log);
    Presentation presentation(surface);
    apply(presentation, c.operation, c.text);
    EXPECT_EQ(log->events(), c.events) << c.operation << "(\"" << c.text << "\")";
  }
}

TEST(Presentation, FieldsAreMadeSafeToJoin) {
  // The dongle versions end in a comma; a comma inside a text becomes a blank.
  EXPECT_EQ(Presentation::field("FW:1.20.3.0000,"), "FW:1.20.3.0000");
  EXPECT_EQ(Presentation::field("a,b,,"), "a b");
  EXPECT_EQ(Presentation::field(""), "");
  EXPECT_EQ(Presentation::joinFields({"NO", "ZPX-RA7", "FW:1.20.3.0000,", "DB:2017.07.13.0000,", "NORMAL"}),
            "NO,ZPX-RA7,FW:1.20.3.0000,DB:2017.07.13.0000,NORMAL");
  EXPECT_EQ(Presentation::splitFields("a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(SleepPacer, InterruptEndsAPendingPauseAndSkipsLaterOnes) {
  SleepPacer pacer(1.0);
  std::thread sleeper([&] { pacer.pause(3600); });
  pacer.interrupt();
  sleeper.join();  // returns only because the pause was interrupted
  pacer.pause(3600);
  EXPECT_TRUE(pacer.interrupted());
  SleepPacer none(0.0);
  none.pause(3600);  // scale 0: no pause at all
}

}  // namespace
}  // namespace zpx
