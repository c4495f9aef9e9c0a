// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/QtWindowSurface.h"

#include <QThread>
#include <cmath>

#include "app/desktop/Accessibility.h"
#include "app/desktop/CoreTexts.h"
#include "app/desktop/SelectionSheet.h"
#include "app/desktop/Spinner.h"
#include "database/SelectionDBViewController.h"
#include "ui_Main.h"

namespace zpx::desktop {

namespace {

// Every text the core hands over is shown in the window's language.
QString qs(const std::string& text) { return shownText(text); }

// Implements the core's WindowSurface on the main window's Qt widgets. Each setter wraps its
// widget change in a lambda and passes it to run(). On the GUI thread run() calls it at once; from
// a worker it queues it in the shared Gate and blocks until runPosted has run it or close() has
// set closing. Core texts go through shownText before the lambda captures them. ticked_ mirrors
// the check box atomically, so isCheckboxTicked answers from any thread without a post. sheet_ is
// a QPointer and reads null once the self-deleting sheet is gone.
void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  widget->setPalette(palette);
}

QColor colourOf(VersionState state) {
  switch (state) {
    case VersionState::Complete:
      return Colours::complete();
    case VersionState::Fail:
      return Colours::error();
    case VersionState::Downloading:
      return Colours::downloading();
    case VersionState::Normal:
      break;
  }
  return Colours::text();
}

}  // namespace

// ticked_ starts at the box's state and follows every toggle, whether made by the user or by
// setCheckbox.
QtWindowSurface::QtWindowSurface(Ui::Main& ui, QWidget* window) : ui_(ui), window_(window) {
  ticked_ = ui_.checkbox_gui_audio->isChecked();
  connect(ui_.checkbox_gui_audio, &QCheckBox::toggled, this, [this](bool on) { ticked_ = on; });
}

QtWindowSurface::~QtWindowSurface() { close(); }

void QtWindowSurface::close() {
  // Swapping the queue out drops every op not yet run. Their done flags stay false, but waiters
  // also wake on closing.
  std::deque<Pending> dropped;  // destroyed outside the lock
  {
    std::lock_guard lock(gate_->mutex);
    gate_->closing = true;
    dropped.swap(gate_->pending);
  }
  // Each worker waiting in run() wakes, sees closing in its predicate and returns.
  gate_->changed.notify_all();
  // An open selection sheet is closed as rejected.
  if (sheet_) sheet_->reject();
}

bool QtWindowSurface::closing() const {
  std::lock_guard lock(gate_->mutex);
  return gate_->closing;
}

void QtWindowSurface::runPosted() {
  // Every hand-over goes through the gate's mutex; the queued call only wakes
  // this thread, so what a worker posted is seen here in full and in order.
  for (;;) {
    // Each pass takes one op under the lock and runs it with the lock released, so workers can
    // keep queuing meanwhile. One invocation drains the whole queue, so later queued invocations
    // find it empty and return at once.
    Pending pending;
    {
      std::lock_guard lock(gate_->mutex);
      // Stops as soon as the surface is closing, leaving the rest of the queue to close().
      if (gate_->closing || gate_->pending.empty()) return;
      pending = std::move(gate_->pending.front());
      gate_->pending.pop_front();
    }
    // The closing flag only changes on this thread: once it is set no posted
    // operation touches a widget again, and its worker has been released.
    pending.op();
    {
      std::lock_guard lock(gate_->mutex);
      *pending.done = true;
    }
    gate_->changed.notify_all();
  }
}

void QtWindowSurface::run(std::function<void()> op) {
  // On the object's own thread the op runs directly; posting and then waiting here would block the
  // very thread that must run it.
  if (QThread::currentThread() == thread()) {
    if (!closing()) op();
    return;
  }
  // done is shared between the queued entry and this waiter, so the flag stays valid even when
  // close() drops the entry.
  auto done = std::make_shared<bool>(false);
  // The local copy keeps the Gate alive for this waiting worker independently of the surface
  // member.
  auto gate = gate_;
  {
    std::lock_guard lock(gate->mutex);
    // After close() nothing is queued, and the call returns without effect.
    if (gate->closing) return;
    gate->pending.push_back(Pending{std::move(op), done});
  }
  QMetaObject::invokeMethod(this, "runPosted", Qt::QueuedConnection);
  std::unique_lock lock(gate->mutex);
  // Returns once the op has run or the surface has closed; spurious wakeups recheck the predicate.
  gate->changed.wait(lock, [&] { return *done || gate->closing; });
}

void QtWindowSurface::setConnectEnabled(bool enabled) {
  run([this, enabled] { ui_.btn_connect->setEnabled(enabled); });
}

void QtWindowSurface::setDownloadEnabled(bool enabled) {
  run([this, enabled] { ui_.btn_download->setEnabled(enabled); });
}

void QtWindowSurface::setProgress(double value) {
  // Non-finite values show 0, and others are clamped to 0..100 and rounded: 42.6 gives 43, 130
  // gives 100.
  const int percent = std::isfinite(value) ? static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0))) : 0;
  run([this, percent] { ui_.progressbar_download->setValue(percent); });
}

void QtWindowSurface::setUpperText(const std::string& text) {
  run([this, text = qs(text)] { ui_.txt_Infomation_upper->setText(text); });
}

void QtWindowSurface::setLowerText(const std::string& text) {
  // Each component of a Download starts its line at "0 %" while the bar still
  // shows where the one before ended: the two agree from the first moment.
  const bool atStart = text == "0 %";
  run([this, atStart, text = qs(text)] {
    if (atStart) ui_.progressbar_download->setValue(0);
    ui_.txt_Infomation->setText(text);
  });
}

void QtWindowSurface::setDevicePanel(bool hidden, const std::string& name, const std::string& gps,
                                     const std::string& rd, VersionState state) {
  // The colour and texts are computed on the calling thread. The image and the three labels share
  // one hidden flag.
  run([this, hidden, name = qs(name), gps = qs(gps), rd = qs(rd), colour = colourOf(state)] {
    for (QWidget* widget : {static_cast<QWidget*>(ui_.ImageView_Device), static_cast<QWidget*>(ui_.txt_device_name),
                            static_cast<QWidget*>(ui_.txt_device_gps_version),
                            static_cast<QWidget*>(ui_.txt_device_rd_version)}) {
      widget->setHidden(hidden);
    }
    setTextColour(ui_.txt_device_gps_version, colour);
    setTextColour(ui_.txt_device_rd_version, colour);
    ui_.txt_device_name->setText(name);
    ui_.txt_device_gps_version->setText(gps);
    ui_.txt_device_rd_version->setText(rd);
  });
}

void QtWindowSurface::setDatabasePanel(bool captionHidden, const std::string& caption) {
  // mutable so the hook's result can replace both the caption and the hidden flag inside the
  // lambda. The database image is hidden in every case.
  run([this, captionHidden, caption = qs(caption)]() mutable {
    ui_.ImageView_ZPX_DB->hide();
    // The hook runs on the GUI thread. A text it returns replaces the workflow's caption, and an
    // empty one hides it. With nullopt or no hook, the workflow's values stand.
    if (const std::optional<QString> offered = databaseCaption_ ? databaseCaption_() : std::nullopt) {
      caption = *offered;
      captionHidden = captionHidden || caption.isEmpty();
    }
    ui_.txt_ZPX_DB->setHidden(captionHidden);
    ui_.txt_ZPX_DB->setText(caption);
    // The small heading names what the caption is; it goes with the caption.
    ui_.databaseHeading->setVisible(!captionHidden && !caption.trimmed().isEmpty());
  });
}

void QtWindowSurface::setCheckbox(bool hidden, bool ticked, bool changeable, const std::string& caption) {
  run([this, hidden, ticked, changeable, caption = qs(caption)] {
    ui_.txt_checkbox->setHidden(hidden);
    // withMnemonic works on a copy, so nothing it records carries into mnemonicsTaken_ for the
    // next call.
    QString taken = mnemonicsTaken_;
    ui_.txt_checkbox->setText(withMnemonic(caption, taken));
    // The accessible name is the caption as given, without the mnemonic marker.
    ui_.checkbox_gui_audio->setAccessibleName(caption);
    ui_.checkbox_gui_audio->setHidden(hidden);
    ui_.checkbox_gui_audio->setChecked(ticked);
    ticked_ = ticked;
    ui_.checkbox_gui_audio->setEnabled(changeable);
  });
}

void QtWindowSurface::setLogoVisible(bool visible) {
  run([this, visible] { ui_.imageView_logo_download->setVisible(visible); });
}

void QtWindowSurface::setConnectSpinnerVisible(bool visible) {
  run([this, visible] { ui_.circle_progressbar_connect->setVisible(visible); });
}

void QtWindowSurface::setDownloadSpinnerVisible(bool visible) {
  run([this, visible] { ui_.circle_progressbar_download->setVisible(visible); });
}

void QtWindowSurface::setInfoLinesRed() {
  run([this] {
    setTextColour(ui_.txt_Infomation_upper, Colours::error());
    setTextColour(ui_.txt_Infomation, Colours::error());
  });
}

void QtWindowSurface::setCheckboxEnabled(bool enabled) {
  run([this, enabled] { ui_.checkbox_gui_audio->setEnabled(enabled); });
}

// Read without posting, from any thread.
bool QtWindowSurface::isCheckboxTicked() { return ticked_.load(); }

std::string QtWindowSurface::localized(const std::string& key) {
  // qtTrId hands back the id itself when no loaded table has it.
  return qtTrId(key.c_str()).toStdString();
}

void QtWindowSurface::presentSelectionSheet(std::shared_ptr<SelectionDBViewController> sheet) {
  // Runs on the calling thread without going through run(). After close() no sheet is opened, and
  // an open one is rejected before the next one appears.
  if (closing()) return;
  if (sheet_) sheet_->reject();
  auto* view = new SelectionSheet(std::move(sheet), window_);
  // The dialog deletes itself once closed, after which sheet_ and currentSheet() read null.
  view->setAttribute(Qt::WA_DeleteOnClose);
  sheet_ = view;
  // open() shows the sheet window-modal and returns at once.
  view->open();
  emit sheetPresented(view);
}

SelectionSheet* QtWindowSurface::currentSheet() const { return sheet_.data(); }

}  // namespace zpx::desktop
