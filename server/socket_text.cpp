#include "server/socket_text.hpp"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "toolkit/program_error.hpp"

namespace zubrell::server {

void Socket::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::string systemErrorText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::string peerText(const PeerAddress& peer) {
  if (peer.storage.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(peer.storage);
    char host[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(a.sin_port));
  }
  if (peer.storage.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(peer.storage);
    char host[NI_MAXHOST] = {};
    const socklen_t len = peer.length ? peer.length : static_cast<socklen_t>(sizeof(sockaddr_in6));
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&peer.storage), len, host, sizeof host, nullptr, 0,
                      NI_NUMERICHOST) != 0)
      ::inet_ntop(AF_INET6, &a.sin6_addr, host, sizeof host);
    return "[" + std::string(host) + "]:" + std::to_string(ntohs(a.sin6_port));
  }
  return "<address family " + std::to_string(peer.storage.ss_family) + ">";
}

namespace {

// Waits until the socket has data or an end, or the wait runs out.
bool waitReadable(int socket, int millis) {
  pollfd p{socket, POLLIN, 0};
  for (;;) {
    const int n = ::poll(&p, 1, millis);
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) throw IoError(systemErrorText("poll"));
  }
}

}  // namespace

std::string recvAll(int socket) {
  // The text is gathered in pieces and joined once at the end, so it is
  // never copied while it grows and holds no spare room. Each new piece has
  // room for as much as came before it, up to maxPieceSize; a text of one
  // read is its first piece as it stands.
  constexpr std::size_t maxPieceSize = 256 * maxReadSize;
  std::string text;                 // the first piece, in the end the whole text
  std::vector<std::string> pieces;  // the pieces after the first
  std::size_t total = 0;
  char buffer[maxReadSize];
  bool afterFullRead = false;
  for (;;) {
    if (afterFullRead && !waitReadable(socket, fullReadWaitMillis)) break;
    const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(systemErrorText("recv"));
    }
    const auto count = static_cast<std::size_t>(n);
    std::string* piece = pieces.empty() ? &text : &pieces.back();
    if (!piece->empty() && piece->size() + count > piece->capacity()) {
      piece = &pieces.emplace_back();
      piece->reserve(std::min(total, maxPieceSize));
    }
    piece->append(buffer, count);
    total += count;
    if (count != maxReadSize) break;
    afterFullRead = true;
  }
  if (!pieces.empty()) {
    text.reserve(total);
    for (const std::string& piece : pieces) text += piece;
  }
  return text;
}

namespace {

// Room for what a peer sends after its text, which is never looked at.
constexpr std::size_t discardSize = 16384;

// What one read without waiting found.
enum class Discarded { Some, Nothing, End };

// One read of what is there, without waiting. End once the input has
// ended (or failed, which a send then reports).
Discarded discardSome(int socket) {
  char discard[discardSize];
  for (;;) {
    const ssize_t n = ::recv(socket, discard, sizeof discard, MSG_DONTWAIT);
    if (n > 0) return Discarded::Some;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Discarded::Nothing;
    return Discarded::End;
  }
}

// Waits until the socket can take more, throwing away input meanwhile;
// whether there was any.
bool waitWritable(int socket, bool& inputOpen) {
  bool discarded = false;
  for (;;) {
    pollfd p{socket, static_cast<short>(POLLOUT | (inputOpen ? POLLIN : 0)), 0};
    const int n = ::poll(&p, 1, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(systemErrorText("poll"));
    }
    if (p.revents & (POLLOUT | POLLERR | POLLHUP)) return discarded;
    if (p.revents & POLLIN) {
      const Discarded d = discardSome(socket);
      discarded = discarded || d == Discarded::Some;
      inputOpen = d != Discarded::End;
    }
  }
}

}  // namespace

bool sendAll(int socket, const std::string& text) {
  bool inputOpen = true;
  bool discarded = false;
  std::size_t at = 0;
  do {
    const std::size_t piece = std::min(maxReadSize, text.size() - at);
    std::size_t sent = 0;
    while (sent < piece) {
      const ssize_t n = ::send(socket, text.data() + at + sent, piece - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
          if (waitWritable(socket, inputOpen)) discarded = true;
          continue;
        }
        throw IoError(systemErrorText("send"));
      }
      sent += static_cast<std::size_t>(n);
    }
    at += piece;
    if (piece < maxReadSize) break;
  } while (true);
  return discarded;
}

namespace {

// Whether input waits on the socket now. An end of the stream or an error
// is no input: nothing the peer sends can follow it.
bool inputWaiting(int socket) {
  char c;
  for (;;) {
    const ssize_t n = ::recv(socket, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

// The bytes sent on the socket that the peer has not acknowledged yet (and,
// once the sending side is shut down, the end of the stream), or -1 where
// the socket cannot tell.
int unacknowledged(int socket) {
  int n = 0;
  return ::ioctl(socket, SIOCOUTQ, &n) == 0 ? n : -1;
}

using Clock = std::chrono::steady_clock;

// The longest wait between two looks at what is unacknowledged.
constexpr int maxAcknowledgementLookMillis = 64;

// Milliseconds from now until the end, at most cap and at least 0.
int millisUntil(Clock::time_point end, int cap) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, cap));
}

// Shuts down the sending side and throws away what still comes, until the
// peer's end of the stream or, where untilAcknowledged, until the peer has
// acknowledged all that was sent; within the bounds of lingerIdleMillis
// without progress and lingerTotalMillis in all.
//
// There is no event for an acknowledgement, so that is looked at between
// waits for input that grow from 1 ms: on the loopback it has come almost
// always by the first look, over a network within a round trip or two.
void linger(int socket, bool untilAcknowledged) {
  if (::shutdown(socket, SHUT_WR) != 0) return;
  const auto end = Clock::now() + std::chrono::milliseconds(lingerTotalMillis);
  auto idleEnd = Clock::now() + std::chrono::milliseconds(lingerIdleMillis);
  int outstanding = untilAcknowledged ? unacknowledged(socket) : -1;
  int look = 1;
  // A read comes first: a client that has read its answer has often
  // closed already, and then there is nothing to wait for.
  for (Discarded d; (d = discardSome(socket)) != Discarded::End;) {
    bool progress = d == Discarded::Some;
    if (untilAcknowledged) {
      const int now = unacknowledged(socket);
      if (now <= 0) return;
      progress = progress || now < outstanding;
      outstanding = now;
    }
    if (progress) idleEnd = Clock::now() + std::chrono::milliseconds(lingerIdleMillis);
    const auto until = std::min(end, idleEnd);
    if (Clock::now() >= until) return;
    if (d == Discarded::Some) continue;
    const int wait = millisUntil(until, untilAcknowledged ? look : lingerIdleMillis);
    look = std::min(2 * look, maxAcknowledgementLookMillis);
    waitReadable(socket, wait);
  }
}

}  // namespace

void closeAfterAnswer(Socket& connection, bool peerMaySend) {
  const int fd = connection.fd();
  if (peerMaySend || inputWaiting(fd))
    linger(fd, false);
  else if (unacknowledged(fd) > 0)
    linger(fd, true);
  connection.reset();
}

}  // namespace zubrell::server
