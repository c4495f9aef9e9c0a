// SPDX-License-Identifier: GPL-3.0-or-later
// SessionCache: the server's answers for a model, fetched once per session.
//
// An HttpFetch over the real one. Once a Connect has identified the detector
// (it watches the DeviceIdentified event), every answer of that Connect is
// kept under the model's server keyword and the request's address, and the
// next Connect of the same model within kMaxAgeSeconds gets the kept body
// instead of a transfer: a shop updating a row of detectors of one model
// fetches the firmware and the database once. Never kept: the connectivity
// probe (it asks whether the network is there), the finish report (it is
// sent for every detector), a failed transfer or an HTTP error answer. The
// cache lives as long as the program (one --loop session, or the window
// until it is closed) and only in memory.
//
// Thread-safe; the lock is never held during a transfer, so cancel() is
// always prompt.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/core/AnswerOrigin.h"
#include "app/core/AppEnvironment.h"
#include "app/core/UpdateEvents.h"
#include "server/HttpFetch.h"

namespace zpx {

class SessionCache : public HttpFetch, public UpdateObserver {
 public:
  using Clock = std::function<double()>;  // seconds, monotonic
  static constexpr double kMaxAgeSeconds = 3600;

  // `probeAddress`: the connectivity probe's page, never kept. `clock`: the
  // steady clock when empty.
  SessionCache(std::shared_ptr<HttpFetch> network, std::string probeAddress, Clock clock = {});

  std::optional<Bytes> get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  Transfer transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  void setProgressObserver(ProgressObserver observer) override { network_->setProgressObserver(std::move(observer)); }
  std::string answersFile() const override { return network_->answersFile(); }
  void cancel() override { network_->cancel(); }

  void onEvent(const UpdateEvent& event) override;

  // The answers the current (or last) Connect took from the cache.
  AnswerOrigin origin() const;

 private:
  struct Entry {
    Bytes body;
    double fetchedAt = 0;
  };
  bool keeps(const std::string& url) const;
  double now() const;

  const std::shared_ptr<HttpFetch> network_;
  const std::string probeAddress_;
  const Clock clock_;
  mutable std::mutex mutex_;
  std::string keyword_;  // of the detector being connected; empty before identification
  std::map<std::pair<std::string, std::string>, Entry> entries_;  // (keyword, address)
  std::vector<CachedAnswer> served_;  // by the current Connect
};

// Puts a session cache between `environment`'s workflows and its fetch: it
// watches the workflows and tells every plan which answers it gave. Returns it.
std::shared_ptr<SessionCache> useSessionCache(AppEnvironment& environment, SessionCache::Clock clock = {});

}  // namespace zpx
