// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary inquiry answers, name blocks and verify blocks through
// identification and version reading, over the real transport and the
// simulated device.
//
// Input layout (short inputs are padded with zeros):
//   byte 0     flags: bit 0 device answers with "*", bit 1 append the family's
//              identification string to the inquiry answer, bit 2 name the
//              model "ZPX-RA7" before reading versions (dongle record),
//              bits 3-5 update type
//   byte 1     page size for version reading: (byte + 1) * 16
//   256 bytes  name block (at both name block addresses, memory codes 0 and 1)
//   256 bytes  verify block or dongle record (at every verify address)
//   rest       inquiry answer

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "device/ConnectedTargetInit.h"
#include "model/ConnectedTargetInfo.h"
#include "sim/device/SimulatedDevice.h"
#include "usb/MassStorageController.h"

namespace {

constexpr std::size_t kHeader = 2;
constexpr std::size_t kBlock = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zpx;
  const auto at = [&](std::size_t i) -> std::uint8_t { return i < size ? data[i] : 0; };
  const std::uint8_t flags = at(0);
  const std::uint32_t pageSize = (std::uint32_t{at(1)} + 1) * 16;

  Bytes nameBlock(kBlock), verifyBlock(kBlock);
  for (std::size_t i = 0; i < kBlock; ++i) {
    nameBlock[i] = at(kHeader + i);
    verifyBlock[i] = at(kHeader + kBlock + i);
  }
  std::string inquiry;
  if (size > kHeader + 2 * kBlock) {
    inquiry.assign(reinterpret_cast<const char*>(data) + kHeader + 2 * kBlock, size - kHeader - 2 * kBlock);
  }
  if (flags & 0x02) inquiry += "VORTELLIAN QMSXPT DEVICE";

  auto device = std::make_shared<sim::SimulatedDevice>();
  device->setInquiry((flags & 0x01) != 0, inquiry);
  for (std::uint8_t code : {0, 1}) {
    device->poke(code, 0x08002E00, nameBlock);
    device->poke(code, 0x08003600, nameBlock);
    for (std::uint32_t address : {0x08002F00u, 0x08001C00u, 0x08003700u, 0x00008BD0u}) {
      device->poke(code, address, verifyBlock);
    }
  }
  MassStorageController transport(std::make_shared<sim::SimulatedAttacher>(device));
  transport.MassStorageControllerInit();
  if (!transport.Check_UsbConnection()) return 0;

  ConnectedTargetInfo record;
  ConnectedTargetInit init;
  init.ConnectedDeviceInit(record, transport);

  // Version reading runs whatever identification left behind.
  record.setUpdateType((flags >> 3) & 0x07);
  if (flags & 0x04) record.setConnectedDevice_Name("ZPX-RA7");
  if (record.Info_VerifyBlock_GPS_Address() == 0) record.setInfo_VerifyBlock_GPS_Address(0x08002F00);
  if (record.Info_VerifyBlock_RD_Address() == 0) record.setInfo_VerifyBlock_RD_Address(0x08001C00);
  record.setInfo_GPS_App_PageSize(pageSize);
  record.setInfo_RD_App_PageSize(kBlock);
  init.getConnectedDeviceCurrentVersion(record, transport);
  init.getCurrentDeviceVersion(transport, kBlock, 0x08002F00, 0);
  init.getCurrentDeviceVersion_Dongle(record, transport, kBlock, 0x08002F00, 1);
  return 0;
}
