// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/UpdateFileSource.h"

#include "database/WebServer_GetDataBase.h"
#include "server/ServerFailure.h"
#include "server/WebServerServices.h"

namespace zpx {
namespace {

// A plain substring test: the path may sit anywhere in the address.
bool isFinishReport(const std::string& url) { return url.find("/zpx_database/finish/") != std::string::npos; }

}  // namespace

std::string updateFileRoute(const std::string& url, const std::string& baseAddress) {
  if (!baseAddress.empty() && url.size() > baseAddress.size() && url.compare(0, baseAddress.size(), baseAddress) == 0 &&
      url[baseAddress.size()] == '/') {
    return url.substr(baseAddress.size());
  }
  return url;
}

AnswerRecorder::AnswerRecorder(std::shared_ptr<HttpFetch> network, ServerConfig config)
    : network_(std::move(network)), config_(std::move(config)) {}

std::optional<Bytes> AnswerRecorder::get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  return transfer(url, timeoutSeconds, limit).body;
}

// The network always answers first. The probe, the finish report, a missing body and a failed
// outcome are passed back without being recorded.
Transfer AnswerRecorder::transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  Transfer t = network_->transfer(url, timeoutSeconds, limit);
  if (url == config_.probeAddress || isFinishReport(url) || !t.body || t.outcome.failed()) return t;
  const std::string route = updateFileRoute(url, config_.baseAddress);
  std::lock_guard lock(mutex_);
  // A linear scan by route: a repeated request keeps the first answer and drops the later body.
  for (const UpdateFileAnswer& kept : answers_)
    if (kept.route == route) return t;
  answers_.push_back({route, limit.what, *t.body});
  return t;
}

// Copies the answers under the lock, so it may run while transfers are still recording.
UpdateFileContent AnswerRecorder::content(const std::string& keyword, const std::string& fetched) const {
  std::lock_guard lock(mutex_);
  UpdateFileContent content;
  content.keyword = keyword;
  content.server = config_.baseAddress;
  content.fetched = fetched;
  content.answers = answers_;
  return content;
}

UpdateFileFetch::UpdateFileFetch(UpdateFileContent content, std::string name, ServerConfig config)
    : content_(std::move(content)), name_(std::move(name)), config_(std::move(config)) {}

std::optional<Bytes> UpdateFileFetch::get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  return transfer(url, timeoutSeconds, limit).body;
}

// The timeout is unused because nothing goes over the network.
Transfer UpdateFileFetch::transfer(const std::string& url, double, const BodyLimit& limit) {
  Transfer t;
  t.outcome.url = url;
  // An empty body with no failure outcome lets the connectivity check pass.
  if (url == config_.probeAddress) {
    t.body = Bytes{};  // skipped: the file needs no network
    return t;
  }
  if (isFinishReport(url)) {
    t.outcome.kind = TransferOutcome::Kind::Cancelled;
    t.outcome.error = "no report is sent for an update from a file";
    return t;
  }
  {
    std::lock_guard lock(mutex_);
    // While no detector is identified (empty keyword) every request is answered. After a mismatch,
    // every request throws instead of returning a failed Transfer.
    if (!detectorKeyword_.empty() && detectorKeyword_ != content_.keyword) {
      throw ServerFailure(std::string(kWrongUpdateFile), "the update file " + name_ + " is for " + content_.keyword +
                                                             ", the detector is " + detectorKeyword_);
    }
  }
  // Three lookups: the route under the configured base, then the exact address, then the route
  // under the server the file was recorded from. This way a file recorded against another base
  // address still answers.
  const UpdateFileAnswer* answer = content_.find(updateFileRoute(url, config_.baseAddress));
  if (!answer) answer = content_.find(url);
  if (!answer) answer = content_.find(updateFileRoute(url, content_.server));
  // Reported as an unreachable transfer rather than thrown, so the caller sees an ordinary failed
  // fetch.
  if (!answer) {
    t.outcome.kind = TransferOutcome::Kind::Unreachable;
    t.outcome.error = "the update file holds no answer for this address";
    return t;
  }
  t.body = answer->body;
  applyBodyLimit(limit, t.body);
  return t;
}

// Follows the same rule as the session cache: a Connect start forgets the keyword, and
// DeviceIdentified sets it.
void UpdateFileFetch::onEvent(const UpdateEvent& event) {
  std::lock_guard lock(mutex_);
  if (const auto* started = std::get_if<WorkflowStarted>(&event)) {
    if (started->workflow == WorkflowKind::Connect) detectorKeyword_.clear();
  } else if (const auto* identified = std::get_if<DeviceIdentified>(&event)) {
    detectorKeyword_ = identified->keyword;
  }
}

// No lock is needed: content_ and name_ are const after construction.
AnswerOrigin UpdateFileFetch::origin() const {
  AnswerOrigin origin;
  origin.updateFile = name_;
  origin.updateFileFetched = content_.fetched;
  return origin;
}

std::shared_ptr<UpdateFileFetch> useUpdateFile(AppEnvironment& environment, UpdateFileContent file, std::string name) {
  auto fetch = std::make_shared<UpdateFileFetch>(std::move(file), std::move(name), environment.server.config);
  environment.server.fetch = fetch;
  environment.observers.push_back(fetch);
  noteAnswerOrigin(environment, fetch);
  return fetch;
}

SwitchableAnswers::SwitchableAnswers(std::shared_ptr<HttpFetch> network, ServerConfig config)
    : network_(std::move(network)), config_(std::move(config)) {}

// Returns a copy of the pointer, so a useNetwork() during a transfer leaves the file fetch in use
// alive until that transfer ends.
std::shared_ptr<HttpFetch> SwitchableAnswers::current() const {
  std::lock_guard lock(mutex_);
  if (file_) return file_;
  return network_;
}

std::optional<Bytes> SwitchableAnswers::get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  return current()->get(url, timeoutSeconds, limit);
}

Transfer SwitchableAnswers::transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) {
  return current()->transfer(url, timeoutSeconds, limit);
}

// The pointer is copied out of the lock, so the file's onEvent runs without mutex_ held. With the
// network chosen, events are dropped.
void SwitchableAnswers::onEvent(const UpdateEvent& event) {
  std::shared_ptr<UpdateFileFetch> file;
  {
    std::lock_guard lock(mutex_);
    file = file_;
  }
  if (file) file->onEvent(event);
}

// Each choice builds a new UpdateFileFetch, whose detector keyword starts empty. It is built
// before the lock is taken.
void SwitchableAnswers::useFile(UpdateFileContent content, std::string name) {
  auto file = std::make_shared<UpdateFileFetch>(std::move(content), std::move(name), config_);
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
}

void SwitchableAnswers::useNetwork() {
  std::lock_guard lock(mutex_);
  file_.reset();
}

std::optional<AnswerOrigin> SwitchableAnswers::fileOrigin() const {
  std::lock_guard lock(mutex_);
  if (!file_) return std::nullopt;
  return file_->origin();
}

// Requests, events and answersFile follow the current choice, but progress observers and cancel()
// always go to the network.
std::shared_ptr<SwitchableAnswers> useSwitchableAnswers(AppEnvironment& environment) {
  auto answers = std::make_shared<SwitchableAnswers>(environment.server.fetch, environment.server.config);
  environment.server.fetch = answers;
  environment.observers.push_back(answers);
  std::weak_ptr<SwitchableAnswers> weak = answers;
  // The note holds a weak pointer, so it does not keep the switch alive. With a file chosen, it
  // replaces any cache origin in the plan by the file's.
  environment.planNotes.push_back([weak](const ConnectedTargetInfo&, UpdatePlan& plan) {
    auto kept = weak.lock();
    if (!kept) return;
    if (auto origin = kept->fileOrigin()) {
      plan.origin.fromCache.clear();
      plan.origin.updateFile = origin->updateFile;
      plan.origin.updateFileFetched = origin->updateFileFetched;
    }
  });
  return answers;
}

UpdateFileContent fetchModelAnswers(const std::string& keyword, const ServerAccess& server, const std::string& fetched) {
  auto recorder = std::make_shared<AnswerRecorder>(server.fetch, server.config);
  ServerAccess recorded{recorder, server.config};
  ConnectedTargetInfo record;
  record.setConnectedDevice_KewordForWebAcess(keyword);
  // Without a detector there is no key; any key lets the database be parsed
  // whole, and only the answers as received are kept.
  record.setInfo_T_Key(makeList(std::vector<ListEntry>(9, std::int64_t{0})));
  record.setInfo_T_key_number(9);
  // Builds the failure from the operation's name and the record's error text at the time of the
  // throw.
  const auto failed = [&](const char* what) {
    return ServerFailure(what, textOf(record.ErrorMessage()));
  };
  // The three fetches run in this order through the recorder. The first that fails throws, and the
  // recorder, with everything it kept so far, is discarded.
  if (!WebServer_GetDeviceInfo(recorded).getDeviceInfo(record)) throw failed("DeviceInformation");
  if (!WebServer_GetDataBase(recorded).getDatabase(record)) throw failed("Database");
  if (!WebServer_GetFirmware(recorded).getFirmware(record)) throw failed("Firmware");
  // Returns only the first answer recorded for each route, as AnswerRecorder keeps them.
  return recorder->content(keyword, fetched);
}

}  // namespace zpx
