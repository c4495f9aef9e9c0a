// SPDX-License-Identifier: GPL-3.0-or-later
// ConnectedTargetInit: identification and version reading of the attached device.
//
// Holds no state: everything learnt goes into the connection record. Every
// operation returns true on success; identification failures leave
// "Error_Code_101" to "Error_Code_103" in ErrorMessage. Device text is
// untrusted and parsed from bounded buffers.
#pragma once

#include <cstdint>
#include <optional>

#include "model/ConnectedTargetInfo.h"
#include "usb/MassStorageController.h"

namespace zpx {

class ConnectedTargetInit {
 public:
  // Identification: pipe check, inquiry, name block.
  bool ConnectedDeviceInit(ConnectedTargetInfo& record, MassStorageController& transport);
  bool setUsbPipe(MassStorageController& transport);
  bool getDeviceInquiryCode(ConnectedTargetInfo& record, MassStorageController& transport);
  bool getDeviceNameAndCheckEdition(ConnectedTargetInfo& record, MassStorageController& transport);

  // Version reading from the device's verify blocks (or dongle record).
  bool getConnectedDeviceCurrentVersion(ConnectedTargetInfo& record, MassStorageController& transport);
  bool getDeviceVersion(ConnectedTargetInfo& record, MassStorageController& transport);
  // The version in one standard verify block, "UNKNOWN", or nothing when the read failed.
  // `nameForVerify` lets a name holding a letter between digits ("4x20") be passed over.
  Text getCurrentDeviceVersion(MassStorageController& transport, std::uint32_t length, std::uint32_t address,
                               std::uint8_t memoryCode, const std::string& nameForVerify = {});
  bool getCurrentDeviceVersion_Dongle(ConnectedTargetInfo& record, MassStorageController& transport,
                                      std::uint32_t length, std::uint32_t address, std::uint8_t memoryCode);
};

}  // namespace zpx
