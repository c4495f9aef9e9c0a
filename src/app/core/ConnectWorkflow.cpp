#include "app/core/ConnectWorkflow.h"

namespace zpx {

void ConnectWorkflow::runStages(std::shared_ptr<ConnectedTargetInfo>& record, bool& flag) {
  const ServerAccess& server = c_.environment.server;
  WorkflowServices& s = c_.services;
  Presentation& presentation = c_.presentation;

  auto transport = std::make_shared<MassStorageController>(c_.environment.attacher);
  s.put(s.massStorageController, transport);
  c_.checkStop();  // a shutdown that missed this transport's cancel is seen here
  transport->MassStorageControllerInit();
  c_.checkStop();
  presentation.setProgBar("16");
  c_.pacer.pause(5.0);

  // The set-up above already waited for the device, so this poll normally
  // succeeds at once; the short real sleep keeps it from spinning otherwise.
  while (!transport->Check_UsbConnection()) {
    c_.checkStop();
    c_.pollPacer.pause(0.05);
  }
  c_.checkStop();

  record = std::make_shared<ConnectedTargetInfo>();
  s.put(s.connectedTargetInfo, record);
  presentation.setProgBar("27");
  c_.pacer.pause(1.0);
  c_.checkStop();

  auto init = std::make_shared<ConnectedTargetInit>();
  s.put(s.connectedTargetInit, init);
  flag = init->ConnectedDeviceInit(*record, *transport);
  presentation.setProgBar("38");
  c_.pacer.pause(1.0);
  c_.checkStop();

  if (flag) {
    presentation.setInfoUpperLabel(c_.localized("str_connect_server"));
    presentation.setInfoLabel(c_.localized("str_empty"));
    auto probe = std::make_shared<WebServer_CheckInternet>(server);
    s.put(s.webServer_CheckInternet, probe);
    flag = flag && probe->isNetworkAvailable();
    if (!flag) record->setErrorMessage(c_.localized("str_check_internet"));
    c_.checkStop();
  }
  if (flag) {
    auto info = std::make_shared<WebServer_GetDeviceInfo>(server);
    s.put(s.webServer_GetDeviceInfo, info);
    flag = flag && info->getDeviceInfo(*record);
    presentation.setProgBar("47");
    c_.pacer.pause(1.0);
    c_.checkStop();
  }
  if (flag) {
    flag = flag && init->getConnectedDeviceCurrentVersion(*record, *transport);
    presentation.setProgBar("57");
    c_.pacer.pause(1.0);
    c_.checkStop();
  }
  if (flag) {
    auto database = std::make_shared<WebServer_GetDataBase>(server);
    s.put(s.webServer_GetDataBase, database);
    flag = flag && database->getDatabase(*record);
    presentation.setProgBar("67");
    c_.pacer.pause(1.0);
    c_.checkStop();
  }
  if (flag) {
    auto firmware = std::make_shared<WebServer_GetFirmware>(server);
    s.put(s.webServer_GetFirmware, firmware);
    flag = flag && firmware->getFirmware(*record);
    presentation.setProgBar("78");
    c_.pacer.pause(1.0);
    c_.checkStop();
  }
  std::shared_ptr<WebServer_CheckVersion> check;
  if (flag) {
    check = std::make_shared<WebServer_CheckVersion>();
    s.put(s.webServer_CheckVersion, check);
    flag = flag && check->CheckUpdateVersion(*record);
    presentation.setProgBar("88");
    c_.pacer.pause(1.0);
    c_.checkStop();
  }
  if (flag) {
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
    return false;
  } catch (...) {
    auto [name, reason] = describeCurrentException();
    c_.logException(name, reason);
    flag = false;
    escapedReason = reason;
    if (record) record->setErrorMessage(reason);
  }
  if (c_.stopping()) return false;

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
    return false;
  }
  return flag;
}

}  // namespace zpx
