#include "app/core/DownloadWorkflow.h"

#include <algorithm>
#include <functional>

#include "device/MemoryImageWriter.h"
#include "device/VerifyBlockWrite.h"
#include "server/AnswerLimits.h"
#include "server/ServerAccess.h"

namespace zpx {

namespace {

// The image writer's progress: forwarded to the window, and the point where a
// write in progress notices shutdown. The writer reports each page with the
// bar, then the lower line: the page is done after the second.
class WriterProgress : public ProgressSink {
 public:
  WriterProgress(Presentation& presentation, const std::atomic<bool>& stop, std::function<void()> pageDone)
      : presentation_(presentation), stop_(stop), pageDone_(std::move(pageDone)) {}
  void setProgBar(const std::string& text) override {
    if (stop_.load()) throw WorkflowStopped{};
    presentation_.setProgBar(text);
  }
  void setInfoLabel(const std::string& text) override {
    if (stop_.load()) throw WorkflowStopped{};
    presentation_.setInfoLabel(text);
    if (pageDone_) pageDone_();
  }

 private:
  Presentation& presentation_;
  const std::atomic<bool>& stop_;
  std::function<void()> pageDone_;
};

bool isDongleModel(const std::string& name) { return name == "ZPX-RA7" || name == "NAV-KOR1"; }

}  // namespace

bool DownloadWorkflow::downloadToDevice(const ByteBuffer& image, std::uint32_t startAddress, std::uint32_t pageSize,
                                      std::uint32_t memoryCode, std::uint32_t cutStart, std::uint32_t cutEnd) {
  auto transport = c_.services.get(c_.services.massStorageController);
  if (!transport) return false;
  WriterProgress progress(c_.presentation, c_.stop, [this] { pageWritten(); });
  MemoryImageWriter writer(*transport, progress, c_.pacer);
  return writer.downloadToDevice(image, startAddress, pageSize, memoryCode, cutStart, cutEnd);
}

bool DownloadWorkflow::downloadToDevice_Dongle(const ByteBuffer& image, std::uint32_t startAddress,
                                             std::uint32_t pageSize, std::uint32_t memoryCode,
                                             std::uint32_t cutStart, std::uint32_t cutEnd) {
  auto transport = c_.services.get(c_.services.massStorageController);
  if (!transport) return false;
  WriterProgress progress(c_.presentation, c_.stop, [this] { pageWritten(); });
  MemoryImageWriter writer(*transport, progress, c_.pacer);
  return writer.downloadToDevice_Dongle(image, startAddress, pageSize, memoryCode, cutStart, cutEnd);
}

Bytes DownloadWorkflow::verifyBlock(const Text& text, std::size_t size) {
  Bytes block(size, 0xFF);
  const std::string& t = textOf(text);
  std::copy_n(t.begin(), std::min(t.size(), size), block.begin());
  return block;
}

Bytes DownloadWorkflow::verifyBlockWithHead(const Text& text) {
  Bytes block(256, 0xFF);
  const std::string& t = textOf(text);
  std::copy_n(t.begin(), std::min<std::size_t>(t.size(), 40), block.begin());
  return block;
}

Bytes DownloadWorkflow::databaseCountBlock(const ByteBuffer& image) {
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

std::string DownloadWorkflow::finishPath(const std::string& ssId) {
  // The identifier comes from the server: keep it one path segment, whatever it holds.
  return "/zpx_database/finish/" + pathPiece(ssId) + "m";
}

bool DownloadWorkflow::writeBlock(MassStorageController& transport, std::uint8_t memoryCode, std::uint32_t address,
                                const Bytes& block, std::uint32_t length) {
  // The block always holds at least `length` bytes.
  length = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(block.size()));
  return transport.WriteToDevice(memoryCode, address, block.data(), length, transport);
}

bool DownloadWorkflow::admitImageWrite(const ConnectedTargetInfo& record, const ImageWrite& write) {
  const auto refusal = imageWriteRefusal(write, ConnectedTargetInit::nameBlockAddress(record));
  if (!refusal) return true;
  c_.logException("ImageWriteRefused", *refusal);
  refusal_ = *refusal;
  imageAbsent_ = sizeOf(write.image) == 0;
  return false;
}

bool DownloadWorkflow::writeImage(const ImageWrite& write, bool dongle) {
  return dongle ? downloadToDevice_Dongle(write.image, write.startAddress, write.pageSize, write.memoryCode,
                                          write.cutStart, write.cutEnd)
                : downloadToDevice(write.image, write.startAddress, write.pageSize, write.memoryCode, write.cutStart,
                                   write.cutEnd);
}

// A component whose image write is refused (absent image, unusable range)
// fails before anything of it is written, its verify blocks included.
bool DownloadWorkflow::writeComponents(ConnectedTargetInfo& record, MassStorageController& transport) {
  bool flag = true;
  const std::uint32_t type = record.UpdateType();
  const auto startComponent = [&](const char* key, Component component) {
    c_.presentation.setInfoUpperLabel(c_.localized(key));
    c_.presentation.setInfoLabel("0 %");
    componentStarted(component);
  };
  const auto length = [](const ByteBuffer& image) { return static_cast<std::uint32_t>(sizeOf(image)); };

  // RD firmware.
  if (record.ConnectedDevice_Enable_RD_Firmware()) {
    startComponent("str_FW_downloading_coment_RD", Component::Rd);
    ImageWrite write{record.Download_Firmware_RD(), record.Info_RD_App_StartAddress(), record.Info_RD_App_PageSize(),
                     0, record.Info_RD_Binary_Cut_StartAddress(), record.Info_RD_Binary_Cut_EndAddress()};
    const Text verifyText = record.VerifyBlock_RD_UpdateData();
    bool writes = true;
    if (type == 0) {
      write.memoryCode = 1;
    } else if (type == 2) {
      write.memoryCode = 0;
    } else if ((type == 1 || type == 4) && record.ConnectedDevice_Enable_GPS_Firmware()) {
      write.memoryCode = 2;
      write.cutEnd = length(write.image);
    } else {
      writes = false;
    }
    if (writes && !admitImageWrite(record, write)) {
      flag = false;
    } else if (writes) {
      flag &= writeImage(write);
      if (type == 0) {
        flag &= writeBlock(transport, 1, kRdVerifyAddressOriginal, verifyBlock(verifyText, 1024), 1024);
      } else if (type == 2) {
        // Sent with the page size as its length, the block lands on the start
        // of that page: laid into the page the device holds, never over it.
        flag &= writeBlockInPage(transport, 0, record.Info_VerifyBlock_RD_Address(), verifyBlock(verifyText, 256),
                                 write.pageSize);
      } else {
        flag &= writeBlock(transport, 2, kRdVerifyAddressSpecial, verifyBlockWithHead(verifyText), 256);
      }
    }
    if (writes && !flag) record.setErrorMessage(std::string("RD Firmware Error"));
    componentFinished(Component::Rd, flag, record);
    c_.pacer.pause(1.0);
    c_.checkStop();
  }

  if (type == 0 || type == 1) record.setConnectedDevice_Enable_GPS_Firmware(true);

  const std::uint8_t starCode = record.isIncludeStar() ? 1 : 0;

  // GPS firmware.
  if (record.ConnectedDevice_Enable_GPS_Firmware() && flag) {
    startComponent("str_FW_downloading_coment_GPS", Component::Gps);
    ImageWrite write{record.Download_Firmware_GPS(), record.Info_GPS_App_StartAddress(),
                     record.Info_GPS_App_PageSize(), starCode, record.Info_GPS_Binary_Cut_StartAddress(),
                     record.Info_GPS_Binary_Cut_EndAddress()};
    if (type == 3) {
      write.cutStart = 0;
      write.cutEnd = length(write.image);
    }
    if (!admitImageWrite(record, write)) {
      flag = false;
    } else {
      flag &= writeImage(write);
      if (type == 1) {
        flag &= writeBlock(transport, starCode, record.Info_VerifyBlock_GPS_Address(),
                           verifyBlock(record.VerifyBlock_GPS_UpdateData(), 256), 256);
      }
    }
    if (!flag) record.setErrorMessage(std::string("GPS Firmware Error"));
    componentFinished(Component::Gps, flag, record);
    c_.pacer.pause(1.0);
    c_.checkStop();
  }

  // Camera database.
  if (record.ConnectedDevice_Enable_DATABASE_Firmware() && flag) {
    startComponent("str_FW_downloading_coment_DB", Component::Database);
    ImageWrite write{record.Download_Firmware_DATABASE(), record.Info_DataBase_SaveAddress(),
                     record.Info_DataBase_PageSize(), 3, 0, 0};
    if (type == 3 && !c_.surface.isCheckboxTicked()) write.image = record.Download_Firmware_DATABASE_NoStrelka();
    write.cutEnd = length(write.image);
    if (type == 0) {
      // The device keeps the record count apart: the image goes from byte 4 on.
      write.memoryCode = 0;
      write.cutStart = 4;
    }
    const Bytes gpsVerify = verifyBlock(record.VerifyBlock_GPS_UpdateData(), 256);
    if (type <= 4 && !admitImageWrite(record, write)) {
      flag = false;
    } else if (type <= 4) {
      flag &= writeImage(write, type == 3 && isDongleModel(textOf(record.ConnectedDevice_Name())));
      if (type == 0) {
        flag &= writeBlock(transport, 0, kDatabaseCountAddress, databaseCountBlock(write.image), 256);
        flag &= writeBlock(transport, 0, record.Info_VerifyBlock_GPS_Address(), gpsVerify, 256);
      }
      if ((type == 2 || type == 3 || type == 4) &&
          gpsVerifyWriteAllowed(type, record.Info_VerifyBlock_GPS_Address(), record.Info_VerifyBlock_RD_Address())) {
        flag &= writeBlock(transport, starCode, record.Info_VerifyBlock_GPS_Address(), gpsVerify, 256);
      }
    }
    if (!flag) record.setErrorMessage(std::string("DB Firmware Error"));
    componentFinished(Component::Database, flag, record);
    c_.pacer.pause(1.0);
    c_.checkStop();
  }

  // Audio and image, only when the user's box is ticked.
  const auto storageComponent = [&](const char* key, Component component, const ByteBuffer& image,
                                    std::uint32_t address, std::uint32_t page, const char* error) {
    startComponent(key, component);
    const ImageWrite write{image, address, page, 3, 0, length(image)};
    flag &= admitImageWrite(record, write) && writeImage(write);
    if (!flag) record.setErrorMessage(std::string(error));
    componentFinished(component, flag, record);
    c_.pacer.pause(1.0);
    c_.checkStop();
  };
  if (c_.surface.isCheckboxTicked() && record.ConnectedDevice_Enable_AUDIO_Firmware() && flag) {
    storageComponent("str_FW_downloading_coment_Audio", Component::Audio, record.Download_Firmware_AUDIO(),
                     record.Info_Audio_SaveAddress(), record.Info_Audio_PageSize(), "Audio Firmware Error");
  }
  if (c_.surface.isCheckboxTicked() && record.ConnectedDevice_Enable_IMAGE_Firmware() && flag) {
    storageComponent("str_FW_downloading_coment_Image", Component::Image, record.Download_Firmware_IMAGE(),
                     record.Info_Image_SaveAddress(), record.Info_Image_PageSize(), "Image Firmware Error");
  }
  return flag;
}

void DownloadWorkflow::showFailed(ConnectedTargetInfo& record, const std::string& lowerText) {
  c_.presentation.setDeviceLabel(Presentation::joinFields(
      {"NO", textOf(record.ConnectedDevice_Name()), "Update Failed", "Update Failed", "FAIL"}));
  c_.presentation.setInfoUpperLabel(c_.localized("str_download_fail"));
  c_.presentation.setInfoLabel(lowerText);
  c_.presentation.setBtnConnect("NO");
  c_.presentation.setBtnDownload("NO");
}

void DownloadWorkflow::componentStarted(Component component) {
  current_ = component;
  componentBytesDone_ = 0;
  if (auto watch = c_.services.get(c_.services.pipeWatch)) pipeFailuresBefore_ = watch->count().failures;
  ++componentsStarted_;
  int running = 0;
  for (const ComponentPlan& c : plan_.components) running += c.runs ? 1 : 0;
  if (timeLeft_) timeLeft_->componentStarted(component);
  c_.report(ComponentStarted{component, componentsStarted_, std::max(running, componentsStarted_),
                           plan_.components.empty() ? 0 : plan_.at(component).bytes});
}

void DownloadWorkflow::pageWritten() {
  if (plan_.components.empty()) return;
  const ComponentPlan& c = plan_.at(current_);
  componentBytesDone_ = std::min<std::uint64_t>(componentBytesDone_ + c.pageSize, c.bytes);
  const double left = timeLeft_ ? timeLeft_->pageDone() : 0;
  c_.report(PageProgress{current_, componentBytesDone_, c.bytes, bytesDone_ + componentBytesDone_, plan_.bytesTotal(),
                       left});
}

const TransferOutcome* DownloadWorkflow::failedImageTransfer(Component component) const {
  const auto firmware = c_.services.get(c_.services.webServer_GetFirmware);
  if (!firmware) return nullptr;
  // The firmware index's order: RD, GPS, voice audio, display image.
  std::size_t index = 0;
  switch (component) {
    case Component::Rd: index = 0; break;
    case Component::Gps: index = 1; break;
    case Component::Audio: index = 2; break;
    case Component::Image: index = 3; break;
    case Component::Database: return nullptr;
  }
  const auto& outcome = firmware->failedImage(index);
  return outcome ? &*outcome : nullptr;
}

void DownloadWorkflow::componentFinished(Component component, bool ok, const ConnectedTargetInfo& record) {
  bytesDone_ += componentBytesDone_;
  componentBytesDone_ = 0;
  if (timeLeft_) timeLeft_->componentFinished();
  Failure failure;
  if (!ok && !refusal_.empty()) {
    failure = {FailureCategory::ServerAnswerUnusable, textOf(record.ErrorMessage()),
               std::string(componentName(component)) + ": not written, " + refusal_};
    // No image because its transfer failed at Connect: the server, not its answer.
    if (const TransferOutcome* transfer = imageAbsent_ ? failedImageTransfer(component) : nullptr) {
      failure.category = FailureCategory::ServerUnreachable;
      failure.detail = transfer->describe() + "; " + failure.detail;
    }
    refusal_.clear();
    imageAbsent_ = false;
    if (failure_.category == FailureCategory::None) failure_ = failure;
  } else if (auto watch = c_.services.get(c_.services.pipeWatch);
             !ok && watch && watch->count().failures > pipeFailuresBefore_) {
    // A transfer broke: the detector stopped answering, whatever it kept.
    failure = {FailureCategory::DeviceDisconnected, textOf(record.ErrorMessage()),
               pipeFailureDetail(componentName(component), watch->count())};
    if (failure_.category == FailureCategory::None) failure_ = failure;
  } else if (!ok) {
    failure = {FailureCategory::WriteRejected, textOf(record.ErrorMessage()),
               std::string(componentName(component)) + ": a write was not kept by the device"};
    if (failure_.category == FailureCategory::None) failure_ = failure;
  }
  c_.report(ComponentFinished{component, ok, failure});
}

bool DownloadWorkflow::run() {
  c_.services.updateCompleted = false;
  c_.services.finishReportSent = false;
  auto record = c_.services.get(c_.services.connectedTargetInfo);
  auto transport = c_.services.get(c_.services.massStorageController);
  auto init = c_.services.get(c_.services.connectedTargetInit);
  if (!record || !transport || !init) {  // no Connect ran: nothing to write
    failure_ = {FailureCategory::Internal, "", "Download without a Connect"};
    return false;
  }

  try {
    c_.presentation.setDeviceLabel(Presentation::joinFields(
        {"NO", textOf(record->ConnectedDevice_Name()), textOf(record->ConnectedDevice_Version_GPS_Update_detail()),
         textOf(record->ConnectedDevice_Version_RD_Update_detail()), "DOWNLOADING"}));
    c_.presentation.setBtnConnect("NO");
    c_.presentation.setBtnDownload("NO");
    c_.presentation.setProgBar("0");

    auto offered = c_.services.get(c_.services.offered);
    plan_ = planDownload(*record, c_.surface.isCheckboxTicked(), offered ? *offered : currentSwitches(*record));
    notePlan(c_.environment, *record, plan_);
    timeLeft_.emplace(plan_, [this] { return c_.now(); });
    timeLeft_->start();
    c_.report(PlanReady{plan_});

    bool flag = false;
    try {
      flag = writeComponents(*record, *transport);
    } catch (const WorkflowStopped&) {
      throw;
    } catch (...) {
      auto [name, reason] = describeCurrentException();
      c_.logException(name, reason);
      record->setErrorMessage(reason);
      flag = false;
      failure_ = {FailureCategory::Internal, reason, name + ": " + reason};
    }
    c_.checkStop();

    c_.surface.setDownloadSpinnerVisible(false);

    if (!flag) {
      showFailed(*record, textOf(record->ErrorMessage()));
      if (failure_.category == FailureCategory::None) {
        failure_ = {FailureCategory::WriteRejected, textOf(record->ErrorMessage()), "a write failed"};
      }
      return false;
    }

    // Everything is written and read back: the update is on the detector,
    // whatever happens to the finish report below.
    c_.services.updateCompleted = true;
    init->getConnectedDeviceCurrentVersion(*record, *transport);  // the shown texts are what counts
    c_.presentation.setDeviceLabel(Presentation::joinFields(
        {"NO", textOf(record->ConnectedDevice_Name()), textOf(record->ConnectedDevice_Version_GPS_Current_detail()),
         textOf(record->ConnectedDevice_Version_RD_Current_detail()), "COMPLETE"}));
    c_.presentation.setInfoUpperLabel(c_.localized("str_download_success"));
    c_.presentation.setInfoLabel(c_.localized("str_finish_coment"));
    c_.presentation.setBtnConnect("NO");
    c_.presentation.setBtnDownload("NO");
    c_.report(VersionsRead{textOf(record->ConnectedDevice_Version_GPS_Current_detail()),
                         textOf(record->ConnectedDevice_Version_RD_Current_detail()), true});
    c_.checkStop();

    // The report changes nothing whatever the server answers, and the update
    // is already on the device: even a failing client leaves the success screen.
    try {
      if (c_.environment.server.fetch) {
        const auto answer =
            c_.environment.server.getPath(finishPath(textOf(record->SsId())), answer_limit::kFinishReport);
        // A stop cancels the request; what came back then is no answer.
        c_.services.finishReportSent = answer.has_value() && !c_.stopping();
      }
    } catch (...) {
      auto [name, reason] = describeCurrentException();
      c_.logException(name, reason);
    }
    return true;
  } catch (const WorkflowStopped&) {
    failure_ = {FailureCategory::Stopped, "", "the program closed during the Download"};
    return false;
  } catch (...) {
    auto [name, reason] = describeCurrentException();
    c_.logException(name, reason);
    failure_ = {FailureCategory::Internal, reason, name + ": " + reason};
    try {
      c_.surface.setDownloadSpinnerVisible(false);
      showFailed(*record, reason);
    } catch (...) {
      // The window itself failed: nothing left to show it on.
    }
    return false;
  }
}

}  // namespace zpx
