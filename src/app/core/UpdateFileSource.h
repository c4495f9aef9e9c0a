// SPDX-License-Identifier: GPL-3.0-or-later
// UpdateFileSource: the fetches that make and read update files.
//
// AnswerRecorder passes every request to the network and keeps each answer
// a Connect needs (not the connectivity probe, not the finish report), for
// writing into an update file. UpdateFileFetch answers from an update file
// instead of the network: the probe gets an empty page without a transfer
// (it is skipped), the finish report is never sent, and once a Connect has
// identified a detector of another model than the file's, every request
// fails with WrongUpdateFile naming both, so the Connect ends before
// anything is written.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "app/core/AppEnvironment.h"
#include "server/ServerAccess.h"
#include "server/UpdateFile.h"

namespace zpx {

// The route an address has under `baseAddress`: the path after it, or the
// whole address when it lies elsewhere.
std::string updateFileRoute(const std::string& url, const std::string& baseAddress);

class AnswerRecorder : public HttpFetch {
 public:
  AnswerRecorder(std::shared_ptr<HttpFetch> network, ServerConfig config);
  std::optional<Bytes> get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  Transfer transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  void setProgressObserver(ProgressObserver observer) override { network_->setProgressObserver(std::move(observer)); }
  std::string answersFile() const override { return network_->answersFile(); }
  void cancel() override { network_->cancel(); }

  // What was recorded so far (the first answer per route), with `keyword` and the time `fetched`.
  UpdateFileContent content(const std::string& keyword, const std::string& fetched) const;

 private:
  const std::shared_ptr<HttpFetch> network_;
  const ServerConfig config_;
  mutable std::mutex mutex_;
  std::vector<UpdateFileAnswer> answers_;
};

class UpdateFileFetch : public HttpFetch, public UpdateObserver {
 public:
  // `name`: how the plan names the file.
  UpdateFileFetch(UpdateFileContent content, std::string name, ServerConfig config);
  std::optional<Bytes> get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  Transfer transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  void onEvent(const UpdateEvent& event) override;
  std::string answersFile() const override { return name_; }
  AnswerOrigin origin() const;
  const std::string& keyword() const { return content_.keyword; }

 private:
  const UpdateFileContent content_;
  const std::string name_;
  const ServerConfig config_;
  mutable std::mutex mutex_;
  std::string detectorKeyword_;  // of the Connect running; empty before identification
};

// The window's choice between the network and an update file: passes every
// request to the network until an update file is chosen, then answers from
// that file until the network is chosen again. Choose between workflows.
class SwitchableAnswers : public HttpFetch, public UpdateObserver {
 public:
  SwitchableAnswers(std::shared_ptr<HttpFetch> network, ServerConfig config);
  std::optional<Bytes> get(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  Transfer transfer(const std::string& url, double timeoutSeconds, const BodyLimit& limit) override;
  void setProgressObserver(ProgressObserver observer) override { network_->setProgressObserver(std::move(observer)); }
  std::string answersFile() const override { return current()->answersFile(); }
  void cancel() override { network_->cancel(); }
  void onEvent(const UpdateEvent& event) override;

  void useFile(UpdateFileContent file, std::string name);
  void useNetwork();
  // The file's origin while one is chosen, else nothing.
  std::optional<AnswerOrigin> fileOrigin() const;

 private:
  std::shared_ptr<HttpFetch> current() const;
  const std::shared_ptr<HttpFetch> network_;
  const ServerConfig config_;
  mutable std::mutex mutex_;
  std::shared_ptr<UpdateFileFetch> file_;
};

// Puts a SwitchableAnswers between `environment`'s workflows and its fetch.
std::shared_ptr<SwitchableAnswers> useSwitchableAnswers(AppEnvironment& environment);

// "WrongUpdateFile": the failure's name when file and detector differ.
inline constexpr std::string_view kWrongUpdateFile = "WrongUpdateFile";

// Makes `environment` take its answers from `file` (already read and checked).
std::shared_ptr<UpdateFileFetch> useUpdateFile(AppEnvironment& environment, UpdateFileContent file, std::string name);

// Fetches every answer a Connect of the model `keyword` asks the server for,
// without a detector. Throws ServerFailure with the failed operation's message.
UpdateFileContent fetchModelAnswers(const std::string& keyword, const ServerAccess& server, const std::string& fetched);

}  // namespace zpx
