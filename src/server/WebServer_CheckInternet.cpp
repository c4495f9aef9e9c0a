#include "server/AnswerLimits.h"
#include "server/WebServerServices.h"

namespace zpx {

bool WebServer_CheckInternet::isNetworkAvailable() {
  // Any body counts, an error page or an empty one included; its content is never read.
  return access_.fetch->get(access_.config.probeAddress, access_.config.probeTimeoutSeconds, answer_limit::kProbePage)
      .has_value();
}

}  // namespace zpx
