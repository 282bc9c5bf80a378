#include "server/http_glue.hpp"

#include "http/fold/algebras.hpp"
#include "http/fold/fold.hpp"
#include "http/fold/render_alg.hpp"
#include "http/fold/status.hpp"
#include "http/grammar/request.hpp"

namespace zubrell::server {

ReceivedRequests parseReceived(std::string text) {
  http::RequestParse parse = http::parseRequests(std::move(text));
  ReceivedRequests r;
  if (parse.result.parsed()) {
    r.parsed = true;
    r.requests = std::move(parse.result.asParsed().tree);
  } else {
    r.badRequest = std::move(parse.badRequest);
  }
  return r;
}

bool saysClose(const Request& request) { return http::fold::fold(http::algebra::closeAlg(), request); }

bool saysClose(const Response& response) { return http::fold::fold(http::algebra::closeAlg(), response); }

Response addClose(const Response& response) { return http::fold::fold(http::algebra::addCloseAlg(), response); }

std::string wireText(const Response& response) { return http::renderResponse(response); }

std::string versionText(const Request& request) {
  return http::fold::foldVersion(http::algebra::renderAlg(), request.requestline.version);
}

Response reportResponse(const std::string& page) {
  using namespace http;
  return Response{
      StatusLine{httpVersion11, statusCode200, reasonPhrase(statusCode200)},
      {Connection{{"close"}}, ContentLength{mpz_class(std::to_string(page.size()))},
       ContentType{MediaType{"text", "html", {}}}},
      MessageBody{EntityBody{page}},
  };
}

}  // namespace zubrell::server
