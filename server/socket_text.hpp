// Text input and output on a socket, and the text of a peer address.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <string>

namespace zubrell::server {

// The size of every receive and of every piece sent.
inline constexpr std::size_t maxReadSize = 4096;

// A socket descriptor that is closed when its owner lets go of it.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& o) noexcept : fd_(o.release()) {}
  Socket& operator=(Socket&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { reset(); }

  int fd() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor now (if open), optionally taking a new one.
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// A client's socket address as accept gave it.
struct PeerAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

// "127.0.0.1:49152" for IPv4; "[::1]:49152" for IPv6 (numeric host text).
std::string peerText(const PeerAddress& peer);

// Receives in reads of at most maxReadSize bytes, reading again only after a
// read that came back full; the first shorter read or the end of the stream
// ends the text. After a full read the next one waits at most
// fullReadWaitMillis for data; when none comes the text ends there.
// Other receive errors throw IoError.
inline constexpr int fullReadWaitMillis = 2000;
std::string recvAll(int socket);

// Sends the whole text in pieces of maxReadSize bytes, continuing partial
// sends. Never raises SIGPIPE; a send error throws IoError.
// The text received is complete before anything is sent, so whatever the
// peer still sends is read and thrown away while a piece waits for room:
// a peer that sends more than the buffers hold before it reads can never
// leave both ends waiting on each other. Gives whether any input was thrown
// away so.
bool sendAll(int socket, const std::string& text);

// The close after an answer. A byte that reaches a closed socket resets
// the connection, and the reset throws away whatever of the answer the peer
// has not yet acknowledged; a peek cannot see bytes still on the way (a
// pipelined request, a stray CRLF after a body). So the sending side is
// shut down first, and what the peer still sends is read and thrown away:
// - when the peer may still be sending (the caller says so, or input waits
//   on the socket now), until the peer's end of the stream;
// - otherwise, until the peer's end of the stream or until it has
//   acknowledged the whole answer and the end of the stream.
// Either wait ends after lingerIdleMillis without progress (no input, and
// no more of the answer acknowledged), or lingerTotalMillis in all; then
// the socket is closed. Where the peer has acknowledged the whole answer
// already and sends nothing, the socket is closed at once. A reset on the
// way only ends the wait; a failing poll is an IoError, as in recvAll.
inline constexpr int lingerIdleMillis = 2000;
inline constexpr int lingerTotalMillis = 10000;
void closeAfterAnswer(Socket& connection, bool peerMaySend);

// "what: the system's error text" for the current errno.
std::string systemErrorText(const char* what);

}  // namespace zubrell::server
