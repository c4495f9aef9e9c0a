// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterruptedUpdate.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "JsonEvents.h"
#include "Texts.h"
#include "app/core/HistoryLog.h"
#include "app/core/JsonText.h"

namespace zpx::terminal {

// The component name is built from a key prefix plus componentName(), and then put into the page
// text together with the page and the page count.
std::string cutText(const WriteCut& cut) {
  const std::string component = text(std::string("journal_component_") + componentName(cut.component));
  return text("journal_cut_page", {component, std::to_string(cut.page), std::to_string(cut.pages)});
}

std::string interruptedText(const JournalState& journal) {
  // journal.started is read as seconds since the epoch; localtime_r converts it to the local time
  // zone and does not share static state between threads.
  const std::time_t seconds = static_cast<std::time_t>(journal.started);
  std::tm local{};
  localtime_r(&seconds, &local);
  // "HH:MM" takes 5 characters plus the terminator; snprintf would cut anything longer rather than
  // overrun.
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour, local.tm_min);
  const std::string date =
      text("journal_date", {text("journal_month_" + std::to_string(local.tm_mon + 1)), std::to_string(local.tm_mday)});
  // Model and edition are joined without a separator.
  const std::string model = journal.model + journal.edition;
  // A journal written before the first component began names the first one to come.
  std::string what;
  if (journal.writing) {
    what = cutText(*journal.writing);
  } else {
    // A journal with no components falls back to the radar firmware.
    const Component first = journal.components.empty() ? Component::Rd : journal.components.front().component;
    what = text(std::string("journal_component_") + componentName(first));
  }
  return text("journal_interrupted", {model, date, clock, what});
}

// The same facts as interruptedText(), as one JSON line; the time is given in ISO form rather than
// local text.
std::string jsonInterruptedLine(const JournalState& journal) {
  json::Object o;
  o.count("schema", kJsonSchema)
      .text("event", "interrupted-update")
      .text("model", journal.model)
      .text("edition", journal.edition)
      .text("port", journal.port)
      .text("time",
            HistoryLog::isoTime(std::chrono::system_clock::from_time_t(static_cast<std::time_t>(journal.started))))
      .text("program", journal.program)
      .count("pid", journal.pid)
      .text("stopped", journal.stopped);
  if (journal.writing) {
    o.text("component", componentName(journal.writing->component))
        .count("page", static_cast<std::int64_t>(journal.writing->page))
        .count("pages", static_cast<std::int64_t>(journal.writing->pages));
  } else {
    // Without a cut, the three keys are still written as null, so every line carries the same
    // fields.
    o.raw("component", "null").raw("page", "null").raw("pages", "null");
  }
  // The message is the localised text a terminal user would see.
  o.text("message", interruptedText(journal));
  return o.done();
}

}  // namespace zpx::terminal
