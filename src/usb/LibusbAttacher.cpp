// SPDX-License-Identifier: GPL-3.0-or-later
#include "usb/LibusbAttacher.h"

#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "usb/LibusbDevices.h"
#include "usb/LibusbSession.h"

namespace zpx {

struct LibusbCallbacks {
  static int LIBUSB_CALL arrived(libusb_context*, libusb_device* device, libusb_hotplug_event, void* self) {
    static_cast<LibusbAttacher*>(self)->handOver(device);
    return 0;  // stay registered
  }
  static int LIBUSB_CALL left(libusb_context*, libusb_device* device, libusb_hotplug_event, void* self) {
    static_cast<LibusbAttacher*>(self)->noteDeparture(device);
    return 0;
  }
};

namespace {

// How often, and how far apart, a device that has just arrived is tried
// before it is given up: its device file can appear after the arrival.
constexpr int kArrivalAttempts = 20;
constexpr std::chrono::milliseconds kArrivalRetryPause{50};
// Longest sleep in libusb's event handling; cancel() wakes it sooner.
constexpr timeval kEventWait{0, 500000};

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : ", ") + part;
  return out;
}

std::string deviceKey(libusb_device* device) {
  return std::to_string(libusb_get_bus_number(device)) + "/" + std::to_string(libusb_get_device_address(device));
}

std::string errorName(int code) { return libusb_error_name(code); }

// The first interface's layout: its number and its first bulk IN and bulk OUT endpoints.
struct InterfaceLayout {
  int configurationValue = 0;
  int interfaceNumber = 0;
  std::vector<std::uint8_t> endpoints;  // every endpoint address, in the interface's order
  int inEndpoint = -1;
  int outEndpoint = -1;
};

bool readLayout(libusb_device* device, InterfaceLayout& layout) {
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_config_descriptor(device, 0, &config) != LIBUSB_SUCCESS || config == nullptr) return false;
  bool ok = false;
  if (config->bNumInterfaces > 0 && config->interface != nullptr && config->interface[0].num_altsetting > 0) {
    const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
    layout.configurationValue = config->bConfigurationValue;
    layout.interfaceNumber = alt.bInterfaceNumber;
    for (int i = 0; i < alt.bNumEndpoints; ++i) {
      const libusb_endpoint_descriptor& endpoint = alt.endpoint[i];
      layout.endpoints.push_back(endpoint.bEndpointAddress);
      if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
      const bool in = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
      int& slot = in ? layout.inEndpoint : layout.outEndpoint;
      if (slot < 0) slot = endpoint.bEndpointAddress;
    }
    ok = layout.inEndpoint >= 0 && layout.outEndpoint >= 0;
  }
  libusb_free_config_descriptor(config);
  return ok;
}

// The attach trace the transport has always made: "direction in, " or
// "direction out, " per pipe reference from 1 while it is below the number
// of endpoints. A diagnostic, never on the standard output (JSON lines).
std::string directionTrace(const std::vector<std::uint8_t>& endpoints) {
  std::string trace;
  for (std::size_t pipeRef = 1; pipeRef < endpoints.size(); ++pipeRef) {
    const bool in = (endpoints[pipeRef - 1] & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
    trace += in ? "direction in, " : "direction out, ";
  }
  return trace;
}

// True while `device` is in the context's device list (libusb drops a
// device from the list as it leaves the bus, even while a handle holds it).
bool onTheBus(libusb_context* context, libusb_device* device) {
  const DeviceList list(context);
  // A list that cannot be read says nothing about the device: assume it stays.
  return !list.readable() || std::find(list.begin(), list.end(), device) != list.end();
}

// Referenced, every updatable detector on the bus now.
std::vector<libusb_device*> detectorsOnTheBus(libusb_context* context) {
  std::vector<libusb_device*> found;
  for (libusb_device* device : DeviceList(context)) {
    if (isUpdatableDetector(device)) found.push_back(libusb_ref_device(device));
  }
  return found;
}

}  // namespace

LibusbAttacher::LibusbAttacher(LibusbAttacherOptions options) : options_(options) {}

LibusbAttacher::~LibusbAttacher() {
  for (libusb_device* device : arrivals_) libusb_unref_device(device);
  if (handedOut_) libusb_unref_device(handedOut_);
}

void LibusbAttacher::cancel() {
  std::shared_ptr<LibusbSession> session;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    session = session_;
  }
  wake_.notify_all();
  // Wakes the waiting thread out of libusb's event handling; the request
  // stays pending if that thread is just about to enter it.
  if (session) libusb_interrupt_event_handler(session->context());
}

void LibusbAttacher::endRemovalWait() {
  std::shared_ptr<LibusbSession> session;
  {
    std::lock_guard lock(mutex_);
    endRemovalWait_ = true;
    session = session_;
  }
  wake_.notify_all();
  if (session) libusb_interrupt_event_handler(session->context());
}

bool LibusbAttacher::removalEnded() const { return cancelled_ || endRemovalWait_; }

bool LibusbAttacher::watchingRemoval() const {
  std::lock_guard lock(mutex_);
  return watchingRemoval_;
}

bool LibusbAttacher::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

std::vector<std::string> LibusbAttacher::severalAttached() const {
  std::lock_guard lock(mutex_);
  return several_;
}

bool LibusbAttacher::chosen(const std::shared_ptr<LibusbSession>& session, libusb_device* device) {
  if (!options_.portPath.empty()) return portPathOf(device) == options_.portPath;
  if (!options_.refuseSeveral) return true;
  std::vector<std::string> paths;
  for (libusb_device* present : DeviceList(session->context())) {
    if (isUpdatableDetector(present)) paths.push_back(portPathOf(present));
  }
  std::sort(paths.begin(), paths.end(), portPathBefore);
  std::lock_guard lock(mutex_);
  if (paths.size() > 1) {
    // A status only: the front end names them in the user's language.
    several_ = paths;
    status_ = "several detectors attached: " + joined(paths);
    problem_ = {AttachProblem::Kind::Several, joined(paths)};
    return false;
  }
  several_.clear();
  return true;
}

std::string LibusbAttacher::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

AttachProblem LibusbAttacher::problem() const {
  std::lock_guard lock(mutex_);
  return problem_;
}

bool LibusbAttacher::listening() const {
  std::lock_guard lock(mutex_);
  return listening_;
}

void LibusbAttacher::setListening(bool listening) {
  std::lock_guard lock(mutex_);
  listening_ = listening;
}

bool LibusbAttacher::pauseUnlessCancelled(std::chrono::milliseconds pause) {
  std::unique_lock lock(mutex_);
  return wake_.wait_for(lock, pause, [this] { return cancelled_; });
}

bool LibusbAttacher::pauseUnlessRemovalEnded(std::chrono::milliseconds pause) {
  std::unique_lock lock(mutex_);
  return wake_.wait_for(lock, pause, [this] { return removalEnded(); });
}

void LibusbAttacher::report(const std::string& key, const std::string& line, const std::string& status,
                            AttachProblem problem) {
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    status_ = status;
    problem_ = std::move(problem);
    first = reported_.insert(key).second;
  }
  if (first) log(line);
}

void LibusbAttacher::log(const std::string& line) const {
  if (options_.log) {
    options_.log(line);
    return;
  }
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

std::shared_ptr<LibusbSession> LibusbAttacher::session() {
  for (;;) {
    int result = LIBUSB_SUCCESS;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return nullptr;
      if (session_) return session_;
      libusb_context* context = nullptr;
      result = libusb_init(&context);
      if (result == LIBUSB_SUCCESS) {
        session_ = std::make_shared<LibusbSession>(context);
        return session_;
      }
    }
    // Logged outside the lock: the log may wait on a thread that asks status().
    report("init", "libusb could not start: " + errorName(result), "USB is not available: " + errorName(result),
           {AttachProblem::Kind::UsbUnavailable, errorName(result)});
    if (pauseUnlessCancelled(options_.pollInterval)) return nullptr;
  }
}

void LibusbAttacher::handOver(libusb_device* device) {
  // Only queue the device: libusb forbids synchronous transfers in the callback.
  if (!isUpdatableDetector(device)) return;
  libusb_ref_device(device);
  std::lock_guard lock(mutex_);
  arrivals_.push_back(device);
}

void LibusbAttacher::noteDeparture(libusb_device* device) {
  std::lock_guard lock(mutex_);
  if (device == handedOut_) departed_ = true;
}

std::shared_ptr<BulkPipes> LibusbAttacher::waitForDevice() {
  {
    std::lock_guard lock(mutex_);
    endRemovalWait_ = false;  // a request no removal wait took is void now
  }
  const std::shared_ptr<LibusbSession> current = session();
  if (!current) return nullptr;
  std::shared_ptr<LibusbPipes> pipes;
  if (options_.useHotplug && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0) {
    pipes = waitWithHotplug(current);
  } else {
    pipes = waitByPolling(current);
  }
  if (cancelled()) return nullptr;
  if (pipes) {
    // Kept referenced so the removal wait can recognise it after the pipes are gone.
    libusb_device* device = libusb_ref_device(pipes->device());
    libusb_device* previous = nullptr;
    {
      std::lock_guard lock(mutex_);
      previous = handedOut_;
      handedOut_ = device;
    }
    if (previous) libusb_unref_device(previous);
  }
  return pipes;
}

bool LibusbAttacher::waitForRemoval() {
  libusb_device* watched = nullptr;
  std::shared_ptr<LibusbSession> session;
  {
    std::lock_guard lock(mutex_);
    if (removalEnded()) {
      endRemovalWait_ = false;
      return false;
    }
    if (!handedOut_) return true;
    watched = libusb_ref_device(handedOut_);
    session = session_;
    departed_ = false;
  }
  const bool gone = options_.useHotplug && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0
                        ? removalWithHotplug(session, watched)
                        : removalByPolling(session, watched);
  libusb_unref_device(watched);
  std::lock_guard lock(mutex_);
  watchingRemoval_ = false;
  const bool ended = removalEnded();
  endRemovalWait_ = false;  // this wait took the request
  return gone && !ended;
}

bool LibusbAttacher::removalWithHotplug(const std::shared_ptr<LibusbSession>& session, libusb_device* watched) {
  libusb_context* context = session->context();
  libusb_hotplug_callback_handle callback = 0;
  const int registered = libusb_hotplug_register_callback(
      context, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, LIBUSB_HOTPLUG_NO_FLAGS, kDeviceVendorId, kDeviceProductId,
      LIBUSB_HOTPLUG_MATCH_ANY, &LibusbCallbacks::left, this, &callback);
  if (registered != LIBUSB_SUCCESS) return removalByPolling(session, watched);

  // Registered first, looked second: a departure between the two is seen either way.
  bool gone = !onTheBus(context, watched);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      gone = gone || departed_;
      if (gone || removalEnded()) break;
      watchingRemoval_ = true;
    }
    timeval wait = kEventWait;
    libusb_handle_events_timeout_completed(context, &wait, nullptr);
  }
  libusb_hotplug_deregister_callback(context, callback);
  return gone;
}

bool LibusbAttacher::removalByPolling(const std::shared_ptr<LibusbSession>& session, libusb_device* watched) {
  for (;;) {
    if (!onTheBus(session->context(), watched)) return true;
    {
      std::lock_guard lock(mutex_);
      watchingRemoval_ = true;
    }
    if (pauseUnlessRemovalEnded(options_.pollInterval)) return false;
  }
}

std::shared_ptr<LibusbPipes> LibusbAttacher::waitWithHotplug(const std::shared_ptr<LibusbSession>& session) {
  libusb_context* context = session->context();
  libusb_hotplug_callback_handle callback = 0;
  // ENUMERATE reports the devices already present, synchronously, on this thread.
  const int registered = libusb_hotplug_register_callback(
      context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, LIBUSB_HOTPLUG_ENUMERATE, kDeviceVendorId, kDeviceProductId,
      LIBUSB_HOTPLUG_MATCH_ANY, &LibusbCallbacks::arrived, this, &callback);
  if (registered != LIBUSB_SUCCESS) return waitByPolling(session);

  std::shared_ptr<LibusbPipes> pipes;
  while (!pipes && !cancelled()) {
    std::deque<libusb_device*> arrived;
    {
      std::lock_guard lock(mutex_);
      arrived.swap(arrivals_);
    }
    bool refused = false;
    {
      std::lock_guard lock(mutex_);
      refused = !several_.empty();
    }
    if (refused) {
      // Detectors refused as several wait on the bus: one may be alone there now.
      for (libusb_device* present : detectorsOnTheBus(context)) {
        if (std::find(arrived.begin(), arrived.end(), present) == arrived.end()) {
          arrived.push_back(present);
        } else {
          libusb_unref_device(present);
        }
      }
    }
    // Every device that arrived together is opened; the last one opened wins.
    for (libusb_device* device : arrived) {
      if (!cancelled() && chosen(session, device)) {
        if (auto opened = attach(session, device, kArrivalAttempts)) pipes = std::move(opened);
      }
      libusb_unref_device(device);
    }
    if (pipes || cancelled()) break;
    setListening(true);
    timeval wait = kEventWait;
    libusb_handle_events_timeout_completed(context, &wait, nullptr);
  }
  setListening(false);
  libusb_hotplug_deregister_callback(context, callback);

  std::deque<libusb_device*> leftover;
  {
    std::lock_guard lock(mutex_);
    leftover.swap(arrivals_);
  }
  for (libusb_device* device : leftover) libusb_unref_device(device);
  return pipes;
}

std::shared_ptr<LibusbPipes> LibusbAttacher::waitByPolling(const std::shared_ptr<LibusbSession>& session) {
  std::shared_ptr<LibusbPipes> pipes;
  while (!pipes) {
    for (libusb_device* device : detectorsOnTheBus(session->context())) {
      // The next poll is the retry.
      if (!cancelled() && chosen(session, device)) {
        if (auto opened = attach(session, device, 1)) pipes = std::move(opened);
      }
      libusb_unref_device(device);
    }
    if (pipes) break;
    setListening(true);
    if (pauseUnlessCancelled(options_.pollInterval)) break;
  }
  setListening(false);
  return pipes;
}

std::shared_ptr<LibusbPipes> LibusbAttacher::attach(const std::shared_ptr<LibusbSession>& session,
                                                    libusb_device* device, int attempts) {
  const std::string key = deviceKey(device);
  InterfaceLayout layout;
  if (!readLayout(device, layout)) {
    report(key + " layout", "device " + key + " skipped: its first interface lacks a bulk IN or bulk OUT endpoint",
           "the device's interface is not the expected one", {AttachProblem::Kind::WrongInterface, {}});
    return nullptr;
  }
  int lastError = LIBUSB_SUCCESS;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0 && pauseUnlessCancelled(kArrivalRetryPause)) return nullptr;
    libusb_device_handle* handle = nullptr;
    lastError = libusb_open(device, &handle);
    // No retry for a permission problem: hotplug reports a device after udev
    // has applied its rules, so only the user can change it.
    if (lastError == LIBUSB_ERROR_ACCESS) break;
    if (lastError != LIBUSB_SUCCESS) continue;

    // Setting the configuration that is already active would reset the
    // device on some hosts, so only a different one is set.
    int active = -1;
    if (libusb_get_configuration(handle, &active) != LIBUSB_SUCCESS || active != layout.configurationValue) {
      lastError = libusb_set_configuration(handle, layout.configurationValue);
    }
    if (lastError == LIBUSB_SUCCESS) {
      libusb_set_auto_detach_kernel_driver(handle, 1);  // unsupported hosts have no driver to detach
      lastError = libusb_claim_interface(handle, layout.interfaceNumber);
    }
    if (lastError != LIBUSB_SUCCESS) {
      libusb_close(handle);
      continue;
    }
    log("device " + key + " opened: " + directionTrace(layout.endpoints));
    {
      std::lock_guard lock(mutex_);
      status_.clear();
      problem_ = {};
    }
    return std::make_shared<LibusbPipes>(session, handle, layout.interfaceNumber,
                                         static_cast<std::uint8_t>(layout.inEndpoint),
                                         static_cast<std::uint8_t>(layout.outEndpoint), options_.transferTimeoutMs);
  }
  if (lastError == LIBUSB_ERROR_ACCESS) {
    report(key + " access", "device " + key + ": " + kNoPermissionStatus, kNoPermissionStatus,
           {AttachProblem::Kind::NoPermission, {}});
  } else if (attempts > 1 || lastError != LIBUSB_ERROR_NO_DEVICE) {
    report(key + " open " + errorName(lastError), "device " + key + " could not be opened: " + errorName(lastError),
           "the device could not be opened: " + errorName(lastError),
           {AttachProblem::Kind::CannotOpen, errorName(lastError)});
  }
  return nullptr;
}

}  // namespace zpx
