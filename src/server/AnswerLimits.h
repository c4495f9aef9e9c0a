// SPDX-License-Identifier: GPL-3.0-or-later
// How much of each kind of answer the updater keeps: the one place where the
// size of what a server may make us hold is decided. Each limit is far above
// what the answer legitimately carries and far below what would hurt.
#pragma once

#include <cstddef>

#include "server/HttpFetch.h"

namespace zpx::answer_limit {

inline constexpr std::size_t kKiB = 1024;
inline constexpr std::size_t kMiB = 1024 * kKiB;

// The probe only asks whether a body came back: keep a little, read the rest away.
inline constexpr BodyLimit kProbePage{64 * kKiB, BodyLimit::Beyond::Discard, "probe page"};
// 22 short fields; four addresses.
inline constexpr BodyLimit kDeviceInformation{64 * kKiB, BodyLimit::Beyond::Fail, "device information"};
inline constexpr BodyLimit kFirmwareIndex{64 * kKiB, BodyLimit::Beyond::Fail, "firmware index"};
// One identifier.
inline constexpr BodyLimit kDatabaseIdentifier{4 * kKiB, BodyLimit::Beyond::Fail, "database identifier"};
// A few hundred countries with three counts each.
inline constexpr BodyLimit kCountryList{256 * kKiB, BodyLimit::Beyond::Fail, "country list"};
// Whatever a detector's flash can hold; an error page is no image.
inline constexpr BodyLimit kFirmwareImage{16 * kMiB, BodyLimit::Beyond::Fail, "firmware image", true};
// Millions of cameras.
inline constexpr BodyLimit kCameraDatabase{256 * kMiB, BodyLimit::Beyond::Fail, "camera database"};
// Its answer is never looked at.
inline constexpr BodyLimit kFinishReport{4 * kKiB, BodyLimit::Beyond::Discard, "finish report answer"};

// Countries a country list may name; more is no list of countries.
inline constexpr std::size_t kMaxCountries = 4096;

}  // namespace zpx::answer_limit
