// The connection thread facility: every task on a thread of its own, idle
// threads reused, and idle threads ending after the idle limit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "server/connection_threads.hpp"

namespace zubrell::server {
namespace {

using namespace std::chrono_literals;

// Waits (bounded, so a fault fails instead of hanging) until the condition holds.
template <class Condition>
bool eventually(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Waits until the facility's n threads are all idle and have then ended, so
// that it can be destroyed.
void drain(ConnectionThreads& threads, std::size_t n) {
  ASSERT_TRUE(eventually([&] { return threads.idleCount() == n; }));
  ASSERT_TRUE(eventually([&] { return threads.idleCount() == 0; }));
}

TEST(ConnectionThreads, TasksThatWaitForEachOtherAllRunAtOnce) {
  // Each task waits until every task has started: that finishes only when
  // each has a thread of its own and none waits for another to end.
  const std::size_t n = 64;
  ConnectionThreads threads(100ms);
  std::mutex m;
  std::condition_variable cv;
  std::size_t started = 0;
  std::set<std::thread::id> ids;
  bool allMet = true;
  for (std::size_t i = 0; i < n; ++i)
    threads.start([&] {
      std::unique_lock<std::mutex> hold(m);
      ++started;
      ids.insert(std::this_thread::get_id());
      cv.notify_all();
      if (!cv.wait_for(hold, 20s, [&] { return started == n; })) allMet = false;
    });
  {
    std::unique_lock<std::mutex> hold(m);
    ASSERT_TRUE(cv.wait_for(hold, 20s, [&] { return started == n; }));
  }
  drain(threads, n);
  EXPECT_TRUE(allMet);
  EXPECT_EQ(ids.size(), n);
}

// Records the thread each task ran on.
struct ThreadLog {
  std::mutex m;
  std::vector<std::thread::id> ids;
  ConnectionThreads::Task task() {
    return [this] {
      std::lock_guard<std::mutex> hold(m);
      ids.push_back(std::this_thread::get_id());
    };
  }
  std::size_t count() {
    std::lock_guard<std::mutex> hold(m);
    return ids.size();
  }
};

TEST(ConnectionThreads, AnIdleThreadTakesTheNextTask) {
  ConnectionThreads threads(1s);
  ThreadLog log;
  threads.start(log.task());
  ASSERT_TRUE(eventually([&] { return threads.idleCount() == 1; }));
  threads.start(log.task());
  ASSERT_TRUE(eventually([&] { return log.count() == 2; }));
  EXPECT_EQ(log.ids[0], log.ids[1]);
  drain(threads, 1);
}

TEST(ConnectionThreads, AnIdleThreadEndsAfterTheIdleLimitAndANewOneStarts) {
  ConnectionThreads threads(20ms);
  ThreadLog log;
  threads.start(log.task());
  drain(threads, 1);
  threads.start(log.task());
  drain(threads, 1);
  EXPECT_EQ(log.count(), 2u);
}

TEST(ConnectionThreads, TheTasksHoldingsGoBeforeTheThreadWaits) {
  // A connection's socket is closed as soon as its task is done, not when
  // its thread is next used or ends.
  ConnectionThreads threads(1s);
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> watch = held;
  threads.start([held] {});
  held.reset();
  ASSERT_TRUE(eventually([&] { return threads.idleCount() == 1; }));
  EXPECT_TRUE(watch.expired());
  drain(threads, 1);
}

TEST(ConnectionThreads, AWokenThreadThatEndsAtOnceLeavesTheStarterSound) {
  // With an idle limit this short, a thread woken for a task often runs it,
  // goes idle and ends while start is still returning. start must be done
  // with the thread's slot by then (the sanitizer build checks this).
  ConnectionThreads threads(1ms);
  std::atomic<int> ran{0};
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    threads.start([&] { ran.fetch_add(1); });
    if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(eventually([&] { return ran.load() == n; }));
  ASSERT_TRUE(eventually([&] { return threads.idleCount() == 0; }));
}

}  // namespace
}  // namespace zubrell::server
