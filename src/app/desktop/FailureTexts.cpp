#include "app/desktop/FailureTexts.h"

#include <QCoreApplication>
#include <QFile>

#include "app/desktop/CoreTexts.h"

namespace zpx::desktop {

QString failureAdvice(FailureCategory category) {
  switch (category) {
    case FailureCategory::NoInternet:
      return qtTrId("ui_fail_no_internet");
    case FailureCategory::ServerUnreachable:
    case FailureCategory::ServerAnswerUnusable:
      return qtTrId("ui_fail_server");
    case FailureCategory::DeviceDisconnected:
      return qtTrId("ui_fail_disconnected");
    case FailureCategory::DeviceNotRecognized:
      return qtTrId("ui_fail_not_recognized");
    case FailureCategory::WriteRejected:
      return qtTrId("ui_fail_write_rejected");
    case FailureCategory::NoPermission:
      return qtTrId("ui_fail_no_permission");
    case FailureCategory::SelectionRejected:
      return qtTrId("ui_fail_selection");
    case FailureCategory::DetectorBusy:
      return qtTrId("ui_fail_detector_busy");
    case FailureCategory::None:
    case FailureCategory::Stopped:
    case FailureCategory::Internal:
      break;
  }
  return qtTrId("ui_fail_internal");
}

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

void addLine(QStringList& lines, const char* id, const std::string& value) {
  if (!value.empty()) lines << qtTrId(id).arg(qs(value));
}

}  // namespace

QString detailsText(const FailureFacts& facts) {
  QStringList lines;
  addLine(lines, "ui_details_model", facts.model);
  addLine(lines, "ui_details_edition", facts.edition);
  if (!facts.gpsBefore.empty() || !facts.rdBefore.empty()) {
    lines << qtTrId("ui_details_versions").arg(qs(facts.gpsBefore), qs(facts.rdBefore));
  }
  if (!facts.gpsTarget.empty() || !facts.rdTarget.empty()) {
    lines << qtTrId("ui_details_targets").arg(qs(facts.gpsTarget), qs(facts.rdTarget));
  }
  addLine(lines, "ui_details_server", facts.server);
  lines << qtTrId(facts.workflow == WorkflowKind::Connect ? "ui_details_stage_connect" : "ui_details_stage_download");
  // The text as the window shows it, and the core's own value beside it
  // when the window shows a translation: that is what support searches for.
  if (!facts.failure.shown.empty()) {
    const QString shown = shownText(facts.failure.shown);
    lines << qtTrId("ui_details_error").arg(shown);
    if (shown != qs(facts.failure.shown)) lines << qtTrId("ui_details_error_value").arg(qs(facts.failure.shown));
  }
  lines << qtTrId("ui_details_category").arg(QString::fromLatin1(categoryName(facts.failure.category)));
  addLine(lines, "ui_details_cause", facts.failure.detail);
  if (!facts.history.isEmpty()) {
    lines << QString() << qtTrId("ui_details_history");
    lines << facts.history;
  }
  return lines.join(QLatin1Char('\n'));
}

QStringList lastLines(const QString& path, int count) {
  QFile file(path);
  if (count <= 0 || !file.open(QIODevice::ReadOnly)) return {};
  // The log is bounded, but only its tail matters: read at most the last 64 KiB.
  constexpr qint64 kTail = 64 * 1024;
  const qint64 size = file.size();
  if (size > kTail) file.seek(size - kTail);
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (size > kTail && !lines.isEmpty()) lines.removeFirst();  // cut in the middle
  if (lines.size() > count) lines = lines.mid(lines.size() - count);
  return lines;
}

}  // namespace zpx::desktop
