// The HTML element builder and the report page.
#include <gtest/gtest.h>

#include "process.hpp"
#include "server/page.hpp"
#include "server/report.hpp"

namespace zubrell::server {
namespace {

using namespace page;

std::string rendered(const Element& e, int indent) {
  std::string out;
  renderElement(out, e, indent);
  return out;
}

TEST(Page, LineBreaksIndentWithTabsThenBlanks) {
  // Each full eight columns become one tab and the remainder blanks: 17 gives two tabs and one
  // blank, 7 stays seven blanks.
  const std::pair<int, const char*> rows[] = {
      {0, "\n"}, {2, "\n  "}, {4, "\n    "}, {7, "\n       "}, {8, "\n\t"}, {10, "\n\t  "}, {17, "\n\t\t "},
  };
  for (const auto& [n, expected] : rows) EXPECT_EQ(lineBreak(n), expected) << "indent " << n;
}

TEST(Page, ElementsRenderByTheLayoutRules) {
  const std::tuple<const char*, Element, int, std::string> rows[] = {
      {"attribute, escaped text and an empty BR",
       withAttributes(element("P", join({text("1 < 2"), child(element("BR"))})), {{"CLASS", "x"}}), 0,
       "<P CLASS = \"x\"\n>1 &lt; 2<BR\n  ></P\n>"},
      {"HR at indent 10", element("HR"), 10, "<HR\n\t  >"},
      {"an empty SPAN keeps its close tag", element("SPAN"), 2, "<SPAN\n  ></SPAN\n  >"},
      {"the empty text adds nothing", element("SPAN", text("")), 0, "<SPAN\n></SPAN\n>"},
      {"an empty element with content gets a close tag", element("BR", text("x")), 0, "<BR\n>x</BR\n>"},
      {"names are compared whole", element("BRX"), 0, "<BRX\n></BRX\n>"},
      {"attributes are appended, values raw",
       withAttributes(withAttributes(element("A"), {{"HREF", "a&b\"<"}}), {{"NAME", "n"}}), 4,
       "<A HREF = \"a&b\"<\" NAME = \"n\"\n    ></A\n    >"},
      {"text pieces and children in order",
       element("DIV", join({text("a"), child(element("I", text("b"))), text("c")})), 6,
       "<DIV\n      >a<I\n\t>b</I\n\t>c</DIV\n      >"},
  };
  for (const auto& [what, e, indent, expected] : rows) {
    EXPECT_EQ(rendered(e, indent), expected) << what;
    // The size must equal the rendered bytes exactly, escapes included, so a change to layout or
    // escaping has to show in both functions.
    EXPECT_EQ(renderedSize(e, indent), expected.size()) << what;
  }
  // These names get no close tag while they are empty; the BR row with content shows that content
  // brings it back.
  for (const char* name : {"AREA", "BASE", "BASEFONT", "BR", "HR", "IMG", "INPUT", "META", "PARAM"})
    EXPECT_EQ(rendered(element(name), 0), std::string("<") + name + "\n>") << name;
}

TEST(Page, TextIsEscapedAndEverythingElseKept) {
  // The NUL is added as a char because a literal converted to std::string would end at it.
  const std::string in = std::string("<a href=\"x\">&amp;</a>\r\n\t\x01\x7f\x80\xff") + '\0' + "'";
  const std::string out =
      std::string("&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;\r\n\t\x01\x7f\x80\xff") + '\0' + "'";
  EXPECT_EQ(escapeText(in), out);
  EXPECT_EQ(rendered(element("PRE", text(in)), 0), "<PRE\n>" + out + "</PRE\n>");
}

TEST(Page, EachEscapedCharacterIsFoundWhereverItStands) {
  const std::pair<char, const char*> references[] = {{'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}, {'"', "&quot;"}};
  for (const auto& [c, ref] : references) {
    for (std::size_t at = 0; at < 20; ++at) {
      // 0xbc is 0x3c plus 0x80, so a search that ignored the high bit would take the filler for
      // '<'. Twenty places also cover a search by blocks of 8 or 16 bytes, inside a block and in
      // the rest after it.
      std::string in(20, '\xbc');  // '<' with the high bit set
      in[at] = c;
      const std::string out = in.substr(0, at) + ref + in.substr(at + 1);
      EXPECT_EQ(escapeText(in), out) << c << " at " << at;
      EXPECT_EQ(renderedSize(element("PRE", text(in)), 0), std::string("<PRE\n></PRE\n>").size() + out.size());
    }
  }
}

TEST(Page, RenderPageWrapsTheElementsInHtml) {
  // The HTML element is written even for an empty list; elements in the list stand at indent 2.
  EXPECT_EQ(renderPage({}), "<!-- zubrell: Orvalle 0.1.0 -->\n<HTML\n></HTML\n>\n");
  EXPECT_EQ(renderPage({element("HR"), element("B", text("x"))}),
            "<!-- zubrell: Orvalle 0.1.0 -->\n<HTML\n><HR\n  ><B\n  >x</B\n  ></HTML\n>\n");
}

std::string reportPageText(const std::string& version, const std::string& peer, const std::string& received) {
  return renderPage(reportElements(version, peer, received));
}

TEST(ReportPage, MatchesTheFixtureByteForByte) {
  using testing::readFile;
  const std::string received = readFile(ZUBRELL_FIXTURES "/clients/curl-get.http");
  std::string expected = readFile(std::string(ZUBRELL_FIXTURES) + "/../server/fixtures/report-page-curl-get.html");
  // The address put in here must be the one passed as peer below.
  testing::replaceAll(expected, "@PEER@", "127.0.0.1:1234");
  EXPECT_EQ(reportPageText("HTTP/1.1", "127.0.0.1:1234", received), expected);
}

TEST(ReportPage, ShowsVersionPeerAndTheEscapedText) {
  const auto page = reportPageText("HTTP/1.0", "[::1]:49152", "GET /<&> HTTP/1.0\r\n\"\x80\xff\"\r\n");
  EXPECT_NE(page.find("<P\n  >HTTP/1.0 request from [::1]:49152</P\n  >"), std::string::npos) << page;
  EXPECT_NE(page.find("<PRE\n  >GET /&lt;&amp;&gt; HTTP/1.0\r\n&quot;\x80\xff&quot;\r\n</PRE\n  >"), std::string::npos)
      << page;
}

}  // namespace
}  // namespace zubrell::server
