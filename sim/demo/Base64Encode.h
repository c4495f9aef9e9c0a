// SPDX-License-Identifier: GPL-3.0-or-later
// Standard Base64 (RFC 4648, with "=" padding), for the content the demo
// server hands out: the text envelopes and the camera database lines.
#pragma once

#include <string>
#include <string_view>

namespace zpx::sim {

std::string base64Encode(std::string_view bytes);

}  // namespace zpx::sim
