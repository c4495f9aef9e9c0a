// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/CameraList.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "database/NumberText.h"

namespace zpx {

// Splits at commas: each comma-terminated piece fills the next field, stopping at the seventh
// comma so the rest of the line is ignored; with fewer commas the text after the sixth becomes
// field 6. E.g. "1,2,3,4,5,6,RU" has six commas, and field 6 is "RU".
bool cameraLineFields(std::string_view line, std::string_view (&fields)[7]) {
  // Hot path of the parse: the fields are short, a plain loop beats memchr calls.
  const char* data = line.data();
  std::size_t field = 0, start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (data[i] != ',') continue;
    fields[field++] = std::string_view(data + start, i - start);
    start = i + 1;
    if (field == 7) return true;
  }
  // Fewer than six commas: false, with the fields already found left written.
  if (field < 6) return false;
  fields[6] = std::string_view(data + start, line.size() - start);
  return true;
}

// Reads the six numbers without splitting the line first; false when a number's field has no comma
// after it. The country is the seventh field, up to the next comma or the line's end.
bool readCameraLine(std::string_view line, DataBase& camera, std::string_view& country) {
  // A number never runs over a comma, so each is read from where its field
  // starts, and the search for the comma resumes behind the number.
  double* const numbers[6] = {&camera.parsing_camera,    &camera.parsing_lat,   &camera.parsing_lng,
                              &camera.parsing_direction, &camera.parsing_speed, &camera.parsing_autodoria};
  const char* data = line.data();
  std::size_t start = 0;
  for (double* number : numbers) {
    std::size_t used = 0;
    *number = readLeadingDouble(std::string_view(data + start, line.size() - start), used);
    std::size_t i = start + used;
    while (i < line.size() && data[i] != ',') ++i;
    if (i == line.size()) return false;
    start = i + 1;
  }
  std::size_t end = start;
  while (end < line.size() && data[end] != ',') ++end;
  country = std::string_view(data + start, end - start);
  return true;
}

void fillCameraRecord(const std::string_view (&fields)[7], DataBase& camera) {
  fillCameraNumbers(fields, camera);
  camera.parsing_country.emplace(fields[6]);
}

void fillCameraNumbers(const std::string_view (&fields)[7], DataBase& camera) {
  camera.parsing_camera = readLeadingDouble(fields[0]);
  camera.parsing_lat = readLeadingDouble(fields[1]);
  camera.parsing_lng = readLeadingDouble(fields[2]);
  camera.parsing_direction = readLeadingDouble(fields[3]);
  camera.parsing_speed = readLeadingDouble(fields[4]);
  camera.parsing_autodoria = readLeadingDouble(fields[5]);
}

// packed_ holds kPackedSize bytes per camera.
void CameraList::reserve(std::size_t cameras, std::size_t textBytes) {
  text_.reserve(textBytes);
  ends_.reserve(cameras);
  flags_.reserve(cameras);
  packed_.reserve(kPackedSize * cameras);
}

void CameraList::append(std::string_view lineText, const DataBase& camera, std::string_view country,
                        const std::uint8_t* packedRecord) {
  // Positions and text offsets are kept as uint32, so the check comes before any append: the casts
  // below cannot wrap, and a throw leaves the list unchanged.
  constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
  if (text_.size() + lineText.size() > kMost || size() >= kMost) throw std::length_error("camera list too long");
  const auto lineStart = static_cast<std::uint32_t>(text_.size());
  const auto position = static_cast<std::uint32_t>(size());
  // Consecutive cameras with the same country share one run, compared with the country text in the
  // last run's first line, whose length is runCountryLength_. E.g. RU, RU, DE gives runs starting
  // at positions 0 and 2.
  const bool sameCountry = !runs_.empty() && runCountryLength_ == country.size() &&
                           std::memcmp(text_.data() + runs_.back().countryStart, country.data(), country.size()) == 0;
  text_.append(lineText);
  ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  // A camera value of 0 sets kStrelka and 9 sets kFake.
  flags_.push_back(static_cast<std::uint8_t>((camera.parsing_camera == 0.0 ? kStrelka : 0) |
                                             (camera.parsing_camera == 9.0 ? kFake : 0)));
  // packedRecord must point to kPackedSize readable bytes.
  packed_.insert(packed_.end(), packedRecord, packedRecord + kPackedSize);
  if (!sameCountry) {
    // countryStart is an offset into text_, worked out from country's place in lineText, so
    // country must be a view into lineText.
    runs_.push_back({position, lineStart + static_cast<std::uint32_t>(country.data() - lineText.data())});
    runCountryLength_ = static_cast<std::uint32_t>(country.size());
  }
}

std::string_view CameraList::line(std::size_t i) const {
  const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(text_.data() + begin, ends_[i] - begin);
}

DataBase CameraList::operator[](std::size_t i) const {
  DataBase camera;
  std::string_view fields[7];
  // Each call parses the stored line again and builds a fresh record.
  if (cameraLineFields(line(i), fields)) fillCameraRecord(fields, camera);  // it had them when appended
  return camera;
}

// The positions for which isStrelka is false, in ascending order.
std::vector<std::size_t> CameraList::noStrelkaPositions() const {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < size(); ++i) {
    if (!isStrelka(i)) positions.push_back(i);
  }
  return positions;
}

// Only the country's start is stored; its end is the next comma in the run's first line, or that
// line's end when there is none.
std::string_view CameraList::runCountry(std::size_t r) const {
  const std::uint32_t begin = runs_[r].countryStart;
  const std::uint32_t lineEnd = ends_[runs_[r].first];
  const void* comma = std::memchr(text_.data() + begin, ',', lineEnd - begin);
  const std::size_t end = comma ? static_cast<std::size_t>(static_cast<const char*>(comma) - text_.data()) : lineEnd;
  return std::string_view(text_.data() + begin, end - begin);
}

}  // namespace zpx
