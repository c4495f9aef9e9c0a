// SPDX-License-Identifier: GPL-3.0-or-later
// The built zpx-updater as the shell sees it: --help and a refused option
// speak the user's language, an unusable server address is refused before
// any window opens, and a signal in the middle of an update ends it with
// 128 + the signal, unless the detector was already updated.
// The test follows the program's own state lines, never the clock.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <signal.h>
#include <sys/types.h>

namespace {

constexpr int kRunTimeoutMs = 120000;

// The environment with `locale` as the user's only locale setting.
QProcessEnvironment withLocale(const QString& locale) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LANGUAGE", "LC_MESSAGES", "LC_CTYPE", "LC_NUMERIC"}) environment.remove(name);
  environment.insert(QStringLiteral("LANG"), locale);
  environment.insert(QStringLiteral("LC_ALL"), locale);
  return environment;
}

bool hasCyrillic(const QString& text) {
  for (const QChar c : text) {
    if (c.script() == QChar::Script_Cyrillic) return true;
  }
  return false;
}

struct Run {
  int status = -1;
  QString out;
  QString err;
};

// A run that must end before any window: with no display to open one on, a
// program that made its application would abort.
Run run(const QStringList& arguments, const QString& locale) {
  QProcessEnvironment environment = withLocale(locale);
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(ZPX_UPDATER), arguments);
  Run result;
  if (!program.waitForFinished(kRunTimeoutMs) || program.exitStatus() != QProcess::NormalExit) return result;
  result.status = program.exitCode();
  result.out = QString::fromUtf8(program.readAllStandardOutput());
  result.err = QString::fromUtf8(program.readAllStandardError());
  return result;
}

// The --help text's faults a user would see: a line wider than a terminal,
// an option missing or renamed, an unfilled placeholder; empty when none.
QString helpFault(const QString& help) {
  const QStringList lines = help.split(u'\n');
  for (const QString& line : lines) {
    if (line.size() > 80) return QStringLiteral("wider than 80: ") + line;
  }
  // Every option as the user types it, with the name of its value.
  for (const char* option : {"--demo", "--model NAME", "--list-models", "--pace FACTOR", "--server URL",
                             "--probe-url URL", "--no-cache", "-h, --help", "--version"}) {
    const QRegularExpression named(QStringLiteral("^  ") + QRegularExpression::escape(option) + "  +\\S");
    if (std::none_of(lines.begin(), lines.end(), [&](const QString& line) { return named.match(line).hasMatch(); })) {
      return QStringLiteral("no line for ") + option;
    }
  }
  if (!help.contains(QLatin1String("zpx-updater --demo --list-models\n"))) return QStringLiteral("no usage line");
  if (help.contains(QRegularExpression(QStringLiteral("%[1-9]")))) return QStringLiteral("a placeholder left");
  return {};
}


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
    program.setProcessEnvironment(withLocale(QStringLiteral("C.UTF-8")));
    program.start(QStringLiteral(ZPX_UPDATER), arguments);
    QVERIFY(program.waitForFinished(kRunTimeoutMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.contains(problem), qPrintable(err));
  }

  // Russian under a Russian locale, English under any other; made before
  // any window, and with the same exit statuses and channels.
  void helpSpeaksTheUsersLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("russian");
    QTest::newRow("C") << "C.UTF-8" << false;
    QTest::newRow("German") << "de_DE.UTF-8" << false;
    QTest::newRow("Russian") << "ru_RU.UTF-8" << true;
  }
  void helpSpeaksTheUsersLanguage() {
    QFETCH(QString, locale);
    QFETCH(bool, russian);
    for (const QString& argument : {QStringLiteral("--help"), QStringLiteral("-h")}) {
      const Run help = run({argument}, locale);
      QCOMPARE(help.status, 0);
      QCOMPARE(help.err, QString());
      QVERIFY2(helpFault(help.out).isEmpty(), qPrintable(helpFault(help.out) + "\n" + help.out));
      QCOMPARE(hasCyrillic(help.out), russian);
      QVERIFY(help.out.startsWith(russian ? QStringLiteral("Использование: zpx-updater [--demo")
                                          : QStringLiteral("Usage: zpx-updater [--demo")));
    }
    // --version is the same in every language.
    const Run version = run({QStringLiteral("--version")}, locale);
    QCOMPARE(version.status, 0);
    QVERIFY2(version.out.startsWith(QStringLiteral("zpx-updater ")) && !hasCyrillic(version.out),
             qPrintable(version.out));
  }

  // A refused option: the problem on the first line after the program's
  // name, then the usage, all on standard error and in the user's language;
  // option names and the user's values as they were typed.
  void refusedOptionsSpeakTheUsersLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("usageFollows");  // else the demo models follow
    const QString en = QStringLiteral("C.UTF-8");
    const QString ru = QStringLiteral("ru_RU.UTF-8");
    QTest::newRow("en pace") << en << QStringList{"--demo", "--pace", "x"}
                             << "--pace needs a number of 0 or more, e.g. 0.2" << true;
    QTest::newRow("ru pace") << ru << QStringList{"--demo", "--pace", "x"}
                             << "для --pace нужно число не меньше 0, например 0.2" << true;
    QTest::newRow("en unknown") << en << QStringList{"--bogus"} << "unknown option --bogus" << true;
    QTest::newRow("ru unknown") << ru << QStringList{"--bogus"} << "неизвестный параметр --bogus" << true;
    QTest::newRow("en flag value") << en << QStringList{"--demo=1"} << "--demo takes no value" << true;
    QTest::newRow("ru flag value") << ru << QStringList{"--demo=1"} << "--demo указывается без значения" << true;
    QTest::newRow("ru no value") << ru << QStringList{"--demo", "--model"} << "для --model нужно указать значение"
                                 << true;
    QTest::newRow("ru model alone") << ru << QStringList{"--model", "X"} << "--model действует только вместе с --demo"
                                    << true;
    QTest::newRow("ru pace alone") << ru << QStringList{"--pace", "1"} << "--pace действует только вместе с --demo:"
                                   << true;
    QTest::newRow("en no demo model") << en << QStringList{"--demo", "--model", "NO %1 SUCH"}
                                      << "no demo model \"NO %1 SUCH\"; the models are:" << false;
    QTest::newRow("ru no demo model") << ru << QStringList{"--demo", "--model", "NO %1 SUCH"}
                                      << "для демонстрации нет модели «NO %1 SUCH»" << false;
    // Each reason the server's check gives, as a Russian sentence of its own.
    QTest::newRow("ru scheme") << ru << QStringList{"--server", "ftp://update.test"}
                               << "адрес «ftp://update.test» для --server не подходит: его схема «ftp» — не http и не https"
                               << true;
    QTest::newRow("ru no scheme") << ru << QStringList{"--probe-url", "probe.test"}
                                  << "адрес «probe.test» для --probe-url не подходит: он не начинается с http://" << true;
    QTest::newRow("ru blank") << ru << QStringList{"--server=http://update test"}
                              << "не подходит: в нём есть пробел или управляющий символ" << true;
    QTest::newRow("ru no host") << ru << QStringList{"--server", "http://:8080"} << "не подходит: в нём не указан хост"
                                << true;
  }
  void refusedOptionsSpeakTheUsersLanguage() {
    QFETCH(QString, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    QFETCH(bool, usageFollows);
    const bool russian = locale.startsWith(QLatin1String("ru"));
    const Run refused = run(arguments, locale);
    QCOMPARE(refused.status, 2);
    QCOMPARE(refused.out, QString());
    const QString firstLine = refused.err.section(u'\n', 0, 0);
    QVERIFY2(firstLine.startsWith(QStringLiteral("zpx-updater: ")) && firstLine.contains(problem),
             qPrintable(refused.err));
    QCOMPARE(hasCyrillic(firstLine), russian);
    if (!usageFollows) {
      QVERIFY2(refused.err.contains(QStringLiteral("\n  ")), qPrintable(refused.err));  // the models, one a line
      return;
    }
    const QString usage = refused.err.section(QStringLiteral("\n\n"), 1);
    QVERIFY2(helpFault(usage).isEmpty(), qPrintable(helpFault(usage) + "\n" + refused.err));
    QCOMPARE(usage, run({QStringLiteral("--help")}, locale).out);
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
