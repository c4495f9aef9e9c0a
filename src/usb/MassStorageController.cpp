// SPDX-License-Identifier: GPL-3.0-or-later
#include "usb/MassStorageController.h"

#include <algorithm>
#include <cstring>

namespace zpx {

namespace {

// Each controller copies these templates, and transaction() overwrites the length, memory code and
// block bytes in its copy before every send.
constexpr std::array<std::uint8_t, 32> kReadTemplate{
    0x55, 0x53, 0x42, 0x43, 0x10, 0xC0, 0x09, 0x14, 0x00, 0x01, 0x00, 0x00, 0x80, 0x00, 0x0C, 0xD8,
    0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr std::array<std::uint8_t, 32> kWriteTemplate{
    0x55, 0x53, 0x42, 0x43, 0x40, 0x18, 0x07, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x0C, 0xDA,
    0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Only the first 31 of a template's 32 bytes are sent as the command.
constexpr std::uint32_t kCommandBlockLength = 31;
// At these block numbers the data phase carries kLeadInDataLength bytes instead of the full
// length: kLeadInBlock for WriteToDevice's lead-in, kDongleLeadInBlock for mode 1 of
// WriteToDevice_Dongle.
constexpr std::uint32_t kLeadInBlock = 0x80000;
constexpr std::uint32_t kDongleLeadInBlock = 0xC0000;
constexpr std::uint32_t kLeadInDataLength = 64;

// The length goes into bytes 8-10 most significant first; byte 11 is left alone.
void patchLength(std::array<std::uint8_t, 32>& command, std::uint32_t length) {
  command[8] = static_cast<std::uint8_t>(length >> 16);
  command[9] = static_cast<std::uint8_t>(length >> 8);
  command[10] = static_cast<std::uint8_t>(length);
}

// Example: address 8192 with length 4096 gives block 2; an address in the family's special block
// maps to family::kSpecialBlock instead. Callers keep length nonzero.
std::uint32_t blockNumber(std::uint8_t memoryCode, std::uint32_t address, std::uint32_t length) {
  if (family::isSpecialBlock(memoryCode, address)) return family::kSpecialBlock;
  return address / length;
}

}  // namespace

const std::array<std::uint8_t, 31> MassStorageController::kTestUnitReadyBlock{
    0x55, 0x53, 0x42, 0x43, 0x00, 0xA5, 0xF4, 0x13, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const std::array<std::uint8_t, 31> MassStorageController::kInquiryBlock{
    0x55, 0x53, 0x42, 0x43, 0x10, 0xC0, 0x09, 0x14, 0x00, 0x04, 0x00, 0x00, 0x80, 0x00, 0x0C, 0x12,
    0x00, 0x80, 0x00, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

MassStorageController::MassStorageController(std::shared_ptr<DeviceAttacher> attacher)
    : attacher_(std::move(attacher)),
      Command_Read_(kReadTemplate),
      Command_Write_(kWriteTemplate),
      Command_Write_Dongle_(kWriteTemplate) {}

// Blocks on the attacher until a device opens; reads still need Check_UsbConnection() afterwards
// to take the pipes into intf_final_.
void MassStorageController::MassStorageControllerInit() {
  if (!attacher_) return;
  std::shared_ptr<BulkPipes> pipes = attacher_->waitForDevice();
  if (!pipes) return;  // cancelled: stays detached
  std::lock_guard lock(mutex_);
  intf_ = std::move(pipes);
  usbConnectStatus_ = true;
}

void MassStorageController::cancel() {
  if (attacher_) attacher_->cancel();
}

// Copies the attached flag and, when attached, snapshots intf_ into intf_final_, the pipes
// ReadFromDevice uses; when not attached, intf_final_ keeps its earlier value.
bool MassStorageController::Check_UsbConnection() {
  std::lock_guard lock(mutex_);
  UsbConnectionStatus_ = usbConnectStatus_;
  if (!UsbConnectionStatus_) return false;
  intf_final_ = intf_;
  return true;
}

std::shared_ptr<BulkPipes> MassStorageController::intf_final() const {
  std::lock_guard lock(mutex_);
  return intf_final_;
}

bool MassStorageController::UsbConnectionStatus() const {
  std::lock_guard lock(mutex_);
  return UsbConnectionStatus_;
}

std::string MassStorageController::attachStatus() const {
  return attacher_ ? attacher_->status() : std::string();
}

bool MassStorageController::transaction(std::array<std::uint8_t, 32>& command, std::uint32_t block,
                                        std::uint8_t memoryCode, std::uint32_t length, bool dataIn,
                                        std::uint8_t* data, std::uint32_t dataLength,
                                        const std::shared_ptr<BulkPipes>& pipes, bool statusCounts) {
  // Patched in place: length at bytes 8-10, memory code at 16, block most significant first at
  // 17-20; block 2 gives 00 00 00 02.
  patchLength(command, length);
  command[16] = memoryCode;
  command[17] = static_cast<std::uint8_t>(block >> 24);
  command[18] = static_cast<std::uint8_t>(block >> 16);
  command[19] = static_cast<std::uint8_t>(block >> 8);
  command[20] = static_cast<std::uint8_t>(block);

  kr_ = pipes->WritePipe(command.data(), kCommandBlockLength);
  if (kr_ != 0) return false;
  if (dataIn) {
    std::uint32_t received = dataLength;
    kr_ = pipes->ReadPipe(data, received);
  } else {
    kr_ = pipes->WritePipe(data, dataLength);
  }
  if (kr_ != 0) return false;
  // The status reply goes into gBuffer_ and its content is not inspected; with statusCounts false
  // even a failure to read it is ignored, though kr_ keeps the code.
  std::uint32_t statusLength = kBufferSize;
  kr_ = pipes->ReadPipe(gBuffer_.data(), statusLength);
  return !statusCounts || kr_ == 0;
}

bool MassStorageController::ReadFromDevice(std::uint8_t memoryCode, std::uint32_t address, std::uint8_t* buffer,
                                           std::uint32_t length, MassStorageController& transport) {
  // A zero length would divide by zero in the block number.
  if (length == 0 || buffer == nullptr) return false;
  // Reads use the snapshot that Check_UsbConnection() took on `transport`, not this controller's
  // intf_.
  std::shared_ptr<BulkPipes> pipes = transport.intf_final();
  if (!pipes) return false;
  return transaction(Command_Read_, blockNumber(memoryCode, address, length), memoryCode, length,
                     /*dataIn=*/true, buffer, length, pipes, /*statusCounts=*/true);
}

// Returns the current pipes after copying `data` into workBuffer_; null for an empty, oversized or
// null buffer, or when no device is attached, and then nothing is copied.
std::shared_ptr<BulkPipes> MassStorageController::prepareWrite(const std::uint8_t* data, std::uint32_t length) {
  // The working buffer holds one transfer: longer data would overflow it.
  if (length == 0 || length > kBufferSize || data == nullptr) return nullptr;
  std::shared_ptr<BulkPipes> pipes;
  {
    std::lock_guard lock(mutex_);
    pipes = intf_;
  }
  if (pipes) std::memcpy(workBuffer_.data(), data, length);
  return pipes;
}

bool MassStorageController::WriteToDevice(std::uint8_t memoryCode, std::uint32_t address, const std::uint8_t* data,
                                          std::uint32_t length, MassStorageController& /*transport*/) {
  std::shared_ptr<BulkPipes> pipes = prepareWrite(data, length);
  if (!pipes) return false;

  if (memoryCode == 3) {
    // Storage pages go first to the block of the address with its top bit inverted.
    const std::uint32_t leadIn = (address + 0x80000000u) / length;
    // With length 4096, leadIn equals kLeadInBlock only for addresses below 4096, e.g. address 0;
    // then only kLeadInDataLength bytes follow, though the command still announces 4096.
    const std::uint32_t leadInLength = leadIn == kLeadInBlock ? kLeadInDataLength : length;
    // The lead-in's status reply does not count, but a failed command or data phase still ends the
    // write.
    if (!transaction(Command_Write_, leadIn, memoryCode, length, /*dataIn=*/false, workBuffer_.data(),
                     leadInLength, pipes, /*statusCounts=*/false)) {
      return false;
    }
  }
  // The page then goes to its own block, and only this transaction's status decides the result.
  return transaction(Command_Write_, blockNumber(memoryCode, address, length), memoryCode, length,
                     /*dataIn=*/false, workBuffer_.data(), length, pipes, /*statusCounts=*/true);
}

bool MassStorageController::WriteToDevice_Dongle(std::uint8_t memoryCode, std::uint32_t address,
                                                 const std::uint8_t* data, std::uint32_t length, std::uint32_t mode,
                                                 MassStorageController& /*transport*/) {
  std::shared_ptr<BulkPipes> pipes = prepareWrite(data, length);
  if (!pipes) return false;

  // In mode 1 a storage write is one transaction to address / length, with no special-block
  // mapping and its status ignored; length 4096 at address 0xC0000000 gives block 0xC0000 and a
  // 64-byte data phase.
  if (memoryCode == 3 && mode == 1) {
    const std::uint32_t block = address / length;
    const std::uint32_t dataLength = block == kDongleLeadInBlock ? kLeadInDataLength : length;
    return transaction(Command_Write_Dongle_, block, memoryCode, length, /*dataIn=*/false, workBuffer_.data(),
                       dataLength, pipes, /*statusCounts=*/false);
  }
  // Any other mode or memory code takes the ordinary path, as WriteToDevice does but without a
  // lead-in.
  return transaction(Command_Write_Dongle_, blockNumber(memoryCode, address, length), memoryCode, length,
                     /*dataIn=*/false, workBuffer_.data(), length, pipes, /*statusCounts=*/true);
}

}  // namespace zpx
