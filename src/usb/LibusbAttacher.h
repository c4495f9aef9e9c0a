// SPDX-License-Identifier: GPL-3.0-or-later
// LibusbAttacher: waits for the detector on the bus and opens it.
//
// It sleeps while it waits: libusb hotplug reports devices already present
// and every later arrival; where hotplug is unsupported it polls the device
// list with a pause. Devices with another release number are skipped. Its
// removal wait sleeps the same way, on hotplug departures or on the polled
// list. What it opens is handed out as LibusbPipes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "usb/DeviceAttacher.h"
#include "usb/LibusbPipes.h"

struct libusb_device;

namespace zpx {

// status() while a matching device refuses to open for lack of permission.
inline constexpr char kNoPermissionStatus[] = "no permission to open the device: install the udev rule";

struct LibusbAttacherOptions {
  // False: poll the device list even where hotplug works.
  bool useHotplug = true;
  // Pause between two looks at the device list when polling.
  std::chrono::milliseconds pollInterval{500};
  // Time-out of each bulk transfer on the pipes handed out.
  unsigned transferTimeoutMs = kBulkTransferTimeoutMs;
  // Only the detector at this port path ("1-4.2"); empty: any one.
  std::string portPath;
  // With no port path: while several matching detectors are attached, open
  // none of them and name them (severalAttached()) until one is left.
  bool refuseSeveral = false;
  // Diagnostic lines: each set-up problem once, and the pipe directions of
  // every device opened. Called on the waiting thread; the standard error
  // when empty. Never the standard output, which may carry JSON lines.
  std::function<void(const std::string&)> log;
};

class LibusbAttacher : public DeviceAttacher {
 public:
  explicit LibusbAttacher(LibusbAttacherOptions options = {});
  ~LibusbAttacher() override;
  LibusbAttacher(const LibusbAttacher&) = delete;
  LibusbAttacher& operator=(const LibusbAttacher&) = delete;

  // Blocks until a matching device is attached and its first interface
  // claimed. When several matching devices turn up together, each is opened
  // in turn and the last one opened is kept. Returns nullptr once cancel()
  // was called. The libusb context is created on the first call, so a test
  // bed set up before that call is seen.
  std::shared_ptr<BulkPipes> waitForDevice() override;
  void cancel() override;
  // kNoPermissionStatus after a matching device could not be opened for lack
  // of permission, until a device opens; other set-up problems likewise.
  std::string status() const override;
  AttachProblem problem() const override;
  // The port paths of the matching detectors the wait found together and
  // refused to choose among (refuseSeveral); empty once one is opened.
  std::vector<std::string> severalAttached() const;
  // True while a wait is listening for arrivals (devices already present
  // have been looked at), so a caller knows a later plug-in is an arrival.
  bool listening() const;
  // Watches the device the latest waitForDevice() opened, whether or not its
  // pipes are still held; a device plugged in again is a new device.
  bool waitForRemoval() override;
  void endRemovalWait() override;
  // True while a removal wait is watching (the device was still present
  // when it began), so a caller knows a later unplug is a departure.
  bool watchingRemoval() const;

 private:
  std::shared_ptr<LibusbSession> session();
  std::shared_ptr<LibusbPipes> waitWithHotplug(const std::shared_ptr<LibusbSession>& session);
  std::shared_ptr<LibusbPipes> waitByPolling(const std::shared_ptr<LibusbSession>& session);
  // Opens, configures and claims; `attempts` > 1 retries a device that is not usable yet.
  std::shared_ptr<LibusbPipes> attach(const std::shared_ptr<LibusbSession>& session, libusb_device* device,
                                      int attempts);
  bool removalWithHotplug(const std::shared_ptr<LibusbSession>& session, libusb_device* watched);
  bool removalByPolling(const std::shared_ptr<LibusbSession>& session, libusb_device* watched);
  // Waits for `pause` or until cancel(); true when cancelled.
  bool pauseUnlessCancelled(std::chrono::milliseconds pause);
  // Waits for `pause` or until cancel() or endRemovalWait(); true when either came.
  bool pauseUnlessRemovalEnded(std::chrono::milliseconds pause);
  bool removalEnded() const;  // cancelled, or asked to end the removal wait (lock held)
  bool cancelled() const;
  // Whether the wait may take `device`: it is at the chosen port, or it is the
  // only matching detector on the bus (when several are refused).
  bool chosen(const std::shared_ptr<LibusbSession>& session, libusb_device* device);
  void setListening(bool listening);
  // Sets the status; logs `line` the first time `key` comes.
  void report(const std::string& key, const std::string& line, const std::string& status, AttachProblem problem);
  void log(const std::string& line) const;

  // Called by the hotplug callback: queues a referenced device for the waiting thread.
  void handOver(libusb_device* device);
  // Called by the hotplug callback when a device leaves.
  void noteDeparture(libusb_device* device);
  friend struct LibusbCallbacks;

  const LibusbAttacherOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool cancelled_ = false;
  bool listening_ = false;
  std::shared_ptr<LibusbSession> session_;
  std::deque<libusb_device*> arrivals_;  // referenced devices the hotplug callback handed over
  std::string status_;
  AttachProblem problem_;
  std::set<std::string> reported_;  // problems already logged, one line each
  libusb_device* handedOut_ = nullptr;  // referenced: the device the latest wait opened
  bool endRemovalWait_ = false;
  bool watchingRemoval_ = false;
  bool departed_ = false;  // the watched device left (set by the hotplug callback)
  std::vector<std::string> several_;  // matching detectors not told apart (refuseSeveral)
};

}  // namespace zpx
