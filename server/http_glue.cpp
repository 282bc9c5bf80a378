#include "server/http_glue.hpp"

namespace zubrell::server {

ReceivedRequests parseReceived(std::string text) {
  ReceivedRequests r;
  const auto end = text.find("\r\n\r\n");
  const auto lineEnd = text.find("\r\n");
  if (text.rfind("GET ", 0) != 0 || end == std::string::npos) {
    r.badRequest = "Bad request: (placeholder grammar) at Nothing";
    return r;
  }
  const auto sp = text.rfind(' ', lineEnd);
  r.parsed = true;
  r.requests.push_back(Request{text.substr(sp + 1, lineEnd - sp - 1)});
  return r;
}

bool saysClose(const Request&) { return false; }
bool saysClose(const Response&) { return true; }
Response addClose(const Response& response) { return response; }

std::string wireText(const Response& response) {
  return "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(response.page.size()) +
         "\r\nContent-Type: text/html\r\n\r\n" + response.page;
}

std::string versionText(const Request& request) { return request.version; }

Response reportResponse(const std::string& page) { return Response{page}; }

}  // namespace zubrell::server
