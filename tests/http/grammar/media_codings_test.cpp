// Media types, codings, language tags and quality values: a table of header
// line and outcome (the header's text form and the unread rest, or the
// failure), each line read as a production reads it (name, ":", value), and
// the single-precision quality values.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "http/grammar/media_codings.hpp"
#include "http/model/text_form.hpp"
#include "scan_agreement.hpp"
#include "value_outcome.hpp"

namespace zubrell::http {
namespace {

using testing::outcome;
using testing::production;

// Serves the three headers whose elements may carry a quality. The list rule takes the header name
// itself, so these do not go through production as the others do.
template <class Ctor, class V>
CharParser<Header> qualityProduction(const char* name, CharParser<V> element) {
  // Wrapping the items in Ctor first picks the alternative of Header that the text form and the
  // comparisons depend on.
  return parser::mapValue(qualityList(name, std::move(element)), [](auto&& items) { return Header(Ctor{items}); });
}
// "*" giving Star | the element giving Specific.
template <class V>
CharParser<StarOr<V>> starOrElement(CharParser<V> a) {
  // The star must come first: it is also a token character, so with the order turned round
  // "Accept-Charset: *" would give Specific "*" in place of Star. Both sides are built as
  // StarOr<V> because the two alternatives need one common type.
  return charOrElse(parser::thenReturn(charSymbol('*'), StarOr<V>(Star{})),
                    parser::mapValue(std::move(a), [](V&& v) { return StarOr<V>(Specific<V>{std::move(v)}); }));
}

// Looks up the text before the first colon, exactly as written. The reference stays valid for the
// rest of the run because the map is static. A new header in the table needs an entry here, or
// at() throws std::out_of_range and the test fails.
const CharParser<Header>& productionFor(const std::string& line) {
  using AcceptItem = std::pair<MediaRange, std::optional<AcceptParam>>;
  // Built on the first call and then shared. Accept and TE pass two empty bounds to commaList, so
  // a line without a value gives []; the entries with commaList1 fail on such a line.
  static const std::map<std::string, CharParser<Header>> productions = {
      {"Accept",
       production<Accept>("Accept", commaList<AcceptItem>(std::nullopt, std::nullopt,
                                                          lwsSeq(
                                                              [](MediaRange&& r, std::optional<AcceptParam>&& a) {
                                                                // Joins the range with its quality, which may be
                                                                // absent. For "text/html;q=2" the quality rule fails
                                                                // at "2", the optional gives Nothing, and the whole
                                                                // ";q=2" stays unread, not just the digit.
                                                                return AcceptItem(std::move(r), std::move(a));
                                                              },
                                                              mediaRange(), charOptional(acceptParams()))))},
      {"Accept-Charset", qualityProduction<AcceptCharset>("Accept-Charset", starOrElement(token()))},
      {"Accept-Encoding", qualityProduction<AcceptEncoding>("Accept-Encoding", starOrElement(contentCoding()))},
      {"Accept-Language", qualityProduction<AcceptLanguage>("Accept-Language", starOrElement(languageRange()))},
      {"Content-Type", production<ContentType>("Content-Type", mediaType())},
      {"Content-Encoding", production<ContentEncoding>("Content-Encoding", commaList1(contentCoding()))},
      {"Content-Language", production<ContentLanguage>("Content-Language", commaList1(languageTag()))},
      {"Transfer-Encoding", production<TransferEncoding>("Transfer-Encoding", commaList1(transferCoding()))},
      {"TE", production<TE>("TE", commaList<TCoding>(std::nullopt, std::nullopt, tCoding()))},
  };
  return productions.at(line.substr(0, line.find(':')));
}

// Used by the header table and by the quality rows. The expected text has the form outcome writes:
// value and rest, or "fails at", the position and the error.
struct Row {
  std::string line;
  std::string expected;
};

// In an Accept element the parameters before the quality belong to the range and those after it
// are extensions. With ";level=1;q=0.5" the range takes level and stops at q, which opens the
// accept parameters. The range also refuses ";quality=1" and ";Q=1", and since neither starts a
// quality both stay unread. Content-Type has no quality, so there "q=1" is a plain parameter.
// Names of codings match in any case and by prefix: "gzipped" leaves "ped".
const std::vector<Row> kLines = {
    // Accept
    {"Accept: text/html;level=1;q=0.5,*/*;q=0.1",
     R"~(Accept [(MediaRange "text" "html" [Parameter "level" "1"],Just (AcceptParam (QValue 0.5) [])),(AllMediaTypes [],Just (AcceptParam (QValue 0.1) []))] rest "")~"},
    {"Accept: text/*", R"~(Accept [(AllMediaSubTypes "text" [],Nothing)] rest "")~"},
    {"Accept: */html", R"~(Accept [(MediaRange "*" "html" [],Nothing)] rest "")~"},
    {"Accept:", R"~(Accept [] rest "")~"},
    {"Accept: text/plain;q=0.5;foo=bar;baz",
     R"~(Accept [(MediaRange "text" "plain" [],Just (AcceptParam (QValue 0.5) [AcceptExtension "foo" (Just "bar"),AcceptExtension "baz" Nothing]))] rest "")~"},
    {"Accept: text/plain;quality=1", R"~(Accept [(MediaRange "text" "plain" [],Nothing)] rest ";quality=1")~"},
    {"Accept: text/plain;Q=1", R"~(Accept [(MediaRange "text" "plain" [],Nothing)] rest ";Q=1")~"},
    {"Accept: audio/*; q=0.2",
     R"~(Accept [(AllMediaSubTypes "audio" [],Just (AcceptParam (QValue 0.2) []))] rest "")~"},
    {"Accept: text / plain ; a = \"b\" , image/png",
     R"~(Accept [(MediaRange "text" "plain" [Parameter "a" "\"b\""],Nothing),(MediaRange "image" "png" [],Nothing)] rest "")~"},
    {"Accept: text/html;q=0.1234",
     R"~(Accept [(MediaRange "text" "html" [],Just (AcceptParam (QValue 0.0) []))] rest ".1234")~"},
    {"Accept: text/html;q=2", R"~(Accept [(MediaRange "text" "html" [],Nothing)] rest ";q=2")~"},
    // quality lists
    {"Accept-Encoding: gzip;Q=0.5", R"~(AcceptEncoding [(Specific ContentGZipCoding,Nothing)] rest ";Q=0.5")~"},
    {"Accept-Encoding: gzip;q=1.0,identity;q=0.5,*;q=0",
     R"~(AcceptEncoding [(Specific ContentGZipCoding,Just (QValue 1.0)),(Specific ContentIdentityCoding,Just (QValue 0.5)),(Star,Just (QValue 0.0))] rest "")~"},
    {"Accept-Encoding: X-GZIP", R"~(AcceptEncoding [(Specific ContentGZipCoding,Nothing)] rest "")~"},
    {"Accept-Encoding: br", R"~(AcceptEncoding [(Specific (ContentOtherCoding "br"),Nothing)] rest "")~"},
    {"Accept-Encoding: gzipped", R"~(AcceptEncoding [(Specific ContentGZipCoding,Nothing)] rest "ped")~"},
    {"Accept-Encoding: compress, x-compress, deflate, pack200-gzip",
     R"~(AcceptEncoding [(Specific ContentCompressCoding,Nothing),(Specific ContentCompressCoding,Nothing),(Specific ContentDeflateCoding,Nothing),(Specific ContentJARCoding,Nothing)] rest "")~"},
    {"Accept-Language: da, en-gb;q=0.8, en;q=0.7",
     R"~(AcceptLanguage [(Specific ["da"],Nothing),(Specific ["en","gb"],Just (QValue 0.8)),(Specific ["en"],Just (QValue 0.7))] rest "")~"},
    {"Accept-Language: *", R"~(AcceptLanguage [(Star,Nothing)] rest "")~"},
    {"Accept-Language: abcdefghi", "fails at Nothing: wrong number of elements"},
    {"Accept-Language: en-abcdefghi", R"~(AcceptLanguage [(Specific ["en"],Nothing)] rest "-abcdefghi")~"},
    {"Accept-Charset:", "fails at Nothing: wrong number of elements"},
    {"Accept-Charset: iso-8859-5, unicode-1-1;q=0.8",
     R"~(AcceptCharset [(Specific "iso-8859-5",Nothing),(Specific "unicode-1-1",Just (QValue 0.8))] rest "")~"},
    // Content-Type, Content-Encoding, Content-Language
    {"Content-Type: text/html;charset=\"x\"",
     R"~(ContentType (MediaType "text" "html" [Parameter "charset" "\"x\""]) rest "")~"},
    {"Content-Type: text/html; charset=x",
     R"~(ContentType (MediaType "text" "html" [Parameter "charset" "x"]) rest "")~"},
    {"Content-Type: text / html", R"~(ContentType (MediaType "text" "html" []) rest "")~"},
    {"Content-Type: text/html;q=1", R"~(ContentType (MediaType "text" "html" [Parameter "q" "1"]) rest "")~"},
    {"Content-Type: text/html;charset", R"~(ContentType (MediaType "text" "html" []) rest ";charset")~"},
    {"Content-Type: text", "fails at Nothing: symbol '/':\n   unexpected empty input"},
    {"Content-Encoding: gzip, identity", R"~(ContentEncoding [ContentGZipCoding,ContentIdentityCoding] rest "")~"},
    {"Content-Encoding:", "fails at Nothing: wrong number of elements"},
    {"Content-Language: en-US-x, mi", R"~(ContentLanguage [LanguageTag "en" ["US","x"],LanguageTag "mi" []] rest "")~"},
    // Transfer-Encoding and TE
    {"Transfer-Encoding: gzip, CHUNKED", R"~(TransferEncoding [TransferExtension "gzip" [],Chunked] rest "")~"},
    {"Transfer-Encoding: chunked;x=1", R"~(TransferEncoding [Chunked] rest ";x=1")~"},
    {"Transfer-Encoding: foo;a=1;b=\"2\"",
     R"~(TransferEncoding [TransferExtension "foo" [Parameter "a" "1",Parameter "b" "\"2\""]] rest "")~"},
    {"TE: trailers, deflate;q=0.5",
     R"~(TE [TrailerTCoding,ExtensionTCoding (TransferExtension "deflate" []) (Just (AcceptParam (QValue 0.5) []))] rest "")~"},
    {"TE: foo;bar=1", R"~(TE [ExtensionTCoding (TransferExtension "foo" [Parameter "bar" "1"]) Nothing] rest "")~"},
    {"TE: chunked", R"~(TE [ExtensionTCoding (TransferExtension "chunked" []) Nothing] rest "")~"},
    {"TE:", R"~(TE [] rest "")~"},
};

TEST(MediaCodings, HeaderLineTable) {
  for (const auto& row : kLines) {
    // Names the header line in a failure message, since all rows share the one comparison below.
    SCOPED_TRACE(row.line);
    EXPECT_EQ(outcome(productionFor(row.line), row.line), row.expected);
  }
}

// Here the line of a row is the bare value, with no header name. Up to three decimals are read
// after "0."; a fourth makes the whole fraction fail, so "0.1234" gives 0 and leaves ".1234".
// After "1." zeros alone may follow, so "1.5" gives 1 and leaves just "5". The point may stand
// without digits, as in "0.".
TEST(MediaCodings, QualityValueRows) {
  const std::vector<Row> rows = {
      {"0", R"~(QValue 0.0 rest "")~"},
      {"0.5", R"~(QValue 0.5 rest "")~"},
      {"1", R"~(QValue 1.0 rest "")~"},
      {"1.000", R"~(QValue 1.0 rest "")~"},
      {"0.", R"~(QValue 0.0 rest "")~"},
      {"0.1234", R"~(QValue 0.0 rest ".1234")~"},
      {"1.5", R"~(QValue 1.0 rest "5")~"},
      {"0.05", R"~(QValue 5.0e-2 rest "")~"},
      // ((1 / 10) / 10) / 10 in single precision lies just below 0.001
      {"0.001", R"~(QValue 9.999999e-4 rest "")~"},
      {"2",
       "fails at Just (1,1): symbol '0':\n   not expecting '2'\nor symbol '1':\n   not expecting '2'\n"
       "or no matching alternative"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(outcome(qvalue(), row.line), row.expected);
  }
}

// The decimals are folded in single precision from the last digit to the
// first, which is not always the float nearest to the decimal text.
TEST(MediaCodings, QualityValuesFoldInSinglePrecision) {
  // Covers each fraction from 0.000 to 0.999, which is every value with three decimals below 1.
  for (int n = 0; n < 1000; ++n) {
    // For n = 57 the digits are 0, 5 and 7 and the text is "0.057"; leading zeros are kept because
    // each digit is printed by itself.
    const int d1 = n / 100, d2 = n / 10 % 10, d3 = n % 10;
    // The order of the operations is what is tested. Writing n / 1000.0f looks equal but can round
    // differently: for n = 1 the fold gives 9.999999e-4, just below the float nearest to 0.001.
    // The f suffixes and casts keep the operands in single precision.
    const float expected =
        (static_cast<float>(d1) + (static_cast<float>(d2) + (static_cast<float>(d3) + 0.0f) / 10.0f) / 10.0f) / 10.0f;
    // The text itself takes six bytes with its end mark. Forty would hold even three ints of full
    // length, at most 11 characters each, plus "0." and the end mark: 36 bytes.
    char text[40];
    std::snprintf(text, sizeof text, "0.%d%d%d", d1, d2, d3);
    const auto annotated = parser::annotateText(text);
    const auto r = runCharParser(qvalue(), annotated.stream());
    // Has to stop the test on failure, because the next step reads the parsed tree.
    ASSERT_TRUE(r.parsed()) << text;
    const float got = r.asParsed().tree.weight;
    // Compares the bits, so a result one step away from the expected float fails; EXPECT_FLOAT_EQ
    // would let a difference of up to four steps pass.
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
  }
}

// Calls the rules without a list around them. In a comma list the reason an element failed is
// covered by "wrong number of elements"; here it can be seen.
TEST(MediaCodings, RulesOnTheirOwn) {
  // This refusal is what leaves ";q=" to the accept parameters. Without it the range would take
  // the quality as one more parameter, and the element would end with Nothing as its quality.
  EXPECT_EQ(outcome(mediaRangeParameter(), "quality=1"), "fails at Just (1,1): exception matched");
  EXPECT_EQ(outcome(mediaRangeParameter(), "level=1"), R"~(Parameter "level" "1" rest "")~");
  // Pins the order in which the names are tried, since the error lists them one after another.
  // "unwanted match" comes from the alternative after the fixed names, the one that takes other
  // codings such as "br".
  EXPECT_EQ(outcome(contentCoding(), ";"),
            "fails at Just (1,1): match with \"gzip\" expected\nor match with \"x-gzip\" expected\n"
            "or match with \"compress\" expected\nor match with \"x-compress\" expected\n"
            "or match with \"deflate\" expected\nor match with \"identity\" expected\n"
            "or match with \"pack200-gzip\" expected\nor unwanted match\nor no matching alternative");
  // Nine letters fail as a whole; the rule does not take eight and leave the ninth. The next row
  // fails with the same text but at a known position, because its first character is no letter.
  EXPECT_EQ(outcome(languageTag(), "abcdefghi"), "fails at Nothing: need between 1 and 8 instances");
  EXPECT_EQ(outcome(languageTag(), "1"), "fails at Just (1,1): need between 1 and 8 instances");
  // Blanks around the hyphen and after the last part are skipped, so the rest begins at "x". The
  // second "x" cannot join the range without a hyphen before it.
  EXPECT_EQ(outcome(languageRange(), "en - gb x"), R"~(["en","gb"] rest "x")~");
  EXPECT_EQ(outcome(acceptParams(), ";q=1;a=b"),
            R"~(AcceptParam (QValue 1.0) [AcceptExtension "a" (Just "b")] rest "")~");
  EXPECT_EQ(outcome(mediaRange(), "*/*;level=1"), R"~(AllMediaTypes [Parameter "level" "1"] rest "")~");
}

// mediaRange, acceptParams and qvalue read the common shapes directly in the
// fast pass; every field of their results must be those of the combinator
// definitions, in both passes, over all short texts of the characters that
// matter to them and over many longer texts built from typical pieces.
using testing::expectSameAsDefinition;

// Puts one text through all seven rules, also those it was not meant for, so that they must agree
// on failures as well as on values. A further rule that gets a direct scan needs its pair added
// here to be covered by both tests below.
void expectAllSameAsDefinition(const std::string& input) {
  expectSameAsDefinition(mediaRange(), detail::mediaRangeDefinition(), input);
  expectSameAsDefinition(acceptParams(), detail::acceptParamsDefinition(), input);
  expectSameAsDefinition(qvalue(), detail::qvalueDefinition(), input);
  expectSameAsDefinition(detail::optionalQuality(), detail::optionalQualityDefinition(), input);
  expectSameAsDefinition(languageRange(), detail::languageRangeDefinition(), input);
  expectSameAsDefinition(contentCoding(), detail::contentCodingDefinition(), input);
  expectSameAsDefinition(acceptValue(), detail::acceptValueDefinition(), input);
}

TEST(MediaCodings, DirectScansAgreeWithDefinitionsOnAllShortTexts) {
  // Chosen where the scans have to decide: "q" beside "Q", because the quality name is
  // case-sensitive; "0", "1" and "7", because a 7 may follow "0." but not "1."; a full line break
  // beside a lone carriage return, because just the first can begin a fold.
  const std::vector<std::string> units = {"a", "q", "Q",  "/", "*",  ";",    "=",  ",",    ".", "0",
                                          "1", "7", "\"", " ", "\t", "\r\n", "\r", "\xe9", "-"};
  // Nineteen units make 130,321 sequences of four, each run through seven pairs of rules. A length
  // of five would take nineteen times as long.
  testing::forAllTexts(units, 4, expectAllSameAsDefinition);
}

TEST(MediaCodings, DirectScansAgreeWithDefinitionsOnLongerTexts) {
  // Whole fragments such as ";q=" and "0.5" let random joining reach complete elements, while near
  // misses such as "x-gzi" stop one letter short of a known name. "abcdefgh" has exactly the eight
  // letters a language tag may have, so any letter after it goes over the limit. The bytes above
  // 0x7f check that characters outside ASCII are treated alike by scan and definition.
  const std::vector<std::string> pieces = {"text/html",   "a/*",
                                           "*/ *",        "text",
                                           "html",        "q",
                                           "Q",           "x",
                                           "/",           "*",
                                           "*/*",         ";",
                                           "=",           ",",
                                           ".",           "0",
                                           "1",           "5",
                                           "000",         "0.5",
                                           "1.000",       "0.1234",
                                           ";q=",         "; q = ",
                                           ";level=1",    ";v=b3",
                                           "; a = \"b\"", ";Q=1",
                                           ";quality=2",  "\"a b\"",
                                           "\"",          "\\",
                                           " ",           "\t",
                                           "\r\n",        "\r\n ",
                                           " \r\n\t",     "\r\n \r\n \r\n \r\n ",
                                           "\r",          "\n",
                                           "(",           "\xe9",
                                           "\x7f",        "\x01",
                                           "gzip",        "X-GZIP",
                                           "x-gzi",       "compress",
                                           "x-compress",  "deflate",
                                           "IDENTITY",    "pack200-gzip",
                                           "br",          "-",
                                           "en",          "US",
                                           "abcdefgh",    "\xdf",
                                           "\xd7"};
  // Nine pieces leave room for two full elements: "text/html", ";level=1", ";q=" and "0.5", a
  // comma, and four more.
  testing::forRandomTexts(pieces, 80000, 9, expectAllSameAsDefinition);
}

}  // namespace
}  // namespace zubrell::http
