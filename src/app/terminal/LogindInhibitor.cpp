// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogindInhibitor.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>

#include "Texts.h"

namespace zpx::terminal {
namespace {

// Long enough for a loaded machine, short enough that a bus that never
// answers holds the write up only briefly.
constexpr std::uint64_t kCallTimeoutUsec = 5'000'000;

// sd-bus reports errors as negative errno values, so the sign is flipped before strerror.
std::string errorText(int negative) { return std::strerror(-negative); }

int openBus(const std::string& address, sd_bus** bus) {
  // An empty address means the default system bus; any other address builds a client bus by hand.
  if (address.empty()) return sd_bus_open_system(bus);
  int r = sd_bus_new(bus);
  if (r < 0) return r;
  // The steps run in order and stop at the first one that fails; on failure the bus is dropped and
  // *bus becomes null, while r keeps the error code of the failing step.
  if ((r = sd_bus_set_address(*bus, address.c_str())) < 0 || (r = sd_bus_set_bus_client(*bus, 1)) < 0 ||
      (r = sd_bus_start(*bus)) < 0) {
    *bus = sd_bus_unref(*bus);
  }
  return r;
}

}  // namespace

LogindInhibitor::LogindInhibitor(std::function<void(const std::string&)> warn, std::string busAddress)
    : warn_(std::move(warn)), busAddress_(std::move(busAddress)) {}

LogindInhibitor::~LogindInhibitor() { release(); }

void LogindInhibitor::warnOnce(const std::string& problem) {
  if (warned_) return;
  warned_ = true;
  if (warn_) warn_(text("cli_no_sleep_inhibitor", {problem}));
}

bool LogindInhibitor::take() {
  // The lock makes a second take(), from any thread, return true without a second call to logind.
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) return true;
  sd_bus* bus = nullptr;
  int r = openBus(busAddress_, &bus);
  if (r < 0) {
    warnOnce(text("cli_no_system_bus", {errorText(r)}));
    return false;
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  r = sd_bus_message_new_method_call(bus, &call, "org.freedesktop.login1", "/org/freedesktop/login1",
                                     "org.freedesktop.login1.Manager", "Inhibit");
  // The arguments are what to block, who blocks it, why, and the mode.
  if (r >= 0) r = sd_bus_message_append(call, "ssss", "sleep:shutdown", "ZPX Updater", "Updating a detector", "block");
  if (r >= 0) r = sd_bus_call(bus, call, kCallTimeoutUsec, &error, &reply);
  if (r < 0) {
    // logind's own error message is preferred when the bus set one; otherwise the errno text is
    // used.
    warnOnce(text("cli_no_logind", {sd_bus_error_is_set(&error) ? std::string(error.message) : errorText(r)}));
  } else {
    int fd = -1;
    r = sd_bus_message_read(reply, "h", &fd);
    // The reply owns its descriptor: ours is a copy that outlives it.
    if (r >= 0) fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    // This covers both a reply that could not be read and a copy that failed.
    if (fd_ < 0) warnOnce(text("cli_no_inhibitor_lock"));
  }
  // Cleanup runs on every path once the bus is open; closing the bus does not end the lock, which
  // lasts as long as fd_ stays open.
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  sd_bus_flush_close_unref(bus);
  return fd_ >= 0;
}

void LogindInhibitor::release() {
  std::lock_guard lock(mutex_);
  // Closing the descriptor is what hands the lock back to logind.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool LogindInhibitor::held() const {
  std::lock_guard lock(mutex_);
  return fd_ >= 0;
}

int LogindInhibitor::descriptor() const {
  std::lock_guard lock(mutex_);
  return fd_;
}

// downloading_ is set by WorkflowStarted and cleared by WorkflowFinished, so only the components
// of a Download take the lock.
void LogindInhibitor::onEvent(const UpdateEvent& event) {
  if (const auto* started = std::get_if<WorkflowStarted>(&event)) {
    downloading_ = started->workflow == WorkflowKind::Download;
  } else if (std::holds_alternative<ComponentStarted>(event)) {
    // Every component calls take(), but once the lock is held it returns at once; after a failure,
    // the next component tries again, and warnOnce keeps the warning from repeating.
    if (downloading_) take();
  } else if (const auto* finished = std::get_if<WorkflowFinished>(&event)) {
    // Only the end of a Download releases the lock; a Connect that ends leaves it as it is.
    if (finished->workflow == WorkflowKind::Download) release();
    downloading_ = false;
  }
}

}  // namespace zpx::terminal
