// SPDX-License-Identifier: GPL-3.0-or-later
// Presentation: the main window's eight string operations, parsed in one place.
//
// Workers (and the image writer, through ProgressSink) change the window only
// through these operations; each parses its string and calls the
// WindowSurface primitives, which post to the window thread and wait. Every
// front end therefore reads the same strings the same way.
//
// Parsing rules:
// - Multi-field strings are split at every ",". A string with fewer fields
//   than the operation reads gets empty text for the missing ones (so a
//   missing flag reads as "not YES", a missing state as plain white).
// - setBtnConnect / setBtnDownload: "YES" enables and "NO" disables, case
//   ignored; any other word changes nothing.
// - Flag fields of setDeviceLabel, setZPXDB and setCheckbox_gui mean true
//   exactly when they equal "YES" (case-sensitive).
// - setProgBar: the leading decimal number of the text (blanks skipped,
//   optional sign, '.' as the decimal point whatever the user's locale),
//   clamped to 0..100; a text without a leading number, or a non-finite one,
//   reads as 0. A number beyond a double's range reads as what it is near:
//   100 when huge ("1e999"), 0 when tiny ("1e-400").
// - Version texts may carry commas (the dongle versions end in one), which
//   would shift the device label's fields. Builders therefore pass every
//   field through field() (see joinFields): trailing commas are dropped and
//   any other comma becomes a blank. setDeviceLabel itself also copes with a
//   string of more than five fields: hide is the first field, name the
//   second, state the last; of the fields between, empty ones (left by
//   trailing commas) are skipped, the first remaining is the GPS text and the
//   rest, joined by ",", the RD text.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/WindowSurface.h"
#include "device/ProgressSink.h"

namespace zpx {

class Presentation : public ProgressSink {
 public:
  explicit Presentation(WindowSurface& surface) : surface_(surface) {}

  void setBtnConnect(const std::string& text);
  void setBtnDownload(const std::string& text);
  void setProgBar(const std::string& text) override;
  void setInfoUpperLabel(const std::string& text);
  void setInfoLabel(const std::string& text) override;
  // "hide,name,gps,rd,state"; state "COMPLETE" green, "FAIL" red, "DOWNLOADING" yellow, else white.
  void setDeviceLabel(const std::string& text);
  // "hide,caption"; the database picture is hidden whatever hide says.
  void setZPXDB(const std::string& text);
  // "hide,ticked,changeable,caption".
  void setCheckbox_gui(const std::string& text);

  WindowSurface& surface() { return surface_; }

  // The text split at every "," (an empty text is one empty field).
  static std::vector<std::string> splitFields(std::string_view text);
  // A field made safe to join: trailing commas dropped, other commas turned into blanks.
  static std::string field(std::string_view text);
  // The fields, each through field(), joined by single commas.
  static std::string joinFields(std::initializer_list<std::string_view> fields);
  // The progress value setProgBar reads from `text` (see the rules above).
  static double parseProgress(std::string_view text);
  // "YES"/"NO" ignoring case: true, false; anything else: nothing (no change).
  static std::optional<bool> parseSwitch(std::string_view text);
  static VersionState parseState(std::string_view text);

 private:
  WindowSurface& surface_;
};

}  // namespace zpx
