// Tables for the request side (request lines, chains, extension headers),
// the bodies and chunks, and the response grammar. Values are compared
// through their text forms: "<value> | <unread rest>", or "fails: <error>
// at <position>".
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "http/grammar/request.hpp"
#include "http/model/text_form.hpp"
#include "scan_agreement.hpp"

namespace zubrell::http {
namespace {

// Runs p over the whole input and renders the result as the table rows expect it. The annotated
// text is a local that lives until the rest has been rendered. A failure shows its error and
// position but not where the unread text begins; expectPassesAgree and fastRequest check that
// offset.
template <class V>
std::string outcome(const CharParser<V>& p, const std::string& input) {
  const auto text = parser::annotateText(input);
  const auto r = runCharParser(p, text.stream());
  if (r.failed())
    return "fails: " + parser::showParseError(r.asFailed().error) + " at " +
           parser::optionalPositionTextForm(r.asFailed().errorat);
  std::string value;
  // A plain string result is quoted and escaped by stringTextForm, the same form the rest gets;
  // every other value type goes through textForm.
  if constexpr (std::is_same_v<V, std::string>)
    value = parser::stringTextForm(r.asParsed().tree);
  else
    value = textForm(r.asParsed().tree);
  return value + " | " + parser::stringTextForm(r.asParsed().remaining.view());
}

// The run without error trees (what runParser does first) and the
// diagnostic run end in the same place: the header chains and the extension
// header take shortcuts in the first.
template <class V>
void expectPassesAgree(const CharParser<V>& p, const std::string& input) {
  SCOPED_TRACE(parser::stringTextForm(input));
  const auto text = parser::annotateText(input);
  const auto full = p(text.stream());
  // The scope object lives only inside this lambda, so the quiet mode ends when the lambda
  // returns. The full run above happens outside it and therefore builds its errors.
  const auto fast = [&] {
    parser::FastPassScope quiet;
    return p(text.stream());
  }();
  // An assertion, not an expectation: the branches below unwrap both results the same way, which
  // is valid only when both parsed or both failed.
  ASSERT_EQ(full.parsed(), fast.parsed());
  if (full.parsed()) {
    EXPECT_EQ(textForm(full.asParsed().tree), textForm(fast.asParsed().tree));
    EXPECT_EQ(full.asParsed().remaining.offset(), fast.asParsed().remaining.offset());
    EXPECT_EQ(full.asParsed().matchat, fast.asParsed().matchat);
  } else {
    // The error itself is left out of the comparison because the fast run builds no error trees.
    // What must agree is how far each run got and the position it reports.
    EXPECT_EQ(full.asFailed().leftover.offset(), fast.asFailed().leftover.offset());
    EXPECT_EQ(full.asFailed().errorat, fast.asFailed().errorat);
  }
}

// One table line: run turns the input into its outcome text, which must equal expected. Wrapping
// the parser in a function lets parsers of different value types share one table.
struct Row {
  std::function<std::string(const std::string&)> run;
  std::string input;
  std::string expected;
};

void checkRows(const std::vector<Row>& rows) {
  for (const auto& row : rows) EXPECT_EQ(row.run(row.input), row.expected) << parser::stringTextForm(row.input);
}

// The returned function holds a reference to p, not a copy, so the parser passed in must outlive
// every row made from it.
template <class V>
std::function<std::string(const std::string&)> with(const CharParser<V>& p) {
  return [&p](const std::string& in) { return outcome(p, in); };
}

// Text form of the target "/": an absolute path with a single empty segment. It is spelled once
// here because many expected values contain it.
const std::string kRoot = "(URI (Reference (Just (Relative (AbsPath [\"\"]) Nothing)) Nothing))";

// Columns count from 1. In "GETX / HTTP/1.1" the method takes GET and that success is final, so
// the blank is missed at column 4, and longer names are not tried. "POSTED" fails at column 5 in
// the same way. Numbers are compared by value, which is why "01.010" reads as version 1 10. Blanks
// before the line end are accepted, but a line feed without its carriage return is not.
TEST(RequestLine, MethodsTargetsAndVersions) {
  checkRows({
      {with(requestLine()), "GET / HTTP/1.1\r\n", "RequestLine GET " + kRoot + " (Version 1 1) | \"\""},
      {with(requestLine()), "GETX / HTTP/1.1\r\n", "fails: symbol ' ':\n   not expecting 'X' at Just (1,4)"},
      {with(requestLine()), "POSTED / HTTP/1.1\r\n", "fails: symbol ' ':\n   not expecting 'E' at Just (1,5)"},
      {with(requestLine()), "OPTIONS * HTTP/1.0\r\n", "RequestLine OPTIONS NoResource (Version 1 0) | \"\""},
      {with(requestLine()), "CONNECT * HTTP/1.0\r\n", "RequestLine CONNECT NoResource (Version 1 0) | \"\""},
      {with(requestLine()), "CONNECT a.b:443 HTTP/1.1\r\n",
       "RequestLine CONNECT (Authority (Server Nothing (HostPort (HostName \"a.b\") (Just 443)))) (Version 1 1) | "
       "\"\""},
      {with(requestLine()), "GET / HTTP/1.1 \r\n", "RequestLine GET " + kRoot + " (Version 1 1) | \"\""},
      {with(requestLine()), "GET / HTTP/1.1\n", "fails: symbol '\\r':\n   not expecting '\\n' at Just (1,15)"},
      {with(httpVersion()), "HTTP/01.010", "Version 1 10 | \"\""},
      {with(httpVersion()), "http / 1 . 1  x", "Version 1 1 | \"x\""},
      // number and the version's own step each take one fold after the minor number.
      {with(httpVersion()), "HTTP/1.1\r\n \r\n x", "Version 1 1 | \"x\""},
      {with(httpVersion()), "HTTP/1.1\r\n \r\n \r\n x", "Version 1 1 | \"\\r\\n x\""},
      {with(httpVersion()), "HTXP/1.1", "fails: match with \"HTTP\" expected at Just (1,1)"},
  });
}

// The method, the version and the request line are read directly in the
// fast pass; the results must be the definitions', field by field.
TEST(RequestLine, ScansAgreeWithTheirDefinitions) {
  // Runs all three rules on each text, whichever of them the text was shaped for. A request line
  // fed to the method rule also checks where that rule stops, and a text that begins wrongly
  // checks that scan and definition fail alike.
  const auto same = [](const std::string& in) {
    testing::expectSameAsDefinition(method(), detail::methodDefinition(), in);
    testing::expectSameAsDefinition(httpVersion(), detail::httpVersionDefinition(), in);
    testing::expectSameAsDefinition(requestLine(), detail::requestLineDefinition(), in);
  };
  // The fold "\r\n " is a piece of its own beside "\r\n" and " ", so folds turn up often even in
  // short texts, next to real line ends that look almost the same.
  testing::forAllTexts({"GET", "G", "HTTP", "/", "1", ".", " ", "\r\n", "\r\n ", "*", "\x01"}, 4, same);
  // Mostly well-formed versions and request lines, with near misses in
  // every place.
  const std::vector<std::string> fold = {"", "", "", " ", "\r\n ", "\r\n \r\n ", "\r\n \r\n \r\n ", "\t", "x"};
  // Leading zeros and a number of 24 digits are included; the latter is more than 64 bits can
  // hold, so scan and definition must also agree on numbers beyond the machine's range.
  const std::vector<std::string> digits = {"1", "1", "0", "01", "10", "123456789012345678901234", "", "x"};
  const std::vector<std::vector<std::string>> version = {{"HTTP", "HTTP", "http", "HTTX", "HTT"},
                                                         fold,
                                                         {"/", "/", "/", "", "."},
                                                         fold,
                                                         digits,
                                                         fold,
                                                         {".", ".", ".", "", "/"},
                                                         fold,
                                                         digits,
                                                         fold,
                                                         {"\r\n", "\r\n", "\r\n", "\n", "\r", "", "x\r\n"}};
  testing::forShapedTexts(version, 15000, same);
  const std::vector<std::string> blank = {" ", " ", " ", " ", "", "  ", "\t", "\r\n "};
  std::vector<std::vector<std::string>> line = {
      {"GET", "GET", "GETX", "get", "CONNECT", "OPTIONS", "POST", "PUTS", "X-M", "DELETE", "", "\x01"},
      blank,
      {"/", "/", "*", "a.b:443", "/p?q=1", "http://h/p", "%zz", "", "\xe9"},
      blank};
  // The request line is its own four columns followed by those of the version. The last version
  // column holds the line ends, so it closes the request line as well.
  line.insert(line.end(), version.begin(), version.end());
  testing::forShapedTexts(line, 25000, same);
}

// A request reads its header lines through the one dispatch of the chains,
// lines that only the extension header can take in place, and notes body
// headers as it goes. Its outcome in the fast pass must be that of its
// definition (requestLine, charMany headerLine, CRLF, the body the headers
// select) run with the scans switched off, where every chain tries its
// productions in order and every rule reads by its definition.
std::string fastRequest(const CharStream& s) {
  parser::FastPassScope fast;
  const auto r = request()(s);
  if (r.failed()) return "fails at " + std::to_string(r.asFailed().leftover.offset());
  return textForm(r.asParsed().tree) + " | " + std::to_string(r.asParsed().remaining.offset());
}

// Rebuilds the request rule step by step from its parts. Each step starts where skipLws left off
// after the one before, and each failure is reported at the offset of the step that failed. When
// request() gains, loses or reorders a step, this function has to follow.
std::string definedRequest(const CharStream& s) {
  // The definitions are to run in the ordinary mode. The scope in fastRequest ends with that
  // function, so errors are wanted again here whichever of the two calls the comparison evaluates
  // first.
  EXPECT_TRUE(parser::errorsWanted());
  parser::DefinitionsOnlyScope definitions;
  const auto failsAt = [](const CharStream& leftover) { return "fails at " + std::to_string(leftover.offset()); };
  static const auto lines = charMany(headerLine());
  auto first = requestLine()(s);
  if (first.failed()) return failsAt(first.asFailed().leftover);
  // The list is unwrapped without a check because a repetition of zero or more lines succeeds even
  // when no line matches. A malformed header line is therefore not reported here: the list ends
  // before it, and the CRLF below fails on it.
  auto list = lines(detail::skipLws(first.asParsed().remaining));
  const auto end = CRLF()(detail::skipLws(list.asParsed().remaining));
  if (end.failed()) return failsAt(end.asFailed().leftover);
  // A reference into the list result, not a copy. The body rule needs the headers to choose how to
  // read, so they may be moved into the Request only after the body has been read.
  auto& headers = list.asParsed().tree;
  CharStream rest = detail::skipLws(end.asParsed().remaining);
  std::optional<MessageBody> body;
  // Without a body header the request ends after the empty line and the body stays unset. What
  // follows is then left unread, for example the start of a next request.
  if (hasBodyHeader(headers)) {
    auto rb = messageBody(headers)(rest);
    if (rb.failed()) return failsAt(rb.asFailed().leftover);
    rest = detail::skipLws(rb.asParsed().remaining);
    body.emplace(std::move(rb.asParsed().tree));
  }
  return textForm(Request{std::move(first.asParsed().tree), std::move(headers), std::move(body)}) + " | " +
         std::to_string(rest.offset());
}

TEST(Requests, FastPassAgreesWithTheFullChains) {
  const auto same = [&](const std::string& input) {
    SCOPED_TRACE(parser::stringTextForm(input));
    const auto text = parser::annotateText(input);
    // The assertion leaves only this lambda, so after a mismatch the remaining texts are still
    // tried. The trace above names the input that failed.
    ASSERT_EQ(fastRequest(text.stream()), definedRequest(text.stream()));
  };
  // Mixes lines a typed production takes, lines only the extension header can take, and lines that
  // end the header list. "Host: a b" and "Content-Length: abc" carry a known name with an unusual
  // value, "Cache-Controlx" merely begins like a known name, and the empty entry varies the number
  // of lines.
  const std::vector<std::string> line = {"X-A: v\r\n",
                                         "X-A:\r\n",
                                         "x:  a  b \r\n",
                                         "X: a\r\n b\r\n",
                                         "X: a\r\n \r\n b\r\n",
                                         "Host: h\r\n",
                                         "Accept: */*\r\n",
                                         "Content-Type: a/b\r\n",
                                         "Accept-Charset: x\r\n",
                                         "Cache-Controlx: a\r\n",
                                         "Age: 1x\r\n",
                                         "X : a\r\n",
                                         "X: a\x01\r\n",
                                         "X: a\n",
                                         " X: a\r\n",
                                         "\xe9: a\r\n",
                                         "X-B: \"q\" (c)\r\n",
                                         "Content-Length: abc\r\n",
                                         "Host: a b\r\n",
                                         "host:\r\n",
                                         ""};
  // The last column also leaves out the empty line or puts a blank before it. A blank after a line
  // end makes a fold, so these texts test where the header block stops.
  testing::forShapedTexts({{"GET / HTTP/1.1\r\n"}, line, line, line, {"\r\n", "\r\n", " \r\n", ""}}, 4000, same);
  // Every production by its name, well formed or not, and the bodies the
  // headers announce.
  const std::vector<std::string> typed = {"Cache-Control: no-cache, private=\"a, b\"\r\n",
                                          "Connection: close\r\n",
                                          "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n",
                                          "Pragma: no-cache\r\n",
                                          "Trailer: Expires\r\n",
                                          "Upgrade: HTTP/2.0, a\r\n",
                                          "Via: 1.1 proxy (c)\r\n",
                                          "Warning: 199 agent \"t\"\r\n",
                                          "Accept: text/*;q=0.5, */*\r\n",
                                          "Accept-Encoding: gzip;q=1, *\r\n",
                                          "Accept-Language: en-GB, *;q=0.1\r\n",
                                          "Authorization: Basic x\r\n",
                                          "Expect: 100-continue\r\n",
                                          "From: a@b\r\n",
                                          "If-Match: \"a\", W/\"b\"\r\n",
                                          "If-None-Match: *\r\n",
                                          "If-Range: \"a\"\r\n",
                                          "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT\r\n",
                                          "Max-Forwards: 5\r\n",
                                          "Range: bytes=0-1, -5\r\n",
                                          "Referer: http://a/b\r\n",
                                          "TE: trailers, deflate;q=0.5\r\n",
                                          "User-Agent: curl/7.88.1 (x)\r\n",
                                          "Allow: GET, PUT\r\n",
                                          "Content-Encoding: gzip\r\n",
                                          "Content-Language: en\r\n",
                                          "Content-Location: /a\r\n",
                                          "Content-MD5: x\r\n",
                                          "Content-Range: bytes 0-1/2\r\n",
                                          "Expires: 0\r\n",
                                          "Last-Modified: x\r\n",
                                          "Server: a\r\n",
                                          "Age: 1\r\n",
                                          "ETag: \"x\"\r\n",
                                          "Location: http://a/\r\n",
                                          "Retry-After: 5\r\n",
                                          "Vary: *\r\n",
                                          "WWW-Authenticate: x\r\n",
                                          "If-Unmodified-Since: x\r\n",
                                          "Proxy-Authorization: x\r\n",
                                          "ACCEPT: a/b\r\n",
                                          "Accept: \r\n",
                                          "Range: bytes=1-x\r\n",
                                          "User-Agent:\r\n \r\n \r\n x\r\n",
                                          "X: y\r\n"};
  // Covers no body, both kinds of body, a transfer coding other than chunked, and a length
  // followed by a stray character. The empty entry stands twice to make requests without a body
  // more frequent.
  const std::vector<std::string> bodyHeader = {"",
                                               "",
                                               "Content-Length: 3\r\n",
                                               "Transfer-Encoding: chunked\r\n",
                                               "Transfer-Encoding: gzip\r\n",
                                               "Content-Length: 3x\r\n"};
  // These endings are combined freely with the headers, so many do not fit the body announced. A
  // chunked request followed by "abc", for instance, has to fail at the same offset on both sides.
  // The last entry puts a second request behind the first, which must stay unread or become body
  // text.
  const std::vector<std::string> after = {"\r\n",  "\r\nabc", "\r\n3\r\nabc\r\n0\r\n\r\n", "\r\n0\r\nX: y\r\n\r\n",
                                          " \r\n", "",        "\r\nGET / HTTP/1.1\r\n\r\n"};
  testing::forShapedTexts({{"GET / HTTP/1.1\r\n", "POST /a HTTP/1.0\r\n", "CONNECT a:1 HTTP/1.1\r\n"},
                           typed,
                           typed,
                           bodyHeader,
                           typed,
                           after},
                          6000, same);
}

// Header lines as the chains read them (no line end).
TEST(HeaderChains, OrderAndFallBack) {
  // A chain tries its typed productions first, and the entity chain falls back to the extension
  // header. "Content-Length: abc" fails as a length and is kept under its own name as an extension
  // header. "Content-Length: 5x" succeeds as a length of 5, and that success is final: the x
  // remains, and a whole header line then fails at column 18, where its line end should be.
  checkRows({
      {with(generalHeader()), "Connection: close", "Connection [\"close\"] | \"\""},
      {with(entityHeader()), "Connection: close", "ExtensionHeader \"Connection\" \"close\" | \"\""},
      {with(entityHeader()), "content-LENGTH: 5", "ContentLength 5 | \"\""},
      {with(entityHeader()), "Content-Length: abc", "ExtensionHeader \"Content-Length\" \"abc\" | \"\""},
      {with(entityHeader()), "Content-Length: 5x", "ContentLength 5 | \"x\""},
      {with(entityHeader()), "Authorization: Basic abc", "ExtensionHeader \"Authorization\" \"Basic abc\" | \"\""},
      {with(entityHeader()), "Host:", "ExtensionHeader \"Host\" \"\" | \"\""},
      {with(requestHeader()), "Host: a", "Host (HostPort (HostName \"a\") Nothing) | \"\""},
      {with(responseHeader()), "ETag: \"x\"", "ETag (EntityTag False \"\\\"x\\\"\") | \"\""},
      {with(responseHeader()), "Age: 12", "Age 12 | \"\""},
      {with(entityHeader()), "Accept-Ranges: bytes", "ExtensionHeader \"Accept-Ranges\" \"bytes\" | \"\""},
      {with(headerLine()), "Accept: */*\r\n", "Accept [(AllMediaTypes [],Nothing)] | \"\""},
      {with(headerLine()), "Content-Length: 5x\r\n", "fails: symbol '\\r':\n   not expecting 'x' at Just (1,18)"},
  });
  // Every chain gets every line, including lines that belong to another chain. The list keeps near
  // misses of the names: a blank before the colon, a blank inside the name, no name, no colon, no
  // value, and one letter too many.
  for (const char* line :
       {"Connection: close", "Content-Length: abc", "Content-Length: 5x", "Content-Length : 5", "X Bad: 1", ": x", "",
        "Host:", "Host: a", "Proxy-Authenticate: x", "ProxyAuthenticate: x", "Cache-Controlx: a", "Cache-Control",
        "Accept-Charset:", "If-Unmodified-Since: x", "TE: a\x01", "X-A:\r\n \r\n \r\n \r\n v"}) {
    expectPassesAgree(generalHeader(), line);
    expectPassesAgree(requestHeader(), line);
    expectPassesAgree(entityHeader(), line);
    expectPassesAgree(responseHeader(), line);
    // Only headerLine reads the line end itself, so it alone gets the input with "\r\n" added.
    expectPassesAgree(headerLine(), std::string(line) + "\r\n");
    expectPassesAgree(extensionHeader(), line);
  }
}

TEST(HeaderChains, ResponseChainNamesProxyAuthenticateWithoutHyphen) {
  auto errorOf = [](const char* line) {
    const auto text = parser::annotateText(line);
    // The error is taken without a check, so both lines must fail here. The response chain on its
    // own has no extension header to fall back to; in a whole response the entity chain provides
    // it.
    return parser::showParseError(runCharParser(responseHeader(), text.stream()).asFailed().error);
  };
  EXPECT_NE(errorOf("ProxyAuthenticate: x").find("TODO: implement challenge"), std::string::npos);
  EXPECT_EQ(errorOf("Proxy-Authenticate: x").find("TODO"), std::string::npos);
}

// A run of blanks inside a value shrinks to its first character: "a\t\tb " becomes "a\tb ", with
// the trailing blank kept. A fold counts as blanks too, so "a   b\r\n  c" becomes "a b c". A
// control byte ends the value without an error and stays unread, while bytes from 128 up are
// taken; the text form shows 0xe9 as \233, its decimal value.
TEST(ExtensionHeader, NamesAndFieldValues) {
  checkRows({
      {with(extensionHeader()), "X-Note: a   b\r\n  c", "ExtensionHeader \"X-Note\" \"a b c\" | \"\""},
      {with(extensionHeader()), "X-Empty:", "ExtensionHeader \"X-Empty\" \"\" | \"\""},
      {with(extensionHeader()), "X: \t a", "ExtensionHeader \"X\" \"a\" | \"\""},
      {with(extensionHeader()), "X:a\t\tb ", "ExtensionHeader \"X\" \"a\\tb \" | \"\""},
      {with(extensionHeader()), "X: a \r\nY", "ExtensionHeader \"X\" \"a \" | \"\\r\\nY\""},
      {with(extensionHeader()), "X: a\x01z", "ExtensionHeader \"X\" \"a\" | \"\\SOHz\""},
      {with(extensionHeader()), "X: \xe9t\xe9", "ExtensionHeader \"X\" \"\\233t\\233\" | \"\""},
      // Three folds are skipped after the colon; a fourth is one blank of the value.
      {with(extensionHeader()), "X:\r\n \r\n \r\n \r\n v", "ExtensionHeader \"X\" \" v\" | \"\""},
      {with(extensionHeader()), "X Bad: 1", "fails: symbol ':':\n   not expecting ' ' at Just (1,2)"},
      {with(extensionHeader()), "X-A : 1", "fails: symbol ':':\n   not expecting ' ' at Just (1,4)"},
      {with(extensionHeader()), ": x", "fails: unwanted match at Nothing"},
      // The blank's own lws skip stops at the CR; the fold is then one more blank.
      {with(fieldValue()), "a  \r\n\tb\r\nc", "\"a  b\" | \"\\r\\nc\""},
  });
}

// The field value's scan against its definition.
TEST(ExtensionHeader, ScansAgreeWithTheirDefinitions) {
  // A bare "\r", a line end and a fold are separate pieces, since the value has to stop at the
  // first two and continue over the third. The joins also produce folds from "\r\n" followed by a
  // blank or a tab.
  testing::forAllTexts({"a", " ", "\t", "\r\n", "\r\n ", "\r", "\x01", "\xe9", ":"}, 5, [](const std::string& in) {
    testing::expectSameAsDefinition(fieldValue(), detail::fieldValueDefinition(), in);
  });
}

// Each hex digit multiplies the size by 16 and adds its own value, kept in 32 bits with a sign.
// "aB" gives 10 * 16 + 11 = 171. 80000000 is 2^31 and turns into the lowest negative number, and
// 100000000 is 2^32 and wraps to 0.
TEST(Bodies, ChunkSizesWrapAt32Bits) {
  checkRows({
      {with(chunkSize()), "1", "1 | \"\""},
      {with(chunkSize()), "0010;", "16 | \";\""},
      {with(chunkSize()), "aB", "171 | \"\""},
      {with(chunkSize()), "7fffffff", "2147483647 | \"\""},
      {with(chunkSize()), "80000000", "-2147483648 | \"\""},
      {with(chunkSize()), "FFFFFFFF", "-1 | \"\""},
      {with(chunkSize()), "100000000", "0 | \"\""},
      {with(chunkSize()), "g", "fails: not expecting 'g' at Just (1,1)"},
  });
}

TEST(Bodies, ChunksAndLastChunks) {
  checkRows({
      {with(chunk()), "5\r\nhello\r\nrest", "Chunk 5 Nothing \"hello\" | \"rest\""},
      {with(chunk()), "a\r\n0123456789\r\n", "Chunk 10 Nothing \"0123456789\" | \"\""},
      {with(chunk()), "3;n\r\nabc\r\n", "Chunk 3 (Just (ChunkExtension \"n\" Nothing)) \"abc\" | \"\""},
      {with(chunk()), "3;n=\"a b\"\r\nabc\r\n",
       "Chunk 3 (Just (ChunkExtension \"n\" (Just \"\\\"a b\\\"\"))) \"abc\" | \"\""},
      {with(chunk()), "0\r\n\r\n", "fails: chunk cannot have zero size at Nothing"},
      {with(chunk()), "5;a=1;b=2\r\nhello\r\n", "fails: symbol '\\r':\n   not expecting ';' at Just (1,6)"},
      {with(chunk()), "a\r\nshort\r\n", "fails: need between 10 and 10 instances at Nothing"},
      {with(chunk()), "FFFFFFFF\r\nx\r\n", "fails: need between -1 and -1 instances at Nothing"},
      {with(chunk()), "2\r\nabc\r\n", "fails: symbol '\\r':\n   not expecting 'c' at Just (2,3)"},
      {with(lastChunk()), "000;x=\"y\"\r\n", "LastChunk (Just (ChunkExtension \"x\" (Just \"\\\"y\\\"\"))) | \"\""},
      {with(lastChunk()), "0\r\n", "LastChunk Nothing | \"\""},
      {with(lastChunk()), "5\r\n", "fails: symbol '0':\n   not expecting '5' at Just (1,1)"},
      {with(chunkedBody()), "0\r\nContent-Type: a/b\r\nX: y\r\nUser-Agent: z\r\n\r\n",
       "ChunkedBody [] (LastChunk Nothing) [ContentType (MediaType \"a\" \"b\" []),ExtensionHeader \"X\" \"y\","
       "ExtensionHeader \"User-Agent\" \"z\"] | \"\""},
      {with(chunkedBody()), "1\r\na\r\n0\r\n", "fails: symbol '\\r':\n   unexpected empty input at Nothing"},
      {with(entityBody()), "", "EntityBody \"\" | \"\""},
      {with(entityBody()), "a\r\n b", "EntityBody \"a\\r\\n b\" | \"\""},
  });
}

TEST(Bodies, WhichRuleTheHeadersSelect) {
  const Header te = TransferEncoding{{Chunked{}}};
  const Header gzipChunked = TransferEncoding{{TransferExtension{"gzip", {}}, Chunked{}}};
  const Header length = ContentLength{5};
  // What a malformed length ends up as after the fallback, here with a valid value. The body rules
  // look at the header's type, not its name, so this one announces no body.
  const Header fakeLength = ExtensionHeader{"Content-Length", "5"};
  EXPECT_FALSE(hasBodyHeader({}));
  EXPECT_FALSE(hasBodyHeader({fakeLength}));
  EXPECT_TRUE(hasBodyHeader({fakeLength, length}));
  EXPECT_TRUE(hasBodyHeader({te}));
  const std::string chunked = "5\r\nhello\r\n0\r\n\r\n";
  // The length only selects the plain body rule; it does not limit it. With ContentLength 5 the
  // body is the entire remaining text, chunk framing included.
  EXPECT_EQ(outcome(messageBody({length}), chunked), "EntityBody \"5\\r\\nhello\\r\\n0\\r\\n\\r\\n\" | \"\"");
  // A Transfer-Encoding takes precedence over a length, whatever their order. It must be chunked
  // alone, and a second such header fails even when both say the same.
  EXPECT_EQ(outcome(messageBody({length, te}), chunked),
            "ChunkedBody [Chunk 5 Nothing \"hello\"] (LastChunk Nothing) [] | \"\"");
  EXPECT_EQ(outcome(messageBody({gzipChunked}), chunked), "fails: only 'chunked' encoding allowed at Nothing");
  EXPECT_EQ(outcome(messageBody({te, length, te}), chunked),
            "fails: only one Transfer-Encoding header allowed at Nothing");
}

TEST(Requests, SkipsAndBodies) {
  // In the second row the version takes "\r\n " as a fold, so the next "\r\n" ends the request
  // line and nothing is left for the empty line. In the row with body "ab", Content-Length is 1
  // yet both characters are taken. A chunked body ends by itself, and the blanks behind it are
  // skipped before "next".
  checkRows({
      // The skip after the request line (or the last header line) takes the
      // empty line with the blanks after it, and the empty line is missing.
      {with(request()), "GET / HTTP/1.1\r\n\r\n  GET", "fails: symbol '\\r':\n   not expecting 'G' at Just (3,3)"},
      {with(request()), "GET / HTTP/1.1\r\n \r\n", "fails: symbol '\\r':\n   unexpected empty input at Nothing"},
      {with(request()), "POST / HTTP/1.1\r\nContent-Length: 1\r\n\r\n  ",
       "fails: symbol '\\r':\n   unexpected empty input at Nothing"},
      {with(request()), "POST / HTTP/1.1\r\nContent-Length: 1\r\n\r\nab",
       "Request (RequestLine POST " + kRoot + " (Version 1 1)) [ContentLength 1] (Just (EntityBody \"ab\")) | \"\""},
      {with(request()), "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n \tnext",
       "Request (RequestLine POST " + kRoot +
           " (Version 1 1)) [TransferEncoding [Chunked]] (Just (ChunkedBody [] (LastChunk Nothing) [])) | \"next\""},
  });
}

TEST(Requests, ServerEntry) {
  // Requests are read one after another until the text no longer starts one. With at least one
  // request read, the rest is left over without an error, so the x is no bad request. Without any,
  // as for "GETX" or the empty text, the parse fails and badRequest carries the message.
  const auto ok = parseRequests("GET / HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n\r\nx");
  ASSERT_TRUE(ok.result.parsed());
  EXPECT_EQ(ok.result.asParsed().tree.size(), 2u);
  EXPECT_EQ(ok.badRequest, "");
  EXPECT_EQ(parser::stringTextForm(ok.result.asParsed().remaining.view()), "\"x\"");
  const auto bad = parseRequests("GETX / HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(bad.result.failed());
  EXPECT_EQ(bad.badRequest, "Bad request: symbol ' ':\n   not expecting 'X' at Just (1,4)");
  EXPECT_EQ(parseRequests("").badRequest.rfind("Bad request: ", 0), 0u);
}

// Many header lines and many chunks are read by iteration.
TEST(Requests, ManyLinesAndChunks) {
  // A parser that called itself once per line or per chunk would need a stack 100000 calls deep
  // for these texts.
  std::string text = "GET / HTTP/1.1\r\n";
  for (int i = 0; i < 100000; ++i) text += "X-" + std::to_string(i) + ": v\r\n";
  text += "\r\n";
  const auto parse = parseRequests(text);
  ASSERT_TRUE(parse.result.parsed()) << parse.badRequest;
  EXPECT_EQ(parse.result.asParsed().tree.front().headers.size(), 100000u);

  std::string chunked = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (int i = 0; i < 100000; ++i) chunked += "1\r\nz\r\n";
  chunked += "0\r\n\r\n";
  const auto parse2 = parseRequests(chunked);
  ASSERT_TRUE(parse2.result.parsed()) << parse2.badRequest;
  const auto& body = *parse2.result.asParsed().tree.front().body;
  EXPECT_EQ(std::get<ChunkedBody>(body).chunks.size(), 100000u);
}

// The header list is allocated once, with room for the lines of its own
// header block: never regrown, and never sized from the lines of a body or
// of a request after it, however much they look like header lines.
TEST(Requests, HeaderListHoldsRoomForItsOwnBlockOnly) {
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "X-" + std::to_string(i) + ": v\r\n";
  // The capacity expected is the number of lines in the first request's header block. In the
  // second row those 3000 lines are body text, in the third they are trailers, and in the fourth
  // they belong to the next request, so room for one header is right each time.
  struct Row {
    std::string text;
    std::size_t headers;   // of the first request
    std::size_t capacity;  // of its list
  } rows[] = {
      {"GET / HTTP/1.1\r\n" + lines + "\r\n", 3000, 3000},
      {"POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\n" + lines, 1, 1},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + lines + "\r\n", 1, 1},
      {"GET / HTTP/1.1\r\nA: b\r\n\r\nGET / HTTP/1.1\r\n" + lines + "\r\n", 1, 1},
      // A folded line that looks like a header line is one of the block's
      // lines: room for two, one header.
      {"GET / HTTP/1.1\r\nA: b\r\n c: d\r\n\r\n", 1, 2},
  };
  for (const auto& row : rows) {
    const auto parse = parseRequests(row.text);
    ASSERT_TRUE(parse.result.parsed()) << parse.badRequest;
    const auto& headers = parse.result.asParsed().tree.front().headers;
    EXPECT_EQ(headers.size(), row.headers) << row.text.substr(0, 60);
    // Compared for equality, so spare room counts as an error too: a list grown by doubling from 1
    // would end with room for 4096 when it holds 3000.
    EXPECT_EQ(headers.capacity(), row.capacity) << row.text.substr(0, 60);
  }
}

// A status code is split into its first digit and the other two, so 404 becomes '4' and "04". A
// blank inside the code is allowed, but only one may stand before it: the second fails at column
// 10. The blank after the code is required even when the reason is empty, and the reason keeps its
// tabs and trailing blanks.
TEST(Responses, StatusLines) {
  checkRows({
      {with(statusLine()), "HTTP/1.1 404 Not Found\r\n",
       "StatusLine (Version 1 1) (StatusCode '4' \"04\") \"Not Found\" | \"\""},
      {with(statusLine()), "http / 1 . 1 200 OK\r\n", "StatusLine (Version 1 1) (StatusCode '2' \"00\") \"OK\" | \"\""},
      {with(statusLine()), "HTTP/1.1 2 00 A\tB \r\n",
       "StatusLine (Version 1 1) (StatusCode '2' \"00\") \"A\\tB \" | \"\""},
      {with(statusLine()), "HTTP/1.1 200 \r\n", "StatusLine (Version 1 1) (StatusCode '2' \"00\") \"\" | \"\""},
      {with(statusLine()), "HTTP/1.1  200 OK\r\n", "fails: not expecting ' ' at Just (1,10)"},
      {with(statusLine()), "HTTP/1.1 2000 OK\r\n", "fails: need between 2 and 2 instances at Nothing"},
      {with(statusLine()), "HTTP/1.1 200OK\r\n", "fails: symbol ' ':\n   not expecting 'O' at Just (1,13)"},
      {with(statusCode()), "2 04  x", "StatusCode '2' \"04\" | \"x\""},
  });
}

// Unlike a request, a response without any body header still gets a body, which may be empty. With
// a transfer coding other than chunked the response still parses, but its body is Nothing and "zz"
// stays unread. Host belongs to the request chain and is therefore an extension header here.
TEST(Responses, HeadersAndBodies) {
  checkRows({
      {with(response()), "HTTP/1.1 404 Not Found\r\n\r\n",
       "Response (StatusLine (Version 1 1) (StatusCode '4' \"04\") \"Not Found\") [] (Just (EntityBody \"\")) | \"\""},
      {with(response()), "HTTP/1.0 200 OK\r\nAge: 3\r\nHost: a\r\nProxy-Authenticate: x\r\nContent-Length: 2\r\n\r\nhi",
       "Response (StatusLine (Version 1 0) (StatusCode '2' \"00\") \"OK\") [Age 3,ExtensionHeader \"Host\" \"a\","
       "ExtensionHeader \"Proxy-Authenticate\" \"x\",ContentLength 2] (Just (EntityBody \"hi\")) | \"\""},
      {with(response()), "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nzz",
       "Response (StatusLine (Version 1 1) (StatusCode '2' \"00\") \"OK\") [TransferEncoding [TransferExtension "
       "\"gzip\" []]] Nothing | \"zz\""},
      {with(response()), "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n",
       "Response (StatusLine (Version 1 1) (StatusCode '2' \"00\") \"OK\") [TransferEncoding [Chunked]] (Just "
       "(ChunkedBody [Chunk 2 Nothing \"hi\"] (LastChunk Nothing) [])) | \"\""},
  });
}

TEST(Responses, WhichCarryABody) {
  // The last three codes end in the same "04" as 204, or differ from it in one part only, so the
  // answer has to depend on both parts: 204 and 304 carry no body, 404 does.
  const StatusCode ok{'2', "00"}, noContent{'2', "04"}, notModified{'3', "04"}, switching{'1', "01"},
      notFound{'4', "04"};
  EXPECT_TRUE(responseHasBody(GET{}, ok));
  EXPECT_FALSE(responseHasBody(HEAD{}, ok));
  EXPECT_FALSE(responseHasBody(GET{}, noContent));
  EXPECT_FALSE(responseHasBody(GET{}, notModified));
  EXPECT_FALSE(responseHasBody(GET{}, switching));
  EXPECT_TRUE(responseHasBody(GET{}, notFound));
  // The method is told apart by its type: an extension method spelled "HEAD" is not HEAD{}, so its
  // response has a body.
  EXPECT_TRUE(responseHasBody(ExtensionMethod{"HEAD"}, ok));
}

}  // namespace
}  // namespace zubrell::http
