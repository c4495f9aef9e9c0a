// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/WorkflowContext.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "server/ServerFailure.h"

namespace zpx {

namespace {

std::string demangled(const std::type_info& type) {
  int status = 0;
  // The demangler returns a malloc'd name or null. Its status is 0 only on success; otherwise the
  // raw type name is kept.
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && name) ? name : type.name();
  std::free(name);
  return out;
}

}  // namespace

std::pair<std::string, std::string> describeCurrentException() {
  try {
    // The exception being handled is rethrown to sort it by type. With none active, this ends the
    // program through std::terminate.
    throw;
  } catch (const ServerFailure& failure) {
    // Caught first, so a ServerFailure's own name and reason are used rather than the generic
    // branch below.
    return {failure.name(), failure.reason()};
  } catch (const std::exception& e) {
    return {demangled(typeid(e)), e.what()};
  } catch (...) {
    return {"UnknownException", "an unknown failure ended the workflow"};
  }
}

void GatedPacer::pause(double seconds) {
  // Without an inner pacer, or once stop is set, the pause returns at once.
  if (stop_.load() || !inner_) return;
  inner_->pause(seconds);
}

void WorkflowContext::checkStop() const {
  if (stopping()) throw WorkflowStopped{};
}

double WorkflowContext::now() const {
  if (environment.clock) return environment.clock();
  // steady_clock has no fixed epoch; only differences are meaningful, as in finished's duration.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void WorkflowContext::logException(const std::string& name, const std::string& reason) const {
  // Without a log function the exception goes unrecorded.
  if (environment.log) environment.log("EE " + name + " , " + reason + " ");
}

}  // namespace zpx
