// The round trip of rendering: a request read from text, written back as
// wire text and read again, is the same request (compared through the text
// forms). This holds for every request fixture that parses and holds no
// percent-escapes (the URI model keeps decoded text and writes it back
// unescaped). The texts for which the rules themselves break the round trip
// are listed below with the reason, and checked to stay different, so the
// list cannot go stale silently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../grammar/request_fixtures.hpp"
#include "http/fold/render_alg.hpp"
#include "http/grammar/request.hpp"
#include "http/model/text_form.hpp"

namespace zubrell::http {
namespace {

bool hasPercentEscape(const std::string& text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == '%' && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])))
      return true;
  return false;
}

// The parsed requests of a text, one text form a line; nullopt when it fails.
std::optional<std::string> parsedForms(const std::string& text, std::string* rendered = nullptr) {
  auto parse = parseRequests(text);
  if (parse.result.failed()) return std::nullopt;
  std::string forms;
  for (const Request& r : parse.result.asParsed().tree) {
    forms += textForm(r) + "\n";
    if (rendered) *rendered += renderRequest(r);
  }
  return forms;
}

struct RoundTrip {
  std::string first;   // text forms of the first parse
  std::string second;  // text forms after rendering and parsing again ("fails" when it does)
  std::string wire;    // the rendered text
};

std::optional<RoundTrip> roundTrip(const std::string& text) {
  RoundTrip t;
  auto first = parsedForms(text, &t.wire);
  if (!first) return std::nullopt;
  t.first = *first;
  t.second = parsedForms(t.wire).value_or("fails");
  return t;
}

// Fixtures that parse but do not come back the same, by the rules themselves.
const std::map<std::string, std::string>& knownDifferences() {
  static const std::map<std::string, std::string> known = {
      {"folds-after-colon",
       "a fold left one blank at the start of the extension value; written after the colon it reads "
       "back as the white space that follows the colon"},
  };
  return known;
}

TEST(RoundTrip, EveryParsedFixtureReadsBackTheSame) {
  int checked = 0;
  for (const auto& fixture : testing::allFixtures()) {
    const std::string& name = fixture.name;
    SCOPED_TRACE(name);
    const std::string& text = fixture.request;
    if (hasPercentEscape(text)) continue;
    const auto t = roundTrip(text);
    if (!t) continue;  // a bad request has nothing to render
    ++checked;
    if (auto known = knownDifferences().find(name); known != knownDifferences().end())
      EXPECT_NE(t->first, t->second) << "listed as not round-tripping (" << known->second << ")";
    else
      EXPECT_EQ(t->first, t->second) << "rendered as:\n" << t->wire;
  }
  EXPECT_GE(checked, 10);
}

// One request with every typed request header, in the forms a client may
// write them (white space around separators, obsolete date formats, x-gzip),
// and a chunked body with a trailer; the rendered text is in the canonical
// forms and must read back as the same request.
TEST(RoundTrip, EveryTypedRequestHeader) {
  const std::string text =
      "PUT http://u@example.org:8080/a/b;p?x=1#f HTTP/1.1\r\n"
      "Host: 10.0.0.1:80\r\n"
      "Accept: text/*;level=1;q=0.25;ext=\"v\";flag, */*, image/png\r\n"
      "Accept-Charset: iso-8859-5, unicode-1-1;q=0.8, *;q=0\r\n"
      "Accept-Encoding: x-gzip, compress;q=0.5, deflate, identity, pack200-gzip, br;q=0.001\r\n"
      "Accept-Language: da, en-gb;q=0.8, *;q=0.7\r\n"
      "Cache-Control: max-stale, max-stale=7, min-fresh = 1, no-transform, only-if-cached\r\n"
      "Cache-Control: public, private, private=\"X\", must-revalidate, proxy-revalidate, s-maxage=3\r\n"
      "Cache-Control: no-store, max-age=5, community=\"UCI\", ext\r\n"
      "Connection: keep-alive, , TE\r\n"
      "Pragma: no-cache, a=b, c\r\n"
      "Trailer: Expires\r\n"
      "Upgrade: HTTP/2.0, SHTTP/1.3\r\n"
      "Via: HTTP/1.1 gw (cache), 1.0 fred:8080\r\n"
      "Warning: 199 gw \"t\", 110 10.0.0.1:80 \"x\" \"Sun, 06 Nov 1994 08:49:37 GMT\"\r\n"
      "Expect: 100-continue, foo=bar;p=1;q, baz\r\n"
      "If-Match: *\r\n"
      "If-None-Match: \"a\", W/\"b\"\r\n"
      "If-Modified-Since: Sunday, 06-Nov-94 08:49:37 GMT\r\n"
      "If-Unmodified-Since: Sun Nov  6 08:49:37 1994\r\n"
      "If-Range: W/\"e\"\r\n"
      "Max-Forwards: 10\r\n"
      "Range: bytes=0-0, -1, 9500-\r\n"
      "Referer: /r?s\r\n"
      "TE: trailers, deflate;q=0.5, x;a=b\r\n"
      "User-Agent: CERN-LineMode/2.15 libwww/2.17b3 (X11)\r\n"
      "Allow: GET, PUT, PATCH\r\n"
      "Content-Encoding: gzip, X-Zip\r\n"
      "Content-Language: mi, en-US\r\n"
      "Content-Location: http://example.org/c\r\n"
      "Content-Range: bytes 0-499/1234\r\n"
      "Content-Type: text/html; charset=\"iso-8859-1\"\r\n"
      "Expires: Thu, 01 Dec 1994 16:00:00 GMT\r\n"
      "Last-Modified: Tue, 15 Nov 1994 12:45:26 GMT\r\n"
      "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n"
      "Authorization: Basic xyz\r\n"
      "X-Trace:  a  b\r\n"
      "Transfer-Encoding: chunked\r\n"
      "\r\n"
      "1A;n=v\r\nabcdefghijklmnopqrstuvwxyz\r\n"
      "3;q=\"x y\"\r\nabc\r\n"
      "000;last\r\n"
      "Content-Type: text/plain\r\n"
      "\r\n";
  const auto t = roundTrip(text);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->first, t->second) << "rendered as:\n" << t->wire;
}

// Texts that parse but whose rendered text reads back differently, each by
// the rules themselves rather than by a fault of either side.
TEST(RoundTrip, TextsThatDoNotComeBackTheSame) {
  const std::string line = "GET / HTTP/1.1\r\n";
  const std::vector<std::pair<std::string, std::string>> rows = {
      {line + "X-A: a\r\n \r\n b\r\n\r\n",
       "consecutive empty folds leave two blanks in an extension value, which read back as one"},
      {line + "Date: Sun,  06 Nov 1994 08:49:37 GMT\r\n\r\n",
       "a date with two blanks falls back to an extension header; its blanks are shortened, so it "
       "reads back as a typed date"},
      {line + "Host: example:4294967295\r\n\r\n",
       "a port beyond 32 bits wraps to -1, and a negative port does not read back"},
      {line + "Date: Sun, 99 Dec 9999 99:99:99 GMT\r\n\r\n",
       "out-of-range fields carry over into year 10000, and a five-digit year reads back as an "
       "extension header"},
      {"GET /a%2Fb HTTP/1.1\r\n\r\n",
       "a percent-escape is decoded in the model and written back unescaped (one segment a/b becomes "
       "two segments)"},
  };
  for (const auto& [text, reason] : rows) {
    SCOPED_TRACE(reason);
    const auto t = roundTrip(text);
    ASSERT_TRUE(t) << "does not parse: " << text;
    EXPECT_NE(t->first, t->second) << "now reads back the same; rendered as:\n" << t->wire;
  }
}

}  // namespace
}  // namespace zubrell::http
