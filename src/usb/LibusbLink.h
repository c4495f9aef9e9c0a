// SPDX-License-Identifier: GPL-3.0-or-later
// LibusbLink: the device link over libusb-1.0, in three parts.
//
// LibusbDevices.h tells the detector (vendor 0x0483, product 0x5720,
// release 0x0200) from other devices and lists them; LibusbAttacher.h waits
// for one and opens its first interface; LibusbPipes.h moves bytes over that
// interface's bulk pipes.
#pragma once

#include "usb/LibusbAttacher.h"
#include "usb/LibusbDevices.h"
#include "usb/LibusbPipes.h"
