// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer harness: a server body, as it comes off the wire, through the
// envelope decoder, the device information conversions and the firmware
// index. Nothing may crash, hang or read out of bounds; a success must
// leave the error text alone and a failure must leave the 301/501 shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/Base64.h"
#include "server/Envelope.h"
#include "server/ServerFailure.h"
#include "server/WebServerServices.h"

namespace {

// Every address answers with the fuzz input.
class InputFetch : public zpx::HttpFetch {
 public:
  explicit InputFetch(zpx::Bytes body) : body_(std::move(body)) {}
  std::optional<zpx::Bytes> get(const std::string&, double, const zpx::BodyLimit& limit) override {
    std::optional<zpx::Bytes> body = body_;
    zpx::applyBodyLimit(limit, body);
    return body;
  }

 private:
  zpx::Bytes body_;
};

void check(bool condition) {
  if (!condition) std::abort();
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zpx::Bytes decoded = zpx::dataFromBase64String(text);
  check(decoded.size() <= (size + 3) / 4 * 3);
  const auto fields = zpx::splitFields(text, '$');
  check(!fields.empty());
  for (const auto& field : fields) {
    try {
      (void)zpx::WebServer_GetDeviceInfo::StringToHex(field);
    } catch (const zpx::ServerFailure&) {
    }
  }

  zpx::ServerAccess access{std::make_shared<InputFetch>(zpx::Bytes(data, data + size)), {}};
  access.config.baseAddress = "http://fuzz.test";

  zpx::ConnectedTargetInfo record;
  if (zpx::WebServer_GetDeviceInfo(access).getDeviceInfo(record)) {
    check(record.ErrorMessage() == "Not Error");
    check(record.UpdateType() <= 4);
  } else {
    const std::string message = zpx::textOf(record.ErrorMessage());
    check(startsWith(message, "Error_Code_301/ ") && message.back() == ' ');
  }

  // The same body as a firmware index, every component offered; each image is the input again.
  zpx::ConnectedTargetInfo firmware;
  firmware.setConnectedDevice_Enable_RD_Firmware(true);
  firmware.setConnectedDevice_Enable_GPS_Firmware(true);
  firmware.setConnectedDevice_Enable_AUDIO_Firmware(true);
  firmware.setConnectedDevice_Enable_IMAGE_Firmware(true);
  if (!zpx::WebServer_GetFirmware(access).getFirmware(firmware)) {
    check(startsWith(zpx::textOf(firmware.ErrorMessage()), "Error_Code_501/ "));
  }
  return 0;
}
