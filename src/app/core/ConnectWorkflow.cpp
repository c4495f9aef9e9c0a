// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/ConnectWorkflow.h"

#include <functional>
#include <string>

#include "model/DeviceFamily.h"

namespace zpx {

namespace {

// One stage of Connect: what it does (false when it failed), the progress
// bar after it (empty: left alone), the pause after it, and what it reports
// once it succeeded (after the progress, before the pause). Why a stage
// failed is worked out from the stage itself (stageFailure).
struct StageRow {
  // Stored into stage_ by beginStage before the stage runs, so stageFailure later reads the stage
  // that turned the flag false.
  ConnectStage stage;
  // Returns false to stop the loop; an exception it throws leaves the flag at the previous stage's
  // true and is handled in run().
  std::function<bool()> run;
  // A non-empty value goes to setProgBar after the stage runs, whether it succeeded or not.
  const char* progress = "";
  // Passed to the pacer after the progress and any success report; zero skips it, and it still
  // runs when the stage failed.
  double pause = 0;
  // An empty function is skipped; otherwise called only when run returned true.
  std::function<void()> reportSuccess;
};

}  // namespace

// Fills `record` from the Record stage on, so it stays null when an earlier stage fails or throws;
// `flag` holds the result of the last stage run.
void ConnectWorkflow::runStages(std::shared_ptr<ConnectedTargetInfo>& record, bool& flag) {
  const ServerAccess& server = c_.environment.server;
  WorkflowServices& s = c_.services;
  Presentation& presentation = c_.presentation;
  // These three are set by one stage and read by later ones through the by-reference captures;
  // that works only because the loop stops at the first failure.
  std::shared_ptr<MassStorageController> transport;
  std::shared_ptr<ConnectedTargetInit> init;
  std::shared_ptr<WebServer_CheckVersion> check;

  const StageRow stages[] = {
      {ConnectStage::DeviceSetUp,
       [&] {
         // The watch goes into the services first, so the Download finds the same counter that
         // counts this transport's failed transfers.
         s.put(s.pipeWatch, watch_);
         // Wrapping the attacher in the watch means every transfer failure raises watch_'s count,
         // which beginStage and transferFailedInStage compare.
         transport = std::make_shared<MassStorageController>(PipeWatch::watching(c_.environment.attacher, watch_));
         s.put(s.massStorageController, transport);
         c_.checkStop();  // a shutdown that missed this transport's cancel is seen here
         transport->MassStorageControllerInit();
         c_.checkStop();
         return true;
       },
       "16", 5.0, {}},
      {ConnectStage::DeviceLink,
       [&] {
         // The set-up waited until the device was there; without it that wait
         // was ended from outside (an attacher another controller cancelled),
         // and nothing would ever attach it: polling on would hang.
         return transport->Check_UsbConnection();
       },
       "", 0, {}},
      {ConnectStage::Record,
       [&] {
         // Until this stage succeeds the record is null, so a failure in the two device stages
         // reaches stageFailure with no record and an empty shown text.
         record = std::make_shared<ConnectedTargetInfo>();
         s.put(s.connectedTargetInfo, record);
         return true;
       },
       "27", 1.0, {}},
      {ConnectStage::Identification,
       [&] {
         init = std::make_shared<ConnectedTargetInit>();
         s.put(s.connectedTargetInit, init);
         // Fills the record from the device over the transport; its result decides the stage.
         return init->ConnectedDeviceInit(*record, *transport);
       },
       "38", 1.0,
       [&] {
         // The edition text is sent only when the record enables it; otherwise the field is an
         // empty string.
         c_.report(DeviceIdentified{
             textOf(record->ConnectedDevice_Name()),
             record->ConnectedDevice_EditionEnable() ? textOf(record->ConnectedDevice_EditionType()) : "",
             record->isIncludeStar(), textOf(record->ConnectedDevice_KewordForWebAcess())});
       }},
      {ConnectStage::Internet,
       [&] {
         // An update file stands in for the server: no connection is made.
         const bool fromFile = server.fetch && !server.fetch->answersFile().empty();
         // The upper label says whether an update file or the server is being read, chosen by
         // whether a fetch answers from a non-empty file.
         presentation.setInfoUpperLabel(c_.localized(fromFile ? "str_read_update_file" : "str_connect_server"));
         presentation.setInfoLabel(c_.localized("str_empty"));
         auto probe = std::make_shared<WebServer_CheckInternet>(server);
         s.put(s.webServer_CheckInternet, probe);
         if (probe->isNetworkAvailable()) return true;
         // The error message set here is what the failure screen shows, since stageFailure copies
         // it as the shown text.
         record->setErrorMessage(c_.localized("str_check_internet"));
         return false;
       },
       "", 0, {}},
      {ConnectStage::DeviceInformation,
       [&] {
         auto info = std::make_shared<WebServer_GetDeviceInfo>(server);
         s.put(s.webServer_GetDeviceInfo, info);
         if (!info->getDeviceInfo(*record)) return false;
         // A snapshot of the offered components, taken right after the device information arrives;
         // run() falls back to recomputing currentSwitches when it is absent.
         s.put(s.offered, std::make_shared<const OfferedComponents>(currentSwitches(*record)));
         return true;
       },
       "47", 1.0, {}},
      {ConnectStage::CurrentVersions, [&] { return init->getConnectedDeviceCurrentVersion(*record, *transport); },
       "57", 1.0,
       [&] {
         // Reports the GPS and RD current versions once they were read; the third field is false
         // here.
         c_.report(VersionsRead{textOf(record->ConnectedDevice_Version_GPS_Current_detail()),
                                textOf(record->ConnectedDevice_Version_RD_Current_detail()), false});
       }},
      {ConnectStage::Database,
       [&] {
         auto database = std::make_shared<WebServer_GetDataBase>(server);
         s.put(s.webServer_GetDataBase, database);
         return database->getDatabase(*record);
       },
       "67", 1.0, {}},
      {ConnectStage::Firmware,
       [&] {
         auto firmware = std::make_shared<WebServer_GetFirmware>(server);
         s.put(s.webServer_GetFirmware, firmware);
         return firmware->getFirmware(*record);
       },
       "78", 1.0, {}},
      {ConnectStage::VersionCheck,
       [&] {
         // Kept in `check` because the UpdateOptions stage calls SetUpdateOption on the same
         // object.
         check = std::make_shared<WebServer_CheckVersion>();
         s.put(s.webServer_CheckVersion, check);
         return check->CheckUpdateVersion(*record);
       },
       "88", 1.0, {}},
      {ConnectStage::UpdateOptions, [&] { return check->SetUpdateOption(*record); }, "", 0, {}},
  };

  // Each stage runs only while every earlier one succeeded.
  flag = true;
  // Per stage: mark it, run it, move the bar, report success, pause, then check for shutdown.
  // Example: Internet fails, so flag is false, the empty progress and zero pause are skipped,
  // checkStop runs, and the loop returns with stage_ at Internet.
  for (const StageRow& row : stages) {
    // Must come before run so the failure baseline and stage_ belong to this stage when
    // stageFailure reads them.
    beginStage(row.stage);
    flag = row.run();
    if (*row.progress) presentation.setProgBar(row.progress);
    if (flag && row.reportSuccess) row.reportSuccess();
    if (row.pause > 0) c_.pacer.pause(row.pause);
    // A shutdown during the stage or its pause is raised here, before a failed stage returns, so
    // run() reports Stopped instead of a stage failure.
    c_.checkStop();
    if (!flag) return;
  }
}

bool ConnectWorkflow::run() {
  // Null until the Record stage; everything below checks it before use, except the success branch.
  std::shared_ptr<ConnectedTargetInfo> record;
  bool flag = false;
  // Shown on the failure screen when an exception arrived before the record existed.
  std::string escapedReason;
  // The server's answers are all in once the stages end, however they end.
  struct LeaveStages {
    // The destructor calls leave() whenever run() returns, by any path, including the early
    // returns below.
    AnswerProgressRelay& answers;
    ~LeaveStages() { answers.leave(); }
  } leaveStages{c_.answers};
  try {
    runStages(record, flag);
  } catch (const WorkflowStopped&) {
    failure_ = {FailureCategory::Stopped, "", "the program closed during Connect"};
    return false;
  } catch (...) {
    // Any other exception becomes an Internal failure; its reason also goes into the record's
    // error message so the failure screen shows it.
    auto [name, reason] = describeCurrentException();
    c_.logException(name, reason);
    flag = false;
    escapedReason = reason;
    if (record) record->setErrorMessage(reason);
    failure_ = {FailureCategory::Internal, reason, name + ": " + reason};
  }
  // Checked after the stages whatever their outcome; a shutdown seen here replaces even an
  // Internal failure set above.
  if (c_.stopping()) {
    failure_ = {FailureCategory::Stopped, "", "the program closed during Connect"};
    return false;
  }
  // Only a plain stage failure reaches this; an exception already set failure_.
  if (!flag && failure_.category == FailureCategory::None) failure_ = stageFailure(record.get());

  Presentation& presentation = c_.presentation;
  try {
    // The bar reaches 100 on success and failure alike.
    presentation.setProgBar("100");

    using family::UpdateType;
    // Without a record the type counts as Original; a type that matches none of the named ones
    // takes the last branch below.
    const auto updateType = record ? family::updateTypeOf(record->UpdateType()) : UpdateType::Original;
    const bool gpsEnabled = record && record->ConnectedDevice_Enable_GPS_Firmware();
    const bool audioBox = updateType == UpdateType::Halcyone || updateType == UpdateType::EightBitRd;
    // The check box fields are chosen by the update type, and for the audio types also by whether
    // GPS firmware is enabled.
    if (audioBox && gpsEnabled) {
      presentation.setCheckbox_gui(Presentation::joinFields({"NO", "YES", "NO", "GUI AUDIO"}));
    } else if (audioBox) {
      presentation.setCheckbox_gui(Presentation::joinFields({"NO", "NO", "YES", "GUI AUDIO"}));
    } else if (updateType == UpdateType::Dongle) {
      presentation.setCheckbox_gui(Presentation::joinFields({"NO", "NO", "YES", "STRELKA"}));
    } else {
      presentation.setCheckbox_gui(Presentation::joinFields({"YES", "NO", "NO", "NONE"}));
    }

    c_.surface.setConnectSpinnerVisible(false);

    // A true flag means every stage ran, including Record, so the record is set here.
    if (flag) {
      presentation.setDeviceLabel(Presentation::joinFields(
          {"NO", textOf(record->ConnectedDevice_Name()), textOf(record->ConnectedDevice_Version_GPS_Current_detail()),
           textOf(record->ConnectedDevice_Version_RD_Current_detail()), "NORMAL"}));
      presentation.setZPXDB(Presentation::joinFields({"NO", "v2.1.A"}));
      presentation.setInfoUpperLabel(c_.localized("str_clickDownload"));
      presentation.setInfoLabel(c_.localized("str_empty"));
      presentation.setBtnConnect("NO");
      presentation.setBtnDownload("YES");
      auto offered = c_.services.get(c_.services.offered);
      // The plan uses the offered snapshot from the DeviceInformation stage and the current check
      // box state.
      UpdatePlan plan = planDownload(*record, c_.surface.isCheckboxTicked(), offered ? *offered : currentSwitches(*record));
      notePlan(c_.environment, *record, plan);
      c_.report(PlanReady{std::move(plan)});
    } else {
      // Failure screen: the record's error message, or the exception's reason when no record
      // exists, and both buttons off.
      c_.surface.setInfoLinesRed();
      presentation.setInfoUpperLabel("Error");
      presentation.setInfoLabel(record ? textOf(record->ErrorMessage()) : escapedReason);
      presentation.setBtnConnect("NO");
      presentation.setBtnDownload("NO");
    }
  } catch (...) {
    // Only the window side can fail here; nothing left to show it on.
    auto [name, reason] = describeCurrentException();
    c_.logException(name, reason);
    // An earlier failure keeps its category; either way the run returns false, even after all
    // stages succeeded.
    if (failure_.category == FailureCategory::None) failure_ = {FailureCategory::Internal, reason, name + ": " + reason};
    return false;
  }
  return flag;
}

void ConnectWorkflow::beginStage(ConnectStage stage) {
  stage_ = stage;
  // The watch's failure count now is the baseline that transferFailedInStage compares against.
  failuresBeforeStage_ = watch_->count().failures;
  c_.answers.enterStage(stage);
  // The stage's number is its enum value plus one, out of kConnectStageCount.
  c_.report(ConnectStageStarted{stage, static_cast<int>(stage) + 1, kConnectStageCount});
}

// Example: baseline 2 and current count 3 means a transfer failed during this stage.
bool ConnectWorkflow::transferFailedInStage() const { return watch_->count().failures > failuresBeforeStage_; }

Failure ConnectWorkflow::stageFailure(const ConnectedTargetInfo* record) const {
  Failure f;
  // The shown text comes from the record's error message; the detail defaults to naming the stage,
  // and the cases below may replace both the category and the detail.
  f.shown = record ? textOf(record->ErrorMessage()) : "";
  f.detail = std::string("stage ") + connectStageName(stage_) + " failed";
  const WorkflowServices& s = c_.services;
  // A server stage failed: unreachable when one of its transfers failed (the
  // detail names how), otherwise its answer was unusable.
  const auto serverStage = [&](const FailedTransfer* failed) {
    // The first failed transfer decides the category; an HTTP status failure also carries the
    // status number as the argument.
    if (failed && failed->first()) {
      f.category = failed->first()->category();
      if (f.category == FailureCategory::ServerHttpStatus) f.argument = std::to_string(failed->first()->status);
      f.detail = failed->first()->describe();
    } else {
      f.category = FailureCategory::ServerAnswerUnusable;
    }
  };
  // A service never created, because its stage was not reached, gives null, which counts as an
  // unusable answer.
  const auto transfersOf = [](const auto& service) -> const FailedTransfer* {
    return service ? &service->failedTransfer() : nullptr;
  };
  switch (stage_) {
    case ConnectStage::DeviceSetUp:
    case ConnectStage::DeviceLink:
    case ConnectStage::Record:
    case ConnectStage::CurrentVersions:
      // Stages that only talk to the device count as a lost connection.
      f.category = FailureCategory::DeviceDisconnected;
      break;
    case ConnectStage::Identification:
      // 101: the pipe check itself failed; 102 and 103 after a broken transfer
      // too, otherwise something answered that is not ours.
      if (f.shown == "Error_Code_101" || transferFailedInStage()) {
        f.category = FailureCategory::DeviceDisconnected;
        if (transferFailedInStage()) f.detail = pipeFailureDetail("identification", watch_->count());
      } else {
        f.category = FailureCategory::DeviceNotRecognized;
        f.detail = f.shown + ": the device's answer is not a detector of the family";
      }
      break;
    case ConnectStage::Internet:
      f.category = FailureCategory::NoInternet;
      // The category stays NoInternet either way; the detail is only replaced when the probe
      // exists and recorded a failed transfer.
      if (auto probe = s.get(s.webServer_CheckInternet); probe && probe->failedTransfer().first()) {
        f.detail = "the connectivity probe: " + probe->failedTransfer().first()->describe();
      }
      break;
    case ConnectStage::DeviceInformation:
      serverStage(transfersOf(s.get(s.webServer_GetDeviceInfo)));
      break;
    case ConnectStage::Database:
      serverStage(transfersOf(s.get(s.webServer_GetDataBase)));
      break;
    case ConnectStage::Firmware:
      serverStage(transfersOf(s.get(s.webServer_GetFirmware)));
      break;
    case ConnectStage::VersionCheck: {
      // An image whose transfer failed is absent, and the version check fails
      // on it; a failed index transfer that left no address comes first.
      const auto firmware = s.get(s.webServer_GetFirmware);
      // No firmware service means no transfer to blame, so the failure counts as an unusable
      // answer.
      if (!firmware) {
        serverStage(nullptr);
      } else {
        // The firmware index's failed transfer is preferred; only without one is the image
        // transfer used.
        serverStage(firmware->failedTransfer().first() ? &firmware->failedTransfer() : &firmware->failedImageTransfer());
      }
      break;
    }
    case ConnectStage::UpdateOptions:
      f.category = FailureCategory::ServerAnswerUnusable;
      break;
  }
  return f;
}

}  // namespace zpx
