#include "server/msg.hpp"

#include <limits.h>
#include <poll.h>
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
// O_APPEND) and the null device (which keeps nothing, so nothing can mix),
// up to PIPE_BUF bytes for a pipe or FIFO. A stream socket keeps nothing
// whole: a write that waits for room goes out in pieces, and other writes
// come between them. Nor does a terminal: a signal in the middle of a write
// (a job-control stop and continue) ends it short, and the rest is a write
// of its own. The same holds for any other kind of file, as far as is known.
enum class WholeWrites { Always, UpToPipeBuf, Never };

bool isNullDevice(const struct stat& st) { return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3); }

WholeWrites kernelKeepsWritesWhole(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return WholeWrites::Never;
  if (S_ISREG(st.st_mode) || isNullDevice(st)) return WholeWrites::Always;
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
    struct stat out {
    }, err{};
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

// Waits until fd can take more. A standard descriptor may come with
// O_NONBLOCK set by whoever shares it; the flag is theirs, so it is waited
// out, never changed.
bool waitForRoom(int fd) {
  pollfd p{fd, POLLOUT, 0};
  for (;;) {
    if (::poll(&p, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

// Writes all of data to fd, continuing partial writes.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitForRoom(fd)) continue;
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

namespace {

// The length of the valid UTF-8 sequence at the start of text (a shortest
// form of a scalar value), or 0 where none starts there.
std::size_t utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// The character at the start of text, as a terminal reads it: its length
// in bytes (a UTF-8 sequence or one byte), and whether it may be a control.
struct Piece {
  std::size_t length = 1;
  bool control = false;
};

Piece firstPiece(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x20) return {1, !(c == '\t' || c == '\n' || (c == '\r' && text.size() > 1 && text[1] == '\n'))};
  if (c < 0x80) return {1, c == 0x7F};
  const std::size_t length = utf8SequenceLength(text);
  if (length == 0) return {1, c <= 0x9F};
  // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
  return {length, c == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F};
}

bool stdoutIsTerminal() {
  static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  return terminal;
}

}  // namespace

std::string terminalSafe(std::string_view text) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Piece piece = firstPiece(text.substr(at));
    if (!piece.control) {
      out.append(text.substr(at, piece.length));
    } else {
      for (std::size_t i = 0; i < piece.length; ++i) {
        const auto c = static_cast<unsigned char>(text[at + i]);
        out += "\\x";
        out += digits[c >> 4];
        out += digits[c & 0xF];
      }
    }
    at += piece.length;
  }
  return out;
}

void msgClientText(MsgKind kind, std::string_view text) {
  if (stdoutIsTerminal())
    msg(kind, terminalSafe(text));
  else
    msg(kind, text);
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
