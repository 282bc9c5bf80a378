// Wire rendering: the message layout, chunk sizes, quality values, the status
// table, and every header line and header value from model values through
// the render algebra.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http/fold/fold.hpp"
#include "http/fold/render_alg.hpp"
#include "http/fold/render_headers.hpp"
#include "http/fold/render_message.hpp"
#include "http/fold/render_values.hpp"
#include "http/fold/status.hpp"

namespace zubrell::http {
namespace {

// ---------------------------------------------------------------- message layout

TEST(RenderMessage, StartLineHeadersEmptyLineBody) {
  // The start line brings its own CRLF, while header lines are passed without one and get it from
  // renderResponse and renderRequest. Mixing up the two conventions would lose or double a line
  // end.
  const std::string statusLine = renderStatusLine("HTTP/1.1", "200", "OK");
  EXPECT_EQ(statusLine, "HTTP/1.1 200 OK\r\n");
  EXPECT_EQ(renderResponse(statusLine, {"Connection: close", "Content-Length: 5"}, "hello"),
            "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 5\r\n\r\nhello");
  EXPECT_EQ(renderRequest(renderRequestLine("GET", "*", "HTTP/1.1"), {}, std::nullopt), "GET * HTTP/1.1\r\n\r\n");
  // The body is copied byte for byte; an empty phrase keeps both blanks.
  EXPECT_EQ(renderRequest("L\r\n", {}, std::string("a\r\n\0b", 5)), std::string("L\r\n\r\na\r\n\0b", 10));
  EXPECT_EQ(renderStatusLine("HTTP/1.1", "200", ""), "HTTP/1.1 200 \r\n");
}

TEST(RenderMessage, Chunks) {
  const std::string data26 = "abcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(renderChunk(26, std::nullopt, data26), "1a\r\n" + data26 + "\r\n");
  EXPECT_EQ(renderChunk(26, renderChunkExtension("a", "b"), data26), "1a;a=b\r\n" + data26 + "\r\n");
  // The size comes from the field, not from the data.
  EXPECT_EQ(renderChunk(3, std::nullopt, "a"), "3\r\na\r\n");
  // The last chunk has no data and so no second CRLF. The empty line that ends the body is added
  // by renderChunkedBody, after the trailer.
  EXPECT_EQ(renderLastChunk(std::nullopt), "0\r\n");
  EXPECT_EQ(renderLastChunk(renderChunkExtension("x", std::nullopt)), "0;x\r\n");
  // The chunk already ends in CRLF, so renderChunkedBody can join the pieces without separators:
  // 2, ab and 0 each close their own line, then come the trailer lines, if present, and the empty
  // line.
  const std::string chunks = renderChunk(2, std::nullopt, "ab");
  EXPECT_EQ(renderChunkedBody({chunks}, renderLastChunk(std::nullopt), {}), "2\r\nab\r\n0\r\n\r\n");
  EXPECT_EQ(renderChunkedBody({chunks}, renderLastChunk(std::nullopt), {"X: y"}), "2\r\nab\r\n0\r\nX: y\r\n\r\n");
}

TEST(RenderMessage, ChunkSizeText) {
  // Sizes are lower-case hexadecimal without padding: 255 is ff and 4096 is 1000. INT32_MIN is the
  // edge case, since its magnitude 2147483648, 80000000 in hexadecimal, does not fit in an
  // int32_t, and negating it in that type would overflow.
  const std::vector<std::pair<std::int32_t, std::string>> rows = {
      {1, "1"},
      {26, "1a"},
      {255, "ff"},
      {4096, "1000"},
      {0x7fffffff, "7fffffff"},
      // Never read from a request: zero is written as one digit, a negative
      // size as "-" and its magnitude.
      {0, "0"},
      {-1, "-1"},
      {INT32_MIN, "-80000000"},
  };
  for (const auto& [n, text] : rows) EXPECT_EQ(chunkSizeText(n), text) << n;
}

TEST(RenderMessage, Versions) {
  EXPECT_EQ(renderVersion(1, 1), "HTTP/1.1");
  // Major and minor are separate integers, not one decimal number, so 1 and 10 give HTTP/1.10, a
  // different version from HTTP/1.1.
  EXPECT_EQ(renderVersion(1, 10), "HTTP/1.10");
  EXPECT_EQ(renderVersion(10, 0), "HTTP/10.0");
  EXPECT_EQ(renderVersion(mpz_class("123456789012345678901234567890"), 0), "HTTP/123456789012345678901234567890.0");
}

// ---------------------------------------------------------------- quality values

TEST(RenderValues, QValue) {
  // The weight is written with up to three decimals. Trailing zeros go but one decimal stays, so
  // 0.25f gives 0.25 and 1.0f gives 1.0, while inner zeros are kept, as in 0.105 and 0.001. For
  // the halfway rows, 0.0015f times 1000 is 1.5 and goes to 2, 0.0025f gives 2.5 and also goes to
  // 2, and 0.9995f gives 999.5, which goes to 1000 and carries into the whole part as 1.0.
  const std::vector<std::pair<float, std::string>> rows = {
      {1.0f, "1.0"},
      {0.0f, "0.0"},
      {0.5f, "0.5"},
      {0.25f, "0.25"},
      {0.125f, "0.125"},
      {0.105f, "0.105"},
      {0.01f, "0.01"},
      {0.001f, "0.001"},
      {0.8f, "0.8"},
      {0.75f, "0.75"},
      {0.333f, "0.333"},
      {0.1f, "0.1"},
      {12.5f, "2.5"},
      // Halfway cases after the single-precision product go to the even neighbour.
      {0.0005f, "0.0"},
      {0.0015f, "0.002"},
      {0.0025f, "0.002"},
      {0.9995f, "1.0"},
      {0.9985f, "0.998"},
  };
  for (const auto& [w, text] : rows) EXPECT_EQ(renderQValue(w), text) << w;
}

// ---------------------------------------------------------------- through the render algebra

template <class T>
std::string wire(const T& value) {
  // The static type of the value picks the fold, so callers wrap a constructor in its sum type, as
  // in Header{...} or Method{...}, to render it the way it occurs in a message.
  return fold::fold(algebra::renderAlg(), value);
}

// The unnamed namespace gives this type internal linkage, so it does not clash with the different
// Row in fold_test.cpp if both files are linked into one program.
struct Row {
  std::string rendered;
  std::string expected;
};

void expectRows(const std::vector<Row>& rows) {
  // The callers build their rows inline, so a failure is reported from this line; the index,
  // counted from 0, tells which row it was. EXPECT_EQ lets the remaining rows run.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].rendered, rows[i].expected) << "row " << i;
}

// The weekday is passed in and not checked against the date, so a caller who wants a real date has
// to supply the matching day.
CalendarTime utc(std::int32_t year, Month month, std::int32_t day, std::int32_t hour, std::int32_t min,
                 std::int32_t sec, Weekday weekday) {
  return CalendarTime{year, month, day, hour, min, sec, 0, weekday, 0, "UTC", 0, false};
}

uri::HostPort host(std::string name, std::optional<std::int32_t> port = std::nullopt) {
  return uri::HostPort{uri::HostName{std::move(name)}, port};
}

// http://a.example/x?q
uri::Uri absoluteUri() {
  // The absent first field of Server means no user part and hence no @ sign. Path segments and
  // query are held bare, x and q, and the slash and question mark are added in rendering.
  return uri::Absolute{
      "http", uri::HierPart{
                  uri::NetPath{uri::Server{std::nullopt, host("a.example")}, uri::UriPath{uri::AbsPath{{"x"}}}}, "q"}};
}

// The quotation marks are part of the held text. The flag makes the difference between the two
// tags: tagX is strong and written as it is, tagY is weak and gets the W/ prefix.
const EntityTag tagX{false, "\"x\""};
const EntityTag tagY{true, "\"y\""};

TEST(RenderAlg, MessagesAndStartLines) {
  const Response report{StatusLine{httpVersion11, statusCode200, reasonPhrase(statusCode200)},
                        {Connection{{"close"}}, ContentLength{5}},
                        MessageBody{EntityBody{"hello"}}};
  // The second chunk has a size of 26 but one byte of data, so the expected text shows the size
  // field, 1a, carried through the algebra. The reference adds the fragment f to the URI, which
  // appears as #f in the request line.
  const Request chunked{
      RequestLine{POST{}, URI{uri::Reference{absoluteUri(), "f"}}, Version{1, 1}},
      {TransferEncoding{{Chunked{}}}},
      MessageBody{ChunkedBody{{Chunk{2, ChunkExtension{"a", "b"}, "ab"}, Chunk{26, std::nullopt, "z"}},
                              LastChunk{ChunkExtension{"n", std::nullopt}},
                              {ExtensionHeader{"X", "y"}}}}};
  // The one-argument renderResponse and renderRequest take whole model values, unlike the string
  // versions tested above. Extension headers are written with a bare colon, X:y, whereas
  // Connection and Content-Length have a blank after it; trailer headers get the same CRLF after
  // each line as the header section.
  expectRows({
      {renderResponse(report), "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 5\r\n\r\nhello"},
      {renderRequest(Request{RequestLine{GET{}, NoResource{}, httpVersion11}, {}, std::nullopt}),
       "GET * HTTP/1.1\r\n\r\n"},
      {renderRequest(chunked),
       "POST http://a.example/x?q#f HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
       "2;a=b\r\nab\r\n1a\r\nz\r\n0;n\r\nX:y\r\n\r\n"},
      {wire(StatusLine{httpVersion11, statusCode409, reasonPhrase(statusCode409)}), "HTTP/1.1 409 Conflict\r\n"},
      {wire(Version{1, 0}), "HTTP/1.0"},
      {wire(StatusCode{'9', "x"}), "9x"},
  });
}

TEST(RenderAlg, MethodsAndTargets) {
  // Method names are copied as held, so the extension method get stays in lower case and is
  // distinct from GET. In the relative URI the empty last segment gives the closing slash, and a
  // query that is present but empty still gives its question mark, together /a/?. An absent query
  // leaves that mark out.
  expectRows({
      {wire(Method{OPTIONS{}}), "OPTIONS"},
      {wire(Method{GET{}}), "GET"},
      {wire(Method{HEAD{}}), "HEAD"},
      {wire(Method{POST{}}), "POST"},
      {wire(Method{PUT{}}), "PUT"},
      {wire(Method{DELETE{}}), "DELETE"},
      {wire(Method{TRACE{}}), "TRACE"},
      {wire(Method{CONNECT{}}), "CONNECT"},
      {wire(Method{ExtensionMethod{"PATCH"}}), "PATCH"},
      {wire(Method{ExtensionMethod{"get"}}), "get"},
      {wire(RequestUri{NoResource{}}), "*"},
      {wire(RequestUri{URI{uri::Reference{uri::Uri{uri::Relative{uri::AbsPath{{"a", ""}}, ""}}, std::nullopt}}}),
       "/a/?"},
      {wire(RequestUri{Authority{uri::Server{"u", host("proxy", 8080)}}}), "u@proxy:8080"},
  });
}

TEST(RenderAlg, StatusTable) {
  // Forty codes have a phrase of their own. The sequence skips from 305 to 307; 306 is tested
  // below among the unknown codes.
  const std::vector<std::pair<const StatusCode*, std::string>> table = {
      {&statusCode100, "Continue"},
      {&statusCode101, "Switching Protocols"},
      {&statusCode200, "OK"},
      {&statusCode201, "Created"},
      {&statusCode202, "Accepted"},
      {&statusCode203, "Non-Authoritative Information"},
      {&statusCode204, "No Content"},
      {&statusCode205, "Reset Content"},
      {&statusCode206, "Partial Content"},
      {&statusCode300, "Multiple Choices"},
      {&statusCode301, "Moved Permanently"},
      {&statusCode302, "Found"},
      {&statusCode303, "See Other"},
      {&statusCode304, "Not Modified"},
      {&statusCode305, "Use Proxy"},
      {&statusCode307, "Temporary Redirect"},
      {&statusCode400, "Bad Request"},
      {&statusCode401, "Unauthorized"},
      {&statusCode402, "Payment Required"},
      {&statusCode403, "Forbidden"},
      {&statusCode404, "Not Found"},
      {&statusCode405, "Method Not Allowed"},
      {&statusCode406, "Not Acceptable"},
      {&statusCode407, "Proxy Authentication Required"},
      {&statusCode408, "Request Time-out"},
      {&statusCode409, "Conflict"},
      {&statusCode410, "Gone"},
      {&statusCode411, "Length Required"},
      {&statusCode412, "Precondition Failed"},
      {&statusCode413, "Request Entity Too Large"},
      {&statusCode414, "Request-URI Too Large"},
      {&statusCode415, "Unsupported Media Type"},
      {&statusCode416, "Requested range not satisfiable"},
      {&statusCode417, "Expectation Failed"},
      {&statusCode500, "Internal Server Error"},
      {&statusCode501, "Not Implemented"},
      {&statusCode502, "Bad Gateway"},
      {&statusCode503, "Service Unavailable"},
      {&statusCode504, "Gateway Time-out"},
      {&statusCode505, "HTTP Version not supported"},
  };
  // Codes ascend through the table, so the three digits are checked against
  // the constant's position as well as its phrase.
  std::string previous;
  for (const auto& [code, phrase] : table) {
    const std::string digits = wire(*code);
    // Comparing strings matches numeric order just for equal lengths, so the length check must
    // hold for the ordering below to mean anything.
    EXPECT_EQ(digits.size(), 3u) << digits;
    EXPECT_LT(previous, digits);
    EXPECT_EQ(reasonPhrase(*code), phrase) << digits;
    previous = digits;
  }
  // Ascending order alone would accept a shifted table, so two codes are pinned to exact digits:
  // the last one, and 307, which follows the gap.
  EXPECT_EQ(wire(statusCode505), "505");
  EXPECT_EQ(wire(statusCode307), "307");
  // The unknown codes differ in kind: 299, 306, 418 and 600 are well formed but have no entry, 20
  // and 2000 have the wrong length, and x00 does not start with a digit. The lookup therefore has
  // to compare the whole code, since 20 and 2000 both share a beginning with 200.
  for (const StatusCode& unknown :
       {StatusCode{'2', "99"}, StatusCode{'3', "06"}, StatusCode{'4', "18"}, StatusCode{'6', "00"},
        StatusCode{'2', "0"}, StatusCode{'2', "000"}, StatusCode{'x', "00"}})
    EXPECT_EQ(reasonPhrase(unknown), "Unknown Extension Code") << wire(unknown);
}

TEST(RenderAlg, HeaderLines) {
  const CalendarTime rfcDate = utc(1994, Month::November, 6, 8, 49, 37, Weekday::Sunday);
  const MediaRange textHtml = MediaRangeCtor{"text", "html", {}};
  expectRows({
      {wire(Header{Accept{{{textHtml, AcceptParam{QValue{0.5f}, {}}}, {AllMediaTypes{{}}, std::nullopt}}}}),
       "Accept: text/html;q=0.5,*/*"},
      {wire(Header{Accept{{}}}), "Accept: "},
      {wire(Header{AcceptCharset{{{Specific<std::string>{"iso-8859-5"}, std::nullopt}, {Star{}, QValue{0.5f}}}}}),
       "Accept-Charset: iso-8859-5,*;q=0.5"},
      {wire(Header{
           AcceptEncoding{{{Specific<ContentCoding>{ContentGZipCoding{}}, QValue{1.0f}}, {Star{}, QValue{0.0f}}}}}),
       "Accept-Encoding: gzip;q=1.0,*;q=0.0"},
      {wire(Header{AcceptLanguage{{{Specific<std::vector<std::string>>{{"da"}}, std::nullopt},
                                   {Specific<std::vector<std::string>>{{"en", "gb"}}, QValue{0.8f}},
                                   {Star{}, std::nullopt}}}}),
       "Accept-Language: da,en-gb;q=0.8,*"},
      {wire(Header{AcceptRanges{{"bytes", "none"}}}), "Accept-Ranges: bytes,none"},
      {wire(Header{Age{mpz_class("123456789012345678901234567890")}}), "Age: 123456789012345678901234567890"},
      {wire(Header{Age{-5}}), "Age: -5"},
      {wire(Header{Allow{{GET{}, HEAD{}}}}), "Allow: GET,HEAD"},
      {wire(Header{Authorization{}}), "TODO: cannot parse credentials"},
      {wire(Header{CacheControl{{NoStore{}, MaxAge{60}}}}), "Cache-Control: no-store,max-age=60"},
      {wire(Header{Connection{{"close", "TE"}}}), "Connection: close,TE"},
      {wire(Header{Connection{{}}}), "Connection: "},
      {wire(Header{ContentEncoding{{ContentGZipCoding{}, ContentOtherCoding{"X-Zip"}}}}),
       "Content-Encoding: gzip,X-Zip"},
      {wire(Header{ContentLanguage{{LanguageTag{"en", {"US"}}, LanguageTag{"da", {}}}}}), "Content-Language: en-US,da"},
      {wire(Header{ContentLength{5}}), "Content-Length: 5"},
      {wire(Header{ContentLocation{absoluteUri()}}), "Content-Location: http://a.example/x?q"},
      {wire(Header{ContentMD5{}}), "TODO: md5 digest not supported"},
      {wire(Header{
           ContentRange{"bytes", Specific<std::pair<mpz_class, mpz_class>>{{0, 499}}, Specific<mpz_class>{1234}}}),
       "Content-Range: bytes 0-499/1234"},
      {wire(Header{ContentRange{"bytes", Star{}, Specific<mpz_class>{1234}}}), "Content-Range: bytes */1234"},
      {wire(Header{ContentRange{"bytes", Specific<std::pair<mpz_class, mpz_class>>{{1, 2}}, Star{}}}),
       "Content-Range: bytes 1-2/*"},
      {wire(Header{ContentType{MediaType{"text", "html", {Parameter{"charset", "iso-8859-1"}}}}}),
       "Content-Type: text/html;charset=iso-8859-1"},
      {wire(Header{Date{rfcDate}}), "Date: Sun, 06 Nov 1994 08:49:37 GMT"},
      {wire(Header{Date{utc(2010, Month::January, 1, 0, 0, 5, Weekday::Friday)}}),
       "Date: Fri, 01 Jan 2010 00:00:05 GMT"},
      {wire(Header{ETag{tagY}}), "ETag: W/\"y\""},
      {wire(Header{Expect{{Expectation100Continue{}, ExpectationExtension{"foo", std::nullopt}}}}),
       "Expect: 100-continue,foo"},
      {wire(Header{Expires{utc(2026, Month::December, 31, 23, 59, 59, Weekday::Thursday)}}),
       "Expires: Thu, 31 Dec 2026 23:59:59 GMT"},
      {wire(Header{From{}}), "TODO: implement mailbox"},
      {wire(Header{Host{host("example", 8080)}}), "Host: example:8080"},
      {wire(Header{Host{host("example")}}), "Host: example"},
      {wire(Header{Host{uri::HostPort{uri::IPv4Address{"010", "0", "0", "1"}, -1}}}), "Host: 010.0.0.1:-1"},
      {wire(Header{IfMatch{Star{}}}), "If-Match: *"},
      {wire(Header{IfModifiedSince{rfcDate}}), "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT"},
      {wire(Header{IfNoneMatch{Specific<std::vector<EntityTag>>{{tagX, tagY}}}}), "If-None-Match: \"x\",W/\"y\""},
      {wire(Header{IfNoneMatch{Specific<std::vector<EntityTag>>{{}}}}), "If-None-Match: "},
      {wire(Header{IfRange{IfRangeEntityTag{tagX}}}), "If-Range: \"x\""},
      {wire(Header{IfRange{IfRangeDate{rfcDate}}}), "If-Range: Sun, 06 Nov 1994 08:49:37 GMT"},
      {wire(Header{IfUnmodifiedSince{rfcDate}}), "If-Unmodified-Since: Sun, 06 Nov 1994 08:49:37 GMT"},
      {wire(Header{LastModified{rfcDate}}), "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT"},
      {wire(Header{Location{absoluteUri()}}), "Location: http://a.example/x?q"},
      {wire(Header{MaxForwards{0}}), "Max-Forwards: 0"},
      {wire(Header{Pragma{{NoCachePragma{}, ExtensionPragma{"a", "b"}}}}), "Pragma: no-cache,a=b"},
      {wire(Header{ProxyAuthenticate{}}), "TODO: implement challenge"},
      {wire(Header{ProxyAuthorization{}}), "TODO: implement credentials"},
      {wire(Header{Range{ByteRangesSpecifier{
           {ByteRangeSpecCtor{0, 499}, ByteRangeSpecCtor{500, std::nullopt}, SuffixByteRangeSpec{200}}}}}),
       "Range: bytes=0-499,500-,-200"},
      {wire(Header{Referer{uri::Relative{uri::RelPath{"a", uri::UriPath{uri::AbsPath{{"b"}}}}, std::nullopt}}}),
       "Referer: a/b"},
      {wire(Header{RetryAfter{RetryAfterDelay{120}}}), "Retry-After: 120"},
      {wire(Header{RetryAfter{RetryAfterDate{rfcDate}}}), "Retry-After: Sun, 06 Nov 1994 08:49:37 GMT"},
      {wire(Header{Server{{"A/1", "(x)"}}}), "Server: A/1 (x)"},
      {wire(Header{
           TE{{TrailerTCoding{}, ExtensionTCoding{TransferExtension{"deflate", {}}, AcceptParam{QValue{0.5f}, {}}}}}}),
       "TE: trailers,deflate;q=0.5"},
      {wire(Header{Trailer{{"Expires", "X-A"}}}), "Trailer: Expires,X-A"},
      {wire(Header{TransferEncoding{{TransferExtension{"gzip", {Parameter{"a", "b"}}}, Chunked{}}}}),
       "Transfer-Encoding: gzip;a=b,chunked"},
      {wire(Header{Upgrade{{"HTTP/2.0", "SHTTP/1.3"}}}), "Upgrade: HTTP/2.0,SHTTP/1.3"},
      {wire(Header{UserAgent{{"curl/7.88.1"}}}), "User-Agent: curl/7.88.1"},
      {wire(Header{Vary{Star{}}}), "Vary: *"},
      {wire(Header{Vary{Specific<std::vector<std::string>>{{}}}}), "Vary: "},
      {wire(Header{Vary{Specific<std::vector<std::string>>{{"Accept", "Host"}}}}), "Vary: Accept,Host"},
      {wire(Header{Via{{ViaDetails{{std::nullopt, "1.0"}, ReceivedByHost{host("fred")}, std::nullopt},
                        ViaDetails{{"HTTP", "1.1"}, ReceivedByPseudonym{"gw"}, "(cache)"}}}}),
       "Via: 1.0 fred,HTTP/1.1 gw(cache)"},
      {wire(Header{Warning{{WarningValue{"110", WarnAgentHost{host("cache")}, "\"Response is stale\"", std::nullopt},
                            WarningValue{"199", WarnAgentPseudonym{"gw"}, "\"t\"", rfcDate}}}}),
       "Warning: 110 cache \"Response is stale\",199 gw \"t\" \"Sun, 06 Nov 1994 08:49:37 GMT\""},
      {wire(Header{WWWAuthenticate{}}), "TODO: implement challenge"},
      {wire(Header{ExtensionHeader{"X-A", "b c"}}), "X-A:b c"},
      {wire(Header{ExtensionHeader{"X-Trace", "abc"}}), "X-Trace:abc"},
  });
}

// Values are folded here without a header around them, which shows where separators come from: an
// AcceptParam starts with its own semicolon, so a header that holds one need not add it.
TEST(RenderAlg, HeaderValues) {
  // NoCache and Private with an empty field list are written bare; otherwise the names go between
  // quotation marks, joined with a comma and a blank, unlike header lists: no-cache="Set-Cookie,
  // Age". Quotation marks in a parameter value are part of the held text, so b="2" comes out as
  // held and a=1 gets none. An expectation's value is followed by a blank even when it has no
  // parameters, and each parameter then brings a semicolon, as in foo=bar ;p;q=2.
  expectRows({
      // Codings and parameters.
      {wire(ContentCoding{ContentGZipCoding{}}), "gzip"},
      {wire(ContentCoding{ContentCompressCoding{}}), "compress"},
      {wire(ContentCoding{ContentDeflateCoding{}}), "deflate"},
      {wire(ContentCoding{ContentIdentityCoding{}}), "identity"},
      {wire(ContentCoding{ContentJARCoding{}}), "pack200-gzip"},
      {wire(ContentCoding{ContentOtherCoding{"Br"}}), "Br"},
      {wire(TransferCoding{Chunked{}}), "chunked"},
      {wire(TransferCoding{TransferExtension{"gzip", {}}}), "gzip"},
      {wire(TransferCoding{TransferExtension{"x", {Parameter{"a", "1"}, Parameter{"b", "\"2\""}}}}), "x;a=1;b=\"2\""},
      // Media types and ranges, accept parameters, language and entity tags.
      {wire(MediaRange{AllMediaTypes{{}}}), "*/*"},
      {wire(MediaRange{AllMediaTypes{{Parameter{"level", "1"}}}}), "*/*;level=1"},
      {wire(MediaRange{AllMediaSubTypes{"image", {}}}), "image/*"},
      {wire(MediaRange{MediaRangeCtor{"text", "plain", {Parameter{"a", "1"}, Parameter{"b", "2"}}}}),
       "text/plain;a=1;b=2"},
      {wire(AcceptParam{QValue{0.5f}, {AcceptExtension{"level", "1"}, AcceptExtension{"x", std::nullopt}}}),
       ";q=0.5;level=1;x"},
      {wire(AcceptParam{QValue{1.0f}, {}}), ";q=1.0"},
      {wire(LanguageTag{"en", {"US", "x"}}), "en-US-x"},
      {wire(EntityTag{true, "\"x\""}), "W/\"x\""},
      {wire(EntityTag{false, "\"\""}), "\"\""},
      // Cache directives.
      {wire(CacheDirective{NoCache{{}}}), "no-cache"},
      {wire(CacheDirective{NoCache{{"Set-Cookie", "Age"}}}), "no-cache=\"Set-Cookie, Age\""},
      {wire(CacheDirective{NoStore{}}), "no-store"},
      {wire(CacheDirective{MaxAge{0}}), "max-age=0"},
      {wire(CacheDirective{MaxStale{std::nullopt}}), "max-stale"},
      {wire(CacheDirective{MaxStale{60}}), "max-stale=60"},
      {wire(CacheDirective{MinFresh{10}}), "min-fresh=10"},
      {wire(CacheDirective{NoTransform{}}), "no-transform"},
      {wire(CacheDirective{OnlyIfCached{}}), "only-if-cached"},
      {wire(CacheDirective{Public{}}), "public"},
      {wire(CacheDirective{Private{{}}}), "private"},
      {wire(CacheDirective{Private{{"X"}}}), "private=\"X\""},
      {wire(CacheDirective{MustRevalidate{}}), "must-revalidate"},
      {wire(CacheDirective{ProxyRevalidate{}}), "proxy-revalidate"},
      {wire(CacheDirective{SMaxAge{30}}), "s-maxage=30"},
      {wire(CacheDirective{CacheExtension{"community", std::nullopt}}), "community"},
      {wire(CacheDirective{CacheExtension{"ext", "1"}}), "ext=1"},
      // Expectations and pragma directives.
      {wire(Expectation{Expectation100Continue{}}), "100-continue"},
      {wire(Expectation{ExpectationExtension{
           "foo", std::pair<std::string, std::vector<ExpectParam>>{"bar", {ExpectParam{"p", "1"}}}}}),
       "foo=bar ;p=1"},
      {wire(Expectation{ExpectationExtension{"foo",
                                             std::pair<std::string, std::vector<ExpectParam>>{
                                                 "bar", {ExpectParam{"p", std::nullopt}, ExpectParam{"q", "2"}}}}}),
       "foo=bar ;p;q=2"},
      {wire(Expectation{ExpectationExtension{"foo", std::pair<std::string, std::vector<ExpectParam>>{"bar", {}}}}),
       "foo=bar "},
      {wire(Expectation{ExpectationExtension{"foo", std::nullopt}}), "foo"},
      {wire(PragmaDirective{NoCachePragma{}}), "no-cache"},
      {wire(PragmaDirective{ExtensionPragma{"a", std::nullopt}}), "a"},
      // Byte ranges, TE codings, Via and warning parts.
      {wire(ByteRangeSpec{SuffixByteRangeSpec{500}}), "-500"},
      {wire(ByteRangeSpec{ByteRangeSpecCtor{500, std::nullopt}}), "500-"},
      {wire(ByteRangesSpecifier{{}}), "bytes="},
      {wire(TCoding{ExtensionTCoding{Chunked{}, std::nullopt}}), "chunked"},
      {wire(TCoding{ExtensionTCoding{TransferExtension{"x", {Parameter{"a", "b"}}},
                                     AcceptParam{QValue{0.25f}, {AcceptExtension{"e", std::nullopt}}}}}),
       "x;a=b;q=0.25;e"},
      {wire(ViaDetails{{std::nullopt, "1.1"}, ReceivedByHost{host("proxy", 8080)}, std::nullopt}), "1.1 proxy:8080"},
      {wire(ReceivedBy{ReceivedByPseudonym{"(odd)"}}), "(odd)"},
      {wire(WarnAgent{WarnAgentHost{uri::HostPort{uri::IPv4Address{"10", "0", "0", "1"}, 80}}}), "10.0.0.1:80"},
      {wire(QValue{0.125f}), "0.125"},
  });
}

TEST(RenderAlg, DatesAreWrittenAsHeld) {
  // Every weekday and month word; fields are written without conversion.
  const std::vector<std::string> weekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // The positions must match the enumerators of Month and Weekday, because the loop casts its
  // counter to both types: 0 stands for January and for Sunday.
  const std::vector<std::string> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Twelve turns cover the months and, through m % 7, the seven weekdays, with 7 to 11 repeating
  // the first five.
  for (int m = 0; m < 12; ++m) {
    // The weekday need not be the calendar's own: m = 8 gives Mon, 09 Sep 1999, although that day
    // was a Thursday. The word must therefore come from the weekday field and not be worked out
    // from the date. The one-digit fields check the padding, 07:05:03.
    const auto date = utc(1999, static_cast<Month>(m), 9, 7, 5, 3, static_cast<Weekday>(m % 7));
    EXPECT_EQ(renderHttpDate(date), weekdays[m % 7] + ", 09 " + months[m] + " 1999 07:05:03 GMT");
  }
  // A five-digit year and two-digit fields of 10 and more are written in full.
  CalendarTime odd = utc(10000, Month::December, 31, 23, 59, 60, Weekday::Saturday);
  // A non-zero ctTZ and another zone name are set here, yet the expected hour stays 23 and the
  // zone word stays GMT: the time is written as held and not moved to another zone. The second 60
  // is kept too and not carried into the next minute.
  odd.ctTZ = 3600;
  odd.ctTZName = "CET";
  EXPECT_EQ(renderHttpDate(odd), "Sat, 31 Dec 10000 23:59:60 GMT");
}

}  // namespace
}  // namespace zubrell::http
