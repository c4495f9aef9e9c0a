// SPDX-License-Identifier: GPL-3.0-or-later
// UpdateFileRun: zpx-update's --save-update and --from-update.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Options.h"
#include "app/core/AppEnvironment.h"
#include "app/core/UpdateFileSource.h"

namespace zpx::terminal {

// --save-update FILE --model-keyword KEYWORD: fetches the model's answers
// and writes the file, without a detector. The exit status.
int saveModelUpdate(const Options& options, const ServerAccess& server, std::ostream& out, std::ostream& err);

// --from-update FILE: reads and checks the file and makes `environment`
// answer from it. Nothing when the file is refused (the reason is on `err`).
std::shared_ptr<UpdateFileFetch> openUpdateFile(const Options& options, AppEnvironment& environment, std::ostream& err);

// --save-update FILE with a detector: records what the Connect fetches.
std::shared_ptr<AnswerRecorder> recordAnswers(AppEnvironment& environment);
// After that Connect: writes the file. The exit status.
int saveRecordedUpdate(const Options& options, const AnswerRecorder& recorder, const std::string& keyword,
                       std::ostream& out, std::ostream& err);

}  // namespace zpx::terminal
