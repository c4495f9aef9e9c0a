#include "server/WebServerServices.h"

namespace zpx {

bool WebServer_CheckInternet::isNetworkAvailable() {
  // Any body counts, an error page or an empty one included.
  return access_.fetch->get(access_.config.probeAddress, access_.config.probeTimeoutSeconds).has_value();
}

}  // namespace zpx
