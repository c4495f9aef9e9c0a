// SPDX-License-Identifier: GPL-3.0-or-later
// The sleep inhibitor lock against logind as python-dbusmock plays it, on a
// private bus the test starts: taken at the first write, let go when the
// Download ends, whether it succeeded, failed or the window was closed; where
// there is no logind the update goes on and says so once.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/prctl.h>

#include "DesktopTestSupport.h"
#include "HoldPacer.h"
#include "app/desktop/SleepInhibitor.h"
#include "app/desktop/WriteGuard.h"

using namespace zpx;
using namespace zpx::desktop;
using namespace zpx::desktop::testing;

namespace {

// logind sees a lock come and go within milliseconds; a failing check
// should not take the whole run's time (QTRY waits up to three times this).
constexpr int kLockTimeoutMs = 60000;
const QString kPython = QStringLiteral("/usr/bin/python3");

struct Lock {
  QString what, who, why, mode;
};

// The helpers end with the test program, however it ends.
void endWithParent(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// A private bus daemon; its address, or empty when it did not start.
QString startBus(QProcess& process) {
  endWithParent(process);
  process.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address")});
  if (!process.waitForStarted(kRunTimeoutMs)) return {};
  while (!process.canReadLine()) {
    if (!process.waitForReadyRead(kRunTimeoutMs)) return {};
  }
  return QString::fromUtf8(process.readLine()).trimmed();
}

void stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(kRunTimeoutMs)) process.kill();
}

}  // namespace

class InhibitorTest : public QObject {
  Q_OBJECT

 private:
  QProcess bus_, mock_, bareBus_;
  QString address_, bareAddress_;
  std::unique_ptr<EnglishTable> table_;
  std::unique_ptr<sim::DemoEnvironment> demo_;
  std::unique_ptr<MainWindow> window_;
  std::shared_ptr<HoldPacer> pacer_;
  QStringList log_;

  QDBusConnection bus() { return QDBusConnection::connectToBus(address_, QStringLiteral("inhibitor-test")); }

  // The locks logind holds now; nothing when it does not answer.
  std::optional<QList<Lock>> locks() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = bus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    QList<Lock> locks;
    list.beginArray();
    while (!list.atEnd()) {
      Lock lock;
      uint uid = 0, pid = 0;
      list.beginStructure();
      list >> lock.what >> lock.who >> lock.why >> lock.mode >> uid >> pid;
      list.endStructure();
      locks.append(lock);
    }
    list.endArray();
    return locks;
  }
  int lockCount() {
    const auto held = locks();
    return held ? static_cast<int>(held->size()) : -1;
  }

  std::function<void(const std::string&)> logger() {
    return [this](const std::string& line) { log_ << QString::fromStdString(line); };
  }

  // A dongle model (no sheet) held in the first pause of its Download, with the lock of `busAddress`.
  void openWindow(const QString& busAddress) {
    const sim::DemoModel* model = nullptr;
    for (const sim::DemoModel& m : sim::demoModels()) {
      if (m.updateType == 3 && !model) model = &m;
    }
    QVERIFY(model);
    demo_ = sim::DemoEnvironment::start(model->name);
    QVERIFY(demo_);
    AppEnvironment environment = demoEnvironment(*demo_);
    pacer_ = std::make_shared<HoldPacer>();
    environment.pacer = pacer_;
    window_ = std::make_unique<MainWindow>(std::move(environment));
    window_->guard().setInhibitor(std::make_unique<LogindInhibitor>(logger(), busAddress));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    click(window_->ui().btn_connect);
    QTRY_VERIFY_WITH_TIMEOUT(window_->ui().btn_download->isEnabled(), kRunTimeoutMs);
    // The button is on before Connect's worker has ended, and the controller
    // takes no Download until it has: under load a click in between was lost
    // and the test waited for a write that never came.
    QTRY_VERIFY_WITH_TIMEOUT(!window_->controller().busy(), kRunTimeoutMs);
  }

  void downloadUntilHeld() {
    pacer_->hold();
    click(window_->ui().btn_download);
    QTRY_VERIFY_WITH_TIMEOUT(pacer_->holding(), kRunTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(window_->guard().writing(), kRunTimeoutMs);
  }

 private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) QSKIP("dbus-daemon not installed");
    if (QProcess::execute(kPython, {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0) {
      QSKIP("python3-dbusmock not installed");
    }
    address_ = startBus(bus_);
    QVERIFY(!address_.isEmpty());
    bareAddress_ = startBus(bareBus_);
    QVERIFY(!bareAddress_.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    mock_.setProcessEnvironment(environment);
    mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithParent(mock_);
    mock_.start(kPython, {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                          QStringLiteral("--template"), QStringLiteral("logind")});
    QVERIFY(mock_.waitForStarted(kRunTimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(lockCount(), 0, kRunTimeoutMs);
  }
  void cleanupTestCase() {
    QDBusConnection::disconnectFromBus(QStringLiteral("inhibitor-test"));
    stop(mock_);
    stop(bus_);
    stop(bareBus_);
  }
  void init() {
    table_ = std::make_unique<EnglishTable>();
    log_.clear();
  }
  void cleanup() {
    if (pacer_) pacer_->release();
    window_.reset();
    demo_.reset();
    pacer_.reset();
    table_.reset();
  }

  void lockFollowsTheWrite_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("success") << "success";
    QTest::newRow("failure") << "failure";
    QTest::newRow("window closed") << "close";
  }
  void lockFollowsTheWrite() {
    QFETCH(QString, end);
    openWindow(address_);
    // Connect writes nothing: no lock.
    QCOMPARE(lockCount(), 0);
    // The signal comes from the worker, so the call is queued and may arrive
    // after this function returned: it must not write into this stack frame.
    const auto finished = std::make_shared<bool>(false), ok = std::make_shared<bool>(false);
    connect(window_.get(), &MainWindow::downloadFinished, window_.get(), [finished, ok](bool result) {
      *finished = true;
      *ok = result;
    });
    downloadUntilHeld();
    QTRY_COMPARE_WITH_TIMEOUT(lockCount(), 1, kLockTimeoutMs);
    const Lock lock = locks()->constFirst();
    QCOMPARE(lock.what, QStringLiteral("sleep:shutdown"));
    QCOMPARE(lock.who, QStringLiteral("ZPX Updater"));
    QCOMPARE(lock.why, QStringLiteral("Updating a detector"));
    QCOMPARE(lock.mode, QStringLiteral("block"));

    if (end == QLatin1String("close")) {
      QVERIFY(!window_->close());
      QVERIFY(window_->guard().question());
      click(window_->guard().closeAnywayButton());
      QTRY_VERIFY(!window_->isVisible());
    } else {
      if (end == QLatin1String("failure")) {
        // The detector goes away in the middle of the write.
        demo_->device()->addFault({sim::Fault::Kind::Detach, demo_->device()->pipeOperations() + 2, 0.0});
      }
      pacer_->release();
      QTRY_VERIFY_WITH_TIMEOUT(*finished, kRunTimeoutMs);
      QCOMPARE(*ok, end == QLatin1String("success"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(lockCount(), 0, kLockTimeoutMs);
    QVERIFY2(log_.isEmpty(), qPrintable(log_.join(QLatin1Char('\n'))));
  }

  // No logind on the bus, or no bus at all: the Download completes and the
  // missing lock is logged once however often it is asked for.
  void withoutLogindTheUpdateGoesOn_data() {
    QTest::addColumn<bool>("busThere");
    QTest::newRow("bus without logind") << true;
    QTest::newRow("no bus") << false;
  }
  void withoutLogindTheUpdateGoesOn() {
    QFETCH(bool, busThere);
    const QString address = busThere ? bareAddress_ : QStringLiteral("unix:path=/nonexistent/zpx-test-bus");
    LogindInhibitor inhibitor(logger(), address);
    QSignalSpy answers(&inhibitor, &LogindInhibitor::answered);
    for (int round = 1; round <= 2; ++round) {
      inhibitor.take();
      QTRY_COMPARE_WITH_TIMEOUT(answers.count(), round, kRunTimeoutMs);
      QCOMPARE(answers.last().first().toBool(), false);
      QVERIFY(!inhibitor.held());
      inhibitor.release();
    }
    QCOMPARE(log_.size(), 1);
    QVERIFY(log_.first().contains(QLatin1String("not kept from sleeping")));

    openWindow(address);
    const auto ok = std::make_shared<bool>(false);
    connect(window_.get(), &MainWindow::downloadFinished, window_.get(), [ok](bool result) { *ok = result; });
    downloadUntilHeld();
    pacer_->release();
    QTRY_VERIFY_WITH_TIMEOUT(!window_->controller().busy(), kRunTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(*ok, kRunTimeoutMs);
    QCOMPARE(log_.size(), 2);  // once for the lone inhibitor, once for the window's
  }
};

QTEST_MAIN(InhibitorTest)
#include "InhibitorTest.moc"
