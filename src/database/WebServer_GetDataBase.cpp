// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/WebServer_GetDataBase.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "database/NumberText.h"
#include "database/StrictBase64.h"
#include "server/AnswerLimits.h"
#include "server/ServerFailure.h"
#include "server/Utf8.h"

namespace zpx {
namespace {

constexpr int kErrorCode = 401;

namespace name {
constexpr std::string_view kFieldMissing = failure_name::kFieldMissing;
constexpr std::string_view kLineMissing = "LineMissing";
constexpr std::string_view kKeyUnread = "KeyUnread";
constexpr std::string_view kTooLarge = failure_name::kTooLarge;
constexpr std::string_view kTooManyCountries = "TooManyCountries";
constexpr std::string_view kOutOfMemory = "OutOfMemory";
}  // namespace name

[[noreturn]] void fail(std::string_view failureName, std::string reason) {
  throw ServerFailure(std::string(failureName), std::move(reason));
}

std::string_view asText(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A response body as UTF-8 text: no body, or bytes that are not UTF-8, read as empty text.
std::string bodyText(const std::optional<Bytes>& body) {
  if (!body || !isValidUtf8(asText(*body))) return {};
  return std::string(asText(*body));
}

// The first `count` fields of `text` split at `separator`; false when it has fewer.
template <std::size_t N>
bool leadingFields(std::string_view text, char separator, std::string_view (&fields)[N]) {
  std::size_t start = 0;
  for (std::size_t k = 0; k < N; ++k) {
    if (start > text.size()) return false;
    const std::size_t at = text.find(separator, start);
    const std::size_t end = at == std::string_view::npos ? text.size() : at;
    fields[k] = text.substr(start, end - start);
    start = end + 1;  // past the end when there was no separator
  }
  return true;
}

// The first `count` characters (code points) of UTF-8 text, or nothing when it is shorter.
std::optional<std::string_view> firstCharacters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < count; ++n) {
    if (i >= text.size()) return std::nullopt;
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

std::string lineNumberText(std::size_t i) { return std::to_string(i); }

// The unscrambled image of every camera, or of every camera but the Strelka
// ones (`count` of them).
Bytes packedCameras(const CameraList& cameras, std::size_t count, bool withoutStrelka) {
  constexpr std::size_t kHeader = 4;
  Bytes image(kHeader + CameraList::kPackedSize * count);
  const auto n = static_cast<std::uint32_t>(count);
  image[0] = static_cast<std::uint8_t>(n >> 24);
  image[1] = static_cast<std::uint8_t>(n >> 16);
  image[2] = static_cast<std::uint8_t>(n >> 8);
  image[3] = static_cast<std::uint8_t>(n);
  std::uint8_t* out = image.data() + kHeader;
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    if (withoutStrelka && cameras.isStrelka(i)) continue;
    std::memcpy(out, cameras.packed(i), CameraList::kPackedSize);
    out += CameraList::kPackedSize;
  }
  return image;
}

}  // namespace

std::string WebServer_GetDataBase::decodingData(const std::string& line) { return decodeStrictText(line); }

void WebServer_GetDataBase::setStrData(const std::vector<std::string>& fields, DataBase& camera) {
  if (fields.size() < 7) fail(name::kFieldMissing, "a camera line has fewer than seven fields");
  std::string_view views[7];
  for (std::size_t k = 0; k < 7; ++k) views[k] = fields[k];
  fillCameraRecord(views, camera);
}

bool WebServer_GetDataBase::getDatabase(ConnectedTargetInfo& record) {
  failed_.clear();
  if (!record.ConnectedDevice_Enable_DATABASE_Firmware()) return true;
  try {
    parseDatabase(record);
    return true;
  } catch (const ServerFailure& failure) {
    record.setErrorMessage(serverErrorMessage(kErrorCode, failure.name(), failed_.reason(failure.reason())));
  } catch (const std::bad_alloc&) {
    record.setErrorMessage(
        serverErrorMessage(kErrorCode, name::kOutOfMemory, "not enough memory for the camera database"));
  } catch (const std::exception& error) {
    record.setErrorMessage(serverErrorMessage(kErrorCode, "Failure", error.what()));
  }
  return false;
}

void WebServer_GetDataBase::parseDatabase(ConnectedTargetInfo& record) {
  // 1. The identifier: the raw body first, then its decoded text.
  const std::string keyword = textOf(record.ConnectedDevice_KewordForWebAcess());
  record.setSsId(bodyText(access_.getPath("/zpx_database/get_id/" + pathPiece(keyword) + "m",
                                         answer_limit::kDatabaseIdentifier, &failed_)));
  record.setSsId(decodeStrictText(textOf(record.SsId())));
  if (textOf(record.SsId()).empty()) failed_.answerUnusable();  // the database request cannot succeed now

  // 2. The country list; the text before the first "$" is no country. Its
  // pieces are walked in place: a list of empty pieces must not cost a string each.
  const std::string countryText =
      decodeStrictText(bodyText(access_.getPath("/zpx_database/countries", answer_limit::kCountryList, &failed_)));
  const std::size_t countryCount = static_cast<std::size_t>(std::count(countryText.begin(), countryText.end(), '$'));
  if (countryCount > answer_limit::kMaxCountries) {
    fail(name::kTooManyCountries, "the country list names " + lineNumberText(countryCount) +
                                      " countries, more than the " + lineNumberText(answer_limit::kMaxCountries) +
                                      " a list may hold");
  }
  record.setCountry_Total_Num(static_cast<std::uint32_t>(countryCount));
  List names = makeList(), totals = makeList(), strelka = makeList(), fake = makeList(), checked = makeList();
  record.setCountry_Name(names);
  record.setCountry_SpeedCam_Num(totals);
  record.setCountry_Strelka_Num(strelka);
  record.setCountry_Fake_Num(fake);
  record.setCountry_Checked(checked);
  for (auto* list : {names.get(), totals.get(), strelka.get(), fake.get(), checked.get()}) list->reserve(countryCount);
  std::size_t pieceStart = countryText.find('$') + 1;  // countryCount > 0 below: a "$" exists
  for (std::size_t i = 1; i <= countryCount; ++i) {
    const std::size_t pieceEnd = std::min(countryText.find('$', pieceStart), countryText.size());
    const std::string_view piece(countryText.data() + pieceStart, pieceEnd - pieceStart);
    pieceStart = pieceEnd + 1;
    // Field by field, as received: a short item keeps the fields appended before it.
    std::size_t fieldStart = 0;
    for (List* list : {&names, &totals, &strelka, &fake}) {
      if (fieldStart > piece.size()) {
        fail(name::kFieldMissing,
             "country " + lineNumberText(i) + " of the country list has fewer than four fields");
      }
      const std::size_t fieldEnd = std::min(piece.find('|', fieldStart), piece.size());
      (*list)->emplace_back(std::string(piece.substr(fieldStart, fieldEnd - fieldStart)));
      fieldStart = fieldEnd + 1;
    }
    checked->emplace_back(false);
  }

  // 3. The database itself: plain text lines, CR removed. The body is edited
  // in place rather than copied: it can be tens of megabytes.
  std::optional<Bytes> body = access_.getPath("/zpx_database/get_database/" + pathPiece(textOf(record.SsId())) + "m",
                                              answer_limit::kCameraDatabase, &failed_);
  std::size_t lineCount = 1;
  if (body) {
    const BodyScan scan = scanBody(asText(*body));
    if (!scan.utf8) {
      body.reset();
    } else {
      if (scan.carriageReturn) body->erase(std::remove(body->begin(), body->end(), std::uint8_t{'\r'}), body->end());
      lineCount += scan.newlines;
    }
  }
  const std::string_view text = body ? asText(*body) : std::string_view();

  DB_Struct_ = {};

  // Header: "YYYY-MM-DD" in its first ten characters.
  std::size_t cursor = std::min(text.find('\n'), text.size());
  const std::string_view header = text.substr(0, cursor);
  const auto date = firstCharacters(header, 10);
  if (!date) fail(name::kFieldMissing, "the database header is shorter than ten characters");
  std::string_view dateParts[3];
  const std::size_t centuryBytes = firstCharacters(*date, 2)->size();  // the date has ten characters
  if (!leadingFields(date->substr(centuryBytes), '-', dateParts)) {
    fail(name::kFieldMissing, "the database date has fewer than three parts");
  }
  const std::string year(dateParts[0]), month(dateParts[1]), day(dateParts[2]);
  record.setInfo_strDate(day + month + year);
  record.setInfo_strDate_Dongle("DB:20" + year + "." + month + "." + day + ".0000,");

  if (lineCount < 3) fail(name::kLineMissing, "the database has fewer than three lines");
  const std::size_t cameraCount = lineCount - 3;
  // The scramble takes a signed 32-bit length: the whole image must fit it.
  if (cameraCount > (static_cast<std::size_t>(INT32_MAX) - 4) / 10) {
    fail(name::kTooLarge, "the database has too many cameras");
  }

  // The cameras are kept compact (see CameraList) and packed as they are
  // read; the body goes as soon as the last line is read.
  DB_Struct_.reserve(cameraCount, text.size() / 4 * 3);
  std::size_t noStrelka = 0;
  std::string decoded;
  DataBase camera;
  std::uint8_t packed[CameraList::kPackedSize];
  for (std::size_t i = 1; i + 2 < lineCount; ++i) {
    const std::size_t start = cursor + 1;
    cursor = std::min(text.find('\n', start), text.size());
    const std::string_view line(text.data() + start, cursor - start);
    bool ascii = true;
    if (!strictBase64Decode(line, decoded, &ascii) || (!ascii && !isValidUtf8(decoded))) decoded.clear();
    std::string_view country;
    if (!readCameraLine(decoded, camera, country)) {
      // The cameras before the bad line stay.
      fail(name::kFieldMissing, "camera line " + lineNumberText(i) + " has fewer than seven fields");
    }
    packCameraRecord(camera, packed);
    DB_Struct_.append(decoded, camera, country, packed);
    noStrelka += camera.parsing_camera != 0;
  }
  body.reset();

  record.setInfo_DataBase_Count(static_cast<std::uint32_t>(cameraCount));
  record.setInfo_DataBase_Count_NoStrelka(static_cast<std::uint32_t>(noStrelka));

  Bytes full = packedCameras(DB_Struct_, cameraCount, /*withoutStrelka=*/false);
  if (!ChangeSecurityCode(record, full, static_cast<std::int32_t>(full.size()))) {
    fail(name::kKeyUnread, "the device key has not been read");
  }
  HexFormat_DB_ = makeBuffer(std::move(full));
  record.setDownload_Firmware_DATABASE(HexFormat_DB_);
  Bytes partial = packedCameras(DB_Struct_, noStrelka, /*withoutStrelka=*/true);
  if (!ChangeSecurityCode(record, partial, static_cast<std::int32_t>(partial.size()))) {
    fail(name::kKeyUnread, "the device key has not been read");
  }
  HexFormat_DB_noStrelka_ = makeBuffer(std::move(partial));
  record.setDownload_Firmware_DATABASE_NoStrelka(HexFormat_DB_noStrelka_);
}

}  // namespace zpx
