#include "server/AnswerLimits.h"
#include "server/WebServerServices.h"

namespace zpx {

bool WebServer_CheckInternet::isNetworkAvailable() {
  // Any body counts, an error page or an empty one included; its content is never read.
  failed_.clear();
  Transfer t =
      access_.fetch->transfer(access_.config.probeAddress, access_.config.probeTimeoutSeconds, answer_limit::kProbePage);
  if (!t.body) failed_.note(t.outcome);
  return t.body.has_value();
}

}  // namespace zpx
