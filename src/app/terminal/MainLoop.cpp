// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainLoop.h"

namespace zpx::terminal {

MainLoop::MainLoop() : owner_(std::this_thread::get_id()) {}

void MainLoop::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  // After close() the task is dropped without a word.
  if (closed_) return;
  jobs_.push_back({std::move(task), nullptr});
  changed_.notify_all();
}

void MainLoop::invoke(const std::function<void()>& task) {
  // On the loop thread, waiting would block the very thread that runs the queue, so the task runs
  // here instead.
  if (onLoopThread()) {
    if (!closed()) task();
    return;
  }
  // The flag is shared with the queued Job, and run() sets it under the lock once the task
  // returns.
  auto done = std::make_shared<bool>(false);
  std::unique_lock lock(mutex_);
  if (closed_) return;
  jobs_.push_back({task, done});
  changed_.notify_all();
  // close() clears the queue and notifies, so a waiter whose task will never run still wakes up.
  changed_.wait(lock, [&] { return *done || closed_; });
}

int MainLoop::run(const std::function<void()>& tick, std::chrono::milliseconds period) {
  auto nextTick = std::chrono::steady_clock::now() + period;
  std::unique_lock lock(mutex_);
  while (!quit_ && !closed_) {
    if (jobs_.empty()) {
      // Sleeps until the next tick, a new job, quit or close.
      changed_.wait_until(lock, nextTick, [this] { return quit_ || closed_ || !jobs_.empty(); });
    }
    if (!jobs_.empty() && !quit_ && !closed_) {
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      // At most one job runs per pass, with the lock released, so the task itself can call post(),
      // quit() or close().
      lock.unlock();
      job.task();
      lock.lock();
      if (job.done) {
        *job.done = true;
        changed_.notify_all();
      }
    }
    if (tick && std::chrono::steady_clock::now() >= nextTick && !quit_ && !closed_) {
      // The next tick is counted from now, so ticks that were missed are skipped rather than run
      // one after another.
      nextTick = std::chrono::steady_clock::now() + period;
      lock.unlock();
      tick();
      lock.lock();
    }
  }
  return code_;
}

void MainLoop::quit(int code) {
  std::lock_guard lock(mutex_);
  // A later quit() cannot change the code that was set first.
  if (!quit_) code_ = code;
  quit_ = true;
  changed_.notify_all();
}

bool MainLoop::quitting() const {
  std::lock_guard lock(mutex_);
  return quit_;
}

void MainLoop::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  jobs_.clear();
  changed_.notify_all();
}

bool MainLoop::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace zpx::terminal
