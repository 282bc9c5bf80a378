// The HTTP side of a connection, as the server loop and the report use it:
// parsing a received text into requests, the close rule, the wire text of
// a response, the version text of a request and the report response.
#pragma once

#include <string>
#include <vector>

namespace zubrell::server {

// Stand-ins until the HTTP model is linked.
struct Request {
  std::string version;
};
struct Response {
  std::string page;
};

// The outcome of parsing one received text.
struct ReceivedRequests {
  bool parsed = false;
  std::vector<Request> requests;  // one or more, in text order, when parsed
  std::string badRequest;         // the whole "Bad request: ... at ..." line otherwise
};

ReceivedRequests parseReceived(std::string text);

// Whether some Connection header lists "close".
bool saysClose(const Request& request);
bool saysClose(const Response& response);
// The response with a Connection: close header put in front of its headers.
Response addClose(const Response& response);
// The response's HTTP/1.1 wire text.
std::string wireText(const Response& response);
// The request's version as wire text, such as "HTTP/1.1".
std::string versionText(const Request& request);

// HTTP/1.1 200 OK with Connection: close, Content-Length, Content-Type
// text/html and the page as its body.
Response reportResponse(const std::string& page);

}  // namespace zubrell::server
