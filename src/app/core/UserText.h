// SPDX-License-Identifier: GPL-3.0-or-later
// UserText: a text for the user as the id of its entry in the translation
// files and the arguments of its "%1".."%9", rendered by each front end in
// the user's language. The core never hands over a finished sentence that a
// front end would have to recognise again.
//
// failureLines() gives the two lines of a failure screen: one sentence on
// what happened, one on what to do. The record's own error text
// (Failure::shown: "Error_Code_301/ ...", "RD Firmware Error") is never one
// of them; front ends show it as a detail.
#pragma once

#include <string>
#include <vector>

#include "app/core/UpdateEvents.h"
#include "server/ServerAccess.h"
#include "usb/DeviceAttacher.h"

namespace zpx {

struct UserText {
  std::string id;
  std::vector<std::string> arguments;
  bool operator==(const UserText&) const = default;
};

struct FailureLines {
  UserText happened;  // what happened, one sentence
  UserText advice;    // what to do, one sentence
};

// The lines for a failure of `workflow`. After a Download failure the advice
// says that the detector may not work until it is updated again and how,
// unless nothing was written (a refused country choice).
FailureLines failureLines(const Failure& failure, WorkflowKind workflow);

// A server or probe address given with `option` that cannot be used, and why.
UserText addressFaultText(const std::string& option, const std::string& address, const AddressFault& fault);

// What the user can do about a wait for the detector that does not end
// (the udev rule, several detectors): one sentence; empty id for none.
UserText attachProblemText(const AttachProblem& problem);

}  // namespace zpx
