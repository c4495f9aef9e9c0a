// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmulatedBus.h"

#include <errno.h>
#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>
#include <umockdev.h>

#include <cstdio>
#include <cstring>
#include <list>
#include <stdexcept>
#include <vector>

namespace zpx::testing {

namespace {

// Keeps only the low byte, high nibble first, so bits above the eighth are masked away. For
// example, 0x1AB gives "ab".
std::string twoDigitsHex(unsigned value) {
  static const char digits[] = "0123456789abcdef";
  return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

// Little-endian 16-bit field as descriptor hex.
std::string hex16(unsigned value) { return twoDigitsHex(value & 0xFF) + twoDigitsHex(value >> 8); }

// Joins the device, configuration, interface and two endpoint descriptors into one hex string for
// the test bed's descriptors attribute. Only the release and the order of the two endpoint
// descriptors vary. The three 16-bit fields go through hex16, so each appears low byte first.
std::string descriptors(std::uint16_t release, EndpointOrder order) {
  const std::string in = "0705" "81" "02" "0002" "00";   // bulk IN 0x81, 512 bytes
  const std::string out = "0705" "02" "02" "0002" "00";  // bulk OUT 0x02, 512 bytes
  return "1201" "0002" "000000" "40" + hex16(0x0483) + hex16(0x5720) + hex16(release) + "000000" "01" +
         "0902" "2000" "01" "01" "00" "80" "32" +  // one configuration, value 1, 32 bytes in all
         "0904" "00" "00" "02" "ff" "00" "00" "00" +  // interface 0, two endpoints, vendor class
         (order == EndpointOrder::InFirst ? in + out : out + in);
}

// Zero-pads to three decimal digits, as in the bus node names; address 2 gives "002". snprintf
// cuts any longer output to fit the 8-byte buffer.
std::string threeDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", value);
  return text;
}

// The simulated device's failure codes as the URB status the kernel would report.
int urbStatus(std::int32_t result) {
  // Maps zero and the three named codes; every other result becomes -EPROTO, so an unknown
  // simulated failure still completes the URB as failed rather than as a success.
  switch (result) {
    case 0:
      return 0;
    case sim::kPipeStalled:
      return -EPIPE;
    case sim::kNoDevice:
      return -ENODEV;
    case sim::kTimedOut:
      return -ETIME;
    default:
      return -EPROTO;
  }
}

}  // namespace

// One bulk URB held from submit until reap. The record owns one reference to each data object,
// released through drop. done means a status is ready to reap; status and actualLength are written
// into the client's header only when it is reaped.
struct Urb {
  UMockdevIoctlData* urb = nullptr;     // the client's usbdevfs_urb (local copy)
  UMockdevIoctlData* buffer = nullptr;  // its data buffer (local copy)
  // Taken from bit 7 of the endpoint address; only IN URBs are retried by answerIn.
  bool in = false;
  bool done = false;
  int status = 0;
  int actualLength = 0;
};

// Per-device state touched both by umockdev's worker thread, through onIoctl, and by the test
// thread, through the bus accessors. mutex guards every field below it.
struct EmulatedDevice {
  std::shared_ptr<sim::SimulatedDevice> device;
  std::string sysfsPath;
  std::string deviceFile;
  // Owns one reference to the handler; its handle-ioctl signal calls onIoctl with this object as
  // user data.
  UMockdevIoctlBase* handler = nullptr;

  std::mutex mutex;
  // reap returns the oldest URB that is done, so a finished OUT queued behind a pending IN is
  // reaped before it.
  std::list<Urb> urbs;  // submitted and not yet reaped, in submission order
  int claims = 0;
  int releases = 0;
  // Every SETCONFIGURATION value in the order received, duplicates kept.
  std::vector<int> configurationsSet;

  ~EmulatedDevice() {
    // URBs never reaped, such as an IN still waiting when the bus goes, are released here.
    for (Urb& urb : urbs) drop(urb);
    if (handler) g_object_unref(handler);
  }

  // Nulls both pointers after the unref, so a second drop of the same Urb does nothing.
  static void drop(Urb& urb) {
    if (urb.buffer) g_object_unref(urb.buffer);
    if (urb.urb) g_object_unref(urb.urb);
    urb.buffer = urb.urb = nullptr;
  }

  // Answers an IN URB once the simulated device has something to send (or is gone).
  void answerIn(Urb& urb) {
    // Stays pending while the simulated device has neither input nor a detach. Once detached,
    // ReadPipe is still called, so whatever it returns then becomes the URB status.
    if (urb.done || !(device->inputPending() || device->detached())) return;
    auto* header = reinterpret_cast<usbdevfs_urb*>(urb.urb->data);
    // With no buffer resolved (buffer_length 0), the read asks for zero bytes.
    std::uint32_t length = urb.buffer ? static_cast<std::uint32_t>(header->buffer_length) : 0;
    const std::int32_t result = device->ReadPipe(urb.buffer ? urb.buffer->data : nullptr, length);
    urb.done = true;
    urb.status = urbStatus(result);
    // Any failure reports zero bytes transferred.
    urb.actualLength = result == 0 ? static_cast<int>(length) : 0;
  }

  // Handles SUBMITURB. OUT transfers run at once, and IN transfers run only if input is already
  // pending; every accepted URB is queued for reap. The ioctl itself succeeds even when the
  // transfer failed, because the failure travels in the URB status.
  void submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    Urb urb;
    // A null result means the client's header could not be read, so the submit fails with EFAULT
    // and nothing is queued.
    urb.urb = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
    if (urb.urb == nullptr) {
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return;
    }
    auto* header = reinterpret_cast<usbdevfs_urb*>(urb.urb->data);
    // Only bulk URBs with a non-negative length are emulated. Anything else releases the header
    // copy and fails with EINVAL.
    if (header->type != USBDEVFS_URB_TYPE_BULK || header->buffer_length < 0) {
      drop(urb);
      umockdev_ioctl_client_complete(client, -1, EINVAL);
      return;
    }
    if (header->buffer_length > 0) {
      // Resolves the buffer pointer stored inside the copied header, so buffer->data holds the
      // bytes at the client's buffer address.
      urb.buffer = umockdev_ioctl_data_resolve(urb.urb, offsetof(usbdevfs_urb, buffer),
                                               static_cast<gsize>(header->buffer_length), nullptr);
    }
    urb.in = (header->endpoint & 0x80) != 0;
    if (urb.in) {
      answerIn(urb);
    } else {
      // WritePipe runs synchronously, so an OUT URB is already done when submit returns.
      const std::int32_t result =
          device->WritePipe(urb.buffer ? urb.buffer->data : nullptr, static_cast<std::uint32_t>(header->buffer_length));
      urb.done = true;
      urb.status = urbStatus(result);
      urb.actualLength = result == 0 ? header->buffer_length : 0;
    }
    // The list entry now owns the references; the local copy is not dropped.
    urbs.push_back(urb);
    umockdev_ioctl_client_complete(client, 0, 0);
  }

  // Handles REAPURB and REAPURBNDELAY alike. It never blocks: with nothing done, even the blocking
  // form fails with EAGAIN.
  void reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    for (Urb& urb : urbs) {
      // Gives each pending IN another chance first, since input may have appeared after it was
      // submitted, for example after a later OUT command.
      if (urb.in) answerIn(urb);
    }
    for (auto it = urbs.begin(); it != urbs.end(); ++it) {
      if (!it->done) continue;
      auto* header = reinterpret_cast<usbdevfs_urb*>(it->urb->data);
      header->status = it->status;
      header->actual_length = it->actualLength;
      // The reap argument points to a pointer slot. Storing the resolved URB there hands the
      // client back its own urb address, now carrying status and actual_length.
      UMockdevIoctlData* slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), nullptr);
      umockdev_ioctl_data_set_ptr(slot, 0, it->urb);
      umockdev_ioctl_client_complete(client, 0, 0);
      g_object_unref(slot);
      // Released only after completing the ioctl. The erase invalidates it, so the loop returns at
      // once: one URB per reap.
      drop(*it);
      urbs.erase(it);
      return;
    }
    umockdev_ioctl_client_complete(client, -1, EAGAIN);
  }

  // Handles DISCARDURB. The argument holds the client's urb address itself, matched against each
  // pending URB's client_addr. A discarded URB becomes done with -ENOENT, so the next reap returns
  // it. A URB that is unknown or already done gives EINVAL.
  void discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    const auto address = reinterpret_cast<gulong>(*reinterpret_cast<void**>(arg->data));
    for (Urb& urb : urbs) {
      if (urb.urb->client_addr == address && !urb.done) {
        urb.done = true;
        urb.status = -ENOENT;
        urb.actualLength = 0;
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
      }
    }
    umockdev_ioctl_client_complete(client, -1, EINVAL);
  }

  // Runs on umockdev's worker thread.
  static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    // self is the EmulatedDevice registered with the signal in plugIn.
    auto* emulated = static_cast<EmulatedDevice*>(self);
    const gulong request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    // Held for the whole request, so submit, reap and discard never interleave with each other or
    // with the bus accessors that read the counters.
    std::lock_guard lock(emulated->mutex);
    switch (request) {
      case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(guint32), nullptr);
        *reinterpret_cast<guint32*>(caps->data) = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(caps);
        return TRUE;
      }
      case USBDEVFS_CLAIMINTERFACE:
      // A disconnect-and-claim is counted as a claim too.
      case USBDEVFS_DISCONNECT_CLAIM:
        ++emulated->claims;
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
      case USBDEVFS_RELEASEINTERFACE:
        ++emulated->releases;
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
      case USBDEVFS_SETCONFIGURATION: {
        UMockdevIoctlData* value = umockdev_ioctl_data_resolve(arg, 0, sizeof(unsigned int), nullptr);
        emulated->configurationsSet.push_back(static_cast<int>(*reinterpret_cast<unsigned int*>(value->data)));
        g_object_unref(value);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
      }
      case USBDEVFS_CLEAR_HALT:
      // Accepted without any effect on the simulated device.
      case USBDEVFS_RESET:
      case USBDEVFS_RESETEP:
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
      case USBDEVFS_GETDRIVER:
      case USBDEVFS_IOCTL:
        umockdev_ioctl_client_complete(client, -1, ENODATA);  // no kernel driver bound
        return TRUE;
      case USBDEVFS_SUBMITURB:
        emulated->submit(client, arg);
        return TRUE;
      case USBDEVFS_REAPURB:
      case USBDEVFS_REAPURBNDELAY:
        emulated->reap(client, arg);
        return TRUE;
      case USBDEVFS_DISCARDURB:
        emulated->discard(client, arg);
        return TRUE;
      default:
        // FALSE leaves the request unhandled by this handler.
        return FALSE;
    }
  }
};

// Throws if umockdev cannot create a test bed.
EmulatedBus::EmulatedBus() : testbed_(umockdev_testbed_new()) {
  if (testbed_ == nullptr) throw std::runtime_error("no umockdev test bed");
}

EmulatedBus::~EmulatedBus() {
  g_object_unref(testbed_);  // removes the test bed's files; handlers go with the devices
  // Clearing the map destroys each EmulatedDevice, which drops its pending URBs and its handler
  // reference.
  devices_.clear();
}

void EmulatedBus::plugIn(int address, std::uint16_t release, std::shared_ptr<sim::SimulatedDevice> device,
                         EndpointOrder order, bool configured) {
  // Throws std::runtime_error if the handler cannot be attached or the device cannot be added.
  auto emulated = std::make_unique<EmulatedDevice>();
  emulated->device = std::move(device);
  // Address 3 gives the node /dev/bus/usb/001/003 and the sysfs path /sys/devices/usb1/1-3; its
  // last part is the port path "1-3" that the tests expect.
  const std::string number = threeDigits(address);
  const std::string node = "/dev/bus/usb/001/" + number;
  emulated->sysfsPath = "/sys/devices/usb1/1-" + std::to_string(address);
  emulated->handler = umockdev_ioctl_base_new();
  // The raw pointer stays valid after the move into devices_. unplug keeps the map entry, so the
  // object lives until it is replaced or the bus goes.
  g_signal_connect_after(emulated->handler, "handle-ioctl", G_CALLBACK(&EmulatedDevice::onIoctl), emulated.get());
  // The handler must be in place before the device appears: libusb may open it at once.
  if (!umockdev_testbed_attach_ioctl(testbed_, node.c_str(), emulated->handler, nullptr)) {
    throw std::runtime_error("cannot attach the ioctl handler to " + node);
  }
  // Uses umockdev's record format: P path, N node, E properties, A attributes, and H a binary
  // attribute in hex. The escaped "\\n" puts a newline escape inside each attribute value. An
  // unconfigured device gets an empty bConfigurationValue.
  const std::string description = "P: /devices/usb1/1-" + std::to_string(address) + "\n" +
                                  "N: bus/usb/001/" + number + "\n" +
                                  "E: SUBSYSTEM=usb\n"
                                  "E: DEVTYPE=usb_device\n"
                                  "E: DRIVER=usb\n"
                                  "E: BUSNUM=001\n"
                                  "E: DEVNUM=" + number + "\n" +
                                  "E: DEVNAME=" + node + "\n" +
                                  "A: busnum=1\\n\n"
                                  "A: devnum=" + std::to_string(address) + "\\n\n" +
                                  "A: bConfigurationValue=" + (configured ? "1" : "") + "\\n\n" +
                                  "A: speed=480\\n\n"
                                  "H: descriptors=" + descriptors(release, order) + "\n";
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(testbed_, description.c_str(), &error)) {
    const std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error("cannot add the device: " + message);
  }
  // The root directory string is newly allocated and freed with g_free once copied.
  gchar* root = umockdev_testbed_get_root_dir(testbed_);
  emulated->deviceFile = std::string(root) + node;
  g_free(root);
  // Only the map insert needs the bus lock. Plugging in again at a used address destroys the
  // earlier EmulatedDevice.
  std::lock_guard lock(mutex_);
  devices_[address] = std::move(emulated);
}

// devices_.at throws std::out_of_range for an address never plugged in. The entry stays in the
// map, so counters can still be read after unplugging.
void EmulatedBus::unplug(int address) {
  std::string sysfs;
  {
    std::lock_guard lock(mutex_);
    sysfs = devices_.at(address)->sysfsPath;
  }
  // The remove uevent goes out before the device's entry is taken from the test bed.
  umockdev_testbed_uevent(testbed_, sysfs.c_str(), "remove");
  umockdev_testbed_remove_device(testbed_, sysfs.c_str());
  // Frees the address for a device plugged in there later.
  umockdev_testbed_detach_ioctl(testbed_, ("/dev/bus/usb/001/" + threeDigits(address)).c_str(), nullptr);
}

// Takes the bus lock, then the device lock, in the same order as the other accessors. The ioctl
// thread takes only the device lock, so the two threads never wait on each other in reverse order.
int EmulatedBus::claims(int address) const {
  std::lock_guard lock(mutex_);
  EmulatedDevice& device = *devices_.at(address);
  std::lock_guard deviceLock(device.mutex);
  return device.claims;
}

int EmulatedBus::releases(int address) const {
  std::lock_guard lock(mutex_);
  EmulatedDevice& device = *devices_.at(address);
  std::lock_guard deviceLock(device.mutex);
  return device.releases;
}

std::vector<int> EmulatedBus::configurationsSet(int address) const {
  std::lock_guard lock(mutex_);
  EmulatedDevice& device = *devices_.at(address);
  std::lock_guard deviceLock(device.mutex);
  return device.configurationsSet;
}

// deviceFile is written once in plugIn, so the bus lock alone suffices.
std::string EmulatedBus::deviceFile(int address) const {
  std::lock_guard lock(mutex_);
  return devices_.at(address)->deviceFile;
}

}  // namespace zpx::testing
