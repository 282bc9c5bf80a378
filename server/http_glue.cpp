/*
 * Turns received text into request values and responses into wire text, leaving grammar and
 * rendering to the http functions and keeping no state between calls. The close rule joins two
 * folds: saysClose asks both sides, and addClose runs when just the request wants to close. It
 * changes the response value, not its text, so responseToSend has to come before wireText.
 */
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
    r.textFollows = !parse.result.asParsed().remaining.empty();
  } else {
    r.badRequest = std::move(parse.badRequest);
  }
  return r;
}

bool announcedBodyReceived(const Request& request) {
  // Null when there is no body or one of another kind; both count as received.
  const auto* plain = request.body ? std::get_if<http::EntityBody>(&*request.body) : nullptr;
  if (!plain) return true;
  // Compared as big integers, so a huge announced length cannot wrap around to a match.
  const mpz_class received(static_cast<unsigned long>(plain->data.size()));
  // Each Content-Length must match: 5 bytes received with headers 5 and 7 give false; with no such
  // header the result is true.
  for (const http::Header& h : request.headers)
    if (const auto* length = std::get_if<http::ContentLength>(&h); length && length->length != received) return false;
  return true;
}

bool saysClose(const Request& request) { return http::fold::fold(http::algebra::closeAlg(), request); }

bool saysClose(const Response& response) { return http::fold::fold(http::algebra::closeAlg(), response); }

Response addClose(const Response& response) { return http::fold::fold(http::algebra::addCloseAlg(), response); }

Response responseToSend(const Request& request, Response response) {
  if (saysClose(request) && !saysClose(response)) return addClose(response);
  return response;
}

std::string wireText(const Response& response) { return http::renderResponse(response); }

std::string versionText(const Request& request) {
  return http::fold::foldVersion(http::algebra::renderAlg(), request.requestline.version);
}

Response reportResponse(std::string page) {
  using namespace http;
  // Built in place: a braced header list would copy every header once more.
  std::vector<Header> headers;
  headers.reserve(3);
  headers.emplace_back(Connection{{"close"}});
  // The size has to be read before the page is moved into the body below.
  headers.emplace_back(ContentLength{mpz_class(static_cast<unsigned long>(page.size()))});
  headers.emplace_back(ContentType{MediaType{"text", "html", {}}});
  return Response{
      StatusLine{httpVersion11, statusCode200, reasonPhrase(statusCode200)},
      std::move(headers),
      MessageBody{EntityBody{std::move(page)}},
  };
}

}  // namespace zubrell::server
