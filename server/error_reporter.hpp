// Error lines of a thread that must never wait on standard error.
//
// The accept loop reports its errors (running out of descriptors, a
// connection thread that cannot start), but a standard error that nobody
// reads would stop it for good in a blocking write, and O_NONBLOCK on a
// standard descriptor would change the file description that other
// processes share. So those lines go to a small bounded queue, and one
// reporter thread does the writes. While the queue is full, lines are
// dropped and counted; the count goes out as a line of its own, in the
// place of the dropped lines, as soon as there is room.
//
// The reporter's thread starts with the reporter, before anything it may
// have to report: the line about a shortage of threads could not start one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zubrell::server {

class ErrorReporter {
 public:
  // Writes one error text; it may block, and only the reporter thread waits for it.
  using Write = std::function<void(const std::string&)>;

  // Starts the reporter thread; throws std::system_error when it cannot.
  ErrorReporter(Write write, std::size_t capacity);
  ErrorReporter(const ErrorReporter&) = delete;
  ErrorReporter& operator=(const ErrorReporter&) = delete;
  // Waits until the texts posted so far are written, then ends the thread.
  ~ErrorReporter();

  // Hands the text to the reporter thread. Never waits for a write. When
  // the queue is full, or there is no memory for the text, the text is
  // dropped and counted. Never throws.
  void post(std::string text);

  // Waits until every text posted so far, and the count of those dropped,
  // has been written.
  void flush();

  // The last text of the run: queued after everything posted so far, full
  // queue or not. Waits at most the given time for it and everything before
  // it to be written, and gives whether they were.
  bool finish(std::string text, std::chrono::milliseconds wait);

  // The text that stands for n dropped texts.
  static std::string droppedText(std::size_t n);

 private:
  void run();
  // Queues the count of the texts dropped so far, if any, as a text of its
  // own; the lock is held. May throw std::bad_alloc, the count kept.
  void queueDropCount();
  bool idle() const { return queue_.empty() && dropped_ == 0 && !writing_; }

  const Write write_;
  const std::size_t capacity_;
  std::mutex lock_;
  std::condition_variable posted_;
  std::condition_variable written_;
  std::deque<std::string> queue_;
  std::size_t dropped_ = 0;  // dropped since the last count was queued or written
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// The reporter of the program's error lines (reportError for each text),
// created on first use and never ended. Throws std::system_error while its
// thread cannot be started; a later call tries again.
ErrorReporter& errorReporter();

}  // namespace zubrell::server
