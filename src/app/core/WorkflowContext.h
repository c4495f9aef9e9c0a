// SPDX-License-Identifier: GPL-3.0-or-later
// WorkflowContext: what the Connect and Download workflows share with the
// controller that runs them.
//
// The controller owns every part; a workflow holds the context by reference
// and lives no longer than one run on one worker thread. The service fields
// are replaced by Connect and read by Download and the buttons, so they are
// reached only through get/put under the context's lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/core/AnswerProgressRelay.h"
#include "app/core/AppEnvironment.h"
#include "app/core/ObserverList.h"
#include "app/core/PipeWatch.h"
#include "app/core/Presentation.h"
#include "app/core/SleepPacer.h"
#include "app/core/WindowSurface.h"
#include "database/WebServer_GetDataBase.h"
#include "device/ConnectedTargetInit.h"
#include "device/Pacer.h"
#include "model/ConnectedTargetInfo.h"
#include "server/WebServerServices.h"
#include "usb/MassStorageController.h"

namespace zpx {

// Thrown inside a worker once shutdown began: ends the workflow without a screen.
struct WorkflowStopped {};

// Name and reason of the exception being handled; call only inside a catch block.
std::pair<std::string, std::string> describeCurrentException();

// The service objects of the last Connect.
class WorkflowServices {
 public:
  template <class T>
  std::shared_ptr<T> get(const std::shared_ptr<T>& field) const {
    std::lock_guard lock(mutex_);
    return field;
  }
  template <class T>
  void put(std::shared_ptr<T>& field, std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    field.swap(value);
  }

  std::shared_ptr<MassStorageController> massStorageController;
  std::shared_ptr<ConnectedTargetInfo> connectedTargetInfo;
  std::shared_ptr<ConnectedTargetInit> connectedTargetInit;
  std::shared_ptr<WebServer_CheckInternet> webServer_CheckInternet;
  std::shared_ptr<WebServer_GetDeviceInfo> webServer_GetDeviceInfo;
  std::shared_ptr<WebServer_GetDataBase> webServer_GetDataBase;
  std::shared_ptr<WebServer_GetFirmware> webServer_GetFirmware;
  std::shared_ptr<WebServer_CheckVersion> webServer_CheckVersion;
  // The server's switches as the device information gave them (for the plan).
  std::shared_ptr<const OfferedComponents> offered;
  // The failed pipe operations with the detector of the last Connect.
  std::shared_ptr<PipeWatch> pipeWatch;

  // The last Download put the update on the detector (its success screen is
  // shown), and whether its finish report then reached the server.
  std::atomic<bool> updateCompleted{false};
  std::atomic<bool> finishReportSent{false};

 private:
  mutable std::mutex mutex_;  // guards the fields' pointers
};

// The pacer the workflows use: skips pauses once shutdown began.
class GatedPacer : public Pacer {
 public:
  GatedPacer(std::shared_ptr<Pacer> inner, const std::atomic<bool>& stop) : inner_(std::move(inner)), stop_(stop) {}
  void pause(double seconds) override;

 private:
  std::shared_ptr<Pacer> inner_;
  const std::atomic<bool>& stop_;
};

struct WorkflowContext {
  WindowSurface& surface;
  const AppEnvironment& environment;
  Presentation& presentation;
  const std::atomic<bool>& stop;
  Pacer& pacer;           // gated by stop
  WorkflowServices& services;
  const ObserverList& observers;
  AnswerProgressRelay& answers;  // told which Connect stage runs

  // Delivers an event to every observer (after the window change it belongs to).
  void report(const UpdateEvent& event) const { observers.report(event, environment.log); }
  // Seconds on the environment's clock.
  double now() const;

  bool stopping() const { return stop.load(); }
  // Throws WorkflowStopped once shutdown began.
  void checkStop() const;
  void logException(const std::string& name, const std::string& reason) const;
  std::string localized(const std::string& key) const { return surface.localized(key); }
};

}  // namespace zpx
