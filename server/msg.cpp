#include "server/msg.hpp"

#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// How much of one write() the kernel keeps whole, so that no other write
// lands inside it: all of it for a regular file (the file position lock or
// O_APPEND), a terminal (the terminal's write lock) and the null device
// (which keeps nothing, so nothing can mix), up to PIPE_BUF bytes for a pipe
// or FIFO. A stream socket keeps nothing whole: a write that waits for room
// goes out in pieces, and other writes come between them. The same holds
// for any other kind of file, as far as is known.
enum class WholeWrites { Always, UpToPipeBuf, Never };

bool isNullDevice(const struct stat& st) { return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3); }

WholeWrites kernelKeepsWritesWhole(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return WholeWrites::Never;
  if (S_ISREG(st.st_mode) || (S_ISCHR(st.st_mode) && ::isatty(fd)) || isNullDevice(st)) return WholeWrites::Always;
  if (S_ISFIFO(st.st_mode)) return WholeWrites::UpToPipeBuf;
  return WholeWrites::Never;
}

WholeWrites stdoutKeepsWritesWhole() {
  static const WholeWrites whole = kernelKeepsWritesWhole(STDOUT_FILENO);
  return whole;
}

// Whether standard error is the very file standard output is (as with
// "> log 2>&1"): an error line must then not cut into a log line that goes
// out in several pieces.
bool stderrIsStdout() {
  static const bool same = [] {
    struct stat out {}, err {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 && out.st_dev == err.st_dev &&
           out.st_ino == err.st_ino;
  }();
  return same;
}

// Keeps error lines whole among themselves when standard error is a file
// of its own. A stalled standard error then holds up only the threads that
// report an error, never the log.
std::mutex& errorLock() {
  static std::mutex m;
  return m;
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

// Writes the line on the descriptor, which is standard output's file, with
// the output lock held as the line needs it.
bool writeLogLine(int fd, std::string_view line) {
  const WholeWrites whole = stdoutKeepsWritesWhole();
  if (whole == WholeWrites::Always || (whole == WholeWrites::UpToPipeBuf && line.size() <= PIPE_BUF)) {
    std::shared_lock<std::shared_mutex> hold(outputLock());
    return writeAll(fd, line);
  }
  std::lock_guard<std::shared_mutex> hold(outputLock());
  return writeAll(fd, line);
}

}  // namespace

void msg(MsgKind, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line.push_back('\n');
  if (!writeLogLine(STDOUT_FILENO, line)) throw IoError(std::string("<stdout>: write: ") + std::strerror(errno));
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
  if (stderrIsStdout()) {
    writeLogLine(STDERR_FILENO, line);
    return;
  }
  std::lock_guard<std::mutex> hold(errorLock());
  writeAll(STDERR_FILENO, line);
}

}  // namespace zubrell::server
