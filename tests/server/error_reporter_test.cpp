// The error reporter: posting never waits for a write, a full queue drops
// and counts, and the count takes the place of the dropped texts.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/error_reporter.hpp"

namespace zubrell::server {
namespace {

using namespace std::chrono_literals;

// A writer that records the texts and blocks, like an unread pipe, until it
// is let through.
class StalledWriter {
 public:
  ErrorReporter::Write write() {
    return [this](const std::string& text) {
      std::unique_lock<std::mutex> hold(m_);
      ++started_;
      changed_.notify_all();
      changed_.wait(hold, [this] { return permits_ > 0; });
      --permits_;
      texts_.push_back(text);
    };
  }
  // Waits (bounded) until n writes have begun.
  bool waitStarted(std::size_t n) {
    std::unique_lock<std::mutex> hold(m_);
    return changed_.wait_for(hold, 20s, [&] { return started_ >= n; });
  }
  void letThrough(std::size_t n) {
    std::lock_guard<std::mutex> hold(m_);
    permits_ += n;
    changed_.notify_all();
  }
  void open() { letThrough(1u << 30); }
  std::vector<std::string> texts() {
    std::lock_guard<std::mutex> hold(m_);
    return texts_;
  }

 private:
  std::mutex m_;
  std::condition_variable changed_;
  std::size_t permits_ = 0;
  std::size_t started_ = 0;
  std::vector<std::string> texts_;
};

std::vector<std::string> numbered(std::size_t from, std::size_t to) {
  std::vector<std::string> texts;
  for (std::size_t i = from; i < to; ++i) texts.push_back("line " + std::to_string(i));
  return texts;
}

TEST(ErrorReporter, PostsWhileTheWriteIsStalledAndWritesEverythingThatFits) {
  StalledWriter writer;
  ErrorReporter reporter(writer.write(), 4);
  // The first text is taken by the stalled write, four more fill the queue,
  // and the rest is dropped: posting returns all the same.
  reporter.post("line 0");
  ASSERT_TRUE(writer.waitStarted(1));
  for (const auto& text : numbered(1, 20)) reporter.post(text);
  writer.open();
  reporter.flush();
  std::vector<std::string> expected = numbered(0, 5);
  expected.push_back("15 error lines dropped");
  EXPECT_EQ(writer.texts(), expected);
}

TEST(ErrorReporter, TheCountStandsWhereTheTextsWereDropped) {
  StalledWriter writer;
  ErrorReporter reporter(writer.write(), 3);
  reporter.post("first");
  ASSERT_TRUE(writer.waitStarted(1));
  for (const auto& text : numbered(0, 4)) reporter.post(text);  // line 3 finds the queue full
  // Two writes go through and the third stalls: there is room for the count
  // and for the next text, after the texts queued before the drop.
  writer.letThrough(2);
  ASSERT_TRUE(writer.waitStarted(3));
  reporter.post("next");
  writer.open();
  reporter.flush();
  EXPECT_EQ(writer.texts(),
            (std::vector<std::string>{"first", "line 0", "line 1", "line 2", "1 error line dropped", "next"}));
}

TEST(ErrorReporter, TheDestructorWritesWhatIsQueued) {
  std::vector<std::string> written;
  {
    ErrorReporter reporter([&](const std::string& text) { written.push_back(text); }, 64);
    for (const auto& text : numbered(0, 10)) reporter.post(text);
  }
  EXPECT_EQ(written, numbered(0, 10));
}

// The run's last line: after everything posted, even past a full queue,
// and never waited for beyond the given time.
TEST(ErrorReporter, TheLastTextStandsLastAndIsWaitedForABoundedTime) {
  StalledWriter writer;
  ErrorReporter reporter(writer.write(), 2);
  reporter.post("line 0");
  ASSERT_TRUE(writer.waitStarted(1));
  for (const auto& text : numbered(1, 6)) reporter.post(text);  // lines 3 to 5 find the queue full
  EXPECT_FALSE(reporter.finish("last", 50ms));
  writer.open();
  reporter.flush();
  EXPECT_EQ(writer.texts(), (std::vector<std::string>{"line 0", "line 1", "line 2", "3 error lines dropped", "last"}));
  EXPECT_TRUE(reporter.finish("after", 20s));
}

}  // namespace
}  // namespace zubrell::server
