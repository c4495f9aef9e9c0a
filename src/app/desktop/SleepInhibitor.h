// SPDX-License-Identifier: GPL-3.0-or-later
// SleepInhibitor: keeps the system from suspending or shutting down while a
// detector is written.
//
// LogindInhibitor asks logind for a "block" inhibitor lock of
// "sleep:shutdown" over D-Bus; logind keeps it as long as the file descriptor
// it hands back stays open, so release() closes it. The call is asynchronous:
// a release before the answer arrives closes the descriptor as soon as it
// comes. Where there is no system bus or no logind, the update goes on
// unprotected and this is logged once. GUI thread only.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QDBusPendingCallWatcher;

namespace zpx::desktop {

class SleepInhibitor {
 public:
  virtual ~SleepInhibitor() = default;
  // Takes the lock unless it is held or asked for already.
  virtual void take() = 0;
  // Lets go of the lock (or of the pending request); idempotent.
  virtual void release() = 0;
};

class LogindInhibitor : public QObject, public SleepInhibitor {
  Q_OBJECT
 public:
  // `busAddress`: the bus logind is on; empty for the system bus.
  explicit LogindInhibitor(std::function<void(const std::string&)> log, QString busAddress = {},
                           QObject* parent = nullptr);
  ~LogindInhibitor() override;

  void take() override;
  void release() override;

  // The lock is held now (logind answered and it was not released since).
  bool held() const { return lock_.isValid(); }

 signals:
  // logind's answer arrived: the lock is held, or it could not be had.
  void answered(bool held);

 private:
  void logOnce(const QString& problem);
  void onAnswer(QDBusPendingCallWatcher* watcher);

  std::function<void(const std::string&)> log_;
  QString busAddress_;
  QString connectionName_;
  bool logged_ = false;
  bool pending_ = false;
  bool wanted_ = false;  // take() not followed by release()
  QDBusUnixFileDescriptor lock_;
};

}  // namespace zpx::desktop
