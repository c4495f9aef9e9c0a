// SPDX-License-Identifier: GPL-3.0-or-later
// LibusbSession: one libusb context, and snapshots of its device list.
//
// Private to the libusb link. The attacher and the pipes it hands out share
// one session, so the pipes stay usable after the attacher is gone.
#pragma once

#include <libusb.h>
#include <sys/types.h>

namespace zpx {

class LibusbSession {
 public:
  // Takes over `context`; libusb_exit() when the last holder lets go.
  explicit LibusbSession(libusb_context* context) : context_(context) {}
  ~LibusbSession() { libusb_exit(context_); }
  LibusbSession(const LibusbSession&) = delete;
  LibusbSession& operator=(const LibusbSession&) = delete;

  libusb_context* context() const { return context_; }

 private:
  libusb_context* context_;
};

// The devices on the bus when it was made, iterable; the list and its
// references are freed with it, so take libusb_ref_device() of any device
// kept longer.
class DeviceList {
 public:
  explicit DeviceList(libusb_context* context) : count_(libusb_get_device_list(context, &list_)) {}
  ~DeviceList() {
    if (list_ != nullptr) libusb_free_device_list(list_, 1);
  }
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;

  // False when libusb could not read the list (then it is empty).
  bool readable() const { return count_ >= 0; }
  // The libusb error code when unreadable, else 0.
  int error() const { return count_ < 0 ? static_cast<int>(count_) : 0; }

  libusb_device* const* begin() const { return list_; }
  libusb_device* const* end() const { return list_ + (count_ > 0 ? count_ : 0); }

 private:
  libusb_device** list_ = nullptr;
  ssize_t count_;
};

}  // namespace zpx
