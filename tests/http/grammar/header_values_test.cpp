// The typed header productions, one row per header line as received (no
// line end): the header's text form and the unread rest, or "fails: " and
// the error text. A row whose rest is not empty "stops early": in a request
// that line then fails at its line end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http/grammar/header_values.hpp"
#include "http/model/text_form.hpp"
#include "scan_agreement.hpp"

namespace zubrell::http {
namespace {

// One line to read and what must come of it. The row keeps plain pointers and owns no text, so a
// string built at run time must stay alive, unchanged, until check has returned.
struct Row {
  // Points to the function that hands out the production, not to the production itself; check
  // makes the call.
  const CharParser<Header>& (*production)();
  const char* line;
  const char* expected;  // text form, or "fails: " and the error text
  // Quoted as in the text form, so a line read to its end has "\"\"" here. Failure rows put "" in
  // this place, and check never looks at it.
  const char* rest;      // text form of the unread rest (success only)
};

// Runs one row and compares either the error or the value with its rest. A row that fails when a
// value was expected, or the other way round, shows up as a mismatch on expected, with the real
// result in the message.
void check(const Row& row) {
  SCOPED_TRACE(row.line);
  const auto text = parser::annotateText(row.line);
  const auto r = runCharParser(row.production(), text.stream());
  if (r.failed()) {
    // The error text is compared without its position, so these rows do not notice when the same
    // error is reported at another place.
    EXPECT_EQ("fails: " + parser::showParseError(r.asFailed().error), row.expected);
    // There is no tree and no rest to ask for after a failure, so the comparisons below must not
    // be reached.
    return;
  }
  EXPECT_EQ(textForm(r.asParsed().tree), row.expected);
  EXPECT_EQ(parser::stringTextForm(r.asParsed().remaining.view()), row.rest);
}

// Shared by the rows in which a date is read. ctYDay counts from 0: 304 days of 1994 come before
// November, and 5 more before the 6th, which gives 309. The outer parentheses belong to the text
// because the value stands as an argument in the forms that hold it.
const char* const kDate1994 =
    "(CalendarTime {ctYear = 1994, ctMonth = November, ctDay = 6, ctHour = 8, ctMin = 49, ctSec = 37, "
    "ctPicosec = 0, ctWDay = Sunday, ctYDay = 309, ctTZName = \"UTC\", ctTZ = 0, ctIsDST = False})";

// A number ends at the first character that is not a digit, so "5x" gives 5 and leaves "x", and
// leading zeros are dropped. The twenty nines of the Age row exceed the largest unsigned 64-bit
// value, 18446744073709551615, so the value must not pass through such an integer. Folds before
// and after the number are skipped, which leaves "x" and not the line break before it. "Agent"
// matches as far as "Age" and fails where the colon should be.
TEST(HeaderValues, NumbersAndNames) {
  const Row rows[] = {
      {maxForwardsHeader, "Max-Forwards: 0042", "MaxForwards 42", "\"\""},
      {maxForwardsHeader, "Max-Forwards: -1", "fails: not expecting '-'", ""},
      {maxForwardsHeader, "Max-Forwards: 5x", "MaxForwards 5", "\"x\""},
      {contentLengthHeader, "Content-Length: 12   ", "ContentLength 12", "\"\""},
      {contentLengthHeader, "content-length: 5", "ContentLength 5", "\"\""},
      {contentLengthHeader, "Content-Length : 5", "fails: symbol ':':\n   not expecting ' '", ""},
      {contentLengthHeader, "Content-Length:\r\n 7\r\n x", "ContentLength 7", "\"x\""},
      {ageHeader, "Age: 99999999999999999999", "Age 99999999999999999999", "\"\""},
      {ageHeader, "Agent: 5", "fails: symbol ':':\n   not expecting 'n'", ""},
  };
  for (const auto& row : rows) check(row);
}

// Empty elements between commas are passed over: "close, , keep-alive" gives two names. Connection
// needs at least one element, while Allow accepts none. For "GETX" the known method matches first
// and "X" stays unread; it is not read again as an extension method, as "FOO" is. Vary tries the
// star before the list, so "*x" leaves "x", but a later "*" is an ordinary name in the list.
TEST(HeaderValues, TokenListsAndMethods) {
  const Row rows[] = {
      {connectionHeader, "Connection: close, , keep-alive", "Connection [\"close\",\"keep-alive\"]", "\"\""},
      {connectionHeader, "Connection:", "fails: wrong number of elements", ""},
      {trailerHeader, "Trailer: Expires,Date", "Trailer [\"Expires\",\"Date\"]", "\"\""},
      {acceptRangesHeader, "Accept-Ranges: Bytes, none", "AcceptRanges [\"bytes\",\"none\"]", "\"\""},
      {allowHeader, "Allow:", "Allow []", "\"\""},
      {allowHeader, "Allow: GET, FOO", "Allow [GET,ExtensionMethod \"FOO\"]", "\"\""},
      {allowHeader, "Allow: GETX", "Allow [GET]", "\"X\""},
      {varyHeader, "Vary: *", "Vary Star", "\"\""},
      {varyHeader, "Vary: Accept, *", "Vary (Specific [\"Accept\",\"*\"])", "\"\""},
      {varyHeader, "Vary: *x", "Vary Star", "\"x\""},
  };
  for (const auto& row : rows) check(row);
}

// Four numeric parts make an address kept as four strings, and a host without a port gives
// Nothing. Location insists on an absolute URI where Referer also takes a relative one. The
// fragment is not part of what Referer reads, so "#frag" is the rest.
TEST(HeaderValues, UrisAndHosts) {
  const Row rows[] = {
      {hostHeader, "Host: example.com:8080", "Host (HostPort (HostName \"example.com\") (Just 8080))", "\"\""},
      {hostHeader, "Host: 10.0.0.1", "Host (HostPort (IPv4Address \"10\" \"0\" \"0\" \"1\") Nothing)", "\"\""},
      {locationHeader, "Location: /relative", "fails: absolute URI:\n   scheme:\n      alphabetic character", ""},
      {refererHeader, "Referer: /a/b?x#frag", "Referer (Relative (AbsPath [\"a\",\"b\"]) (Just \"x\"))", "\"#frag\""},
  };
  for (const auto& row : rows) check(row);
}

// The tag text keeps its quotes, and the weak mark may be in lower case and followed by a blank.
// When neither the star nor the list matches, the error holds both reasons, joined by "or". In a
// range list "-500" is a suffix length and "9500-" has an open end. Content-Range wants a blank
// after the unit: two will do, none fails.
TEST(HeaderValues, EntityTagsAndRanges) {
  const Row rows[] = {
      {eTagHeader, "ETag: w/ \"x\"", "ETag (EntityTag True \"\\\"x\\\"\")", "\"\""},
      {eTagHeader, "ETag: \"a\\\"b\"", "ETag (EntityTag False \"\\\"a\\\\\\\"\")", "\"b\\\"\""},
      {ifMatchHeader, "If-Match: *", "IfMatch Star", "\"\""},
      {ifNoneMatchHeader, "If-None-Match: \"a\", W/\"b\"",
       "IfNoneMatch (Specific [EntityTag False \"\\\"a\\\"\",EntityTag True \"\\\"b\\\"\"])", "\"\""},
      {ifNoneMatchHeader,
       "If-None-Match:", "fails: symbol '*':\n   unexpected empty input\nor wrong number of elements", ""},
      {rangeHeader, "Range: bytes=0-499, -500, 9500-",
       "Range (ByteRangesSpecifier [ByteRangeSpec 0 (Just 499),SuffixByteRangeSpec 500,ByteRangeSpec 9500 Nothing])",
       "\"\""},
      {rangeHeader, "Range: BYTES = 1 - 2", "Range (ByteRangesSpecifier [ByteRangeSpec 1 (Just 2)])", "\"\""},
      {contentRangeHeader, "Content-Range: bytes 0-499/1234",
       "ContentRange \"bytes\" (Specific (0,499)) (Specific 1234)", "\"\""},
      {contentRangeHeader, "Content-Range: BYTES */*", "ContentRange \"bytes\" Star Star", "\"\""},
      {contentRangeHeader, "Content-Range: bytes  1-2 / 3", "ContentRange \"bytes\" (Specific (1,2)) (Specific 3)",
       "\"\""},
      {contentRangeHeader, "Content-Range: bytes0-499/1234", "fails: symbol ' ':\n   not expecting '0'", ""},
      {retryAfterHeader, "Retry-After: 120", "RetryAfter (RetryAfterDelay 120)", "\"\""},
  };
  for (const auto& row : rows) check(row);
}

TEST(HeaderValues, Dates) {
  const std::string date = kDate1994;
  // Three spellings of the same instant, including the one with a two-digit year. Their expected
  // texts are left empty because they contain the shared date and are filled in by the loop below;
  // the last row has no date and brings its own text.
  const Row rows[] = {
      {dateHeader, "Date: Sun, 06 Nov 1994 08:49:37 GMT  ", "", "\"\""},
      {ifRangeHeader, "If-Range: Sunday, 06-Nov-94 08:49:37 GMT", "", "\"\""},
      {retryAfterHeader, "Retry-After: Sun Nov  6 08:49:37 1994", "", "\"\""},
      {ifRangeHeader, "If-Range: W/\"x\"", "IfRange (IfRangeEntityTag (EntityTag True \"\\\"x\\\"\"))", "\"\""},
  };
  // Same order and length as rows. The strings live here for the whole test because the loop lends
  // their characters to the row it checks.
  const std::string expected[] = {"Date " + date, "IfRange (IfRangeDate " + date + ")",
                                  "RetryAfter (RetryAfterDate " + date + ")", rows[3].expected};
  for (std::size_t i = 0; i < 4; ++i) {
    // A copy, since the table is const and its expected field has to be replaced.
    Row row = rows[i];
    row.expected = expected[i].c_str();
    check(row);
  }
  // A date that does not read fails the production (and so the line ends as
  // an extension header).
  const auto text = parser::annotateText("Expires: 0");
  EXPECT_TRUE(runCharParser(expiresHeader(), text.stream()).failed());
}

// Blanks around the slash of a product are dropped, so "Apache / 2.2" equals "Apache/2.2", and a
// nested comment stays one item. In Via, "_gw" is no host name and becomes a pseudonym. The last
// two Warning rows fail on a fourth code digit and on a missing blank before the text; the list
// then has no element, so its own error replaces the reason the element had.
TEST(HeaderValues, ProductsViaAndWarnings) {
  const std::string date = kDate1994;
  const Row rows[] = {
      {userAgentHeader, "User-Agent: CERN-LineMode/2.15 libwww/2.17b3",
       "UserAgent [\"CERN-LineMode/2.15\",\"libwww/2.17b3\"]", "\"\""},
      {serverHeader, "Server: Apache/2.2 (Unix)", "Server [\"Apache/2.2\",\"(Unix)\"]", "\"\""},
      {userAgentHeader, "User-Agent: Apache / 2.2", "UserAgent [\"Apache/2.2\"]", "\"\""},
      {userAgentHeader, "User-Agent: a(b (c))d", "UserAgent [\"a\",\"(b (c))\",\"d\"]", "\"\""},
      {upgradeHeader, "Upgrade: HTTP/2.0, SHTTP/1.3", "Upgrade [\"HTTP/2.0\",\"SHTTP/1.3\"]", "\"\""},
      {viaHeader, "Via: 1.0 fred, 1.1 example.org (Proxy/1.1)",
       "Via [ViaDetails (Nothing,\"1.0\") (ReceivedByHost (HostPort (HostName \"fred\") Nothing)) Nothing,"
       "ViaDetails (Nothing,\"1.1\") (ReceivedByHost (HostPort (HostName \"example.org\") Nothing)) "
       "(Just \"(Proxy/1.1)\")]",
       "\"\""},
      {viaHeader, "Via: HTTP/1.1 _gw", "Via [ViaDetails (Just \"HTTP\",\"1.1\") (ReceivedByPseudonym \"_gw\") Nothing]",
       "\"\""},
      {warningHeader, "Warning: 110 cache \"t\"",
       "Warning [WarningValue \"110\" (WarnAgentHost (HostPort (HostName \"cache\") Nothing)) \"\\\"t\\\"\" Nothing]",
       "\"\""},
      {warningHeader, "Warning: 1100 x \"t\"", "fails: wrong number of elements", ""},
      {warningHeader, "Warning: 110 cache\"t\"", "fails: wrong number of elements", ""},
  };
  for (const auto& row : rows) check(row);
  // Kept out of the table because the text is put together at run time around the shared date,
  // which brings the inner parentheses of the Just.
  const std::string withDate =
      "Warning [WarningValue \"110\" (WarnAgentHost (HostPort (HostName \"cache\") Nothing)) \"\\\"t\\\"\" (Just " +
      date + ")]";
  check({warningHeader, "Warning: 110 cache \"t\" \"Sun, 06 Nov 1994 08:49:37 GMT\"", withDate.c_str(), "\"\""});
}

TEST(HeaderValues, HeadersWithoutDataAlwaysFail) {
  const Row rows[] = {
      {authorizationHeader, "Authorization: Basic xyz", "fails: TODO: cannot parse credentials", ""},
      {proxyAuthorizationHeader, "Proxy-Authorization: x", "fails: TODO: cannot parse credentials", ""},
      {contentMD5Header, "Content-MD5: x", "fails: TODO: md5 digest not supported", ""},
      {fromHeader, "From: a@b", "fails: TODO: implement mailbox", ""},
      {proxyAuthenticateHeader, "ProxyAuthenticate: x", "fails: TODO: implement challenge", ""},
      {proxyAuthenticateHeader, "Proxy-Authenticate: x", "fails: match with \"ProxyAuthenticate\" expected", ""},
      {wwwAuthenticateHeader, "WWW-Authenticate: x", "fails: TODO: implement challenge", ""},
  };
  for (const auto& row : rows) check(row);
}

// The productions over the media, coding and directive rules.
TEST(HeaderValues, MediaCodingsAndDirectives) {
  // Several of these lines are also read in media_codings_test.cpp, through productions put
  // together there from the single rules. A row that fails here but passes there points to the
  // production and not to the rule.
  const Row rows[] = {
      {acceptHeader, "Accept:", "Accept []", "\"\""},
      {acceptHeader, "Accept: text/*, audio/*; q=0.2",
       "Accept [(AllMediaSubTypes \"text\" [],Nothing),(AllMediaSubTypes \"audio\" [],Just (AcceptParam (QValue 0.2) "
       "[]))]",
       "\"\""},
      {acceptHeader, "Accept: text/plain;quality=1", "Accept [(MediaRange \"text\" \"plain\" [],Nothing)]",
       "\";quality=1\""},
      {acceptCharsetHeader, "Accept-Charset:", "fails: wrong number of elements", ""},
      {acceptCharsetHeader, "Accept-Charset: *;q=0.5, utf-8",
       "AcceptCharset [(Star,Just (QValue 0.5)),(Specific \"utf-8\",Nothing)]", "\"\""},
      {acceptEncodingHeader, "Accept-Encoding: gzip;q=1.0,identity;q=0.5,*;q=0",
       "AcceptEncoding [(Specific ContentGZipCoding,Just (QValue 1.0)),(Specific ContentIdentityCoding,Just (QValue "
       "0.5)),(Star,Just (QValue 0.0))]",
       "\"\""},
      {acceptLanguageHeader, "Accept-Language: da, en-gb;q=0.8",
       "AcceptLanguage [(Specific [\"da\"],Nothing),(Specific [\"en\",\"gb\"],Just (QValue 0.8))]", "\"\""},
      {contentTypeHeader, "Content-Type: text / html", "ContentType (MediaType \"text\" \"html\" [])", "\"\""},
      {contentEncodingHeader, "Content-Encoding: gzipped", "ContentEncoding [ContentGZipCoding]", "\"ped\""},
      {contentLanguageHeader, "Content-Language: en-US-x, mi",
       "ContentLanguage [LanguageTag \"en\" [\"US\",\"x\"],LanguageTag \"mi\" []]", "\"\""},
      {transferEncodingHeader, "Transfer-Encoding: chunked;x=1", "TransferEncoding [Chunked]", "\";x=1\""},
      {teHeader, "TE:", "TE []", "\"\""},
      {teHeader, "TE: trailers, deflate;q=0.5",
       "TE [TrailerTCoding,ExtensionTCoding (TransferExtension \"deflate\" []) (Just (AcceptParam (QValue 0.5) []))]",
       "\"\""},
      {cacheControlHeader, "Cache-Control: no-cache", "CacheControl [NoCache []]", "\"\""},
      {cacheControlHeader, "Cache-Control:", "fails: wrong number of elements", ""},
      {pragmaHeader, "Pragma: foo=bar, NO-CACHE", "Pragma [ExtensionPragma \"foo\" (Just \"bar\"),NoCachePragma]",
       "\"\""},
      {expectHeader, "Expect: 100-Continue", "Expect [Expectation100Continue]", "\"\""},
  };
  for (const auto& row : rows) check(row);
}

// The products and comments of User-Agent and Server are read directly in
// the fast pass; the results must be the definition's, field by field.
TEST(HeaderValues, ProductsAndCommentsScanAgreesWithItsDefinition) {
  // Captures nothing, so it can be handed to both generators below; one comparison serves all the
  // texts.
  const auto same = [](const std::string& in) {
    testing::expectSameAsDefinition(productsAndComments(), detail::productsAndCommentsDefinition(), in);
  };
  // Ten pieces make 100,000 sequences of five, so another piece or a greater length soon costs
  // much time. Line break and blank are separate pieces, which yields whole folds as well as
  // broken ones.
  testing::forAllTexts({"a", "/", "(", ")", " ", "\t", "\r\n", "\x01", ";", "\xe9"}, 5, same);
  // Pieces a short text cannot combine: whole products, nested and unbalanced comments, several
  // folds in a row, and lone carriage returns and line feeds.
  testing::forRandomTexts({"Mozilla",      "5.0",       "/",   " /",   "/ ",   "(",     ")",
                           "(X11; Linux)", "(a (b) c)", " ",   "\t",   "\r\n", "\r\n ", "\r\n \r\n \r\n ",
                           "\r",           "\n",        "x",   "\x01", "\x7f", ",",     "\"q\"",
                           "((",           "))",        "\xe9"},
                          40000, 10, same);
}

// starOr runs its alternatives directly in the fast pass.
TEST(HeaderValues, StarOrAgreesWithItsDefinition) {
  // Static, so that the lambda below can use the four parsers without capturing them, and so that
  // each is built once.
  static const auto tokens = starOr(commaList1(token()));
  static const auto tokensDefinition = detail::starOrDefinition(commaList1(token()));
  // A second element type, because a token list may itself begin with "*" while a quoted string
  // cannot. With the list, both alternatives match a star and their order decides; here they never
  // compete.
  static const auto quoted = starOr(quotedString());
  static const auto quotedDefinition = detail::starOrDefinition(quotedString());
  testing::forAllTexts({"*", "a", "\"", ",", " ", "\r\n ", "\x01", "-"}, 5, [](const std::string& in) {
    testing::expectSameAsDefinition(tokens, tokensDefinition, in);
    testing::expectSameAsDefinition(quoted, quotedDefinition, in);
  });
}

}  // namespace
}  // namespace zubrell::http
