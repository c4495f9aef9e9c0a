#include "app/core/ConnectWorkflow.h"

#include <string>

namespace zpx {

void ConnectWorkflow::runStages(std::shared_ptr<ConnectedTargetInfo>& record, bool& flag) {
  const ServerAccess& server = c_.environment.server;
  WorkflowServices& s = c_.services;
  Presentation& presentation = c_.presentation;

  beginStage(ConnectStage::DeviceSetUp);
  s.put(s.pipeWatch, watch_);
  auto transport = std::make_shared<MassStorageController>(PipeWatch::watching(c_.environment.attacher, watch_));
  s.put(s.massStorageController, transport);
  c_.checkStop();  // a shutdown that missed this transport's cancel is seen here
  transport->MassStorageControllerInit();
  c_.checkStop();
  presentation.setProgBar("16");
  c_.pacer.pause(5.0);

  beginStage(ConnectStage::DeviceLink);
  // The set-up above already waited for the device, so this poll normally
  // succeeds at once; the short real sleep keeps it from spinning otherwise.
  while (!transport->Check_UsbConnection()) {
    c_.checkStop();
    c_.pollPacer.pause(0.05);
  }
  c_.checkStop();

  beginStage(ConnectStage::Record);
  record = std::make_shared<ConnectedTargetInfo>();
  s.put(s.connectedTargetInfo, record);
  presentation.setProgBar("27");
  c_.pacer.pause(1.0);
  c_.checkStop();

  beginStage(ConnectStage::Identification);
  auto init = std::make_shared<ConnectedTargetInit>();
  s.put(s.connectedTargetInit, init);
  flag = init->ConnectedDeviceInit(*record, *transport);
  presentation.setProgBar("38");
  if (flag) {
    c_.report(DeviceIdentified{textOf(record->ConnectedDevice_Name()),
                             record->ConnectedDevice_EditionEnable() ? textOf(record->ConnectedDevice_EditionType()) : "",
                             record->isIncludeStar(), textOf(record->ConnectedDevice_KewordForWebAcess())});
  }
  c_.pacer.pause(1.0);
  c_.checkStop();

  if (flag) {
    beginStage(ConnectStage::Internet);
    presentation.setInfoUpperLabel(c_.localized("str_connect_server"));
    presentation.setInfoLabel(c_.localized("str_empty"));
    auto probe = std::make_shared<WebServer_CheckInternet>(server);
    s.put(s.webServer_CheckInternet, probe);
    flag = flag && probe->isNetworkAvailable();
    if (!flag) record->setErrorMessage(c_.localized("str_check_internet"));
    c_.checkStop();
  }
  if (flag) {
    beginStage(ConnectStage::DeviceInformation);
    auto info = std::make_shared<WebServer_GetDeviceInfo>(server);
    s.put(s.webServer_GetDeviceInfo, info);
    flag = flag && info->getDeviceInfo(*record);
    if (flag) s.put(s.offered, std::make_shared<const OfferedComponents>(currentSwitches(*record)));
    presentation.setProgBar("47");
    c_.pacer.pause(1.0);
    c_.checkStop();
  }
  if (flag) {
    beginStage(ConnectStage::CurrentVersions);
    flag = flag && init->getConnectedDeviceCurrentVersion(*record, *transport);
    presentation.setProgBar("57");
    if (flag) {
      c_.report(VersionsRead{textOf(record->ConnectedDevice_Version_GPS_Current_detail()),
                           textOf(record->ConnectedDevice_Version_RD_Current_detail()), false});
    }
    c_.pacer.pause(1.0);
    c_.checkStop();
  }
  if (flag) {
    beginStage(ConnectStage::Database);
    auto database = std::make_shared<WebServer_GetDataBase>(server);
    s.put(s.webServer_GetDataBase, database);
    flag = flag && database->getDatabase(*record);
    presentation.setProgBar("67");
    c_.pacer.pause(1.0);
    c_.checkStop();
  }
  if (flag) {
    beginStage(ConnectStage::Firmware);
    auto firmware = std::make_shared<WebServer_GetFirmware>(server);
    s.put(s.webServer_GetFirmware, firmware);
    flag = flag && firmware->getFirmware(*record);
    presentation.setProgBar("78");
    c_.pacer.pause(1.0);
    c_.checkStop();
  }
  std::shared_ptr<WebServer_CheckVersion> check;
  if (flag) {
    beginStage(ConnectStage::VersionCheck);
    check = std::make_shared<WebServer_CheckVersion>();
    s.put(s.webServer_CheckVersion, check);
    flag = flag && check->CheckUpdateVersion(*record);
    presentation.setProgBar("88");
    c_.pacer.pause(1.0);
    c_.checkStop();
  }
  if (flag) {
    beginStage(ConnectStage::UpdateOptions);
    flag = flag && check->SetUpdateOption(*record);
    c_.checkStop();
  }
}

bool ConnectWorkflow::run() {
  std::shared_ptr<ConnectedTargetInfo> record;
  bool flag = false;
  std::string escapedReason;
  try {
    runStages(record, flag);
  } catch (const WorkflowStopped&) {
    failure_ = {FailureCategory::Stopped, "", "the program closed during Connect"};
    return false;
  } catch (...) {
    auto [name, reason] = describeCurrentException();
    c_.logException(name, reason);
    flag = false;
    escapedReason = reason;
    if (record) record->setErrorMessage(reason);
    failure_ = {FailureCategory::Internal, reason, name + ": " + reason};
  }
  if (c_.stopping()) {
    failure_ = {FailureCategory::Stopped, "", "the program closed during Connect"};
    return false;
  }
  if (!flag && failure_.category == FailureCategory::None) failure_ = stageFailure(record.get());

  Presentation& presentation = c_.presentation;
  try {
    presentation.setProgBar("100");

    const std::uint32_t updateType = record ? record->UpdateType() : 0;
    const bool gpsEnabled = record && record->ConnectedDevice_Enable_GPS_Firmware();
    if ((updateType == 1 || updateType == 4) && gpsEnabled) {
      presentation.setCheckbox_gui(Presentation::joinFields({"NO", "YES", "NO", "GUI AUDIO"}));
    } else if (updateType == 1 || updateType == 4) {
      presentation.setCheckbox_gui(Presentation::joinFields({"NO", "NO", "YES", "GUI AUDIO"}));
    } else if (updateType == 3) {
      presentation.setCheckbox_gui(Presentation::joinFields({"NO", "NO", "YES", "STRELKA"}));
    } else {
      presentation.setCheckbox_gui(Presentation::joinFields({"YES", "NO", "NO", "NONE"}));
    }

    c_.surface.setConnectSpinnerVisible(false);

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
      UpdatePlan plan = planDownload(*record, c_.surface.isCheckboxTicked(), offered ? *offered : currentSwitches(*record));
      notePlan(c_.environment, *record, plan);
      c_.report(PlanReady{std::move(plan)});
    } else {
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
    if (failure_.category == FailureCategory::None) failure_ = {FailureCategory::Internal, reason, name + ": " + reason};
    return false;
  }
  return flag;
}

void ConnectWorkflow::beginStage(ConnectStage stage) {
  stage_ = stage;
  failuresBeforeStage_ = watch_->count().failures;
  c_.report(ConnectStageStarted{stage, static_cast<int>(stage) + 1, kConnectStageCount});
}

bool ConnectWorkflow::transferFailedInStage() const { return watch_->count().failures > failuresBeforeStage_; }

Failure ConnectWorkflow::stageFailure(const ConnectedTargetInfo* record) const {
  Failure f;
  f.shown = record ? textOf(record->ErrorMessage()) : "";
  f.detail = std::string("stage ") + connectStageName(stage_) + " failed";
  const WorkflowServices& s = c_.services;
  // A server stage failed: unreachable when one of its transfers failed (the
  // detail names how), otherwise its answer was unusable.
  const auto serverStage = [&](const FailedTransfer* failed) {
    if (failed && failed->first()) {
      f.category = FailureCategory::ServerUnreachable;
      f.detail = failed->first()->describe();
    } else {
      f.category = FailureCategory::ServerAnswerUnusable;
    }
  };
  const auto transfersOf = [](const auto& service) -> const FailedTransfer* {
    return service ? &service->failedTransfer() : nullptr;
  };
  switch (stage_) {
    case ConnectStage::DeviceSetUp:
    case ConnectStage::DeviceLink:
    case ConnectStage::Record:
    case ConnectStage::CurrentVersions:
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
      if (!firmware) {
        serverStage(nullptr);
      } else {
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
