#include "server/server_loop.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "server/connection_threads.hpp"
#include "server/error_reporter.hpp"
#include "server/msg.hpp"
#include "toolkit/program_error.hpp"

namespace zubrell::server {

namespace {

struct AddressList {
  addrinfo* list = nullptr;
  ~AddressList() {
    if (list) ::freeaddrinfo(list);
  }
};

}  // namespace

Socket listenerSocket(std::uint16_t port) {
  // getprotobyname is not required to be thread-safe; only the main thread calls it.
  const protoent* tcp = ::getprotobyname("tcp");
  if (!tcp) throw IoError("getprotobyname: no protocol entry for \"tcp\"");

  addrinfo hints{};
  hints.ai_flags = AI_ADDRCONFIG | AI_PASSIVE;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = tcp->p_proto;
  AddressList found;
  const std::string service = std::to_string(port);
  const int rc = ::getaddrinfo(nullptr, service.c_str(), &hints, &found.list);
  if (rc == EAI_SYSTEM) throw IoError(systemErrorText("getaddrinfo"));
  if (rc != 0) throw IoError(std::string("getaddrinfo: ") + ::gai_strerror(rc));
  if (!found.list) throw ProgramError("getaddrinfo: no address to listen on for port " + service);

  // Each failing step names the port, as in "bind to port 80: Permission denied".
  auto failed = [&](const char* step) { return IoError(systemErrorText((step + service).c_str())); };
  const addrinfo& a = *found.list;
  Socket s(::socket(a.ai_family, a.ai_socktype, a.ai_protocol));
  if (!s.isOpen()) throw failed("socket for port ");
  const int on = 1;
  if (::setsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) throw failed("setsockopt on port ");
  if (::bind(s.fd(), a.ai_addr, a.ai_addrlen) != 0) throw failed("bind to port ");
  if (::listen(s.fd(), listenBacklog) != 0) throw failed("listen on port ");
  return s;
}

void listenAndServe(std::uint16_t port, const RespondFn& respond) {
  Socket listener = listenerSocket(port);
  // The accept loop reports a shortage of threads through the reporter, so
  // its thread must be there before the first connection.
  try {
    errorReporter();
  } catch (const std::system_error& e) {
    throw IoError(std::string("cannot start the error reporter thread: ") + e.what());
  }
  msg(MsgKind::Info, "Listening on port " + std::to_string(port) + "...");
  acceptLoop(listener.fd(), respond);
}

namespace {

// accept errors that concern the one connection being accepted, or pass.
bool acceptErrorPasses(int e) {
  switch (e) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

// Out of descriptors: the pending connection waits in the backlog until
// some connection thread has closed its socket.
bool acceptErrorWaits(int e) { return e == EMFILE || e == ENFILE; }

// While the process is out of descriptors, accept fails again at every
// retry. That is reported twice: when it starts, and with the number of
// failed accepts when it ends.
class DescriptorShortage {
 public:
  void failed(int e) {
    if (e == errno_) {
      ++failures_;
      return;
    }
    ended();
    errno_ = e;
    failures_ = 1;
    errorReporter().post(text());
  }
  void ended() {
    if (failures_ == 0) return;
    errorReporter().post(text() + ": ended after " + std::to_string(failures_) + " failed accepts");
    errno_ = 0;
    failures_ = 0;
  }

 private:
  std::string text() const { return std::string("accept: ") + std::strerror(errno_); }

  int errno_ = 0;
  std::size_t failures_ = 0;
};

}  // namespace

void acceptLoop(int listener, const RespondFn& respond) {
  // The loop never waits on standard error: its error lines go through the
  // error reporter.
  DescriptorShortage shortage;
  for (;;) {
    PeerAddress peer;
    peer.length = sizeof peer.storage;
    const int fd = ::accept(listener, reinterpret_cast<sockaddr*>(&peer.storage), &peer.length);
    if (fd < 0) {
      const int e = errno;
      if (acceptErrorPasses(e)) continue;
      if (acceptErrorWaits(e)) {
        shortage.failed(e);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      shortage.ended();
      throw IoError(std::string("accept: ") + std::strerror(e));
    }
    shortage.ended();
    Socket connection(fd);
    msg(MsgKind::Info, "Accepted connection from " + peerText(peer));
    try {
      // A task that cannot be started is destroyed with the socket it holds,
      // which closes the connection.
      auto owned = std::make_shared<Socket>(std::move(connection));
      connectionThreads().start([owned, peer, respond] { handleConnection(std::move(*owned), peer, respond); });
    } catch (const std::exception& e) {
      errorReporter().post(std::string("cannot start a connection thread: ") + e.what());
    }
  }
}

Response responseFor(const PeerAddress& peer, Request request, const std::string& text, const RespondFn& respond) {
  // A local, not the parameter: a parameter may live on until the end of
  // the caller's full expression.
  const Request served = std::move(request);
  return responseToSend(served, respond(peer, served, text));
}

namespace {

// Empties a text and gives its memory back.
void letGo(std::string& text) { std::string().swap(text); }

}  // namespace

Answer answerFor(const PeerAddress& peer, Request request, std::string& text, bool requestsFollow,
                 const RespondFn& respond) {
  Answer answer;
  const Response toSend = responseFor(peer, std::move(request), text, respond);
  answer.closes = saysClose(toSend);
  if (answer.closes || !requestsFollow) letGo(text);
  answer.wire = wireText(toSend);
  return answer;
}

bool serveRequest(Socket& connection, const PeerAddress& peer, std::string& text, Request request, RequestPlace place,
                  const RespondFn& respond) {
  msg(MsgKind::Info, "Received request(s) from " + peerText(peer));
  msgClientText(MsgKind::Info, text);
  msg(MsgKind::Info, "Parsed OK, valid");
  bool peerMaySend = place.textFollows || !announcedBodyReceived(request);
  Answer answer = answerFor(peer, std::move(request), text, place.requestsFollow, respond);
  msg(MsgKind::Info, "Sending response... ");
  if (sendAll(connection.fd(), answer.wire)) peerMaySend = true;
  letGo(answer.wire);
  msg(MsgKind::Info, "Response sent");
  if (!answer.closes) return false;
  closeAfterAnswer(connection, peerMaySend);
  msg(MsgKind::Info, "Connection closed.");
  return true;
}

void handleConnection(Socket connection, PeerAddress peer, const RespondFn& respond) {
  try {
    std::string text = recvAll(connection.fd());
    ReceivedRequests received = parseReceived(text);
    if (!received.parsed) {
      msg(MsgKind::Error, received.badRequest);
      connection.reset();
      msg(MsgKind::Info, "Connection closed.");
      return;
    }
    const std::size_t count = received.requests.size();
    for (std::size_t i = 0; i < count; ++i) {
      const bool last = i + 1 == count;
      const RequestPlace place{!last, !last || received.textFollows};
      if (serveRequest(connection, peer, text, std::move(received.requests[i]), place, respond)) break;
    }
  } catch (const std::exception& e) {
    // The socket goes first: a thread that waits on a stalled standard
    // error must not hold a descriptor the accept loop needs.
    connection.reset();
    reportError(e.what());
  } catch (...) {
    connection.reset();
    reportError("unknown error in a connection thread");
  }
}

}  // namespace zubrell::server
