#include "server/connection_threads.hpp"

#include <algorithm>
#include <thread>
#include <utility>

namespace zubrell::server {

void ConnectionThreads::start(Task task) {
  if (!task) return;
  {
    std::unique_lock<std::mutex> hold(lock_);
    if (!idle_.empty()) {
      // The slot is held until the notify is done: once the lock is
      // released, the waiting thread may run the task, go idle, time out
      // and end before this thread signals. Signalling after the unlock
      // spares the woken thread a wait for the lock.
      const std::shared_ptr<Waiting> w = std::move(idle_.back());
      idle_.pop_back();
      w->task = std::move(task);
      hold.unlock();
      w->wake.notify_one();
      return;
    }
  }
  std::thread([this, t = std::move(task)]() mutable { serve(std::move(t)); }).detach();
}

std::size_t ConnectionThreads::idleCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return idle_.size();
}

void ConnectionThreads::serve(Task task) {
  const auto self = std::make_shared<Waiting>();
  for (;;) {
    task();
    task = nullptr;  // what the task held (its socket) goes before the wait
    std::unique_lock<std::mutex> hold(lock_);
    idle_.push_back(self);
    const bool woken = self->wake.wait_for(hold, idleLimit_, [&] { return static_cast<bool>(self->task); });
    if (!woken) {
      idle_.erase(std::find(idle_.begin(), idle_.end(), self));
      return;
    }
    task = std::move(self->task);
    self->task = nullptr;
  }
}

ConnectionThreads& connectionThreads() {
  // Never destroyed: detached threads may still be waiting on it while the
  // program ends.
  static ConnectionThreads* threads = new ConnectionThreads(std::chrono::seconds(30));
  return *threads;
}

}  // namespace zubrell::server
