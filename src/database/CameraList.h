// SPDX-License-Identifier: GPL-3.0-or-later
// CameraList: every camera of the last database, kept compact.
//
// A database may hold millions of short lines; a record object per camera
// (six doubles and a text) would cost several times the body it came from.
// So each camera is kept as its decoded line, from which its DataBase record
// is read again on demand exactly as the parse read it, plus what the images
// and the rebuild need at once: the 10-byte packed device record and whether
// it is a Strelka (type 0) or Fake (type 9) camera. Countries are kept as
// runs of consecutive cameras of one country (databases come grouped by
// country), each pointing at the country's text in its first line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/DataBase.h"
#include "model/Values.h"

namespace zpx {

// The first seven comma-separated fields of a decoded camera line (the
// seventh ends at the next comma); false when the line has fewer.
bool cameraLineFields(std::string_view line, std::string_view (&fields)[7]);
// Reads the fields into `camera`: six leading numbers and the country text.
void fillCameraRecord(const std::string_view (&fields)[7], DataBase& camera);
// The six numbers only (the parse keeps the country in the line).
void fillCameraNumbers(const std::string_view (&fields)[7], DataBase& camera);
// cameraLineFields and fillCameraNumbers in one pass, the seventh field in
// `country`; false when the line has fewer than seven fields.
bool readCameraLine(std::string_view line, DataBase& camera, std::string_view& country);
// The 10-byte device record of a camera.
void packCameraRecord(const DataBase& camera, std::uint8_t* out);

class CameraList {
 public:
  static constexpr std::size_t kPackedSize = 10;

  // Room for `cameras` records whose lines hold at most `textBytes` bytes in
  // all. Reserved, not filled: room never touched costs no memory.
  void reserve(std::size_t cameras, std::size_t textBytes);
  // Appends a camera: its decoded line, its record as read from the line,
  // its country (a view into `line`) and its packed device record.
  void append(std::string_view line, const DataBase& camera, std::string_view country, const std::uint8_t* packed);

  std::size_t size() const { return flags_.size(); }
  bool empty() const { return flags_.empty(); }
  // The record of camera i, read again from its line.
  DataBase operator[](std::size_t i) const;

  bool isStrelka(std::size_t i) const { return (flags_[i] & kStrelka) != 0; }
  bool isFake(std::size_t i) const { return (flags_[i] & kFake) != 0; }
  const std::uint8_t* packed(std::size_t i) const { return packed_.data() + kPackedSize * i; }
  // The positions of the cameras that are not Strelka cameras, in order.
  std::vector<std::size_t> noStrelkaPositions() const;

  // Runs of consecutive cameras of one country: run r covers the positions
  // runBegin(r) up to runBegin(r + 1) (the list's size for the last run).
  std::size_t runCount() const { return runs_.size(); }
  std::size_t runBegin(std::size_t r) const { return r < runs_.size() ? runs_[r].first : size(); }
  std::string_view runCountry(std::size_t r) const;

 private:
  static constexpr std::uint8_t kStrelka = 1, kFake = 2;
  struct Run {
    std::uint32_t first;         // position of its first camera
    std::uint32_t countryStart;  // where the country begins in text_
  };

  std::string_view line(std::size_t i) const;

  std::string text_;                // the decoded lines, back to back
  std::vector<std::uint32_t> ends_;  // where each line ends in text_
  std::vector<std::uint8_t> flags_;
  Bytes packed_;
  std::vector<Run> runs_;
  std::uint32_t runCountryLength_ = 0;  // of the last run
};

}  // namespace zpx
