// SPDX-License-Identifier: GPL-3.0-or-later
// The version block format shared by firmware images and the device's
// verify blocks.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/DeviceFamily.h"

namespace zpx {

// Opens every standard verify block; its first kVersionMarkerPrefix
// characters (up to the first "&") find a version block inside an image.
inline constexpr std::string_view kVersionMarker = family::kVerifyMarker;
inline constexpr std::size_t kVersionMarkerPrefix = 23;
// A version block is read from this many bytes, marker included.
inline constexpr std::size_t kVersionWindow = 60;

static_assert(kVersionMarker.size() == 40);
static_assert(kVersionMarker.substr(0, kVersionMarkerPrefix).back() == '&');

}  // namespace zpx
