// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/SessionCache.h"

#include <chrono>

namespace zpx {

SessionCache::SessionCache(std::shared_ptr<HttpFetch> network, std::string probeAddress, Clock clock)
    : network_(std::move(network)), probeAddress_(std::move(probeAddress)), clock_(std::move(clock)) {}

// Returns seconds on whatever scale the clock uses: the injected clock when one was given, else
// the steady clock since its epoch. Only differences between two readings are used, as an entry's
// age.
double SessionCache::now() const {
  if (clock_) return clock_();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Both the probe and the finish report go straight to the network: the probe only when the address
// equals probeAddress_ exactly, the finish report whenever its path appears anywhere in the
// address.
bool SessionCache::keeps(const std::string& url) const {
  return url != probeAddress_ && url.find("/zpx_database/finish/") == std::string::npos;
}

std::optional<Bytes> SessionCache::get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  return transfer(url, timeoutSeconds, limit).body;
}

// The mutex is held only for the lookup and for the store, never across network_->transfer(). So
// two requests for the same key at once both go to the network, and the later store overwrites the
// earlier one.
Transfer SessionCache::transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  if (!keeps(url)) return network_->transfer(url, timeoutSeconds, limit);
  std::pair<std::string, std::string> key;
  {
    std::lock_guard lock(mutex_);
    // Before a DeviceIdentified event keyword_ is empty, so answers fetched early in a Connect are
    // neither served from the cache nor stored.
    if (keyword_.empty()) return network_->transfer(url, timeoutSeconds, limit);
    key = {keyword_, url};
    const double at = now();
    if (auto found = entries_.find(key); found != entries_.end()) {
      const double age = at - found->second.fetchedAt;
      // A negative age (a clock that went backwards) counts as stale. For example, an entry
      // fetched at 100 is still served at 3700 (age 3600) but not at 3700.5.
      if (age >= 0 && age <= kMaxAgeSeconds) {
        Transfer kept;
        kept.body = found->second.body;
        kept.outcome.url = url;
        applyBodyLimit(limit, kept.body);  // the same limit as a transfer would meet
        // Records the answer's name and age, which origin() reports for the current Connect.
        served_.push_back({limit.what, age});
        return kept;
      }
      // The stale entry is dropped, so the fetch below stores a fresh one under the same key.
      entries_.erase(found);
    }
  }
  Transfer fetched = network_->transfer(url, timeoutSeconds, limit);
  // The key holds the keyword from before the transfer, so the answer is stored under that model
  // even if a new Connect began meanwhile.
  if (fetched.body && !fetched.outcome.failed()) {
    std::lock_guard lock(mutex_);
    entries_[key] = Entry{*fetched.body, now()};
  }
  return fetched;
}

// A new Connect forgets the keyword and the served list, but keeps the entries. A Download start
// changes nothing, so origin() still describes the last Connect.
void SessionCache::onEvent(const UpdateEvent& event) {
  std::lock_guard lock(mutex_);
  if (const auto* started = std::get_if<WorkflowStarted>(&event)) {
    if (started->workflow == WorkflowKind::Connect) {
      keyword_.clear();
      served_.clear();
    }
  } else if (const auto* identified = std::get_if<DeviceIdentified>(&event)) {
    keyword_ = identified->keyword;
  }
}

AnswerOrigin SessionCache::origin() const {
  std::lock_guard lock(mutex_);
  AnswerOrigin origin;
  origin.fromCache = served_;
  return origin;
}

// Reads environment.server.fetch before replacing it, so the cache forwards to whatever fetch was
// installed before. The cache is registered as an observer so that it sees the keyword.
std::shared_ptr<SessionCache> useSessionCache(AppEnvironment& environment, SessionCache::Clock clock) {
  auto cache = std::make_shared<SessionCache>(environment.server.fetch, environment.server.config.probeAddress,
                                              std::move(clock));
  environment.server.fetch = cache;
  environment.observers.push_back(cache);
  noteAnswerOrigin(environment, cache);
  return cache;
}

}  // namespace zpx
