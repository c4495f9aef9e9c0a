// ServerAccess: where the update server and the connectivity probe are, and
// the fetch that reaches them. Handed to every server service at construction.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/HttpFetch.h"

namespace zpx {

struct ServerConfig {
  // Scheme and host of the update server; paths are appended verbatim.
  std::string baseAddress;
  // The well-known public page the connectivity probe fetches.
  std::string probeAddress;
  double serverTimeoutSeconds = 30.0;
  double probeTimeoutSeconds = 5.0;

  // Compiled-in defaults, overridden by ZPX_SERVER_URL and ZPX_PROBE_URL when set.
  static ServerConfig fromEnvironment();
};

// Why `address` cannot serve as a server or probe address (a scheme other
// than http or https, no host, blanks or control characters); nothing when it can.
std::optional<std::string> serverAddressProblem(std::string_view address);

// Device or server text as one path segment: letters, digits and "-._~" as
// they are, every other byte as %XX, so a name like "../x?y" cannot leave
// its segment or start a query.
std::string pathPiece(std::string_view text);

struct ServerAccess {
  std::shared_ptr<HttpFetch> fetch;
  ServerConfig config;

  // GET of base address + path (the path already filled in), keeping at most `limit`.
  std::optional<Bytes> getPath(const std::string& path, const BodyLimit& limit) const {
    return fetch->get(config.baseAddress + path, config.serverTimeoutSeconds, limit);
  }
};

}  // namespace zpx
