// SPDX-License-Identifier: GPL-3.0-or-later
// FailureCategory: why an update failed, in terms a user can act on.
//
// One value per thing a user can do something about; the texts a user reads
// (what happened, what to do) are chosen by it, and its name is the stable
// word of logs and --json. The network's causes have their own values, so a
// transfer's outcome can be named as precisely as the client knows it; a
// cause the client cannot tell apart stays ServerUnreachable.
#pragma once

namespace zpx {

enum class FailureCategory {
  None,                   // not a failure
  NoInternet,             // the connectivity probe got no answer
  ServerUnreachable,      // the update server could not be reached, the cause not known more precisely
  ServerNameNotResolved,  // the server's host name could not be resolved
  ServerRefused,          // the server refused the connection
  TlsUntrusted,           // the server's certificate is not signed by a trusted authority
  TlsNameMismatch,        // the server's certificate is for another name
  TlsExpired,             // the server's certificate has expired (or is not yet valid)
  ServerTimedOut,         // no connection or no answer within the time-out
  ServerStalled,          // the answer stopped coming: no bytes for the stall limit
  ServerHttpStatus,       // the server answered with an HTTP error status (Failure::argument holds it)
  ServerBrokenOff,        // the connection ended before the whole answer came
  ServerAnswerUnusable,   // an answer came but could not be used (Error_Code_301/401/501, image without version)
  DeviceDisconnected,     // transfers with the detector failed or it went away
  DeviceNotRecognized,    // something answered that is not a detector of the family (Error_Code_102/103)
  WriteRejected,          // the detector did not keep a write: a page read back different
  NoPermission,           // the detector may not be opened (the udev rule is missing)
  SelectionRejected,      // the chosen countries could not be built into a database ("Error - 701")
  Stopped,                // stopped by the user (the program closed)
  DetectorBusy,           // another program is writing this detector (nothing was written)
  Internal,               // a failure inside the updater itself
};

// Every category, in declaration order (for tables and tests).
inline constexpr FailureCategory kFailureCategories[] = {
    FailureCategory::None,          FailureCategory::NoInternet,           FailureCategory::ServerUnreachable,
    FailureCategory::ServerNameNotResolved, FailureCategory::ServerRefused, FailureCategory::TlsUntrusted,
    FailureCategory::TlsNameMismatch, FailureCategory::TlsExpired,          FailureCategory::ServerTimedOut,
    FailureCategory::ServerStalled, FailureCategory::ServerHttpStatus,     FailureCategory::ServerBrokenOff,
    FailureCategory::ServerAnswerUnusable, FailureCategory::DeviceDisconnected, FailureCategory::DeviceNotRecognized,
    FailureCategory::WriteRejected, FailureCategory::NoPermission,         FailureCategory::SelectionRejected,
    FailureCategory::Stopped,       FailureCategory::DetectorBusy,         FailureCategory::Internal,
};

// The stable name: "none", "no-internet", "server-unreachable",
// "server-name-not-resolved", "server-refused", "tls-untrusted",
// "tls-name-mismatch", "tls-expired", "server-timed-out", "server-stalled",
// "server-http-status", "server-broken-off", "server-answer-unusable",
// "device-disconnected", "device-not-recognized", "write-rejected",
// "no-permission", "selection-rejected", "stopped", "detector-busy",
// "internal".
constexpr const char* categoryName(FailureCategory category) {
  switch (category) {
    case FailureCategory::None: return "none";
    case FailureCategory::NoInternet: return "no-internet";
    case FailureCategory::ServerUnreachable: return "server-unreachable";
    case FailureCategory::ServerNameNotResolved: return "server-name-not-resolved";
    case FailureCategory::ServerRefused: return "server-refused";
    case FailureCategory::TlsUntrusted: return "tls-untrusted";
    case FailureCategory::TlsNameMismatch: return "tls-name-mismatch";
    case FailureCategory::TlsExpired: return "tls-expired";
    case FailureCategory::ServerTimedOut: return "server-timed-out";
    case FailureCategory::ServerStalled: return "server-stalled";
    case FailureCategory::ServerHttpStatus: return "server-http-status";
    case FailureCategory::ServerBrokenOff: return "server-broken-off";
    case FailureCategory::ServerAnswerUnusable: return "server-answer-unusable";
    case FailureCategory::DeviceDisconnected: return "device-disconnected";
    case FailureCategory::DeviceNotRecognized: return "device-not-recognized";
    case FailureCategory::WriteRejected: return "write-rejected";
    case FailureCategory::NoPermission: return "no-permission";
    case FailureCategory::SelectionRejected: return "selection-rejected";
    case FailureCategory::Stopped: return "stopped";
    case FailureCategory::DetectorBusy: return "detector-busy";
    case FailureCategory::Internal: return "internal";
  }
  return "?";
}

// True for the categories that say the update server (or the way to it) failed.
constexpr bool isServerCategory(FailureCategory category) {
  switch (category) {
    case FailureCategory::ServerUnreachable:
    case FailureCategory::ServerNameNotResolved:
    case FailureCategory::ServerRefused:
    case FailureCategory::TlsUntrusted:
    case FailureCategory::TlsNameMismatch:
    case FailureCategory::TlsExpired:
    case FailureCategory::ServerTimedOut:
    case FailureCategory::ServerStalled:
    case FailureCategory::ServerHttpStatus:
    case FailureCategory::ServerBrokenOff:
      return true;
    default:
      return false;
  }
}

}  // namespace zpx
