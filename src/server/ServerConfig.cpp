#include <cstdlib>

#include "server/ServerAccess.h"

namespace zpx {
namespace {

// The maker's update server and a public page that answers from anywhere.
constexpr const char* kDefaultBaseAddress = "http://update.zpx-detector.ru";
constexpr const char* kDefaultProbeAddress = "http://www.google.com";

std::string fromEnv(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string(fallback);
}

}  // namespace

// ZPX_SERVER_URL: scheme and host (and port) of the update server, no trailing
// slash, e.g. "http://127.0.0.1:8080" for a local test server.
// ZPX_PROBE_URL: the page the connectivity probe fetches.
// Unset or empty variables leave the compiled-in defaults.
ServerConfig ServerConfig::fromEnvironment() {
  ServerConfig config;
  config.baseAddress = fromEnv("ZPX_SERVER_URL", kDefaultBaseAddress);
  config.probeAddress = fromEnv("ZPX_PROBE_URL", kDefaultProbeAddress);
  return config;
}

}  // namespace zpx
