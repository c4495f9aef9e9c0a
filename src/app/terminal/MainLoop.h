// SPDX-License-Identifier: GPL-3.0-or-later
// MainLoop: the terminal front end's window thread.
//
// The thread that constructs it runs run(); other threads hand it work with
// post() (fire and forget) or invoke() (post and wait). invoke() from the
// loop thread itself runs the task at once. After close(), queued and later
// tasks are dropped and every invoke() returns at once without running its
// task, so workers never block on a loop that stopped serving.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zpx::terminal {

class MainLoop {
 public:
  MainLoop();

  bool onLoopThread() const { return std::this_thread::get_id() == owner_; }

  void post(std::function<void()> task);
  void invoke(const std::function<void()>& task);

  // Serves tasks until quit(); `tick` runs on the loop thread every `period`.
  // Returns the code given to quit().
  int run(const std::function<void()>& tick = {}, std::chrono::milliseconds period = std::chrono::milliseconds(500));

  // Ends run() after the task it is running (callable from any thread); the
  // first code given wins.
  void quit(int code);
  bool quitting() const;

  void close();
  bool closed() const;

 private:
  struct Job {
    std::function<void()> task;
    std::shared_ptr<bool> done;  // set under the lock once an invoke()'s task has run
  };

  const std::thread::id owner_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool quit_ = false;
  int code_ = 0;
  bool closed_ = false;
};

}  // namespace zpx::terminal
