// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/UserText.h"

namespace zpx {
namespace {

// "fail_<category>" with the name's dashes as underscores.
std::string categoryId(FailureCategory category) {
  // A category named "a-b" gives "fail_a_b": each dash is swapped for an underscore, and every
  // other character is copied unchanged.
  std::string id = "fail_";
  for (const char* c = categoryName(category); *c; ++c) id += *c == '-' ? '_' : *c;
  return id;
}

// A Download that failed may have left part of an update on the detector.
bool mayHaveWritten(FailureCategory category) {
  // Only a refused selection, a busy detector or no category count as nothing written. Every other
  // category, Stopped and Internal included, may have left part of an update on the detector.
  return category != FailureCategory::SelectionRejected && category != FailureCategory::DetectorBusy &&
         category != FailureCategory::None;
}

}  // namespace

FailureLines failureLines(const Failure& failure, WorkflowKind workflow) {
  // A failure without a category is shown as Internal, so both ids are those of Internal.
  const FailureCategory category =
      failure.category == FailureCategory::None ? FailureCategory::Internal : failure.category;
  FailureLines lines;
  lines.happened.id = categoryId(category);
  if (category == FailureCategory::ServerHttpStatus) {
    // Only ServerHttpStatus carries an argument, its "%1". It is the failure's argument, or "?"
    // when that is empty, so the sentence never shows a blank.
    lines.happened.arguments.push_back(failure.argument.empty() ? std::string("?") : failure.argument);
  }
  // A Download failure that may have written gets the shared download advice. Anything else gets
  // "<id>_advice" of its own category. A refused selection in a Download therefore gets
  // "fail_selection_rejected"-style advice of its category, not the download advice.
  lines.advice.id = workflow == WorkflowKind::Download && mayHaveWritten(category) ? std::string("fail_download_advice")
                                                                                   : categoryId(category) + "_advice";
  return lines;
}

UserText addressFaultText(const std::string& option, const std::string& address, const AddressFault& fault) {
  switch (fault.kind) {
    // Every kind passes the option and the address as %1 and %2; OtherScheme adds the scheme as
    // %3.
    case AddressFault::Kind::Blank: return {"core_address_blank", {option, address}};
    case AddressFault::Kind::NoScheme: return {"core_address_no_scheme", {option, address}};
    case AddressFault::Kind::OtherScheme: return {"core_address_scheme", {option, address, fault.scheme}};
    case AddressFault::Kind::NoHost: break;
  }
  // NoHost, and any value outside the listed kinds, ends here.
  return {"core_address_no_host", {option, address}};
}

UserText attachProblemText(const AttachProblem& problem) {
  switch (problem.kind) {
    case AttachProblem::Kind::None: break;
    case AttachProblem::Kind::UsbUnavailable: return {"core_usb_unavailable", {}};
    case AttachProblem::Kind::NoPermission: return {"core_no_permission", {}};
    case AttachProblem::Kind::CannotOpen: return {"core_cannot_open", {}};
    case AttachProblem::Kind::WrongInterface: return {"core_wrong_interface", {}};
    // Only Several carries an argument: the problem's detail.
    case AttachProblem::Kind::Several: return {"core_several_detectors", {problem.detail}};
  }
  // None, or an unlisted kind, gives an empty id, meaning there is nothing to tell the user.
  return {};
}

}  // namespace zpx
