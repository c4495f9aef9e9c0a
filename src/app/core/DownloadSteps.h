// SPDX-License-Identifier: GPL-3.0-or-later
// DownloadSteps: the whole Download as a list, computed once from the
// connection record and the check box (no I/O).
//
// Per component in Download order: its image write, its verify and count
// blocks, and its pauses, each with memory code, address, length and the
// bytes it sends. Computing the list also admits it: every image write is
// checked against the device's geometry and its own blocks before anything
// is sent, and a component that may not be written carries the reason. The
// plan, --check, the estimate, the history log and the Download all read this
// one list; the Download carries it out and decides nothing of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/WriteBounds.h"
#include "model/ConnectedTargetInfo.h"

namespace zpx {

// The Download's components, in the order it writes them.
enum class Component { Rd, Gps, Database, Audio, Image };
inline constexpr int kComponentCount = 5;

// "rd", "gps", "database", "audio", "image": stable names for logs and --json.
const char* componentName(Component component);

// One block write of the Download.
struct BlockWrite {
  std::uint8_t memoryCode = 0;
  std::uint32_t address = 0;
  Bytes block;              // what is sent (at least `length` bytes), or laid into the page
  std::uint32_t length = 0;  // the length the transfer states
  // Read-modify-write: the device page of `length` bytes that holds the
  // address is read, the block laid over it at the address's offset, and the
  // page written back, so nothing around the block changes.
  bool intoPage = false;
};

struct DownloadStep {
  enum class Kind { Image, Block, Pause };
  Kind kind = Kind::Pause;
  ImageWrite image;   // Kind::Image
  BlockWrite block;   // Kind::Block
  double seconds = 0;  // Kind::Pause
};

struct ComponentSteps {
  Component component = Component::Rd;
  const char* downloadingKey = "";  // the upper line while it runs
  const char* errorText = "";       // the lower line when it fails
  // In order. The first write that fails ends the component's writes (a
  // verify block only follows an image written and read back whole); its
  // pauses still run.
  std::vector<DownloadStep> steps;
  // Why this component must not be written; empty when it may.
  std::string refusal;
  bool imageAbsent = false;  // the refusal is a missing image

  const ImageWrite* imageWrite() const;
};

struct DownloadSteps {
  std::vector<ComponentSteps> components;  // those that run, in Download order

  const ComponentSteps* find(Component component) const;
  // The first component refused, or null when the whole Download is admitted.
  const ComponentSteps* refused() const;
};

// The Download of `record` with the check box as given. Call it after a
// successful Connect; the record is read, never changed.
DownloadSteps downloadSteps(const ConnectedTargetInfo& record, bool boxTicked);

// The Download's blocks: a verify text in `size` bytes (0xFF behind it; an
// absent text counts as empty, a longer one is cut), the same with at most
// its first 40 characters in 256 bytes, and the database count block.
Bytes verifyBlockOf(const Text& text, std::size_t size);
Bytes verifyBlockWithHeadOf(const Text& text);
Bytes databaseCountBlockOf(const ByteBuffer& image);

// The pauses one image write makes in the writer (per page, start write, lead-in).
double writerPauseSeconds(const ImageWrite& write);
// Pages the writer sends for the write (0 when its geometry is refused).
std::uint64_t pagesOf(const ImageWrite& write);

// One transport transaction of the Download as the device sees it.
struct DeviceTransfer {
  bool write = true;       // false: a read
  bool leadIn = false;     // a memory-code-3 lead-in (its data is not stored)
  std::uint8_t memoryCode = 0;
  std::uint32_t address = 0;  // the address the transaction's block number stands for
  std::uint32_t length = 0;
};

// Every transaction the admitted steps make when each one succeeds, in
// order: the writer's start writes, lead-ins, page writes and read-backs,
// and the block writes with the reads of their read-modify-write.
std::vector<DeviceTransfer> transfersOf(const DownloadSteps& steps);

}  // namespace zpx
