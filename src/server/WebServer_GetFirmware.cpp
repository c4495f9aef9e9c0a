// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/AnswerLimits.h"
#include "server/Envelope.h"
#include "server/ServerFailure.h"
#include "server/TextCase.h"
#include "server/WebServerServices.h"

namespace zpx {
namespace {

constexpr int kErrorCode = 501;

struct Component {
  const char* what;  // for a reason that names the component
  bool (ConnectedTargetInfo::*enabled)() const;
  void (ConnectedTargetInfo::*setAddress)(Text);
  void (ConnectedTargetInfo::*setImage)(ByteBuffer);
};

// Index field order: RD, GPS, voice audio, display image.
constexpr Component kComponents[] = {
    {"RD firmware", &ConnectedTargetInfo::ConnectedDevice_Enable_RD_Firmware,
     &ConnectedTargetInfo::setDownload_Firmware_RD_wAdd, &ConnectedTargetInfo::setDownload_Firmware_RD},
    {"GPS firmware", &ConnectedTargetInfo::ConnectedDevice_Enable_GPS_Firmware,
     &ConnectedTargetInfo::setDownload_Firmware_GPS_wAdd, &ConnectedTargetInfo::setDownload_Firmware_GPS},
    {"voice audio image", &ConnectedTargetInfo::ConnectedDevice_Enable_AUDIO_Firmware,
     &ConnectedTargetInfo::setDownload_Firmware_AUDIO_wAdd, &ConnectedTargetInfo::setDownload_Firmware_AUDIO},
    {"display image", &ConnectedTargetInfo::ConnectedDevice_Enable_IMAGE_Firmware,
     &ConnectedTargetInfo::setDownload_Firmware_IMAGE_wAdd, &ConnectedTargetInfo::setDownload_Firmware_IMAGE},
};

bool isWebAddress(const std::string& address) {
  const auto startsWith = [&](std::string_view scheme) {
    return address.size() > scheme.size() && equalsIgnoringCase(address.substr(0, scheme.size()), scheme);
  };
  return startsWith("http://") || startsWith("https://");
}

}  // namespace

const std::optional<TransferOutcome>& WebServer_GetFirmware::failedImage(std::size_t index) const {
  static const std::optional<TransferOutcome> kNone;
  return index < imageFailures_.size() ? imageFailures_[index] : kNone;
}

bool WebServer_GetFirmware::getFirmware(ConnectedTargetInfo& record) {
  failed_.clear();
  images_.clear();
  imageFailures_.fill(std::nullopt);
  try {
    const auto fields = decodeEnvelope(
        access_.getPath("/zpx_products_firmware/info/" + pathPiece(textOf(record.ConnectedDevice_KewordForWebAcess())),
                        answer_limit::kFirmwareIndex, &failed_));
    for (std::size_t index = 0; index < std::size(kComponents); ++index) {
      const Component& component = kComponents[index];
      if (!(record.*component.enabled)()) continue;
      const std::string& address = fieldAt(fields, index);
      (record.*component.setAddress)(address);
      // Fetched as the index gives it; a failed download (an error status
      // included) only leaves the image absent, and the Download refuses to
      // write it, while one larger than any detector holds fails the fetch.
      // An index that gives no web address for an image is the cause of its absence, not the fetch.
      if (!isWebAddress(address)) images_.answerUnusable();
      BodyLimit limit = answer_limit::kFirmwareImage;
      limit.what = component.what;
      FailedTransfer transfer;
      auto body = access_.getUrl(address, limit, &transfer);
      if (transfer.first()) {
        imageFailures_[index] = transfer.first();
        images_.note(*transfer.first());
      }
      (record.*component.setImage)(body ? makeBuffer(std::move(*body)) : nullptr);
    }
    return true;
  } catch (const ServerFailure& failure) {
    record.setErrorMessage(serverErrorMessage(kErrorCode, failure.name(), failed_.reason(failure.reason())));
  } catch (const std::exception& failure) {
    record.setErrorMessage(serverErrorMessage(kErrorCode, "InternalError", failure.what()));
  }
  return false;
}

}  // namespace zpx
