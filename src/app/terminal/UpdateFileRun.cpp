// SPDX-License-Identifier: GPL-3.0-or-later
#include "UpdateFileRun.h"

#include <charconv>
#include <chrono>

#include "Texts.h"
#include "app/core/HistoryLog.h"
#include "server/ServerFailure.h"

namespace zpx::terminal {
namespace {

// The exit statuses these runs hand back to the caller: 0 once the file is written, 1 for anything
// fetched, read or written that failed.
constexpr int kCompleted = 0;
constexpr int kFailed = 1;

// to_chars writes no terminator, so the string ends at the returned ptr; 24 chars hold the 20
// digits of the largest 64-bit size, e.g. 37 gives "37".
std::string decimal(std::size_t value) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string nowIso() { return HistoryLog::isoTime(std::chrono::system_clock::now()); }

// An UpdateFileError while writing goes to err with the program prefix; only a written file gets
// the confirmation with path, keyword, answer count and fetch time.
int write(const Options& options, const UpdateFileContent& content, std::ostream& out, std::ostream& err) {
  try {
    writeUpdateFile(options.saveUpdate, content);
  } catch (const UpdateFileError& e) {
    err << "zpx-update: " << e.what() << '\n';
    return kFailed;
  }
  out << text("cli_update_file_saved", {options.saveUpdate, content.keyword, decimal(content.answers.size()), content.fetched})
      << '\n';
  return kCompleted;
}

}  // namespace

int saveModelUpdate(const Options& options, const ServerAccess& server, std::ostream& out, std::ostream& err) {
  UpdateFileContent content;
  try {
    // A ServerFailure means nothing is written; the keyword and the failure's reason go to err.
    content = fetchModelAnswers(options.modelKeyword, server, nowIso());
  } catch (const ServerFailure& e) {
    err << "zpx-update: " << text("cli_update_file_fetch_failed", {options.modelKeyword, e.reason()}) << '\n';
    return kFailed;
  }
  return write(options, content, out, err);
}

std::shared_ptr<UpdateFileFetch> openUpdateFile(const Options& options, AppEnvironment& environment, std::ostream& err) {
  UpdateFileContent content;
  try {
    // A refused file leaves `environment` as it was and yields nullptr, which the caller treats as
    // a failed run.
    content = readUpdateFile(options.fromUpdate);
  } catch (const UpdateFileError& e) {
    err << "zpx-update: " << text("cli_update_file_refused", {e.what()}) << '\n';
    return nullptr;
  }
  return useUpdateFile(environment, std::move(content), options.fromUpdate);
}

std::shared_ptr<AnswerRecorder> recordAnswers(AppEnvironment& environment) {
  // The recorder is built around the current fetch before that fetch is replaced by it, so every
  // later fetch through `environment` passes the recorder; it must run after the server is set and
  // before the Connect.
  auto recorder = std::make_shared<AnswerRecorder>(environment.server.fetch, environment.server.config);
  environment.server.fetch = recorder;
  return recorder;
}

int saveRecordedUpdate(const Options& options, const AnswerRecorder& recorder, const std::string& keyword,
                       std::ostream& out, std::ostream& err) {
  // The file's content is what the recorder saw, stamped with the time of writing.
  return write(options, recorder.content(keyword, nowIso()), out, err);
}

}  // namespace zpx::terminal
