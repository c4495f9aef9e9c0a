// LibusbLink: the device link over libusb-1.0.
//
// LibusbAttacher waits for the detector (vendor 0x0483, product 0x5720,
// release 0x0200) and opens its first interface. It sleeps while it waits:
// libusb hotplug reports devices already present and every later arrival;
// where hotplug is unsupported it polls the device list with a pause. Devices
// with another release number are skipped. Its removal wait sleeps the same
// way, on hotplug departures or on the polled list. LibusbPipes moves bytes over the
// opened interface's bulk pipes: pipe 1 is the interface's first bulk IN
// endpoint, pipe 2 its first bulk OUT endpoint.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "usb/BulkPipes.h"
#include "usb/DeviceAttacher.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

namespace zpx {

inline constexpr std::uint16_t kDeviceVendorId = 0x0483;
inline constexpr std::uint16_t kDeviceProductId = 0x5720;
inline constexpr std::uint16_t kDeviceRelease = 0x0200;

// Time-out of one bulk transfer. Exchanges are one page (writes at most 4096
// bytes, reads the server's page size), which a healthy device moves in milliseconds; 10 s only ever trips on a
// device that stopped answering, and then the transfer fails instead of
// blocking the worker for ever.
inline constexpr unsigned kBulkTransferTimeoutMs = 10000;

// status() while a matching device refuses to open for lack of permission.
inline constexpr char kNoPermissionStatus[] = "no permission to open the device: install the udev rule";

// One libusb context, shared by the attacher and the pipes it hands out, so
// the pipes stay usable after the attacher is gone.
class LibusbSession;

class LibusbPipes : public BulkPipes {
 public:
  // Takes over `handle`, whose interface `interfaceNumber` is claimed.
  LibusbPipes(std::shared_ptr<LibusbSession> session, libusb_device_handle* handle, int interfaceNumber,
              std::uint8_t inEndpoint, std::uint8_t outEndpoint, unsigned timeoutMs = kBulkTransferTimeoutMs);
  // Releases the interface and closes the device.
  ~LibusbPipes() override;
  LibusbPipes(const LibusbPipes&) = delete;
  LibusbPipes& operator=(const LibusbPipes&) = delete;

  // Both return 0 on success and the libusb error code otherwise
  // (LIBUSB_ERROR_NO_DEVICE, LIBUSB_ERROR_PIPE for a stall,
  // LIBUSB_ERROR_TIMEOUT, ...). A failed transfer is not retried.
  std::int32_t WritePipe(const std::uint8_t* data, std::uint32_t length) override;
  std::int32_t ReadPipe(std::uint8_t* buffer, std::uint32_t& length) override;

  std::uint8_t inEndpoint() const { return inEndpoint_; }
  std::uint8_t outEndpoint() const { return outEndpoint_; }
  // Bus number and address of the device, telling two devices apart.
  std::uint8_t busNumber() const;
  std::uint8_t deviceAddress() const;
  // The opened device (owned by the handle: valid while the pipes live).
  libusb_device* device() const;

 private:
  std::shared_ptr<LibusbSession> session_;
  libusb_device_handle* handle_;
  int interfaceNumber_;
  std::uint8_t inEndpoint_;
  std::uint8_t outEndpoint_;
  unsigned timeoutMs_;
};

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
};

// A device with the detector's vendor and product id, as --list-devices shows it.
struct AttachedDevice {
  std::string portPath;        // bus and port path, "1-4.2"
  std::uint16_t release = 0;   // bcdDevice
  bool mayOpen = false;        // it opened (the permission is there)
  std::string openProblem;     // libusb's error name when it did not open; empty when it did
  bool updatable() const { return release == kDeviceRelease; }
};

// Every attached device with the detector's vendor and product id, in port
// path order. Opens each one briefly to learn whether it may be opened.
// Throws std::runtime_error when USB cannot be reached at all.
std::vector<AttachedDevice> listAttachedDevices();

// "1-4.2": the device's bus number, then the ports from the root hub down.
std::string portPathOf(libusb_device* device);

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
  void report(const std::string& key, const std::string& line, const std::string& status);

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
  std::set<std::string> reported_;  // problems already logged, one line each
  libusb_device* handedOut_ = nullptr;  // referenced: the device the latest wait opened
  bool endRemovalWait_ = false;
  bool watchingRemoval_ = false;
  bool departed_ = false;  // the watched device left (set by the hotplug callback)
  std::vector<std::string> several_;  // matching detectors not told apart (refuseSeveral)
};

// Installs the terminal front end's SIGINT handler: it ends the process at
// once with status 0. The handler only calls _exit() (async-signal-safe);
// what the link set up is released by the kernel as the process ends (the
// claimed interface and the open device files), so nothing is left behind.
// Prints "Could not establish new signal handler" and returns false when the
// handler cannot be installed.
bool installInterruptHandler();

}  // namespace zpx
