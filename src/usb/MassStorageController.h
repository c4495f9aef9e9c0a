// SPDX-License-Identifier: GPL-3.0-or-later
// MassStorageController: the device link and its bulk command transport.
//
// MassStorageControllerInit() waits for the device (through the injected
// DeviceAttacher) and opens its interface; Check_UsbConnection() hands the
// interface to the transport. Every exchange is one Bulk-Only style
// transaction: a 31-byte command block on pipe 2, a data phase, and a status
// block read from pipe 1 into a 4096-byte buffer. The operations return true
// when every pipe operation whose result counts succeeded. Transfers must not
// overlap: callers use one worker thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "model/DeviceFamily.h"
#include "usb/BulkPipes.h"
#include "usb/DeviceAttacher.h"

namespace zpx {

class MassStorageController {
 public:
  static constexpr std::uint32_t kBufferSize = 4096;
  static constexpr std::uint32_t kSpecialBlock = family::kSpecialBlock;

  // The fixed test-unit-ready and inquiry command blocks that identification sends.
  static const std::array<std::uint8_t, 31> kTestUnitReadyBlock;
  static const std::array<std::uint8_t, 31> kInquiryBlock;

  // init: not attached.
  explicit MassStorageController(std::shared_ptr<DeviceAttacher> attacher);

  // Returns once a device is attached and its interface open, or once cancel() was called.
  void MassStorageControllerInit();

  // Ends a pending or later MassStorageControllerInit() wait (shutdown).
  void cancel();

  // True once attached; then the open interface becomes intf_final().
  bool Check_UsbConnection();

  bool ReadFromDevice(std::uint8_t memoryCode, std::uint32_t address, std::uint8_t* buffer,
                      std::uint32_t length, MassStorageController& transport);
  bool WriteToDevice(std::uint8_t memoryCode, std::uint32_t address, const std::uint8_t* data,
                     std::uint32_t length, MassStorageController& transport);
  bool WriteToDevice_Dongle(std::uint8_t memoryCode, std::uint32_t address, const std::uint8_t* data,
                            std::uint32_t length, std::uint32_t mode, MassStorageController& transport);

  // The interface the transfers use (null before Check_UsbConnection succeeded).
  std::shared_ptr<BulkPipes> intf_final() const;
  bool UsbConnectionStatus() const;
  // Result code of the most recent pipe operation (0 = success).
  std::int32_t kr() const { return kr_; }
  // What the attacher reports while waiting (e.g. a permission problem), empty when nothing.
  std::string attachStatus() const;

 private:
  // The pipes a write goes through, with the data copied into the working
  // buffer; null for an unusable length or before attachment.
  std::shared_ptr<BulkPipes> prepareWrite(const std::uint8_t* data, std::uint32_t length);
  bool transaction(std::array<std::uint8_t, 32>& command, std::uint32_t block, std::uint8_t memoryCode,
                   std::uint32_t length, bool dataIn, std::uint8_t* data, std::uint32_t dataLength,
                   const std::shared_ptr<BulkPipes>& pipes, bool statusCounts);

  std::shared_ptr<DeviceAttacher> attacher_;
  mutable std::mutex mutex_;  // guards intf_ and intf_final_ between the worker and cancel()
  std::shared_ptr<BulkPipes> intf_;
  std::shared_ptr<BulkPipes> intf_final_;
  bool usbConnectStatus_ = false;
  bool UsbConnectionStatus_ = false;

  std::array<std::uint8_t, 32> Command_Read_;
  std::array<std::uint8_t, 32> Command_Write_;
  std::array<std::uint8_t, 32> Command_Write_Dongle_;
  std::array<std::uint8_t, kBufferSize> gBuffer_{};
  std::array<std::uint8_t, kBufferSize> workBuffer_{};
  std::int32_t kr_ = 0;
};

}  // namespace zpx
