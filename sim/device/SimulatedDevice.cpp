// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/device/SimulatedDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace zpx::sim {

namespace {

constexpr std::uint32_t kPage = 4096;
constexpr std::uint8_t kOpRead = 0xD8;
constexpr std::uint8_t kOpWrite = 0xDA;
constexpr std::uint8_t kOpInquiry = 0x12;
constexpr std::uint8_t kOpTestUnitReady = 0x00;

std::uint64_t pageKey(std::uint8_t memoryCode, std::uint32_t page) {
  return (static_cast<std::uint64_t>(memoryCode) << 32) | page;
}

}  // namespace

// Special blocks of a memory code map to the fixed family::kSpecialBlock address; any other block
// is scaled by the transfer length, e.g. block 5 with length 512 addresses 2560. The 64-bit
// product is cut to 32 bits on return.
std::uint32_t Transaction::address() const {
  if (family::isSpecialBlock(memoryCode, block)) return family::kSpecialBlock;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(block) * length);
}

SimulatedDevice::SimulatedDevice() : identification_("VORTELLIAN QMSXPT DEVICE") {}

void SimulatedDevice::setInquiry(bool star, std::string identification) {
  std::lock_guard lock(mutex_);
  star_ = star;
  identification_ = std::move(identification);
}

void SimulatedDevice::poke(std::uint8_t memoryCode, std::uint32_t address, const Bytes& bytes) {
  std::lock_guard lock(mutex_);
  writeMemory(memoryCode, address, bytes.data(), bytes.size());
}

void SimulatedDevice::pokeText(std::uint8_t memoryCode, std::uint32_t address, const std::string& text) {
  poke(memoryCode, address, Bytes(text.begin(), text.end()));
}

Bytes SimulatedDevice::peek(std::uint8_t memoryCode, std::uint32_t address, std::uint32_t length) const {
  std::lock_guard lock(mutex_);
  return readMemory(memoryCode, address, length);
}

// Starts from all 0xFF and copies only from pages that exist, walking one page at a time. For
// example, address 4090 with length 10 copies 6 bytes from offset 4090 of page 0, then 4 bytes
// from offset 0 of page 1.
Bytes SimulatedDevice::readMemory(std::uint8_t memoryCode, std::uint32_t address, std::uint32_t length) const {
  Bytes out(length, 0xFF);
  for (std::uint32_t i = 0; i < length;) {
    const std::uint64_t at = static_cast<std::uint64_t>(address) + i;
    // The remaining bytes keep their 0xFF fill.
    if (at > 0xFFFFFFFFu) break;  // beyond the address space reads as never written
    const auto page = static_cast<std::uint32_t>(at / kPage);
    const std::uint32_t offset = static_cast<std::uint32_t>(at % kPage);
    const std::uint32_t run = std::min(kPage - offset, length - i);
    if (auto it = pages_.find(pageKey(memoryCode, page)); it != pages_.end()) {
      std::memcpy(out.data() + i, it->second.data() + offset, run);
    }
    i += run;
  }
  return out;
}

// Pages are created on first write and filled with 0xFF, so the bytes of a page that were never
// written still read as 0xFF. Bytes past address 0xFFFFFFFF are dropped.
void SimulatedDevice::writeMemory(std::uint8_t memoryCode, std::uint32_t address, const std::uint8_t* data,
                                  std::size_t length) {
  for (std::size_t i = 0; i < length;) {
    const std::uint64_t at = static_cast<std::uint64_t>(address) + i;
    if (at > 0xFFFFFFFFu) break;
    const auto page = static_cast<std::uint32_t>(at / kPage);
    const std::uint32_t offset = static_cast<std::uint32_t>(at % kPage);
    const std::size_t run = std::min<std::size_t>(kPage - offset, length - i);
    auto& bytes = pages_[pageKey(memoryCode, page)];
    if (bytes.empty()) bytes.assign(kPage, 0xFF);
    std::memcpy(bytes.data() + offset, data + i, run);
    i += run;
  }
}

void SimulatedDevice::addFault(Fault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(fault);
}

void SimulatedDevice::clearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

// Wakes any operation sleeping in a Stall fault, so that it returns kNoDevice at once instead of
// waiting out its time.
void SimulatedDevice::detach() {
  std::lock_guard lock(mutex_);
  detached_ = true;
  stallWake_.notify_all();
}

bool SimulatedDevice::detached() const {
  std::lock_guard lock(mutex_);
  return detached_;
}

// Resets the phase so the next exchange must begin with a command block. The log, the faults and
// the operation count are kept, so fault indexes keep counting across a replug.
void SimulatedDevice::reattach() {
  std::lock_guard lock(mutex_);
  detached_ = false;
  phase_ = Phase::Command;
}

std::vector<Transaction> SimulatedDevice::transactions() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void SimulatedDevice::clearTransactions() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

std::size_t SimulatedDevice::pipeOperations() const {
  std::lock_guard lock(mutex_);
  return operations_;
}

bool SimulatedDevice::inputPending() const {
  std::lock_guard lock(mutex_);
  return !detached_ && (phase_ == Phase::DataIn || phase_ == Phase::Status);
}

// Runs with the lock held. The first fault in the list whose index matches the operation decides
// the result. ChangeReadBack faults are skipped here and applied in ReadPipe. The Stall wait gives
// up the lock, so detach() from another thread can end it early.
std::optional<std::int32_t> SimulatedDevice::faultFor(std::size_t operation, std::unique_lock<std::mutex>& lock) {
  if (detached_) return kNoDevice;
  for (const Fault& fault : faults_) {
    if (fault.kind == Fault::Kind::ChangeReadBack || fault.at != operation) continue;
    switch (fault.kind) {
      case Fault::Kind::FailTransfer:
        return kPipeFailed;
      case Fault::Kind::Detach:
        // A Detach fault stays in effect: every later operation fails through the detached_ check
        // above.
        detached_ = true;
        return kNoDevice;
      case Fault::Kind::Stall: {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(fault.stallSeconds);
        stallWake_.wait_until(lock, until, [&] { return detached_; });
        return detached_ ? kNoDevice : kTimedOut;
      }
      case Fault::Kind::ChangeReadBack:
        break;
    }
  }
  return std::nullopt;
}

std::int32_t SimulatedDevice::WritePipe(const std::uint8_t* data, std::uint32_t length) {
  std::unique_lock lock(mutex_);
  // Every call counts, including ones that fail, so fault indexes match the host's sequence of
  // pipe calls.
  const std::size_t operation = operations_++;
  if (auto failure = faultFor(operation, lock)) return *failure;

  // A command block is exactly 31 bytes and starts with the "USBC" signature. Any other write is
  // taken as a data-out phase.
  const bool isCommand = length == 31 && data && std::memcmp(data, "USBC", 4) == 0;
  if (isCommand) {
    // A new command block abandons whatever phase was open, as a reset device would.
    Transaction t;
    t.command.assign(data, data + 31);
    t.dataIn = (data[12] & 0x80) != 0;
    t.operation = data[15];
    t.memoryCode = data[16];
    t.block = (std::uint32_t{data[17]} << 24) | (std::uint32_t{data[18]} << 16) | (std::uint32_t{data[19]} << 8) |
              data[20];
    // Only bytes 8 to 10 are read, as a 24-bit big-endian length.
    t.length = (std::uint32_t{data[8]} << 16) | (std::uint32_t{data[9]} << 8) | data[10];
    // Example: block 0x400000 with length 0x200 gives 0x80000000, so the write is a lead-in. Its
    // data is logged but never stored in memory.
    t.leadIn = t.operation == kOpWrite && t.memoryCode == 3 &&
               static_cast<std::uint64_t>(t.block) * t.length >= 0x80000000u;
    log_.push_back(t);
    // Test-unit-ready goes straight to the status phase whatever its direction flag says. A
    // data-in command waits for a read, a write waits for its data, and any other command goes
    // straight to status.
    if (t.operation == kOpTestUnitReady) {
      phase_ = Phase::Status;
    } else if (t.dataIn) {
      phase_ = Phase::DataIn;
    } else if (t.operation == kOpWrite) {
      phase_ = Phase::DataOut;
    } else {
      phase_ = Phase::Status;
    }
    return 0;
  }
  // Data sent when no data-out phase is open gets kPipeStalled. The log_.empty() check keeps
  // log_.back() valid.
  if (phase_ != Phase::DataOut || log_.empty()) return kPipeStalled;

  Transaction& t = log_.back();
  t.data.assign(data, data + length);
  // A declared length of zero stores nothing. Extra bytes beyond the declared length are logged
  // but not written. The write goes through address(), so a special block lands at kSpecialBlock.
  if (!t.leadIn && t.length != 0) {
    // A short data phase writes only what arrived.
    writeMemory(t.memoryCode, t.address(), t.data.data(), std::min<std::size_t>(t.data.size(), t.length));
  }
  phase_ = Phase::Status;
  return 0;
}

std::int32_t SimulatedDevice::ReadPipe(std::uint8_t* buffer, std::uint32_t& length) {
  std::unique_lock lock(mutex_);
  const std::size_t operation = operations_++;
  if (auto failure = faultFor(operation, lock)) {
    length = 0;
    return *failure;
  }
  // Also covers a device that has just been reattached or has a data-out phase open.
  if (log_.empty() || (phase_ != Phase::DataIn && phase_ != Phase::Status)) {
    // Nothing to send: a real device would leave the IN transfer pending until the host gives up.
    length = 0;
    return kTimedOut;
  }
  Transaction& t = log_.back();
  Bytes answer;
  if (phase_ == Phase::DataIn) {
    if (t.operation == kOpRead) {
      answer = readMemory(t.memoryCode, t.address(), t.length);
      // reads_ counts only data-in 0xD8 transactions, whatever the caller's buffer size. Each
      // ChangeReadBack fault with this index XORs the last byte once, so two such faults cancel
      // out.
      const std::size_t readIndex = reads_++;
      for (const Fault& fault : faults_) {
        if (fault.kind == Fault::Kind::ChangeReadBack && fault.at == readIndex && !answer.empty()) {
          answer.back() ^= 0x5A;
        }
      }
    } else if (t.operation == kOpInquiry) {
      // A fixed 8-byte header comes first, then the optional "*", then the identification text.
      answer = {0x00, 0x80, 0x02, 0x02, 0x1F, 0x00, 0x00, 0x00};
      if (star_) answer.push_back('*');
      answer.insert(answer.end(), identification_.begin(), identification_.end());
    } else {
      // Any other data-in command answers with its declared length of zeros.
      answer.assign(t.length, 0);
    }
    phase_ = Phase::Status;
  } else {
    // Command status wrapper: signature, the command's tag, no residue, status passed.
    answer = {'U', 'S', 'B', 'S', t.command[4], t.command[5], t.command[6], t.command[7], 0, 0, 0, 0, 0};
    phase_ = Phase::Command;
  }
  // The answer is cut to the caller's buffer. The bytes that did not fit are lost, because the
  // phase has already moved on.
  const std::uint32_t n = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(answer.size()));
  if (buffer && n) std::memcpy(buffer, answer.data(), n);
  // phase_ is Status only after a data phase, so t.data records the data sent but never the status
  // wrapper.
  if (phase_ == Phase::Status) t.data.assign(answer.begin(), answer.begin() + n);
  length = n;
  return 0;
}

SimulatedAttacher::SimulatedAttacher(std::shared_ptr<SimulatedDevice> device, bool pluggedIn)
    : device_(std::move(device)), pluggedIn_(pluggedIn) {}

void SimulatedAttacher::plugIn() {
  std::lock_guard lock(mutex_);
  // Reattaching only a device that was unplugged keeps an open exchange on a plugged device
  // intact.
  if (!pluggedIn_) device_->reattach();
  pluggedIn_ = true;
  changed_.notify_all();
}

void SimulatedAttacher::plugIn(std::shared_ptr<SimulatedDevice> device) {
  std::lock_guard lock(mutex_);
  // Swapping out a plugged device counts as an unplug, so a removal wait on the device already
  // handed out returns true.
  if (pluggedIn_) {
    device_->detach();
    ++unplugs_;
  }
  device_ = std::move(device);
  pluggedIn_ = true;
  changed_.notify_all();
}

void SimulatedAttacher::unplug() {
  std::lock_guard lock(mutex_);
  // A second unplug does nothing and is not counted again.
  if (!pluggedIn_) return;
  device_->detach();
  pluggedIn_ = false;
  ++unplugs_;
  changed_.notify_all();
}

bool SimulatedAttacher::pluggedIn() const {
  std::lock_guard lock(mutex_);
  return pluggedIn_;
}

std::shared_ptr<SimulatedDevice> SimulatedAttacher::device() const {
  std::lock_guard lock(mutex_);
  return device_;
}

std::shared_ptr<BulkPipes> SimulatedAttacher::waitForDevice() {
  std::unique_lock lock(mutex_);
  endRemovalWait_ = false;  // a request no removal wait took is void now
  ++waits_;
  changed_.notify_all();
  // cancel() stays in effect: once it is called, this and every later wait return null at once.
  changed_.wait(lock, [&] { return pluggedIn_ || cancelled_; });
  if (cancelled_) return nullptr;
  // Records the unplug count at hand-out, so waitForRemoval can tell whether this device has left
  // since.
  handedOutAt_ = unplugs_;
  return device_;
}

void SimulatedAttacher::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  changed_.notify_all();
}

bool SimulatedAttacher::waitForRemoval() {
  std::unique_lock lock(mutex_);
  ++removalWaits_;
  changed_.notify_all();
  // Example: a device handed out at unplugs_ 2 counts as gone once an unplug raises the count to
  // 3. Before any hand-out, the wait ends at once.
  const auto gone = [&] { return !handedOutAt_ || unplugs_ > *handedOutAt_; };
  changed_.wait(lock, [&] { return gone() || cancelled_ || endRemovalWait_; });
  // Returns true only when the device left. A cancel or an end request gives false even when an
  // unplug happened at the same time, and the end request is used up here.
  const bool ended = cancelled_ || endRemovalWait_;
  endRemovalWait_ = false;
  return !ended;
}

void SimulatedAttacher::endRemovalWait() {
  std::lock_guard lock(mutex_);
  endRemovalWait_ = true;
  changed_.notify_all();
}

std::size_t SimulatedAttacher::waitsStarted() const {
  std::lock_guard lock(mutex_);
  return waits_;
}

std::size_t SimulatedAttacher::removalWaitsStarted() const {
  std::lock_guard lock(mutex_);
  return removalWaits_;
}

bool SimulatedAttacher::awaitWaiter(double timeoutSeconds) {
  std::unique_lock lock(mutex_);
  // The wait count is never reset, so once any wait has ever started this returns true straight
  // away.
  return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return waits_ > 0; });
}

bool SimulatedAttacher::awaitRemovalWaiter(std::size_t count) {
  std::unique_lock lock(mutex_);
  // cancel() ends this wait too, and the result then reports whether enough removal waits had
  // begun.
  changed_.wait(lock, [&] { return removalWaits_ >= count || cancelled_; });
  return removalWaits_ >= count;
}

}  // namespace zpx::sim
