// Peer address texts, and receiving and sending in pieces.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "server/socket_text.hpp"

namespace zubrell::server {
namespace {

// Builds the address in place of a real accepted peer. The host must be a numeric dotted address,
// because inet_pton does no name lookup.
PeerAddress ipv4(const char* host, std::uint16_t port) {
  PeerAddress p;
  auto& a = reinterpret_cast<sockaddr_in&>(p.storage);
  a.sin_family = AF_INET;
  // Ports are held in network byte order inside the structure, so 49152 has to be swapped here for
  // peerText to show it as 49152.
  a.sin_port = htons(port);
  ::inet_pton(AF_INET, host, &a.sin_addr);
  // The length is that of the IPv4 structure, not of the larger storage it lies in.
  p.length = sizeof a;
  return p;
}

PeerAddress ipv6(const char* host, std::uint16_t port) {
  PeerAddress p;
  auto& a = reinterpret_cast<sockaddr_in6&>(p.storage);
  a.sin6_family = AF_INET6;
  a.sin6_port = htons(port);
  ::inet_pton(AF_INET6, host, &a.sin6_addr);
  p.length = sizeof a;
  return p;
}

TEST(PeerText, ShowsIPv4AndIPv6Addresses) {
  EXPECT_EQ(peerText(ipv4("127.0.0.1", 49152)), "127.0.0.1:49152");
  EXPECT_EQ(peerText(ipv4("10.20.30.255", 1)), "10.20.30.255:1");
  EXPECT_EQ(peerText(ipv6("::1", 49152)), "[::1]:49152");
  EXPECT_EQ(peerText(ipv6("2001:db8::a:b", 65535)), "[2001:db8::a:b]:65535");
  EXPECT_EQ(peerText(ipv6("::ffff:127.0.0.1", 80)), "[::ffff:127.0.0.1]:80");
}

// Owns both ends of a connected stream pair. A value of -1 means there is nothing to close, so a
// test may close an end itself if it then sets the field to -1.
struct SocketPair {
  int a = -1, b = -1;
  SocketPair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) a = fds[0], b = fds[1];
  }
  ~SocketPair() {
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
  }
};

// Byte values from i * 7 alone would repeat after 256 bytes. Adding i / 256 shifts each block by
// one, so a lost or doubled block shows: index 0 holds 0, index 256 holds 1793 mod 256 = 1.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 256);
  return s;
}

TEST(RecvAll, AFullReadIsFollowedByAnotherRead) {
  // The sizes lie on both sides of 4096. After exactly 4096 or 8192 bytes only a further read,
  // which gets the end of the stream, can tell that nothing follows.
  for (std::size_t n : {0u, 100u, 4095u, 4096u, 8192u}) {
    SCOPED_TRACE(n);
    SocketPair sp;
    const auto data = pattern(n);
    ::send(sp.b, data.data(), data.size(), 0);
    ::shutdown(sp.b, SHUT_WR);
    EXPECT_EQ(recvAll(sp.a), data);
  }
}

TEST(RecvAll, TextEndsAtTheFirstShortRead) {
  SocketPair sp;
  ::send(sp.b, "abc", 3, 0);
  // A recvAll that waited for the end of the stream would block here for good.
  EXPECT_EQ(recvAll(sp.a), "abc");  // the sending side stays open
}

TEST(RecvAll, ReadsTheRestOfAFullPieceThatArrivesLater) {
  SocketPair sp;
  const auto data = pattern(5000);
  ::send(sp.b, data.data(), 4096, 0);
  std::thread later([&] {
    // The pause lets the first 4096 bytes be read on their own, before the other 904 are sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::send(sp.b, data.data() + 4096, 904, 0);
  });
  EXPECT_EQ(recvAll(sp.a), data);
  later.join();
}

TEST(SendAll, SendsEveryByteAndFailsOnAClosedPeer) {
  SocketPair sp;
  const auto data = pattern(3 * 4096 + 17);
  std::string got;
  // The other end is drained while sendAll runs, so a send that fills the socket buffer can go on.
  std::thread reader([&] {
    char buf[1000];
    for (;;) {
      const ssize_t k = ::recv(sp.b, buf, sizeof buf, 0);
      if (k <= 0) break;
      got.append(buf, static_cast<std::size_t>(k));
    }
  });
  sendAll(sp.a, data);
  ::shutdown(sp.a, SHUT_WR);
  // The join must come before got is read, since the reader thread writes to it until the stream
  // ends.
  reader.join();
  EXPECT_EQ(got, data);
  ::close(sp.b);
  // Keeps the destructor from closing the same number twice.
  sp.b = -1;
  // No SIGPIPE: the failure is an exception of this call only.
  EXPECT_THROW(sendAll(sp.a, data), std::runtime_error);
}

// A TCP connection on the loopback: the client's end and the server's.
struct Loopback {
  int client = -1;
  Socket server;
  // A receive buffer of the given size for the client, where one is given.
  explicit Loopback(int clientReceiveBuffer = 0) {
    Socket listener(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener.fd(), reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listener.fd(), 1) != 0 ||
        ::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (clientReceiveBuffer > 0)
      ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &clientReceiveBuffer, sizeof clientReceiveBuffer);
    if (::connect(client, reinterpret_cast<sockaddr*>(&a), len) == 0)
      server.reset(::accept(listener.fd(), nullptr, nullptr));
  }
  ~Loopback() {
    if (client >= 0) ::close(client);
  }
};

// Reads until the end of the stream; false on an error first.
bool readsToEnd(int socket) {
  char buf[256];
  for (;;) {
    const ssize_t n = ::recv(socket, buf, sizeof buf, 0);
    if (n == 0) return true;
    if (n < 0) return false;
  }
}

int pendingError(int socket) {
  int error = 0;
  socklen_t len = sizeof error;
  ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &len);
  return error;
}

// The close waits for what the client still sends only when the client may
// still be sending: what it sends after the close is then read and thrown
// away, while a socket closed at once answers it with a reset.
TEST(CloseAfterAnswer, LingersOnlyWhenTheClientMayStillSend) {
  struct Row {
    const char* name;
    bool peerMaySend;   // what the caller knows
    bool inputWaiting;  // the client sent more before the close
    bool lingers;
  };
  const Row rows[] = {
      {"nothing pending", false, false, false},
      {"input waits", false, true, true},
      {"the caller knows that more is coming", true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Loopback c;
    ASSERT_TRUE(c.server.isOpen());
    if (row.inputWaiting) {
      ASSERT_EQ(::send(c.client, "more", 4, 0), 4);
      pollfd p{c.server.fd(), POLLIN, 0};
      ASSERT_EQ(::poll(&p, 1, 10000), 1);
    }
    std::thread closer([&] { closeAfterAnswer(c.server, row.peerMaySend); });
    EXPECT_TRUE(readsToEnd(c.client));
    ::send(c.client, "late", 4, MSG_NOSIGNAL);
    if (row.lingers) {
      ::shutdown(c.client, SHUT_WR);
      closer.join();
      EXPECT_EQ(pendingError(c.client), 0);
    } else {
      // Bounded beyond the idle wait of a close that lingers by mistake.
      pollfd p{c.client, 0, 0};
      ::poll(&p, 1, 2 * lingerIdleMillis + 1000);
      const int error = pendingError(c.client);  // EPIPE: a reset after the end of the stream
      EXPECT_TRUE(error == ECONNRESET || error == EPIPE) << error;
      closer.join();
    }
  }
}

// A client that sends a byte after the answer is all sent, but before it
// has read and acknowledged the answer (a pipelined request, a stray CRLF):
// a socket closed at once would answer that byte with a reset and throw
// away the answer's unacknowledged tail.
TEST(CloseAfterAnswer, ALateByteDoesNotCutAnAnswerNotYetAcknowledged) {
  Loopback c(16 * 1024);
  ASSERT_TRUE(c.server.isOpen());
  const std::string answer = pattern(1 << 20);
  std::atomic<bool> sent{false};
  std::thread server([&] {
    sendAll(c.server.fd(), answer);
    sent = true;
    closeAfterAnswer(c.server, false);
  });
  while (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(::send(c.client, "\r\n", 2, MSG_NOSIGNAL), 2);
  std::string got;
  char buf[65536];
  ssize_t n;
  while ((n = ::recv(c.client, buf, sizeof buf, 0)) > 0) got.append(buf, static_cast<std::size_t>(n));
  EXPECT_EQ(n, 0) << std::strerror(errno);
  EXPECT_EQ(got.size(), answer.size());
  EXPECT_TRUE(got == answer);
  server.join();
}

}  // namespace
}  // namespace zubrell::server
