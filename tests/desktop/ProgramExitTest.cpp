// The built zpx-updater as the shell sees it: an unusable server address is
// refused before any window opens, and a signal in the middle of an update
// ends it with 128 + the signal, unless the detector was already updated.
// The test follows the program's own state lines, never the clock.
#include <QProcess>
#include <QTest>
#include <signal.h>
#include <sys/types.h>

namespace {

constexpr int kRunTimeoutMs = 120000;

// Reads the program's standard output until it has printed `line`; false when it ended first.
bool waitForLine(QProcess& program, const QByteArray& line, QByteArray& seen) {
  for (;;) {
    if (seen.contains(line + '\n')) return true;
    if (program.state() == QProcess::NotRunning) return false;
    if (!program.waitForReadyRead(kRunTimeoutMs) && program.state() == QProcess::NotRunning) {
      seen += program.readAllStandardOutput();
      return seen.contains(line + '\n');
    }
    seen += program.readAllStandardOutput();
  }
}

}  // namespace

class ProgramExitTest : public QObject {
  Q_OBJECT

 private slots:
  void unusableServerAddressesAreRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::newRow("scheme") << QStringList{"--server", "ftp://update.test"} << "--server \"ftp://update.test\"";
    QTest::newRow("blank") << QStringList{"--demo", "--server=http://update test"} << "holds a blank";
    QTest::newRow("no host") << QStringList{"--server", "http://:8080"} << "names no host";
    QTest::newRow("probe page") << QStringList{"--probe-url", "probe.test"} << "--probe-url \"probe.test\"";
  }
  void unusableServerAddressesAreRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    QProcess program;
    program.start(QStringLiteral(ZPX_UPDATER), arguments);
    QVERIFY(program.waitForFinished(kRunTimeoutMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.contains(problem), qPrintable(err));
  }

  void aSignalEndsTheUpdateWithItsStatus_data() {
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("status");
    QTest::newRow("Ctrl-C while writing") << QByteArray("zpx-updater: downloading") << SIGINT << 130;
    QTest::newRow("SIGTERM while writing") << QByteArray("zpx-updater: downloading") << SIGTERM << 143;
    QTest::newRow("SIGTERM before Connect ends") << QByteArray("zpx-updater: ready") << SIGTERM << 143;
    QTest::newRow("SIGTERM once complete") << QByteArray("zpx-updater: complete") << SIGTERM << 0;
  }
  void aSignalEndsTheUpdateWithItsStatus() {
    QFETCH(QByteArray, state);
    QFETCH(int, signal);
    QFETCH(int, status);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Real pauses: the write outlasts the signal's way by far.
    program.start(QStringLiteral(ZPX_UPDATER), {"--demo", "--pace", "0.2", "--autorun"});
    QByteArray seen;
    QVERIFY2(waitForLine(program, state, seen), seen.constData());
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(kRunTimeoutMs));
    seen += program.readAllStandardOutput();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == status, qPrintable(QString::number(program.exitCode()) + "\n" + seen));
    if (status != 0) QVERIFY2(!seen.contains("zpx-updater: complete"), seen.constData());
  }
};

QTEST_MAIN(ProgramExitTest)
#include "ProgramExitTest.moc"
