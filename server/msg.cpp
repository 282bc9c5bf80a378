#include "server/msg.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "toolkit/program_error.hpp"

namespace zubrell::server {

namespace {

std::mutex& outputLock() {
  static std::mutex m;
  return m;
}

std::string& nameSlot() {
  static std::string name = "zubrell";
  return name;
}

// Writes all of data to fd, continuing partial writes. A single write of a
// long line to a pipe may be split, so the lock keeps other lines out of it.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

void msg(MsgKind, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line.push_back('\n');
  std::lock_guard<std::mutex> hold(outputLock());
  if (!writeAll(STDOUT_FILENO, line))
    throw IoError(std::string("<stdout>: write: ") + std::strerror(errno));
}

void setProgramName(std::string_view argv0) {
  const auto slash = argv0.find_last_of('/');
  if (slash != std::string_view::npos) argv0.remove_prefix(slash + 1);
  if (!argv0.empty()) nameSlot() = std::string(argv0);
}

const std::string& programName() { return nameSlot(); }

void reportError(std::string_view text) {
  std::string line = programName();
  line += ": ";
  line.append(text);
  line.push_back('\n');
  std::lock_guard<std::mutex> hold(outputLock());
  writeAll(STDERR_FILENO, line);
}

}  // namespace zubrell::server
