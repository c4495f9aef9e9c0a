// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/FailureTexts.h"

#include <QCoreApplication>
#include <QFile>


namespace zpx::desktop {

QString filledIn(const QString& text, const std::vector<std::string>& arguments) {
  QString filled;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // Only '%' followed by a digit 1 to 9 is a placeholder. "%0", "%x" and a '%' at the end are
    // copied as they are.
    if (c == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      // For "%2", n is 1, the second argument.
      const auto n = static_cast<std::size_t>(text[i + 1].unicode() - u'1');
      // A placeholder with no argument stays in the text: "%3" with two arguments remains "%3".
      if (n < arguments.size()) {
        filled += QString::fromStdString(arguments[n]);
        // Skips the digit as well. The inserted argument is never scanned again.
        ++i;
        continue;
      }
    }
    filled += c;
  }
  return filled;
}

// qtTrId gives back the id itself when no loaded table has it.
QString rendered(const UserText& text) { return filledIn(qtTrId(text.id.c_str()), text.arguments); }

ShownFailure shownFailure(const Failure& failure, WorkflowKind workflow) {
  const FailureLines lines = failureLines(failure, workflow);
  return {rendered(lines.happened), rendered(lines.advice)};
}

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

void addLine(QStringList& lines, const char* id, const std::string& value) {
  // The value goes in with QString::arg, not filledIn. An empty value leaves the whole line out.
  if (!value.empty()) lines << qtTrId(id).arg(qs(value));
}

}  // namespace

QString detailsText(const FailureFacts& facts) {
  QStringList lines;
  addLine(lines, "ui_details_model", facts.model);
  addLine(lines, "ui_details_edition", facts.edition);
  // The line appears when either version is known; the unknown one is given as an empty text.
  if (!facts.gpsBefore.empty() || !facts.rdBefore.empty()) {
    lines << qtTrId("ui_details_versions").arg(qs(facts.gpsBefore), qs(facts.rdBefore));
  }
  if (!facts.gpsTarget.empty() || !facts.rdTarget.empty()) {
    lines << qtTrId("ui_details_targets").arg(qs(facts.gpsTarget), qs(facts.rdTarget));
  }
  addLine(lines, "ui_details_server", facts.server);
  lines << qtTrId(facts.workflow == WorkflowKind::Connect ? "ui_details_stage_connect" : "ui_details_stage_download");
  // A failure with no category gets no "what happened" line.
  if (facts.failure.category != FailureCategory::None) {
    lines << qtTrId("ui_details_happened").arg(shownFailure(facts.failure, facts.workflow).happened);
  }
  // The record's own error text, as it is: that is what support searches for.
  if (!facts.failure.shown.empty()) lines << qtTrId("ui_details_error").arg(qs(facts.failure.shown));
  // The category line is always written, even for None.
  lines << qtTrId("ui_details_category").arg(QString::fromLatin1(categoryName(facts.failure.category)));
  addLine(lines, "ui_details_cause", facts.failure.detail);
  if (!facts.history.isEmpty()) {
    // The empty string becomes a blank line between the facts and the history heading.
    lines << QString() << qtTrId("ui_details_history");
    lines << facts.history;
  }
  return lines.join(QLatin1Char('\n'));
}

QStringList lastLines(const QString& path, int count) {
  QFile file(path);
  // Gives an empty list when count is zero or negative, and when the file cannot be opened.
  if (count <= 0 || !file.open(QIODevice::ReadOnly)) return {};
  // The log is bounded, but only its tail matters: read at most the last 64 KiB.
  constexpr qint64 kTail = 64 * 1024;
  const qint64 size = file.size();
  // A 100 KiB file is read from byte 36864 on. A file of 64 KiB or less is read whole.
  if (size > kTail) file.seek(size - kTail);
  // SkipEmptyParts also drops blank lines and the empty piece after a final newline.
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (size > kTail && !lines.isEmpty()) lines.removeFirst();  // cut in the middle
  // With 10 lines and a count of 3, mid(7) keeps the last three in their order.
  if (lines.size() > count) lines = lines.mid(lines.size() - count);
  return lines;
}

}  // namespace zpx::desktop
