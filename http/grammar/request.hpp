// Requests, the request line, the header chains, message bodies and the
// response grammar; and the entry that the server calls.
//
// Where the rules stand: request_line.cpp holds the request line, its
// target and the HTTP version; header_lines.cpp the header chains and their
// one dispatch (expanded from the rows of header_rows.hpp), the extension
// header, the field value and the line end after a header; request.cpp the
// bodies, chunks and trailers, the request and the response, and the entry.
//
// A request is read in LWS mode (an optional lws is skipped after each
// step): the request line, the header lines, the empty line, and a body when
// a Content-Length or Transfer-Encoding header announces one. A header line
// is the first production of the chains (general, request, entity) that
// succeeds, then CR LF; a line that no typed production takes ends as an
// extension header. A typed production that succeeds but stops before the
// end of its line is final: the line then fails at its CR LF, the header list
// ends there and the request fails at the empty line.
//
// The chains try their productions in a fixed order. Only the production
// whose name stands before the line's first ":" can succeed, so a chain's
// scan goes straight to it and then to the extension header, with the same
// result as trying them all, in both passes. Where both fail, the fast pass
// runs only the chain's first production, whose failure is the chain's
// without error trees, and the diagnostic pass the whole chain. A request's
// header lines are read through the same dispatch without error trees, as
// the failure that ends them is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "http/grammar/building_blocks.hpp"
#include "http/grammar/header_values.hpp"
#include "http/model/model.hpp"

namespace zubrell::http {

// --- requests ----------------------------------------------------------------

// requestLine; header lines; CRLF; the body when hasBodyHeader (LWS mode).
const CharParser<Request>& request();
// method SP requestUri SP httpVersion CRLF (plain).
const CharParser<RequestLine>& requestLine();
// "*" giving NoResource, else an authority (for CONNECT) or a URI reference.
const CharParser<RequestUri>& requestUri(const Method& method);
// CI "HTTP" "/" number "." number (LWS mode, white space allowed inside).
const CharParser<Version>& httpVersion();
// A header of the chains (general, else request, else entity), then CRLF
// (LWS mode).
const CharParser<Header>& headerLine();

namespace detail {
// The combinator definitions of requestLine and httpVersion. The public
// rules read the text directly and run these wherever their scans decline.
const CharParser<RequestLine>& requestLineDefinition();
const CharParser<Version>& httpVersionDefinition();
}  // namespace detail

// The four chains, each in its fixed order; entityHeader ends with
// extensionHeader.
const CharParser<Header>& generalHeader();
const CharParser<Header>& requestHeader();
const CharParser<Header>& entityHeader();
const CharParser<Header>& responseHeader();

// token ":" (nothing between them), then optional lws and fieldValue (LWS
// mode after the colon); gives ExtensionHeader (name as received, value).
const CharParser<Header>& extensionHeader();
// The visible characters of a field; a run of white space shrinks to its
// first SP or HT, a folded line break with its indentation becomes one SP.
const CharParser<std::string>& fieldValue();
namespace detail {
// The combinator definition of fieldValue (charMany over the pieces,
// joined, LWS mapping), which its scan stands in for.
const CharParser<std::string>& fieldValueDefinition();
}  // namespace detail

// --- bodies --------------------------------------------------------------------

// Some header is a typed ContentLength or TransferEncoding.
bool hasBodyHeader(const std::vector<Header>& headers);
// The body rule the headers select: entityBody, chunkedBody, or a failure
// ("only 'chunked' encoding allowed", "only one Transfer-Encoding header
// allowed").
const CharParser<MessageBody>& messageBody(const std::vector<Header>& headers);
// The whole rest of the text as EntityBody; never fails.
const CharParser<MessageBody>& entityBody();
// chunks, last chunk, trailer (entity headers each with CRLF), CRLF (plain).
const CharParser<MessageBody>& chunkedBody();
// chunkSize n (not 0), optional extension, CRLF, n characters, CRLF (plain).
const CharParser<Chunk>& chunk();
// One or more hex digits, shifted in with 32-bit wrap-around.
const CharParser<std::int32_t>& chunkSize();
// ";" token, optional ("=" then token or quotedString) (plain).
const CharParser<ChunkExtension>& chunkExtension();
// The next n characters, when n >= 0 and at least n remain.
CharParser<std::string> chunkData(std::int32_t n);
// One or more "0", optional extension, CRLF (plain).
const CharParser<LastChunk>& lastChunk();

// --- responses -----------------------------------------------------------------

// DIGIT, then two DIGIT (LWS mode).
const CharParser<StatusCode>& statusCode();
// Characters other than controls, HT allowed.
const CharParser<std::string>& reasonText();
// version (no white space after the minor number) SP status code (none
// after its last digit) SP reason CRLF (plain).
const CharParser<StatusLine>& statusLine();
// statusLine; header lines (general, response, entity chains); CRLF;
// optional body (LWS mode).
const CharParser<Response>& response();
// False for HEAD, for 204 and 304, and for every 1xx status.
bool responseHasBody(const Method& method, const StatusCode& status);

// --- the server's entry --------------------------------------------------------

struct RequestParse {
  parser::AnnotatedText<char> text;  // the received text; the result's streams point into it
  parser::ParseResult<char, std::vector<Request>> result;
  std::string badRequest;  // "Bad request: <error> at <position>" on failure, else empty
};

// Annotates the received bytes from the start position and reads one or
// more requests from them (charMany1 request).
RequestParse parseRequests(std::string received);

}  // namespace zubrell::http
