// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/AnswerLimits.h"
#include "server/WebServerServices.h"

namespace zpx {

bool WebServer_CheckInternet::isNetworkAvailable() {
  // Any body counts, an error page or an empty one included; its content is never read.
  failed_.clear();
  const TransferTimes bound = TransferTimes::whole(access_.config.probeTimeoutSeconds);
  Transfer t = access_.fetch->transfer(access_.config.probeAddress, bound, answer_limit::kProbePage);
  if (!t.body) failed_.note(t.outcome);
  // A certificate refused is a peer that answered: the network is there, and
  // calling it "no internet" would send the user to the wrong cable. The
  // server requests then fail naming the certificate.
  return t.body.has_value() || isTlsCause(t.outcome.cause);
}

}  // namespace zpx
