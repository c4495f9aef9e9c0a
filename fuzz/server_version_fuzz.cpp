// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer harness: the version window inside a firmware image and the
// dongle file name. The first four bytes choose the start address; the rest
// is the image and, as text, the address. Results are ten digits, a dongle
// version or "UNKNOWN", never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/WebServerServices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint32_t start = (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) |
                              (std::uint32_t{data[2]} << 8) | data[3];
  const auto image = zpx::makeBuffer(zpx::Bytes(data + 4, data + size));
  const std::string version = zpx::WebServer_CheckVersion::getUpdateVersion(image, start);
  if (version != "UNKNOWN") {
    if (version.size() != 10) std::abort();
    for (char c : version) {
      if (c < '0' || c > '9') std::abort();
    }
  }
  const std::string address(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::string dongle = zpx::WebServer_CheckVersion::getUpdateVersion_Dongle(address);
  if (dongle != "UNKNOWN" && (dongle.rfind("FW:", 0) != 0 || dongle.size() < 10)) std::abort();
  return 0;
}
