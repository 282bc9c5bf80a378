// The HTTP side of a connection, as the server loop and the report use it:
// parsing a received text into requests, the close rule, the wire text of
// a response, the version text of a request and the report response.
#pragma once

#include <string>
#include <vector>

#include "http/model/model.hpp"

namespace zubrell::server {

using Request = http::Request;
using Response = http::Response;

// The outcome of parsing one received text.
struct ReceivedRequests {
  bool parsed = false;
  std::vector<Request> requests;  // one or more, in text order, when parsed
  bool textFollows = false;       // when parsed: text after the last request that parsed
  std::string badRequest;         // the whole "Bad request: ... at ..." line otherwise
};

// The text annotated from line 1, column 1 and read as one or more requests.
ReceivedRequests parseReceived(std::string text);

// Whether the request holds all the body its headers announce: a plain
// body is the rest of the text whatever its Content-Length says, so a
// Content-Length other than the body's length means that the body was cut
// short (more is on its way) or that text follows the body. A chunked body
// that parsed is whole.
bool announcedBodyReceived(const Request& request);

// Whether some Connection header lists "close": the fold with closeAlg.
bool saysClose(const Request& request);
bool saysClose(const Response& response);
// The fold with addCloseAlg: a Connection: close header put in front.
Response addClose(const Response& response);
// The close rule: when the request says close and the response does not,
// the response with a Connection: close header put in front; otherwise the
// response itself, taken over without a copy.
Response responseToSend(const Request& request, Response response);
// The response's HTTP/1.1 wire text: the fold with renderAlg.
std::string wireText(const Response& response);
// The request's version folded with renderAlg, such as "HTTP/1.1".
std::string versionText(const Request& request);

// HTTP/1.1 200 OK with Connection: close, Content-Length, Content-Type
// text/html and the page as its body (the page's own buffer, not a copy).
Response reportResponse(std::string page);

}  // namespace zubrell::server
