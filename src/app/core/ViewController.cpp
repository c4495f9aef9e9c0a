#include "app/core/ViewController.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "server/ServerFailure.h"

namespace zpx {

namespace {

// Thrown inside a worker once shutdown began: ends the workflow without a screen.
struct WorkflowStopped {};

std::string demangled(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && name) ? name : type.name();
  std::free(name);
  return out;
}

// Name and reason of the exception being handled.
std::pair<std::string, std::string> describeCurrentException() {
  try {
    throw;
  } catch (const ServerFailure& failure) {
    return {failure.name(), failure.reason()};
  } catch (const std::exception& e) {
    return {demangled(typeid(e)), e.what()};
  } catch (...) {
    return {"UnknownException", "an unknown failure ended the workflow"};
  }
}

std::vector<std::string> listTexts(const List& list) {
  std::vector<std::string> out;
  if (!list) return out;
  out.reserve(list->size());
  for (const ListEntry& entry : *list) out.push_back(entryText(entry));
  return out;
}

// The image writer's progress: forwarded to the window, and the point where a
// write in progress notices shutdown.
class WriterProgress : public ProgressSink {
 public:
  WriterProgress(Presentation& presentation, const std::atomic<bool>& stop)
      : presentation_(presentation), stop_(stop) {}
  void setProgBar(const std::string& text) override {
    if (stop_.load()) throw WorkflowStopped{};
    presentation_.setProgBar(text);
  }
  void setInfoLabel(const std::string& text) override {
    if (stop_.load()) throw WorkflowStopped{};
    presentation_.setInfoLabel(text);
  }

 private:
  Presentation& presentation_;
  const std::atomic<bool>& stop_;
};

bool isDongleModel(const std::string& name) { return name == "ZPX-RA7" || name == "NAV-KOR1"; }

}  // namespace

void ViewController::GatedPacer::pause(double seconds) {
  if (stop_.load() || !inner_) return;
  inner_->pause(seconds);
}

ViewController::ViewController(WindowSurface& surface, AppEnvironment environment)
    : surface_(surface),
      environment_(std::move(environment)),
      presentation_(surface),
      pacer_(environment_.pacer, stop_),
      pollPacer_(1.0) {}

ViewController::~ViewController() { shutdown(); }

// ---------------------------------------------------------------------------
// Service fields

std::shared_ptr<ConnectedTargetInfo> ViewController::connectedTargetInfo() const { return get(connectedTargetInfo_); }

void ViewController::setConnectedTargetInfo(std::shared_ptr<ConnectedTargetInfo> record) {
  put(connectedTargetInfo_, std::move(record));
}

std::shared_ptr<WebServer_GetDeviceInfo> ViewController::webServer_GetDeviceInfo() const {
  return get(webServer_GetDeviceInfo_);
}

void ViewController::setWebServer_GetDeviceInfo(std::shared_ptr<WebServer_GetDeviceInfo> service) {
  put(webServer_GetDeviceInfo_, std::move(service));
}

// ---------------------------------------------------------------------------
// Workers and shutdown

void ViewController::startWorker(bool (ViewController::*body)(const std::string&),
                                 std::function<void(bool)> ViewController::*hook) {
  std::lock_guard lock(workersMutex_);
  if (stopping()) return;
  ++running_;
  workers_.emplace_back([this, body, hook] {
    bool ok = (this->*body)("NSThread");
    --running_;  // before the hook, so that it may press the next button
    if (this->*hook) (this->*hook)(ok);
  });
}

void ViewController::checkStop() const {
  if (stopping()) throw WorkflowStopped{};
}

void ViewController::shutdown() {
  stop_.store(true);
  if (environment_.attacher) environment_.attacher->cancel();
  if (environment_.server.fetch) environment_.server.fetch->cancel();
  if (auto transport = get(massStorageController)) transport->cancel();
  if (auto sleeper = std::dynamic_pointer_cast<SleepPacer>(environment_.pacer)) sleeper->interrupt();
  pollPacer_.interrupt();
  for (;;) {
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(workersMutex_);
      workers.swap(workers_);
    }
    if (workers.empty()) break;
    for (std::thread& worker : workers) {
      if (worker.get_id() == std::this_thread::get_id()) {
        worker.detach();  // misuse (shutdown from a hook): never join oneself
      } else if (worker.joinable()) {
        worker.join();
      }
    }
  }
}

void ViewController::logException(const std::string& name, const std::string& reason) {
  if (environment_.log) environment_.log("EE " + name + " , " + reason + " ");
}

// ---------------------------------------------------------------------------
// Window load and Connect

void ViewController::viewDidLoad() {
  surface_.setConnectSpinnerVisible(false);
  surface_.setDownloadSpinnerVisible(false);
  surface_.setDownloadEnabled(false);
  surface_.setUpperText(localized("str_ready_upper"));
  surface_.setLowerText(localized("str_ready_under"));
  surface_.setDevicePanel(true, "", "", "", VersionState::Normal);
  surface_.setCheckbox(true, false, false, "");
}

void ViewController::btn_Start() {
  if (busy() || stopping()) return;
  surface_.setLogoVisible(false);
  surface_.setUpperText(localized("str_searching_device"));
  surface_.setLowerText(localized("str_empty"));
  surface_.setConnectSpinnerVisible(true);
  surface_.setDownloadSpinnerVisible(false);
  presentation_.setBtnConnect("NO");
  presentation_.setBtnDownload("NO");
  startWorker(&ViewController::threadDownLoadBinartFile, &ViewController::onConnectFinished);
}

void ViewController::runConnectStages(std::shared_ptr<ConnectedTargetInfo>& record, bool& flag) {
  const ServerAccess& server = environment_.server;

  auto transport = std::make_shared<MassStorageController>(environment_.attacher);
  put(massStorageController, transport);
  checkStop();  // a shutdown that missed this transport's cancel is seen here
  transport->MassStorageControllerInit();
  checkStop();
  presentation_.setProgBar("16");
  pacer_.pause(5.0);

  // The set-up above already waited for the device, so this poll normally
  // succeeds at once; the short real sleep keeps it from spinning otherwise.
  while (!transport->Check_UsbConnection()) {
    checkStop();
    pollPacer_.pause(0.05);
  }
  checkStop();

  record = std::make_shared<ConnectedTargetInfo>();
  put(connectedTargetInfo_, record);
  presentation_.setProgBar("27");
  pacer_.pause(1.0);
  checkStop();

  auto init = std::make_shared<ConnectedTargetInit>();
  put(connectedTargetInit, init);
  flag = init->ConnectedDeviceInit(*record, *transport);
  presentation_.setProgBar("38");
  pacer_.pause(1.0);
  checkStop();

  if (flag) {
    presentation_.setInfoUpperLabel(localized("str_connect_server"));
    presentation_.setInfoLabel(localized("str_empty"));
    auto probe = std::make_shared<WebServer_CheckInternet>(server);
    put(webServer_CheckInternet, probe);
    flag = flag && probe->isNetworkAvailable();
    if (!flag) record->setErrorMessage(localized("str_check_internet"));
    checkStop();
  }
  if (flag) {
    auto info = std::make_shared<WebServer_GetDeviceInfo>(server);
    put(webServer_GetDeviceInfo_, info);
    flag = flag && info->getDeviceInfo(*record);
    presentation_.setProgBar("47");
    pacer_.pause(1.0);
    checkStop();
  }
  if (flag) {
    flag = flag && init->getConnectedDeviceCurrentVersion(*record, *transport);
    presentation_.setProgBar("57");
    pacer_.pause(1.0);
    checkStop();
  }
  if (flag) {
    auto database = std::make_shared<WebServer_GetDataBase>(server);
    put(webServer_GetDataBase, database);
    flag = flag && database->getDatabase(*record);
    presentation_.setProgBar("67");
    pacer_.pause(1.0);
    checkStop();
  }
  if (flag) {
    auto firmware = std::make_shared<WebServer_GetFirmware>(server);
    put(webServer_GetFirmware, firmware);
    flag = flag && firmware->getFirmware(*record);
    presentation_.setProgBar("78");
    pacer_.pause(1.0);
    checkStop();
  }
  std::shared_ptr<WebServer_CheckVersion> check;
  if (flag) {
    check = std::make_shared<WebServer_CheckVersion>();
    put(webServer_CheckVersion, check);
    flag = flag && check->CheckUpdateVersion(*record);
    presentation_.setProgBar("88");
    pacer_.pause(1.0);
    checkStop();
  }
  if (flag) {
    flag = flag && check->SetUpdateOption(*record);
    checkStop();
  }
}

bool ViewController::threadDownLoadBinartFile(const std::string& /*object*/) {
  std::shared_ptr<ConnectedTargetInfo> record;
  bool flag = false;
  std::string escapedReason;
  try {
    runConnectStages(record, flag);
  } catch (const WorkflowStopped&) {
    return false;
  } catch (...) {
    auto [name, reason] = describeCurrentException();
    logException(name, reason);
    flag = false;
    escapedReason = reason;
    if (record) record->setErrorMessage(reason);
  }
  if (stopping()) return false;

  try {
    presentation_.setProgBar("100");

    const std::uint32_t updateType = record ? record->UpdateType() : 0;
    const bool gpsEnabled = record && record->ConnectedDevice_Enable_GPS_Firmware();
    if ((updateType == 1 || updateType == 4) && gpsEnabled) {
      presentation_.setCheckbox_gui(Presentation::joinFields({"NO", "YES", "NO", "GUI AUDIO"}));
    } else if (updateType == 1 || updateType == 4) {
      presentation_.setCheckbox_gui(Presentation::joinFields({"NO", "NO", "YES", "GUI AUDIO"}));
    } else if (updateType == 3) {
      presentation_.setCheckbox_gui(Presentation::joinFields({"NO", "NO", "YES", "STRELKA"}));
    } else {
      presentation_.setCheckbox_gui(Presentation::joinFields({"YES", "NO", "NO", "NONE"}));
    }

    surface_.setConnectSpinnerVisible(false);

    if (flag) {
      presentation_.setDeviceLabel(Presentation::joinFields(
          {"NO", textOf(record->ConnectedDevice_Name()), textOf(record->ConnectedDevice_Version_GPS_Current_detail()),
           textOf(record->ConnectedDevice_Version_RD_Current_detail()), "NORMAL"}));
      presentation_.setZPXDB(Presentation::joinFields({"NO", "v2.1.A"}));
      presentation_.setInfoUpperLabel(localized("str_clickDownload"));
      presentation_.setInfoLabel(localized("str_empty"));
      presentation_.setBtnConnect("NO");
      presentation_.setBtnDownload("YES");
    } else {
      surface_.setInfoLinesRed();
      presentation_.setInfoUpperLabel("Error");
      presentation_.setInfoLabel(record ? textOf(record->ErrorMessage()) : escapedReason);
      presentation_.setBtnConnect("NO");
      presentation_.setBtnDownload("NO");
    }
  } catch (...) {
    // Only the window side can fail here; nothing left to show it on.
    auto [name, reason] = describeCurrentException();
    logException(name, reason);
    return false;
  }
  return flag;
}

// ---------------------------------------------------------------------------
// Download

void ViewController::btn_DownloadStart() {
  if (busy() || stopping()) return;
  auto record = connectedTargetInfo();
  if (!record) return;  // no Connect yet: the button is disabled anyway

  if (record->UpdateType() == 0) {
    std::vector<std::string> names = listTexts(record->Country_Name());
    std::vector<std::string> totals = listTexts(record->Country_SpeedCam_Num());
    std::vector<std::string> strelka = listTexts(record->Country_Strelka_Num());
    std::vector<std::string> fake = listTexts(record->Country_Fake_Num());
    // The count comes from the server's lists: never more rows than every list holds.
    std::size_t count = record->Country_Total_Num();
    count = std::min({count, names.size(), totals.size(), strelka.size(), fake.size()});
    auto sheet = std::make_shared<SelectionDBViewController>();
    sheet->setDataValue(names, totals, strelka, fake, static_cast<std::uint32_t>(count));
    sheet->setDelegate(this);
    surface_.presentSelectionSheet(sheet);
    return;
  }

  surface_.setCheckboxEnabled(false);
  surface_.setDownloadSpinnerVisible(true);
  startWorker(&ViewController::thread_Download, &ViewController::onDownloadFinished);
}

void ViewController::slectedData(const std::vector<std::string>& marks, std::uint8_t excludeStrelka,
                                 std::uint8_t excludeFake) {
  if (busy() || stopping()) return;
  auto record = connectedTargetInfo();
  if (!record) return;

  // The marks go into the record's list in place, entry by entry.
  const std::size_t count = std::min<std::size_t>(record->Country_Total_Num(), marks.size());
  List checked = record->Country_Checked();
  if (!checked) {
    checked = makeList();
    record->setCountry_Checked(checked);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (i < checked->size()) {
      (*checked)[i] = marks[i];
    } else {
      checked->push_back(marks[i]);
    }
  }
  record->setIsExcludeStrelka(excludeStrelka != 0);
  record->setIsExcludeFake(excludeFake != 0);

  surface_.setCheckboxEnabled(false);
  surface_.setDownloadSpinnerVisible(true);

  bool rebuilt = false;
  try {
    auto database = get(webServer_GetDataBase);
    rebuilt = database && database->reParsingForOriginal(*record);
  } catch (...) {
    auto [name, reason] = describeCurrentException();
    logException(name, reason);
    rebuilt = false;
  }

  if (rebuilt) {
    startWorker(&ViewController::thread_Download, &ViewController::onDownloadFinished);
    return;
  }
  presentation_.setDeviceLabel(Presentation::joinFields(
      {"NO", textOf(record->ConnectedDevice_Name()), "Update Failed", "Update Failed", "FAIL"}));
  presentation_.setInfoUpperLabel(localized("str_download_fail"));
  presentation_.setInfoLabel("Error - 701");
  presentation_.setBtnConnect("NO");
  presentation_.setBtnDownload("NO");
  if (onDownloadFinished) onDownloadFinished(false);
}

bool ViewController::downloadToDevice(const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
                                      std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd) {
  auto transport = get(massStorageController);
  if (!transport) return false;
  WriterProgress progress(presentation_, stop_);
  MemoryImageWriter writer(*transport, progress, pacer_);
  return writer.downloadToDevice(image, startAddress, pageSize, memoryCode, cutStart, cutEnd);
}

bool ViewController::downloadToDevice_Dongle(const ByteBuffer& image, std::uint32_t startAddress,
                                             std::uint32_t pageSize, std::uint32_t memoryCode,
                                             std::uint32_t cutStart, std::uint32_t cutEnd) {
  auto transport = get(massStorageController);
  if (!transport) return false;
  WriterProgress progress(presentation_, stop_);
  MemoryImageWriter writer(*transport, progress, pacer_);
  return writer.downloadToDevice_Dongle(image, startAddress, pageSize, memoryCode, cutStart, cutEnd);
}

Bytes ViewController::verifyBlock(const Text& text, std::size_t size) {
  Bytes block(size, 0xFF);
  const std::string& t = textOf(text);
  std::copy_n(t.begin(), std::min(t.size(), size), block.begin());
  return block;
}

Bytes ViewController::verifyBlockWithHead(const Text& text) {
  Bytes block(256, 0xFF);
  const std::string& t = textOf(text);
  std::copy_n(t.begin(), std::min<std::size_t>(t.size(), 40), block.begin());
  return block;
}

Bytes ViewController::databaseCountBlock(const ByteBuffer& image) {
  // Low 16 bits of the big-endian count, low byte first, then their complement.
  const std::uint8_t b2 = sizeOf(image) > 2 ? (*image)[2] : 0;
  const std::uint8_t b3 = sizeOf(image) > 3 ? (*image)[3] : 0;
  Bytes block(256, 0x00);
  block[0] = b3;
  block[1] = b2;
  block[2] = static_cast<std::uint8_t>(b3 ^ 0xFF);
  block[3] = static_cast<std::uint8_t>(b2 ^ 0xFF);
  return block;
}

std::string ViewController::finishPath(const std::string& ssId) {
  // The identifier comes from the server: keep it one path segment, whatever it holds.
  static const char kHex[] = "0123456789ABCDEF";
  std::string path = "/zpx_database/finish/";
  for (unsigned char c : ssId) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      path += static_cast<char>(c);
    } else {
      path += '%';
      path += kHex[c >> 4];
      path += kHex[c & 0x0F];
    }
  }
  path += 'm';
  return path;
}

bool ViewController::writeBlock(MassStorageController& transport, std::uint8_t memoryCode, std::uint32_t address,
                                const Bytes& block, std::uint32_t length) {
  // The block always holds at least `length` bytes.
  length = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(block.size()));
  return transport.WriteToDevice(memoryCode, address, block.data(), length, transport);
}

bool ViewController::writeComponents(ConnectedTargetInfo& record, MassStorageController& transport) {
  bool flag = true;
  const std::uint32_t type = record.UpdateType();
  const auto startComponent = [&](const char* key) {
    presentation_.setInfoUpperLabel(localized(key));
    presentation_.setInfoLabel("0 %");
  };

  // RD firmware.
  if (record.ConnectedDevice_Enable_RD_Firmware()) {
    startComponent("str_FW_downloading_coment_RD");
    const ByteBuffer image = record.Download_Firmware_RD();
    const std::uint32_t start = record.Info_RD_App_StartAddress();
    const std::uint32_t page = record.Info_RD_App_PageSize();
    const std::uint32_t cutStart = record.Info_RD_Binary_Cut_StartAddress();
    const std::uint32_t cutEnd = record.Info_RD_Binary_Cut_EndAddress();
    const Text verifyText = record.VerifyBlock_RD_UpdateData();
    bool wrote = false;
    if (type == 0) {
      flag &= downloadToDevice(image, start, page, 1, cutStart, cutEnd);
      flag &= writeBlock(transport, 1, kRdVerifyAddressOriginal, verifyBlock(verifyText, 1024), 1024);
      wrote = true;
    } else if (type == 2) {
      flag &= downloadToDevice(image, start, page, 0, cutStart, cutEnd);
      // Sent with the page size as its length: the block is as long as that
      // (0xFF after the text), never below 256 bytes nor above one transfer.
      const std::uint32_t length = std::min(page, MassStorageController::kBufferSize);
      const std::size_t size = std::max<std::size_t>(256, length);
      flag &= writeBlock(transport, 0, record.Info_VerifyBlock_RD_Address(), verifyBlock(verifyText, size), length);
      wrote = true;
    } else if ((type == 1 || type == 4) && record.ConnectedDevice_Enable_GPS_Firmware()) {
      flag &= downloadToDevice(image, start, page, 2, cutStart, static_cast<std::uint32_t>(sizeOf(image)));
      flag &= writeBlock(transport, 2, kRdVerifyAddressSpecial, verifyBlockWithHead(verifyText), 256);
      wrote = true;
    }
    if (wrote && !flag) record.setErrorMessage(std::string("RD Firmware Error"));
    pacer_.pause(1.0);
    checkStop();
  }

  if (type == 0 || type == 1) record.setConnectedDevice_Enable_GPS_Firmware(true);

  const std::uint8_t starCode = record.isIncludeStar() ? 1 : 0;

  // GPS firmware.
  if (record.ConnectedDevice_Enable_GPS_Firmware() && flag) {
    startComponent("str_FW_downloading_coment_GPS");
    const ByteBuffer image = record.Download_Firmware_GPS();
    const std::uint32_t start = record.Info_GPS_App_StartAddress();
    const std::uint32_t page = record.Info_GPS_App_PageSize();
    if (type == 3) {
      flag &= downloadToDevice(image, start, page, starCode, 0, static_cast<std::uint32_t>(sizeOf(image)));
    } else {
      flag &= downloadToDevice(image, start, page, starCode, record.Info_GPS_Binary_Cut_StartAddress(),
                               record.Info_GPS_Binary_Cut_EndAddress());
    }
    if (type == 1) {
      flag &= writeBlock(transport, starCode, record.Info_VerifyBlock_GPS_Address(),
                         verifyBlock(record.VerifyBlock_GPS_UpdateData(), 256), 256);
    }
    if (!flag) record.setErrorMessage(std::string("GPS Firmware Error"));
    pacer_.pause(1.0);
    checkStop();
  }

  // Camera database.
  if (record.ConnectedDevice_Enable_DATABASE_Firmware() && flag) {
    startComponent("str_FW_downloading_coment_DB");
    const std::uint32_t address = record.Info_DataBase_SaveAddress();
    const std::uint32_t page = record.Info_DataBase_PageSize();
    const Bytes gpsVerify = verifyBlock(record.VerifyBlock_GPS_UpdateData(), 256);
    if (type == 0) {
      const ByteBuffer image = record.Download_Firmware_DATABASE();
      // The device keeps the record count apart: the image goes from byte 4 on.
      flag &= downloadToDevice(image, address, page, 0, 4, static_cast<std::uint32_t>(sizeOf(image)));
      flag &= writeBlock(transport, 0, kDatabaseCountAddress, databaseCountBlock(image), 256);
      flag &= writeBlock(transport, 0, record.Info_VerifyBlock_GPS_Address(), gpsVerify, 256);
    } else if (type == 3) {
      const ByteBuffer image = surface_.isCheckboxTicked() ? record.Download_Firmware_DATABASE()
                                                           : record.Download_Firmware_DATABASE_NoStrelka();
      const auto length = static_cast<std::uint32_t>(sizeOf(image));
      if (isDongleModel(textOf(record.ConnectedDevice_Name()))) {
        flag &= downloadToDevice_Dongle(image, address, page, 3, 0, length);
      } else {
        flag &= downloadToDevice(image, address, page, 3, 0, length);
      }
    } else if (type == 1 || type == 2 || type == 4) {
      const ByteBuffer image = record.Download_Firmware_DATABASE();
      flag &= downloadToDevice(image, address, page, 3, 0, static_cast<std::uint32_t>(sizeOf(image)));
    }
    if (type == 2 || type == 3 || type == 4) {
      flag &= writeBlock(transport, starCode, record.Info_VerifyBlock_GPS_Address(), gpsVerify, 256);
    }
    if (!flag) record.setErrorMessage(std::string("DB Firmware Error"));
    pacer_.pause(1.0);
    checkStop();
  }

  // Audio and image, only when the user's box is ticked.
  if (surface_.isCheckboxTicked() && record.ConnectedDevice_Enable_AUDIO_Firmware() && flag) {
    startComponent("str_FW_downloading_coment_Audio");
    const ByteBuffer image = record.Download_Firmware_AUDIO();
    flag &= downloadToDevice(image, record.Info_Audio_SaveAddress(), record.Info_Audio_PageSize(), 3, 0,
                             static_cast<std::uint32_t>(sizeOf(image)));
    if (!flag) record.setErrorMessage(std::string("Audio Firmware Error"));
    pacer_.pause(1.0);
    checkStop();
  }
  if (surface_.isCheckboxTicked() && record.ConnectedDevice_Enable_IMAGE_Firmware() && flag) {
    startComponent("str_FW_downloading_coment_Image");
    const ByteBuffer image = record.Download_Firmware_IMAGE();
    flag &= downloadToDevice(image, record.Info_Image_SaveAddress(), record.Info_Image_PageSize(), 3, 0,
                             static_cast<std::uint32_t>(sizeOf(image)));
    if (!flag) record.setErrorMessage(std::string("Image Firmware Error"));
    pacer_.pause(1.0);
    checkStop();
  }
  return flag;
}

void ViewController::showDownloadFailed(ConnectedTargetInfo& record, const std::string& lowerText) {
  presentation_.setDeviceLabel(Presentation::joinFields(
      {"NO", textOf(record.ConnectedDevice_Name()), "Update Failed", "Update Failed", "FAIL"}));
  presentation_.setInfoUpperLabel(localized("str_download_fail"));
  presentation_.setInfoLabel(lowerText);
  presentation_.setBtnConnect("NO");
  presentation_.setBtnDownload("NO");
}

bool ViewController::thread_Download(const std::string& /*object*/) {
  auto record = connectedTargetInfo();
  auto transport = get(massStorageController);
  auto init = get(connectedTargetInit);
  if (!record || !transport || !init) return false;  // no Connect ran: nothing to write

  try {
    presentation_.setDeviceLabel(Presentation::joinFields(
        {"NO", textOf(record->ConnectedDevice_Name()), textOf(record->ConnectedDevice_Version_GPS_Update_detail()),
         textOf(record->ConnectedDevice_Version_RD_Update_detail()), "DOWNLOADING"}));
    presentation_.setBtnConnect("NO");
    presentation_.setBtnDownload("NO");
    presentation_.setProgBar("0");

    bool flag = false;
    try {
      flag = writeComponents(*record, *transport);
    } catch (const WorkflowStopped&) {
      throw;
    } catch (...) {
      auto [name, reason] = describeCurrentException();
      logException(name, reason);
      record->setErrorMessage(reason);
      flag = false;
    }
    checkStop();

    surface_.setDownloadSpinnerVisible(false);

    if (!flag) {
      showDownloadFailed(*record, textOf(record->ErrorMessage()));
      return false;
    }

    init->getConnectedDeviceCurrentVersion(*record, *transport);  // the shown texts are what counts
    presentation_.setDeviceLabel(Presentation::joinFields(
        {"NO", textOf(record->ConnectedDevice_Name()), textOf(record->ConnectedDevice_Version_GPS_Current_detail()),
         textOf(record->ConnectedDevice_Version_RD_Current_detail()), "COMPLETE"}));
    presentation_.setInfoUpperLabel(localized("str_download_success"));
    presentation_.setInfoLabel(localized("str_finish_coment"));
    presentation_.setBtnConnect("NO");
    presentation_.setBtnDownload("NO");
    checkStop();

    // The report changes nothing whatever the server answers, and the update
    // is already on the device: even a failing client leaves the success screen.
    try {
      if (environment_.server.fetch) (void)environment_.server.getPath(finishPath(textOf(record->SsId())));
    } catch (...) {
      auto [name, reason] = describeCurrentException();
      logException(name, reason);
    }
    return true;
  } catch (const WorkflowStopped&) {
    return false;
  } catch (...) {
    auto [name, reason] = describeCurrentException();
    logException(name, reason);
    try {
      surface_.setDownloadSpinnerVisible(false);
      showDownloadFailed(*record, reason);
    } catch (...) {
      // The window itself failed: nothing left to show it on.
    }
    return false;
  }
}

}  // namespace zpx
