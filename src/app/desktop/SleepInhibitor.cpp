// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <atomic>

namespace zpx::desktop {

namespace {

// An empty address selects the system bus. Any other address opens a private connection under
// `name`, and Qt hands back the existing connection if that name is already connected.
QDBusConnection busAt(const QString& address, const QString& name) {
  if (address.isEmpty()) return QDBusConnection::systemBus();
  return QDBusConnection::connectToBus(address, name);
}

// The process-wide atomic counter gives each inhibitor its own connection name. The destructor
// disconnects only its own connection, never another inhibitor's on the same address.
QString uniqueConnectionName() {
  static std::atomic<int> next{0};
  return QStringLiteral("zpx-inhibitor-%1").arg(++next);
}

}  // namespace

LogindInhibitor::LogindInhibitor(std::function<void(const std::string&)> log, QString busAddress, QObject* parent)
    : QObject(parent), log_(std::move(log)), busAddress_(std::move(busAddress)) {
  // Only a private bus gets a name. The system bus stays unnamed and is never disconnected here.
  if (!busAddress_.isEmpty()) connectionName_ = uniqueConnectionName();
}

// The lock is dropped before the connection it came over is closed.
LogindInhibitor::~LogindInhibitor() {
  release();
  if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
}

// Only the first problem is reported, so a retried take() does not repeat the message.
void LogindInhibitor::logOnce(const QString& problem) {
  if (logged_) return;
  logged_ = true;
  if (log_) log_(("II the system is not kept from sleeping during the write: " + problem).toStdString());
}

void LogindInhibitor::take() {
  // wanted_ is set even when a request is already out. A release() then take() during the wait
  // still keeps the lock that arrives.
  wanted_ = true;
  // No second request is sent, and answered is not emitted again for it.
  if (pending_ || held()) return;
  QDBusConnection bus = busAt(busAddress_, connectionName_);
  if (!bus.isConnected()) {
    logOnce(QStringLiteral("no system bus (%1)").arg(bus.lastError().message()));
    // With no bus, answered(false) is emitted at once, from inside take().
    emit answered(false);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                     QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("Inhibit"));
  // The arguments are Inhibit's what, who, why and mode. "block" holds the listed operations off
  // until the descriptor closes.
  call << QStringLiteral("sleep:shutdown") << QStringLiteral("ZPX Updater") << QStringLiteral("Updating a detector")
       << QStringLiteral("block");
  // pending_ is set before the call, so a take() during the wait returns early.
  pending_ = true;
  // The watcher is owned by this object, so it is destroyed with it even if no answer comes.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, &LogindInhibitor::onAnswer);
}

void LogindInhibitor::onAnswer(QDBusPendingCallWatcher* watcher) {
  pending_ = false;
  {
    // The reply copy is scoped so it is destroyed before answered is emitted.
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
    if (reply.isError()) {
      logOnce(QStringLiteral("logind refused or is missing (%1)").arg(reply.error().message()));
    } else if (wanted_) {
      lock_ = reply.value();
    }
  }
  // The answer's own copy of the descriptor goes with the watcher: once it is
  // gone, ours is the only one that keeps the lock.
  watcher->deleteLater();
  // answered is emitted on every answer. It reports false on refusal or after a release during the
  // wait.
  emit answered(held());
}

// Clearing wanted_ makes a pending answer be discarded. Replacing lock_ closes our descriptor
// copy.
void LogindInhibitor::release() {
  wanted_ = false;
  lock_ = QDBusUnixFileDescriptor();
}

}  // namespace zpx::desktop
