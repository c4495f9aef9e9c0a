// SPDX-License-Identifier: GPL-3.0-or-later
// SimulatedDevice: a detector that speaks the device side of the bulk pipes.
//
// It answers the same bytes as the real device: the test-unit-ready exchange,
// the inquiry (optionally with "*" before the identification string), reads
// and writes of its memories (one per memory code, never-written bytes read
// as 0xFF), the memory-code-3 and dongle lead-ins, and the 0x8BD0 block of
// memory codes 0 to 2. It records every transaction and injects faults on
// demand, so tests can assert exact bytes and exercise every failure path.
// All members are safe to call from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/DeviceFamily.h"
#include "model/Values.h"
#include "usb/BulkPipes.h"
#include "usb/DeviceAttacher.h"

namespace zpx::sim {

// Result codes the simulated pipes report (non-zero is failure).
inline constexpr std::int32_t kPipeFailed = -1;
inline constexpr std::int32_t kPipeStalled = -9;
inline constexpr std::int32_t kNoDevice = -4;
inline constexpr std::int32_t kTimedOut = -7;

// Name block addresses and verify block addresses the identification table uses.
inline constexpr std::uint32_t kNameBlockAddress[2] = {family::kNameBlockEntries[0].nameBlock,
                                                     family::kNameBlockEntries[1].nameBlock};

struct Transaction {
  std::vector<std::uint8_t> command;  // the 31-byte command block as sent
  bool dataIn = false;                // direction of the data phase
  std::uint8_t operation = 0;         // byte 15
  std::uint8_t memoryCode = 0;        // byte 16
  std::uint32_t block = 0;            // bytes 17-20, most significant first
  std::uint32_t length = 0;           // bytes 8-10, most significant first
  std::vector<std::uint8_t> data;     // data moved in the data phase (either way)
  bool leadIn = false;                // a memory-code-3 write to an address at or above 0x80000000
  std::uint32_t address() const;      // the device address the transaction addressed
};

struct Fault {
  enum class Kind {
    FailTransfer,  // the pipe operation fails with kPipeFailed
    Stall,         // the pipe operation reports a stall/time-out (kTimedOut) after `stallSeconds`
    Detach,        // the device is gone from this pipe operation on (kNoDevice)
    ChangeReadBack // the data of the read at this data-in transaction has one byte changed
  };
  Kind kind = Kind::FailTransfer;
  // FailTransfer, Stall, Detach: index of the pipe operation (0-based, counting every
  // WritePipe and ReadPipe). ChangeReadBack: index of the memory read transaction
  // (0-based, counting only 0xD8 reads).
  std::size_t at = 0;
  double stallSeconds = 0;
};

class SimulatedDevice : public BulkPipes {
 public:
  SimulatedDevice();

  // Inquiry answer: the identification string, preceded by "*" when starred.
  void setInquiry(bool star, std::string identification = "VORTELLIAN QMSXPT DEVICE");
  // Writes bytes into a memory directly (no transaction recorded).
  void poke(std::uint8_t memoryCode, std::uint32_t address, const Bytes& bytes);
  void pokeText(std::uint8_t memoryCode, std::uint32_t address, const std::string& text);
  // Reads a memory directly; never-written bytes are 0xFF.
  Bytes peek(std::uint8_t memoryCode, std::uint32_t address, std::uint32_t length) const;

  void addFault(Fault fault);
  void clearFaults();
  // Makes every later pipe operation fail as if unplugged.
  void detach();
  bool detached() const;
  // Plugged in again: the pipes answer again, starting with a command
  // block; memory is kept.
  void reattach();

  std::vector<Transaction> transactions() const;
  void clearTransactions();
  std::size_t pipeOperations() const;
  // True when the device has data or a status block to send on pipe 1.
  bool inputPending() const;

  // BulkPipes (the host's view of the device).
  std::int32_t WritePipe(const std::uint8_t* data, std::uint32_t length) override;
  std::int32_t ReadPipe(std::uint8_t* buffer, std::uint32_t& length) override;

 private:
  enum class Phase { Command, DataOut, DataIn, Status };
  std::optional<std::int32_t> faultFor(std::size_t operation, std::unique_lock<std::mutex>& lock);
  void completeWrite(Transaction& transaction);
  Bytes readMemory(std::uint8_t memoryCode, std::uint32_t address, std::uint32_t length) const;
  void writeMemory(std::uint8_t memoryCode, std::uint32_t address, const std::uint8_t* data, std::size_t length);

  mutable std::mutex mutex_;
  std::condition_variable stallWake_;
  bool star_ = false;
  std::string identification_;
  std::map<std::uint64_t, std::vector<std::uint8_t>> pages_;  // (memory code, page) -> 4096 bytes
  std::vector<Fault> faults_;
  std::vector<Transaction> log_;
  Phase phase_ = Phase::Command;
  Transaction current_;
  std::size_t operations_ = 0;
  std::size_t reads_ = 0;
  bool detached_ = false;
};

// Hands out a SimulatedDevice's pipes once it is plugged in. The detector
// can be unplugged and plugged in again, or replaced by another, on demand
// (from any thread), as a technician at the bench would.
class SimulatedAttacher : public DeviceAttacher {
 public:
  explicit SimulatedAttacher(std::shared_ptr<SimulatedDevice> device, bool pluggedIn = true);

  // Plugs the current device in (again: it answers again after an unplug()).
  void plugIn();
  // Plugs `device` in, in place of the current one (unplugged first if need be).
  void plugIn(std::shared_ptr<SimulatedDevice> device);
  // The device leaves: its pipes fail from now on, a removal wait returns true.
  void unplug();
  bool pluggedIn() const;
  std::shared_ptr<SimulatedDevice> device() const;

  std::shared_ptr<BulkPipes> waitForDevice() override;
  void cancel() override;
  bool waitForRemoval() override;
  void endRemovalWait() override;
  // Number of waits that have started (lets tests know the wait is under way).
  std::size_t waitsStarted() const;
  std::size_t removalWaitsStarted() const;
  // Blocks until a wait has started (or the time-out passed); true when one has.
  bool awaitWaiter(double timeoutSeconds);
  // Blocks until `count` removal waits have started, or cancel(); true when they have.
  bool awaitRemovalWaiter(std::size_t count = 1);

 private:
  std::shared_ptr<SimulatedDevice> device_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool pluggedIn_;
  bool cancelled_ = false;
  bool endRemovalWait_ = false;
  std::size_t waits_ = 0;
  std::size_t removalWaits_ = 0;
  std::size_t unplugs_ = 0;
  std::optional<std::size_t> handedOutAt_;  // unplugs_ when the latest device was handed out
};

}  // namespace zpx::sim
