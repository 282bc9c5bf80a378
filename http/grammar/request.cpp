// Bodies, chunks and trailers; the request and the response; the entry that
// the server calls. The request line is in request_line.cpp, the header
// lines and their chains in header_lines.cpp.
#include "http/grammar/request.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "http/grammar/header_lines.hpp"

namespace zubrell::http {

namespace {

using parser::Failed;
using parser::lazyErr;
using parser::lazyError;
using parser::mapValue;
using parser::Parsed;
using parser::passFailure;
using parser::seq;

template <class V>
using Result = CharResult<V>;

// charMany p, with every attempt run without error trees: the failure that
// ends the repetition is dropped, so its tree would never be seen. The items
// and the stream are those of charMany.
template <class V>
CharParser<std::vector<V>> quietMany(CharParser<V> p) {
  // The loop ends only when p fails, so p must consume something whenever it succeeds. The failed
  // attempt does not move cur, so the next rule starts again at the first character of the item
  // that failed. The result is always a Parsed one, possibly with no items, and response() relies
  // on this by reading it without a check.
  return CharParser<std::vector<V>>::make([p = std::move(p)](const CharStream& s) {
    std::vector<V> items;
    CharStream cur = s;
    {
      // The inner block ends this scope before the result is built, so quiet running covers the
      // attempts of p and not the parsers that run afterwards.
      parser::FastPassScope quiet;
      for (;;) {
        auto r = p(cur);
        if (r.failed()) break;
        cur = r.asParsed().remaining;
        items.push_back(std::move(r.asParsed().tree));
      }
    }
    // With no items cur still equals s, and the result carries the position of s; with one or more
    // items it carries none.
    auto at = items.empty() ? s.firstPosition() : std::nullopt;
    return Result<std::vector<V>>(Parsed<char, std::vector<V>>{cur, at, std::move(items)});
  });
}

using detail::afterLineEnd;
using detail::headerThenLineEnd;
using detail::isBodyHeader;

}  // namespace

// --- bodies --------------------------------------------------------------------

bool hasBodyHeader(const std::vector<Header>& headers) {
  return std::any_of(headers.begin(), headers.end(), isBodyHeader);
}

// Picks the body rule from the Transfer-Encoding headers alone. None, or a single one with an
// empty list, gives entityBody; exactly [chunked] gives chunkedBody; any other list, such as
// [gzip, chunked], and a second Transfer-Encoding header give rules that always fail. Each result
// refers to a static parser, so it stays valid after the headers are moved away.
const CharParser<MessageBody>& messageBody(const std::vector<Header>& headers) {
  static const auto notChunked = charFailWith<MessageBody>("only 'chunked' encoding allowed");
  static const auto twoHeaders = charFailWith<MessageBody>("only one Transfer-Encoding header allowed");
  const std::vector<TransferCoding>* codings = nullptr;
  int count = 0;
  for (const auto& h : headers)
    if (const auto* te = std::get_if<TransferEncoding>(&h)) {
      if (++count == 1) codings = &te->codings;
    }
  if (count == 0) return entityBody();
  if (count > 1) return twoHeaders;
  if (codings->empty()) return entityBody();
  if (codings->size() == 1 && std::holds_alternative<Chunked>(codings->front())) return chunkedBody();
  return notChunked;
}

// Never fails, and takes everything up to the end of the input, even when that is nothing. No text
// is left after it for a further request.
const CharParser<MessageBody>& entityBody() {
  // charMany anyChar over the whole rest, read in one step, then the LWS
  // mapping (nothing is left to skip).
  static const auto p = CharParser<MessageBody>::make([](const CharStream& s) {
    auto v = s.view();
    return Result<MessageBody>(
        Parsed<char, MessageBody>{s.drop(v.size()), std::nullopt, MessageBody(EntityBody{std::string(v)})});
  });
  return p;
}

// Each hex digit shifts the value by four bits: "1A" gives 1, then 16 + 10 = 26. The sum is kept
// unsigned and cast at the end, so sizes from 80000000 to FFFFFFFF come out negative, and
// readChunkData refuses those.
const CharParser<std::int32_t>& chunkSize() {
  static const auto p = mapValue(charMany1(HEX()), [](std::string&& digits) {
    std::uint32_t value = 0;
    for (char c : digits) value = (value << 4) + static_cast<std::uint32_t>(hexDigitValue(c));
    return static_cast<std::int32_t>(value);
  });
  return p;
}

// Built with seq, not lwsSeq, so this rule skips no white space between its own parts. ";a=b"
// gives name a with value b, and ";a" gives name a without a value.
const CharParser<ChunkExtension>& chunkExtension() {
  static const auto p = seq(
      [](char, std::string&& name, std::optional<std::string>&& value) {
        return ChunkExtension{std::move(name), std::move(value)};
      },
      charSymbol(';'), token(), charOptional(parser::then(charSymbol('='), charOrElse(token(), quotedString()))));
  return p;
}

namespace {

// chunkData n at s, as chunkData's parser gives it.
Result<std::string> readChunkData(std::int32_t n, const CharStream& s) {
  // Too little text fails at s itself, so a partly received chunk yields no data at all.
  if (n < 0 || s.size() < static_cast<std::size_t>(n))
    return Result<std::string>(Failed<char>{s, std::nullopt, lazyError([&] {
                                              return parser::Err("need between " + std::to_string(n) + " and " +
                                                                 std::to_string(n) + " instances");
                                            })});
  // The data is taken by count and not searched for a line end, so it may contain CR LF: with n =
  // 5, "ab", CR LF, "c" is one piece of data.
  const auto k = static_cast<std::size_t>(n);
  return Result<std::string>(Parsed<char, std::string>{s.drop(k), std::nullopt, std::string(s.view(k))});
}

}  // namespace

CharParser<std::string> chunkData(std::int32_t n) {
  return CharParser<std::string>::make([n](const CharStream& s) { return readChunkData(n, s); });
}

// The size, an optional extension, CR LF, exactly n characters and a second CR LF. Data longer
// than its announced size fails at that second CR LF.
const CharParser<Chunk>& chunk() {
  // bind chunkSize (n -> ...) written out, so that no parser is built per
  // chunk and the data is taken in one step.
  static const auto p = CharParser<Chunk>::make([](const CharStream& s) {
    auto rs = chunkSize()(s);
    if (rs.failed()) return passFailure<char, std::int32_t, Chunk>(std::move(rs));
    const std::int32_t n = rs.asParsed().tree;
    CharStream cur = rs.asParsed().remaining;
    // This failure is what ends the chunk list in chunkedBody: quietMany drops it and goes back to
    // before the digits, and lastChunk then reads the same zeros.
    if (n == 0) return Result<Chunk>(Failed<char>{cur, std::nullopt, lazyErr("chunk cannot have zero size")});
    // charOptional gives an empty value where no extension matches, so this result is read without
    // a failure check.
    auto re = charOptional(chunkExtension())(cur);
    cur = re.asParsed().remaining;
    auto rc = CRLF()(cur);
    if (rc.failed()) return passFailure<char, std::string, Chunk>(std::move(rc));
    auto rd = readChunkData(n, rc.asParsed().remaining);
    if (rd.failed()) return passFailure<char, std::string, Chunk>(std::move(rd));
    auto rc2 = CRLF()(rd.asParsed().remaining);
    if (rc2.failed()) return passFailure<char, std::string, Chunk>(std::move(rc2));
    return Result<Chunk>(Parsed<char, Chunk>{rc2.asParsed().remaining, std::nullopt,
                                             Chunk{n, std::move(re.asParsed().tree), std::move(rd.asParsed().tree)}});
  });
  return p;
}

// Takes one or more zeros, so "0" and "000" both end the body. A size such as "0A" does not get
// here, as chunk reads it as 10.
const CharParser<LastChunk>& lastChunk() {
  static const auto p =
      seq([](std::string&&, std::optional<ChunkExtension>&& e, std::string&&) { return LastChunk{std::move(e)}; },
          charMany1(charSymbol('0')), charOptional(chunkExtension()), CRLF());
  return p;
}

// For "3", CR LF, "abc", CR LF, "0", CR LF, CR LF, one chunk is read, the next attempt stops at
// the zero, lastChunk takes that line, the trailer is empty and the final CR LF closes the body.
// Trailer headers stay in the ChunkedBody; they are not merged into the message's headers and
// cannot change the choice messageBody has made.
const CharParser<MessageBody>& chunkedBody() {
  static const auto trailerLine = headerThenLineEnd(entityHeader());
  static const auto p = seq(
      [](std::vector<Chunk>&& chunks, LastChunk&& last, std::vector<Header>&& trailer, std::string&&) {
        return MessageBody(ChunkedBody{std::move(chunks), std::move(last), std::move(trailer)});
      },
      quietMany(chunk()), lastChunk(), quietMany(trailerLine), CRLF());
  return p;
}

// --- requests ------------------------------------------------------------------

const CharParser<Request>& request() {
  // lwsBind requestLine (l -> lwsBind (charMany headerLine) (hs -> lwsBind
  // CRLF (_ -> body hs))), the body chosen from the headers.
  static const auto p = CharParser<Request>::make([](const CharStream& s) {
    auto rl = requestLine()(s);
    if (rl.failed()) return passFailure<char, RequestLine, Request>(std::move(rl));
    // charMany headerLine, every attempt without error trees (the failure
    // that ends the list is dropped).
    auto lines = detail::readRequestHeaderLines(detail::skipLws(rl.asParsed().remaining));
    std::vector<Header>& hs = lines.headers;
    const auto afterHeaders = afterLineEnd(lines.rest);
    // afterLineEnd gives no error of its own, so CRLF is run at the same place, after the same
    // skip, to build the failure that is passed on.
    if (!afterHeaders) return passFailure<char, std::string, Request>(CRLF()(detail::skipLws(lines.rest)));
    CharStream cur = *afterHeaders;
    std::optional<MessageBody> body;
    // Without a body header the body stays empty and cur stays behind the blank line, where the
    // next request may begin. With one, a body that fails makes the whole request fail.
    if (lines.announcesBody) {
      auto rb = messageBody(hs)(cur);
      if (rb.failed()) return passFailure<char, MessageBody, Request>(std::move(rb));
      cur = detail::skipLws(rb.asParsed().remaining);
      body.emplace(std::move(rb.asParsed().tree));
    }
    // The headers are moved only here, since messageBody has to inspect them first.
    return Result<Request>(Parsed<char, Request>{
        cur, std::nullopt, Request{std::move(rl.asParsed().tree), std::move(hs), std::move(body)}});
  });
  return p;
}

// --- responses -----------------------------------------------------------------

const CharParser<StatusCode>& statusCode() {
  // Splits the code after its first digit: "404" becomes '4' and "04", the form that
  // responseHasBody compares.
  static const auto p = lwsSeq(
      [](char c, std::string&& rest) {
        return StatusCode{c, std::move(rest)};
      },
      DIGIT(), charBetween(2, 2, DIGIT()));
  return p;
}

// Accepts tab and every byte from 32 up except 127, so the run stops at CR or LF and may be empty.
// The cast to unsigned char matters: where char is signed, bytes from 128 up would be negative and
// fail the comparison.
const CharParser<std::string>& reasonText() {
  static const auto p = charMany(charSatisfy([](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 32 && c != 127);
  }));
  return p;
}

// The version and the code are rebuilt here because httpVersion and statusCode also read the white
// space after themselves, which would leave nothing for the SP that must follow each. The second
// SP is needed even when the reason is empty.
const CharParser<StatusLine>& statusLine() {
  // Base 10 is given explicitly, so leading zeros do not select octal. charMany1 ensures at least
  // one digit, which the conversion needs.
  auto digits = [](std::string&& d) { return mpz_class(d, 10); };
  // httpVersion without the white space after the minor number.
  static const auto version = seq(
      [](mpz_class&& major, mpz_class&& minor) {
        return Version{std::move(major), std::move(minor)};
      },
      lwsSeq([](std::string&&, char, mpz_class&& major, char) { return std::move(major); }, literalIgnoringCase("HTTP"),
             charSymbol('/'), number(), charSymbol('.')),
      mapValue(charMany1(DIGIT()), digits));
  // statusCode without the white space after its last digit.
  static const auto code = seq(
      [](char c, std::string&& rest) {
        return StatusCode{c, std::move(rest)};
      },
      lwsMap([](char c) { return c; }, DIGIT()), charBetween(2, 2, DIGIT()));
  static const auto p = seq(
      [](Version&& v, char, StatusCode&& c, char, std::string&& reason, std::string&&) {
        return StatusLine{std::move(v), std::move(c), std::move(reason)};
      },
      version, SP(), code, SP(), reasonText(), CRLF());
  return p;
}

const CharParser<Response>& response() {
  static const auto headerLines = quietMany(headerThenLineEnd(detail::responseSideHeader()));
  static const auto p = CharParser<Response>::make([](const CharStream& s) {
    auto rs = statusLine()(s);
    if (rs.failed()) return passFailure<char, StatusLine, Response>(std::move(rs));
    auto rh = headerLines(detail::skipLws(rs.asParsed().remaining));
    std::vector<Header>& hs = rh.asParsed().tree;
    auto re = CRLF()(detail::skipLws(rh.asParsed().remaining));
    if (re.failed()) return passFailure<char, std::string, Response>(std::move(re));
    // Unlike request(), this tries a body whether or not a header announces one, so a response
    // without Transfer-Encoding gets an entity body, perhaps an empty one. A body that fails is
    // dropped by charOptional: the response still succeeds, with no body and the text left unread.
    auto rb = charOptional(messageBody(hs))(detail::skipLws(re.asParsed().remaining));
    return Result<Response>(
        Parsed<char, Response>{detail::skipLws(rb.asParsed().remaining), std::nullopt,
                               Response{std::move(rs.asParsed().tree), std::move(hs), std::move(rb.asParsed().tree)}});
  });
  return p;
}

// The method is that of the request being answered, since the status alone cannot tell that a HEAD
// response has no body. Codes starting with 1, and 204 and 304, give false as well.
bool responseHasBody(const Method& method, const StatusCode& status) {
  if (std::holds_alternative<HEAD>(method)) return false;
  if (status.classdigit == '1') return false;
  if ((status.classdigit == '2' && status.lastdigits == "04") ||
      (status.classdigit == '3' && status.lastdigits == "04"))
    return false;
  return true;
}

// --- the server's entry --------------------------------------------------------

RequestParse parseRequests(std::string received) {
  // At least one request must parse. After the first, a request that fails only ends the list, and
  // its text stays in the remaining stream.
  static const auto requests = charMany1(request());
  auto text = parser::annotateText(std::move(received), zubrell::text::startPosition);
  auto result = runCharParser(requests, text.stream());
  // Stays empty on success, so it is filled only when the first request fails. It is composed
  // before result is moved into the returned value.
  std::string badRequest;
  if (result.failed())
    badRequest = "Bad request: " + parser::showParseError(result.asFailed().error) + " at " +
                 parser::optionalPositionTextForm(result.asFailed().errorat);
  return RequestParse{std::move(text), std::move(result), std::move(badRequest)};
}

}  // namespace zubrell::http
