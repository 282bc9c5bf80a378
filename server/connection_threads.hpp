// The thread facility behind "one thread per connection".
//
// Starting and ending an operating-system thread for every connection costs
// far more than serving a small request: the clone, the stack mapping and,
// when the thread ends, giving its stack pages back (which on a machine with
// many cores means flushing every core's address translations). So a thread
// that has served its connection does not end: it waits for the next one.
//
// Each task still runs on a thread of its own, started or woken for it; no
// task waits for another, and there is no limit on how many run at once.
// A thread that has waited idle for idleLimit ends.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zubrell::server {

class ConnectionThreads {
 public:
  using Task = std::function<void()>;

  explicit ConnectionThreads(std::chrono::milliseconds idleLimit) : idleLimit_(idleLimit) {}
  ConnectionThreads(const ConnectionThreads&) = delete;
  ConnectionThreads& operator=(const ConnectionThreads&) = delete;

  // Runs the task on an idle thread, or on a new one when none is idle; an
  // empty task does nothing. The task must not throw.
  // Throws std::system_error when a new thread cannot be started; the task
  // is then destroyed without having run.
  // The facility must outlive every thread it has started (it is meant to
  // live as long as the program).
  void start(Task task);

  // Threads now waiting for a task.
  std::size_t idleCount() const;

 private:
  struct Waiting {
    Task task;
    std::condition_variable wake;
  };

  void serve(Task task);

  const std::chrono::milliseconds idleLimit_;
  mutable std::mutex lock_;
  // The idle threads; the last to have finished is woken first, since its
  // stack and caches are the warmest.
  // A slot is shared by its thread and a starter that is still waking it.
  std::vector<std::shared_ptr<Waiting>> idle_;
};

// The facility the accept loop uses, created on first use and never ended.
ConnectionThreads& connectionThreads();

}  // namespace zubrell::server
