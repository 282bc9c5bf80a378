#include "server/error_reporter.hpp"

#include <utility>

#include "server/msg.hpp"

namespace zubrell::server {

ErrorReporter::ErrorReporter(Write write, std::size_t capacity)
    : write_(std::move(write)), capacity_(capacity), thread_([this] { run(); }) {}

ErrorReporter::~ErrorReporter() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  posted_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::string ErrorReporter::droppedText(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " error line dropped" : " error lines dropped");
}

void ErrorReporter::queueDropCount() {
  if (dropped_ == 0) return;
  queue_.push_back(droppedText(dropped_));
  dropped_ = 0;
}

void ErrorReporter::post(std::string text) {
  std::unique_lock<std::mutex> hold(lock_);
  try {
    // The count of earlier drops takes its place before the new text.
    if (queue_.size() < capacity_) queueDropCount();
    if (queue_.size() >= capacity_) {
      ++dropped_;
      return;
    }
    queue_.push_back(std::move(text));
  } catch (...) {
    // No memory for the text: it counts as dropped.
    ++dropped_;
    return;
  }
  hold.unlock();
  posted_.notify_one();
}

void ErrorReporter::flush() {
  std::unique_lock<std::mutex> hold(lock_);
  written_.wait(hold, [this] { return idle(); });
}

bool ErrorReporter::finish(std::string text, std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> hold(lock_);
  try {
    queueDropCount();
    queue_.push_back(std::move(text));
  } catch (...) {
    ++dropped_;
  }
  posted_.notify_one();
  return written_.wait_for(hold, wait, [this] { return idle(); });
}

void ErrorReporter::run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    posted_.wait(hold, [this] { return !queue_.empty() || dropped_ > 0 || stopping_; });
    if (queue_.empty() && dropped_ == 0) return;
    std::string text;
    if (!queue_.empty()) {
      text = std::move(queue_.front());
      queue_.pop_front();
    } else {
      // Everything queued is out, so the writes have room again: the count
      // of the texts dropped meanwhile follows them.
      text = droppedText(dropped_);
      dropped_ = 0;
    }
    writing_ = true;
    hold.unlock();
    try {
      write_(text);
    } catch (...) {
      // A write that fails is as lost as a dropped one; the thread goes on.
    }
    hold.lock();
    writing_ = false;
    if (idle()) written_.notify_all();
  }
}

ErrorReporter& errorReporter() {
  // Never destroyed: the program ends without joining its threads.
  static ErrorReporter* reporter = new ErrorReporter([](const std::string& text) { reportError(text); }, 64);
  return *reporter;
}

}  // namespace zubrell::server
