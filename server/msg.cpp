#include "server/msg.hpp"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "toolkit/program_error.hpp"

namespace zubrell::server {

namespace {

// Held shared by writers whose line the kernel keeps whole by itself, and
// exclusively by writers whose line may go out in several pieces.
std::shared_mutex& outputLock() {
  static std::shared_mutex m;
  return m;
}

// Whether one write() of a regular file or a terminal is never mixed with
// another's: the kernel serializes them (the file position lock, the
// terminal's write lock). Pipes and sockets keep only writes of at most
// PIPE_BUF bytes whole.
bool kernelKeepsWritesWhole(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  return S_ISREG(st.st_mode) || S_ISCHR(st.st_mode);
}

bool stdoutKeepsWritesWhole() {
  static const bool whole = kernelKeepsWritesWhole(STDOUT_FILENO);
  return whole;
}

std::string& nameSlot() {
  static std::string name = "zubrell";
  return name;
}

// Writes all of data to fd, continuing partial writes.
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
  bool written;
  if (stdoutKeepsWritesWhole() || line.size() <= PIPE_BUF) {
    std::shared_lock<std::shared_mutex> hold(outputLock());
    written = writeAll(STDOUT_FILENO, line);
  } else {
    std::lock_guard<std::shared_mutex> hold(outputLock());
    written = writeAll(STDOUT_FILENO, line);
  }
  if (!written) throw IoError(std::string("<stdout>: write: ") + std::strerror(errno));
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
  std::lock_guard<std::shared_mutex> hold(outputLock());
  writeAll(STDERR_FILENO, line);
}

}  // namespace zubrell::server
