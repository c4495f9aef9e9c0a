// AppEnvironment: what the controller and its workflows talk to besides the window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "device/Pacer.h"
#include "server/ServerAccess.h"
#include "usb/DeviceAttacher.h"

namespace zpx {

struct AppEnvironment {
  std::shared_ptr<DeviceAttacher> attacher;  // finds the device (libusb or simulated)
  ServerAccess server;                       // update server, probe page, HTTP client
  // The workflows' and the image writer's pauses. A SleepPacer is
  // interrupted by shutdown(); any pacer is skipped once shutdown began.
  std::shared_ptr<Pacer> pacer;
  // Diagnostic lines such as "EE <name> , <reason> "; none when empty.
  std::function<void(const std::string&)> log;
};

}  // namespace zpx
