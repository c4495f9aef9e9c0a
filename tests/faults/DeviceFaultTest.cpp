// SPDX-License-Identifier: GPL-3.0-or-later
// Device fault matrix: every transfer of a whole update, faulted in turn.
//
// For each model a clean Connect + Download first traces every pipe
// operation (its transaction and its role there), the component each one
// belongs to, and what the device memory holds afterwards. Then, for every
// operation, each fault (failed transfer, stall past the time-out, detach) and,
// for every memory read, a changed read-back, runs a fresh device and
// controller through Connect + Download and checks the end state.
//
// What must happen follows from which results the updater looks at: the
// image writer trusts only its read-back comparison (a failed write or a
// failed status read of a page that still reads back equal is harmless),
// block writes count in full, and the version reading after a successful
// Download is not looked at. So a case may end in success only when the fault
// touched nothing that counts, and then the device must hold exactly what a
// clean Download leaves; every other case ends on the failure screen of the
// component the fault hit, having written nothing of a later component.
// Either way the detector is still identified by its name afterwards, and a
// second update without the fault completes and leaves the memory a clean
// update leaves.
#include <algorithm>
#include <map>
#include <tuple>

#include "FaultSupport.h"

namespace zpx::faults {
namespace {

constexpr std::uint8_t kOpTestUnitReady = 0x00;
constexpr std::uint8_t kOpInquiry = 0x12;
constexpr std::uint8_t kOpRead = 0xD8;
constexpr std::uint8_t kOpWrite = 0xDA;

const char* const kComponents[] = {"RD", "GPS", "DB", "Audio", "Image"};
constexpr int kReRead = 5;  // after the last component: the version reading

using Role = TracingPipes::Role;
using Kind = sim::Fault::Kind;

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::FailTransfer: return "fail";
    case Kind::Stall: return "stall";
    case Kind::Detach: return "detach";
    case Kind::ChangeReadBack: return "changed read-back";
  }
  return "?";
}

ServerAccess server() { return memoServerAccess(); }

// A device write as the device stored it.
struct WriteRange {
  std::uint8_t code;
  std::uint32_t address;
  std::uint32_t length;
  auto key() const { return std::tie(code, address, length); }
  bool operator<(const WriteRange& o) const { return key() < o.key(); }
};

std::vector<WriteRange> writesOf(const std::vector<sim::Transaction>& log, std::size_t from) {
  std::vector<WriteRange> out;
  for (std::size_t t = from; t < log.size(); ++t) {
    const sim::Transaction& x = log[t];
    // A data phase that never arrived stored nothing.
    if (x.operation != kOpWrite || x.leadIn || x.data.empty()) continue;
    out.push_back({x.memoryCode, x.address(),
                   static_cast<std::uint32_t>(std::min<std::size_t>(x.data.size(), x.length))});
  }
  return out;
}

// ---------------------------------------------------------------------------
// The clean run of one model.

enum class TxKind { TestUnitReady, Inquiry, NameRead, VersionRead, ReadBack, PageWrite, BlockWrite, LeadIn, StartWrite };

struct CleanRun {
  std::string model;
  std::vector<TracingPipes::Op> ops;
  std::vector<sim::Transaction> log;
  std::vector<TxKind> kinds;        // per transaction
  std::vector<int> componentOfTx;   // -1 during Connect, 0..4 components, 5 re-read
  std::size_t connectOps = 0, connectTx = 0, connectReads = 0;
  std::size_t holdingNameReadTx = 0;  // the name block read that found the name
  std::vector<std::size_t> componentEndTx;  // per component: first transaction after it
  std::size_t endOp = 0, endTx = 0;
  std::set<WriteRange> writes;
  std::map<WriteRange, Bytes> memory;  // what each write range holds afterwards
  std::string finishPath;

  int componentOfOp(std::size_t op) const { return componentOfTx[ops[op].transaction]; }
  TxKind kindOfOp(std::size_t op) const { return kinds[ops[op].transaction]; }

  // Whether a failure of this operation must fail the Download.
  bool counts(std::size_t op) const {
    const TxKind kind = kindOfOp(op);
    const Role role = ops[op].role;
    if (kind == TxKind::BlockWrite) return true;
    if (kind == TxKind::ReadBack) return role != Role::Status;  // a failed read leaves no match
    return false;
  }
};

CleanRun cleanRun(const std::string& model) {
  CleanRun run;
  run.model = model;
  Rig rig(model, server(), /*trace=*/true);

  struct Start {
    int component;
    std::size_t tx;
  };
  std::vector<Start> starts;
  std::atomic<bool> downloading{false};
  std::mutex mutex;
  rig.surface.onEvent = [&](const std::string& event, std::size_t) {
    if (!downloading.load()) return;
    std::lock_guard lock(mutex);
    for (int c = 0; c < 5; ++c) {
      if (event == std::string("upper:str_FW_downloading_coment_") + kComponents[c])
        starts.push_back({c, rig.tracer->transactions()});
    }
    if (event == "downloadSpinner:NO") {
      run.endOp = rig.tracer->operations();
      run.endTx = rig.tracer->transactions();
    }
  };

  if (!rig.connect()) throw std::runtime_error(model + ": clean Connect failed: " + rig.surface.state().lower);
  run.connectOps = rig.tracer->operations();
  run.connectTx = rig.tracer->transactions();
  for (const auto& t : rig.device->transactions()) run.connectReads += t.operation == kOpRead;
  sharedServer().clearRequests();
  downloading.store(true);
  if (!rig.download()) throw std::runtime_error(model + ": clean Download failed: " + rig.surface.state().lower);
  const auto requests = sharedServer().requests();
  if (!requests.empty()) run.finishPath = requests.back();

  run.ops = rig.tracer->ops();
  run.log = rig.device->transactions();
  if (run.log.size() != rig.tracer->transactions() || starts.empty())
    throw std::runtime_error(model + ": the trace does not match the device log");

  const std::size_t n = run.log.size();
  run.kinds.resize(n);
  run.componentOfTx.assign(n, -1);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1].tx : run.endTx;
    for (std::size_t t = starts[i].tx; t < end; ++t) run.componentOfTx[t] = starts[i].component;
  }
  for (std::size_t t = run.endTx; t < n; ++t) run.componentOfTx[t] = kReRead;
  run.componentEndTx.assign(5, run.endTx);
  for (std::size_t i = 0; i < starts.size(); ++i)
    run.componentEndTx[static_cast<std::size_t>(starts[i].component)] =
        i + 1 < starts.size() ? starts[i + 1].tx : run.endTx;

  for (std::size_t t = 0; t < n; ++t) {
    const sim::Transaction& x = run.log[t];
    TxKind kind;
    if (t < run.connectTx) {
      if (x.operation == kOpTestUnitReady) {
        kind = TxKind::TestUnitReady;
      } else if (x.operation == kOpInquiry) {
        kind = TxKind::Inquiry;
      } else if (x.operation == kOpRead &&
                 (x.address() == sim::kNameBlockAddress[0] || x.address() == sim::kNameBlockAddress[1])) {
        kind = TxKind::NameRead;
        run.holdingNameReadTx = t;  // the reading stops at the block that holds the name
      } else {
        kind = TxKind::VersionRead;
      }
    } else if (x.operation == kOpRead) {
      kind = t < run.endTx ? TxKind::ReadBack : TxKind::VersionRead;
    } else if (x.leadIn) {
      kind = TxKind::LeadIn;
    } else if (t + 1 < n && run.log[t + 1].operation == kOpRead && run.log[t + 1].memoryCode == x.memoryCode &&
               run.log[t + 1].address() == x.address()) {
      kind = TxKind::PageWrite;
    } else if (x.memoryCode == 2 && x.address() == 0x8BD0 && (t == 0 || run.componentOfTx[t - 1] != run.componentOfTx[t])) {
      kind = TxKind::StartWrite;  // the writer's unchecked start write, first of its component
    } else {
      kind = TxKind::BlockWrite;
    }
    run.kinds[t] = kind;
  }

  for (const WriteRange& w : writesOf(run.log, run.connectTx)) run.writes.insert(w);
  for (const WriteRange& w : run.writes) run.memory[w] = rig.device->peek(w.code, w.address, w.length);
  return run;
}

// ---------------------------------------------------------------------------
// The Download cases.

struct Expectation {
  bool mustFail = false;
  bool mustSucceed = false;
  int component = -1;  // the component whose error text a failure shows
  // How a failure is accounted for: a changed read-back is a write the
  // detector did not keep; a transfer that broke is a detector gone.
  FailureCategory category = FailureCategory::DeviceDisconnected;
};

Expectation expectDownload(const CleanRun& run, Kind kind, std::size_t at) {
  Expectation e;
  if (kind == Kind::ChangeReadBack) {
    e.category = FailureCategory::WriteRejected;
    // `at` counts reads: find its transaction.
    std::size_t reads = 0;
    for (std::size_t t = 0; t < run.log.size(); ++t) {
      if (run.log[t].operation != kOpRead) continue;
      if (reads++ == at) {
        e.component = run.componentOfTx[t];
        e.mustFail = run.kinds[t] == TxKind::ReadBack;
        e.mustSucceed = run.kinds[t] == TxKind::VersionRead;
        break;
      }
    }
    return e;
  }
  e.component = run.componentOfOp(at);
  if (kind == Kind::Detach) {
    // Every later operation fails too: the first one that counts decides.
    for (std::size_t p = at; p < run.endOp; ++p) {
      if (run.counts(p)) {
        e.mustFail = true;
        e.component = run.componentOfOp(p);
        break;
      }
    }
  } else {
    e.mustFail = run.counts(at);
  }
  e.mustSucceed = e.component == kReRead;
  return e;
}

// Last of a case's checks (it talks to the device): whatever the fault did,
// the detector plugged in again is still identified by its name.
void checkIdentity(const CleanRun& run, Rig& rig, std::vector<std::string>& problems) {
  const std::string name = identifiedName(rig.device);
  if (name != run.model) problems.push_back("identified as \"" + name + "\" afterwards");
}

std::vector<std::string> checkDownloadCase(const CleanRun& run, Rig& rig, bool ok, const Expectation& e,
                                           const std::vector<std::string>& requests) {
  std::vector<std::string> problems;
  const auto s = rig.surface.state();
  if (rig.downloaded.calls() != 1) problems.push_back("the Download ended more than once");
  bool finished = false;
  for (const auto& r : requests) finished = finished || r.rfind("/zpx_database/finish/", 0) == 0;

  if (ok) {
    if (e.mustFail) problems.push_back("reported success");
    if (s.upper != "str_download_success" || s.lower != "str_finish_coment" || s.deviceState != VersionState::Complete)
      problems.push_back("success without the success screen (" + s.upper + " / " + s.lower + ")");
    // Success is only sound when the device holds what a clean Download leaves.
    for (const auto& [range, bytes] : run.memory) {
      if (rig.device->peek(range.code, range.address, range.length) != bytes) {
        problems.push_back("success, but memory " + std::to_string(range.code) + ":" + std::to_string(range.address) +
                           " differs from a clean Download");
        break;
      }
    }
    if (!finished) problems.push_back("no finish report after success");
    checkIdentity(run, rig, problems);
    return problems;
  }

  if (e.mustSucceed) problems.push_back("failed although only the version reading was hit (" + s.lower + ")");
  if (const std::string p = categoryProblem(rig.ends->last(WorkflowKind::Download), e.category); !p.empty())
    problems.push_back(p);
  if (e.component < 0 || e.component >= kReRead) {
    problems.push_back("failed outside any component: " + s.lower);
    return problems;
  }
  const std::string text = std::string(kComponents[e.component]) + " Firmware Error";
  if (s.lower != text) problems.push_back("lower line \"" + s.lower + "\", expected \"" + text + "\"");
  if (s.upper != "str_download_fail") problems.push_back("upper line \"" + s.upper + "\"");
  if (s.deviceState != VersionState::Fail || s.deviceGps != "Update Failed" || s.deviceRd != "Update Failed")
    problems.push_back("device panel not failed");
  if (s.downloadEnabled || s.connectEnabled) problems.push_back("a button left enabled");
  if (s.downloadSpinner) problems.push_back("download spinner left turning");
  for (int later = e.component + 1; later < 5; ++later) {
    if (s.uppersSeen.count(std::string("str_FW_downloading_coment_") + kComponents[later]))
      problems.push_back(std::string("started the later component ") + kComponents[later]);
  }
  // No transaction beyond the failing component's last one (no retries either).
  const std::size_t made = rig.device->transactions().size();
  const std::size_t bound = run.componentEndTx[static_cast<std::size_t>(e.component)];
  if (made > bound)
    problems.push_back("made " + std::to_string(made - run.connectTx) + " Download transactions, the component ends at " +
                       std::to_string(bound - run.connectTx));
  // Nothing written that a clean Download would not write.
  for (const WriteRange& w : writesOf(rig.device->transactions(), run.connectTx)) {
    if (!run.writes.count(w)) {  // (a short data phase would show here too)
      problems.push_back("unexpected write at " + std::to_string(w.address));
      break;
    }
  }
  if (finished) problems.push_back("finish report sent after a failure");
  checkIdentity(run, rig, problems);
  return problems;
}

class DeviceFaults : public ::testing::TestWithParam<std::string> {};

TEST_P(DeviceFaults, EveryDownloadTransferFaultedEndsOnTheRightFailureScreen) {
  const CleanRun run = cleanRun(GetParam());
  const CleanUpdate clean = cleanUpdate(GetParam());
  Tally tally("device/download/" + run.model);
  std::size_t failed = 0, harmless = 0;

  const auto runCase = [&](Kind kind, std::size_t at) {
    const std::string label = std::string(kindName(kind)) + " at " +
                              (kind == Kind::ChangeReadBack ? "read " : "op ") + std::to_string(at);
    Rig rig(run.model, server(), false);
    rig.label = run.model + " " + label;
    if (!rig.connect()) {
      tally.add(label, {"clean Connect failed: " + rig.surface.state().lower});
      return;
    }
    rig.device->addFault({kind, at, 0.0});
    sharedServer().clearRequests();
    const bool ok = rig.download();
    const Expectation e = expectDownload(run, kind, at);
    std::vector<std::string> problems = checkDownloadCase(run, rig, ok, e, sharedServer().requests());
    (ok ? harmless : failed)++;
    // Then the same detector updated again, as its owner would.
    // Unfinished: the failing component (unless the fault hit its last
    // transaction, after everything of it had reached the device) and every later one.
    std::vector<Component> unfinished;
    if (!ok && e.component >= 0 && e.component < kReRead) {
      const bool hitLast = kind != Kind::ChangeReadBack &&
                           run.ops[at].transaction + 1 == run.componentEndTx[static_cast<std::size_t>(e.component)];
      for (Component c : clean.written) {
        const int index = static_cast<int>(c);
        if (index > e.component || (index == e.component && !hitLast)) unfinished.push_back(c);
      }
    }
    for (const std::string& p : updateAgain(rig.device, run.model, clean, unfinished))
      problems.push_back("updated again: " + p);
    tally.add(label, problems);
  };

  std::size_t index = 0;
  for (std::size_t op = run.connectOps; op < run.ops.size(); ++op) {
    for (Kind kind : {Kind::FailTransfer, Kind::Stall, Kind::Detach}) {
      if (sampled(index++)) runCase(kind, op);
    }
  }
  std::size_t reads = 0;
  for (const auto& t : run.log) reads += t.operation == kOpRead;
  for (std::size_t read = run.connectReads; read < reads; ++read) {
    if (sampled(index++)) runCase(Kind::ChangeReadBack, read);
  }

  std::printf("  %s: %zu failure screens, %zu harmless faults (success with the clean memory)\n", run.model.c_str(),
              failed, harmless);
  tally.finish();
  // The matrix means something only when it reaches failure screens.
  EXPECT_GT(failed, harmless);
}

// ---------------------------------------------------------------------------
// The Connect cases.

TEST_P(DeviceFaults, EveryConnectTransferFaultedEndsOnTheRightScreen) {
  const CleanRun run = cleanRun(GetParam());
  Tally tally("device/connect/" + run.model);

  const auto runCase = [&](Kind kind, std::size_t at) {
    const std::string label = std::string(kindName(kind)) + " at " +
                              (kind == Kind::ChangeReadBack ? "read " : "op ") + std::to_string(at);
    Rig rig(run.model, server(), false);
    rig.label = run.model + " " + label;
    rig.device->addFault({kind, at, 0.0});
    const bool ok = rig.connect();

    // Identification looks at every transfer of its pipe check and inquiry,
    // and at the name block read that finds the name; the version reading
    // carries on whatever its reads give. A detached device fails every
    // later identification step.
    std::string expected;  // empty: success
    if (kind != Kind::ChangeReadBack) {
      const auto identifies = [&](std::size_t t) {
        return run.kinds[t] == TxKind::TestUnitReady || run.kinds[t] == TxKind::Inquiry || t == run.holdingNameReadTx;
      };
      const std::size_t tx = run.ops[at].transaction;
      std::optional<std::size_t> decisive;
      if (kind == Kind::Detach) {
        for (std::size_t t = tx; t < run.connectTx && !decisive; ++t) {
          if (identifies(t)) decisive = t;
        }
      } else if (identifies(tx)) {
        decisive = tx;
      }
      if (decisive) {
        const TxKind k = run.kinds[*decisive];
        expected = k == TxKind::TestUnitReady ? "Error_Code_101" : k == TxKind::Inquiry ? "Error_Code_102" : "Error_Code_103";
      }
    }

    std::vector<std::string> problems;
    const auto s = rig.surface.state();
    if (expected.empty()) {
      if (!ok) problems.push_back("failed: " + s.upper + " / " + s.lower);
      if (ok && (s.upper != "str_clickDownload" || !s.downloadEnabled)) problems.push_back("success screen missing");
    } else {
      // Every fault here breaks a transfer: the detector is gone, whichever step noticed.
      if (const std::string p = categoryProblem(rig.ends->last(WorkflowKind::Connect),
                                                FailureCategory::DeviceDisconnected, "identification: a transfer");
          !p.empty())
        problems.push_back(p);
      if (ok) problems.push_back("succeeded, expected " + expected);
      if (!ok && (s.upper != "Error" || s.lower != expected || !s.red))
        problems.push_back("screen \"" + s.upper + "\" / \"" + s.lower + "\", expected Error / " + expected);
      if (s.downloadEnabled) problems.push_back("Download enabled after a failed Connect");
    }
    if (s.connectSpinner) problems.push_back("connect spinner left turning");
    tally.add(label, problems);
  };

  // A few dozen cases: every one runs at any stride.
  for (std::size_t op = 0; op < run.connectOps; ++op) {
    for (Kind kind : {Kind::FailTransfer, Kind::Stall, Kind::Detach}) runCase(kind, op);
  }
  for (std::size_t read = 0; read < run.connectReads; ++read) runCase(Kind::ChangeReadBack, read);
  tally.finish();
}

// Every update type, a dongle model, and the plain-writer model of type 3.
INSTANTIATE_TEST_SUITE_P(Models, DeviceFaults,
                         ::testing::Values("4820LX", "NAV X1", "2600RD", "RA7-BT", "X500", "ZPX-RA7"),
                         modelTestName);

}  // namespace
}  // namespace zpx::faults
