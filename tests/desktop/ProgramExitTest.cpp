// SPDX-License-Identifier: GPL-3.0-or-later
// The built zpx-updater as the shell sees it: an unusable server address is
// refused before any window opens, and a signal in the middle of an update
// ends it with 128 + the signal, unless the detector was already updated.
// The test follows the program's own state lines, never the clock.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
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

  // A stop the program sees is in the history with its cause and what it
  // cut, and leaves no journal; a kill it cannot see leaves the journal, and
  // the next start records it once as interrupted and keeps it to be shown.
  void aCutWriteIsRecorded_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("detail");
    QTest::newRow("SIGHUP") << SIGHUP << "stopped: hang-up";
    QTest::newRow("SIGTERM") << SIGTERM << "stopped: terminated";
    QTest::newRow("SIGKILL") << SIGKILL << QString();
  }
  void aCutWriteIsRecorded() {
    QFETCH(int, signal);
    QFETCH(QString, detail);
    QTemporaryDir state;
    QVERIFY(state.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    const QDir folder(state.path() + QStringLiteral("/zpx-updater"));
    const QDir journals(folder.filePath(QStringLiteral("demo")));
    const auto historyLines = [&folder] {
      QFile file(folder.filePath(QStringLiteral("history.jsonl")));
      QList<QJsonObject> lines;
      if (!file.open(QIODevice::ReadOnly)) return lines;
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) lines << QJsonDocument::fromJson(line).object();
      }
      return lines;
    };

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(ZPX_UPDATER), {"--demo", "--pace", "0.2", "--autorun"});
    QByteArray seen;
    QVERIFY2(waitForLine(program, "zpx-updater: downloading", seen), seen.constData());
    QCOMPARE(journals.entryList({QStringLiteral("journal-*")}, QDir::Files).size(), 1);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(kRunTimeoutMs));

    if (signal != SIGKILL) {
      QCOMPARE(program.exitCode(), 128 + signal);
      const QJsonObject last = historyLines().last();
      QCOMPARE(last.value("workflow").toString(), QStringLiteral("download"));
      QCOMPARE(last.value("result").toString(), QStringLiteral("stopped"));
      QCOMPARE(last.value("reason").toObject().value("detail").toString(), detail);
      QVERIFY(!last.value("cut").toObject().value("component").toString().isEmpty());
      QVERIFY(journals.entryList({QStringLiteral("journal-*")}, QDir::Files).isEmpty());
      return;
    }
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(journals.entryList({QStringLiteral("journal-*")}, QDir::Files).size(), 1);
    for (int start = 1; start <= 2; ++start) {
      QProcess next;
      next.setProcessEnvironment(environment);
      next.start(QStringLiteral(ZPX_UPDATER), {"--demo", "--quit-when-ready"});
      QVERIFY(next.waitForFinished(kRunTimeoutMs));
      QCOMPARE(next.exitCode(), 0);
    }
    int interrupted = 0;
    for (const QJsonObject& line : historyLines()) {
      if (line.value("result").toString() != QLatin1String("interrupted")) continue;
      ++interrupted;
      QCOMPARE(line.value("found_by").toString(), QStringLiteral("desktop"));
      QVERIFY(!line.value("cut").toObject().value("component").toString().isEmpty());
    }
    QCOMPARE(interrupted, 1);
    QVERIFY(journals.entryList({QStringLiteral("journal-*")}, QDir::Files).isEmpty());
    QCOMPARE(journals.entryList({QStringLiteral("interrupted-*")}, QDir::Files).size(), 1);
  }
};

QTEST_MAIN(ProgramExitTest)
#include "ProgramExitTest.moc"
