// The listener, the accept loop and the life of one connection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/http_glue.hpp"
#include "server/socket_text.hpp"

namespace zubrell::server {

// The response operation: the peer address, one parsed request and the
// whole received text give the response to it.
using RespondFn = std::function<Response(const PeerAddress&, const Request&, const std::string&)>;

inline constexpr int listenBacklog = 2147483647;

// Opens the listening socket for the port (the first address the resolver
// gives for a passive TCP socket), starts the error reporter's thread, logs
// "Listening on port N..." and runs the accept loop. Returns only by an
// exception: IoError for a socket failure or a reporter thread that cannot
// start, ProgramError for an empty address list.
[[noreturn]] void listenAndServe(std::uint16_t port, const RespondFn& respond);

// The listening socket: getprotobyname "tcp", getaddrinfo (passive,
// AF_UNSPEC, AI_ADDRCONFIG), the first address, SO_REUSEADDR, bind, listen.
// A failing step closes the socket and throws IoError.
Socket listenerSocket(std::uint16_t port);

// Accepts connections without end, each served on a thread of its own.
[[noreturn]] void acceptLoop(int listener, const RespondFn& respond);

// The whole life of one connection: receive, parse, log, answer, close.
// Errors end the connection only; they are reported on standard error.
void handleConnection(Socket connection, PeerAddress peer, const RespondFn& respond);

// The response to send for one request: the response operation, then the
// close rule. The request is taken over and let go once the response
// stands, so its body is not held beside the page and the wire text.
Response responseFor(const PeerAddress& peer, Request request, const std::string& text, const RespondFn& respond);

// One request's answer as it goes on the wire.
struct Answer {
  std::string wire;     // the wire text of the response to send
  bool closes = false;  // whether that response says close
};

// responseFor and the wire text of its response, each step letting go of
// what the next no longer needs: the request once the response stands; the
// received text then too (left empty), unless a later request of it may
// still be served (`requestsFollow`, and the response does not close); the
// response once its wire text stands. So while the answer is sent, only
// its wire text is held.
Answer answerFor(const PeerAddress& peer, Request request, std::string& text, bool requestsFollow,
                 const RespondFn& respond);

// Where a request stands in the received text.
struct RequestPlace {
  bool requestsFollow = false;  // later requests of the text parsed too
  bool textFollows = false;     // any text follows it, parsed or not
};

// The exchange for one parsed request; whether the connection is now closed.
// The request is taken over, and the text let go of, as in answerFor. The
// client may still be sending when the request's body is not all here, text
// follows it, or input came during the send; the close then waits for the
// client's end, and otherwise for the client's end or its acknowledgement
// of the answer (closeAfterAnswer).
bool serveRequest(Socket& connection, const PeerAddress& peer, std::string& text, Request request, RequestPlace place,
                  const RespondFn& respond);

}  // namespace zubrell::server
