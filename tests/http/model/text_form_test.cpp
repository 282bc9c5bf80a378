// Text forms of model values. The table below uses every constructor at
// least once (checked by walking the table's values), since later tests
// compare whole parse trees through these forms.
#include "http/model/text_form.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "constructor_walk.hpp"

namespace zubrell::http {
namespace {

// ---------------------------------------------------------------- coverage walk

std::set<std::string>& constructorsSeen() {
  // One set is shared by all calls of walk. It is created on first use, so it is ready whenever
  // the table is built.
  static std::set<std::string> seen;
  return seen;
}

// Records the name of every model constructor inside v.
template <class T>
void walk(const T& v) {
  // The second argument, which tells model types from the star-or-value wrapper, is ignored, so
  // Star and Specific are recorded too. The lambda needs a name because forEachConstructor takes
  // its function by non-const reference.
  auto record = [](const auto& c, auto) { constructorsSeen().insert(std::string(c.constructorName)); };
  testing::forEachConstructor(v, record);
}

// ---------------------------------------------------------------- values

struct Row {
  // The text is rendered when the row is made, which lets values of many different types share one
  // vector of rows.
  std::string actual;
  std::string expected;
};

// Records the constructors of the value before rendering it, so that each row serves both the
// comparison of texts and the coverage check. A value rendered without this helper does not count
// as covered.
template <class T>
Row row(const T& value, std::string expected) {
  walk(value);
  return {textForm(value), std::move(expected)};
}

using Texts = std::vector<std::string>;

// A reference to an absolute path of one segment, with no query and no fragment. The path part is
// optional in the reference, which is why the expected text has a Just in front of Relative.
uri::UriReference pathReference(std::string segment) {
  return uri::Reference{uri::Uri{uri::Relative{uri::AbsPath{{std::move(segment)}}, std::nullopt}}, std::nullopt};
}

// An empty port renders as Nothing and a given one as Just with the number.
uri::HostPort hostPort(std::string host, std::optional<std::int32_t> port) {
  return uri::HostPort{uri::HostName{std::move(host)}, port};
}

// The day of the year counts from 0: the ten months before November 1994 have 304 days, so
// November 6 is day 304 + 6 - 1 = 309.
CalendarTime sunday1994() { return {1994, Month::November, 6, 8, 49, 37, 0, Weekday::Sunday, 309, "UTC", 0, false}; }
const char* const kSunday1994 =
    "CalendarTime {ctYear = 1994, ctMonth = November, ctDay = 6, ctHour = 8, ctMin = 49, "
    "ctSec = 37, ctPicosec = 0, ctWDay = Sunday, ctYDay = 309, ctTZName = \"UTC\", ctTZ = 0, "
    "ctIsDST = False}";

// Negative numbers inside the record are shown at precedence 0.
CalendarTime oddTime() { return {-1, Month::February, 29, 23, 59, 60, -7, Weekday::Saturday, 59, "CET", -3600, true}; }
// The fields are shown as they stand, without a calendar check: year -1 and second 60 both appear.
// The negative numbers have no parentheses here, unlike those in constructor fields such as Age
// (-5).
const char* const kOddTime =
    "CalendarTime {ctYear = -1, ctMonth = February, ctDay = 29, ctHour = 23, ctMin = 59, "
    "ctSec = 60, ctPicosec = -7, ctWDay = Saturday, ctYDay = 59, ctTZName = \"CET\", "
    "ctTZ = -3600, ctIsDST = True}";

// The rows are built once, by a lambda called on the spot, and later calls return the same vector.
// Building them also fills constructorsSeen, as each row goes through walk.
const std::vector<Row>& table() {
  static const std::vector<Row> rows = [] {
    // Copied into std::string because the rows join it to literals with +, which does not work on
    // two character pointers.
    const std::string d94 = kSunday1994;
    const std::string odd = kOddTime;
    std::vector<Row> r;

    // Messages, lines, versions, status codes, request targets.
    r.push_back(row(Request{RequestLine{OPTIONS{}, NoResource{}, Version{1, 0}}, {}, std::nullopt},
                    R"(Request (RequestLine OPTIONS NoResource (Version 1 0)) [] Nothing)"));
    // Shows how nesting adds parentheses: a constructor with fields gets them as a field of
    // another constructor, but not as a list item, so ContentLength 5 stands bare inside the
    // brackets. The types Header and MessageBody add no name of their own; only the constructor
    // they hold is shown.
    r.push_back(row(
        Request{RequestLine{POST{}, URI{pathReference("form")}, httpVersion11},
                {ContentLength{5}, Connection{{"close"}}},
                MessageBody{EntityBody{"hello"}}},
        R"(Request (RequestLine POST (URI (Reference (Just (Relative (AbsPath ["form"]) Nothing)) Nothing)) (Version 1 1)) [ContentLength 5,Connection ["close"]] (Just (EntityBody "hello")))"));
    r.push_back(row(
        RequestLine{CONNECT{}, Authority{uri::Server{std::nullopt, hostPort("example.org", 443)}}, httpVersion11},
        R"(RequestLine CONNECT (Authority (Server Nothing (HostPort (HostName "example.org") (Just 443)))) (Version 1 1))"));
    // The status code keeps its first digit as a character and the other two as a text, hence the
    // single quotes around 2 and the double quotes around 00.
    r.push_back(row(Response{StatusLine{httpVersion11, statusCode200, "OK"}, {}, std::nullopt},
                    R"(Response (StatusLine (Version 1 1) (StatusCode '2' "00") "OK") [] Nothing)"));
    r.push_back(row(Version{0, 9}, "Version 0 9"));
    // List items are joined by a comma without a space. The extension value contains its own
    // quotation marks, which are escaped in the text form. The expected texts are raw literals, so
    // a backslash in them is one that must appear in the output.
    r.push_back(row(
        MessageBody{ChunkedBody{{Chunk{5, ChunkExtension{"name", "\"v\""}, "hello"}, Chunk{26, std::nullopt, "abc"}},
                                LastChunk{ChunkExtension{"last", std::nullopt}},
                                {ExtensionHeader{"X-Trailer", "yes"}}}},
        R"(ChunkedBody [Chunk 5 (Just (ChunkExtension "name" (Just "\"v\""))) "hello",Chunk 26 Nothing "abc"] (LastChunk (Just (ChunkExtension "last" Nothing))) [ExtensionHeader "X-Trailer" "yes"])"));
    r.push_back(row(LastChunk{std::nullopt}, "LastChunk Nothing"));

    // Methods.
    r.push_back(row(Header{Allow{{OPTIONS{}, GET{}, HEAD{}, POST{}, PUT{}, DELETE{}, TRACE{}, CONNECT{},
                                  ExtensionMethod{"PATCH"}}}},
                    R"(Allow [OPTIONS,GET,HEAD,POST,PUT,DELETE,TRACE,CONNECT,ExtensionMethod "PATCH"])"));

    // Headers 0 to 47.
    r.push_back(row(
        Header{Accept{{{MediaRangeCtor{"text", "html", {Parameter{"level", "1"}}},
                        AcceptParam{QValue{0.5F}, {AcceptExtension{"ext", std::nullopt}, AcceptExtension{"e2", "v"}}}},
                       {AllMediaTypes{{}}, std::nullopt},
                       {AllMediaSubTypes{"image", {}}, AcceptParam{QValue{1.0F}, {}}}}}},
        R"(Accept [(MediaRange "text" "html" [Parameter "level" "1"],Just (AcceptParam (QValue 0.5) [AcceptExtension "ext" Nothing,AcceptExtension "e2" (Just "v")])),(AllMediaTypes [],Nothing),(AllMediaSubTypes "image" [],Just (AcceptParam (QValue 1.0) []))])"));
    // Items of a pair are rendered at precedence 0, so Just (QValue 0.5) has no parentheses around
    // the Just, while the QValue inside it does.
    r.push_back(row(Header{AcceptCharset{{{Star{}, QValue{0.5F}}, {Specific<std::string>{"utf-8"}, std::nullopt}}}},
                    R"(AcceptCharset [(Star,Just (QValue 0.5)),(Specific "utf-8",Nothing)])"));
    // Codings without fields follow Specific bare, but ContentOtherCoding has a field and is put
    // in parentheses. The last weight, 0.05, is below 0.1 and so changes to exponent form.
    r.push_back(row(
        Header{AcceptEncoding{{{Specific<ContentCoding>{ContentGZipCoding{}}, std::nullopt},
                               {Specific<ContentCoding>{ContentCompressCoding{}}, std::nullopt},
                               {Specific<ContentCoding>{ContentDeflateCoding{}}, QValue{0.0F}},
                               {Specific<ContentCoding>{ContentIdentityCoding{}}, std::nullopt},
                               {Specific<ContentCoding>{ContentJARCoding{}}, std::nullopt},
                               {Specific<ContentCoding>{ContentOtherCoding{"br"}}, std::nullopt},
                               {Star{}, QValue{0.05F}}}}},
        R"(AcceptEncoding [(Specific ContentGZipCoding,Nothing),(Specific ContentCompressCoding,Nothing),(Specific ContentDeflateCoding,Just (QValue 0.0)),(Specific ContentIdentityCoding,Nothing),(Specific ContentJARCoding,Nothing),(Specific (ContentOtherCoding "br"),Nothing),(Star,Just (QValue 5.0e-2))])"));
    r.push_back(row(Header{AcceptLanguage{{{Specific<Texts>{{"en", "GB"}}, QValue{0.8F}}, {Star{}, std::nullopt}}}},
                    R"(AcceptLanguage [(Specific ["en","GB"],Just (QValue 0.8)),(Star,Nothing)])"));
    r.push_back(row(Header{AcceptRanges{{"bytes", "none"}}}, R"(AcceptRanges ["bytes","none"])"));
    r.push_back(row(Header{Age{3600}}, "Age 3600"));
    r.push_back(row(Header{Authorization{}}, "Authorization"));
    // MaxStale and CacheExtension appear twice, with and without their optional value. The
    // coverage check looks at constructor names alone and would not notice if one of the two cases
    // were dropped.
    r.push_back(row(
        Header{CacheControl{{NoCache{{"Set-Cookie"}}, NoStore{}, MaxAge{60}, MaxStale{std::nullopt},
                             MaxStale{mpz_class(30)}, MinFresh{10}, NoTransform{}, OnlyIfCached{}, Public{},
                             Private{{}}, MustRevalidate{}, ProxyRevalidate{}, SMaxAge{5},
                             CacheExtension{"community", "\"UCI\""}, CacheExtension{"x", std::nullopt}}}},
        R"(CacheControl [NoCache ["Set-Cookie"],NoStore,MaxAge 60,MaxStale Nothing,MaxStale (Just 30),MinFresh 10,NoTransform,OnlyIfCached,Public,Private [],MustRevalidate,ProxyRevalidate,SMaxAge 5,CacheExtension "community" (Just "\"UCI\""),CacheExtension "x" Nothing])"));
    r.push_back(row(Header{ContentEncoding{{ContentGZipCoding{}, ContentOtherCoding{"x-foo"}}}},
                    R"(ContentEncoding [ContentGZipCoding,ContentOtherCoding "x-foo"])"));
    r.push_back(row(Header{ContentLanguage{{LanguageTag{"en", {"US"}}, LanguageTag{"mi", {}}}}},
                    R"(ContentLanguage [LanguageTag "en" ["US"],LanguageTag "mi" []])"));
    // Thirty digits do not fit any built-in integer type, so the number is built from text; the
    // output must keep every digit.
    r.push_back(row(Header{ContentLength{mpz_class("123456789012345678901234567890")}},
                    "ContentLength 123456789012345678901234567890"));
    r.push_back(row(Header{ContentLocation{uri::Relative{uri::AbsPath{{"a", "b"}}, "q=1"}}},
                    R"(ContentLocation (Relative (AbsPath ["a","b"]) (Just "q=1")))"));
    r.push_back(row(Header{ContentMD5{}}, "ContentMD5"));
    // The parentheses around 0,499 belong to the pair itself. Those around Specific are there
    // because it is a field of ContentRange.
    r.push_back(row(
        Header{ContentRange{"bytes", Specific<std::pair<mpz_class, mpz_class>>{{0, 499}}, Specific<mpz_class>{1234}}},
        R"(ContentRange "bytes" (Specific (0,499)) (Specific 1234))"));
    r.push_back(row(Header{ContentRange{"bytes", Star{}, Star{}}}, R"(ContentRange "bytes" Star Star)"));
    r.push_back(row(Header{ContentType{MediaType{"text", "html", {Parameter{"charset", "ISO-8859-4"}}}}},
                    R"(ContentType (MediaType "text" "html" [Parameter "charset" "ISO-8859-4"]))"));
    r.push_back(row(Header{Date{sunday1994()}}, "Date (" + d94 + ")"));
    r.push_back(row(Header{ETag{EntityTag{true, "\"xyzzy\""}}}, R"(ETag (EntityTag True "\"xyzzy\""))"));
    // The optional value of an expectation is a pair, so Just is followed by the pair's own
    // parentheses and no second set.
    r.push_back(row(
        Header{Expect{{Expectation100Continue{}, ExpectationExtension{"foo", std::nullopt},
                       ExpectationExtension{"bar",
                                            std::pair<std::string, std::vector<ExpectParam>>{
                                                "baz", {ExpectParam{"p", std::nullopt}, ExpectParam{"q", "1"}}}}}}},
        R"(Expect [Expectation100Continue,ExpectationExtension "foo" Nothing,ExpectationExtension "bar" (Just ("baz",[ExpectParam "p" Nothing,ExpectParam "q" (Just "1")]))])"));
    r.push_back(row(Header{Expires{oddTime()}}, "Expires (" + odd + ")"));
    r.push_back(row(Header{From{}}, "From"));
    r.push_back(
        row(Header{Host{hostPort("example.org", 8080)}}, R"(Host (HostPort (HostName "example.org") (Just 8080)))"));
    r.push_back(row(Header{IfMatch{Star{}}}, "IfMatch Star"));
    r.push_back(
        row(Header{IfMatch{Specific<std::vector<EntityTag>>{{EntityTag{false, "\"a\""}, EntityTag{true, "\"b\""}}}}},
            R"(IfMatch (Specific [EntityTag False "\"a\"",EntityTag True "\"b\""]))"));
    r.push_back(row(Header{IfModifiedSince{sunday1994()}}, "IfModifiedSince (" + d94 + ")"));
    // Specific with an empty list must stay distinct from Star, which is shown as a bare name in
    // the IfMatch row above.
    r.push_back(row(Header{IfNoneMatch{Specific<std::vector<EntityTag>>{{}}}}, "IfNoneMatch (Specific [])"));
    r.push_back(row(Header{IfRange{IfRangeEntityTag{EntityTag{false, "\"t\""}}}},
                    R"(IfRange (IfRangeEntityTag (EntityTag False "\"t\"")))"));
    r.push_back(row(Header{IfRange{IfRangeDate{sunday1994()}}}, "IfRange (IfRangeDate (" + d94 + "))"));
    r.push_back(row(Header{IfUnmodifiedSince{sunday1994()}}, "IfUnmodifiedSince (" + d94 + ")"));
    r.push_back(row(Header{LastModified{sunday1994()}}, "LastModified (" + d94 + ")"));
    // UriPath, like Header, only holds a constructor and leaves no trace in the text. The path is
    // an optional field of NetPath and so appears as Just (AbsPath ...).
    r.push_back(row(
        Header{Location{
            uri::Absolute{"http", uri::HierPart{uri::NetPath{uri::Server{std::nullopt, hostPort("h", std::nullopt)},
                                                             uri::UriPath{uri::AbsPath{{"x"}}}},
                                                std::nullopt}}}},
        R"(Location (Absolute "http" (HierPart (NetPath (Server Nothing (HostPort (HostName "h") Nothing)) (Just (AbsPath ["x"]))) Nothing)))"));
    r.push_back(row(Header{MaxForwards{10}}, "MaxForwards 10"));
    r.push_back(row(Header{Pragma{{NoCachePragma{}, ExtensionPragma{"x", "y"}, ExtensionPragma{"z", std::nullopt}}}},
                    R"(Pragma [NoCachePragma,ExtensionPragma "x" (Just "y"),ExtensionPragma "z" Nothing])"));
    r.push_back(row(Header{ProxyAuthenticate{}}, "ProxyAuthenticate"));
    r.push_back(row(Header{ProxyAuthorization{}}, "ProxyAuthorization"));
    // ByteRangeSpecCtor is shown as ByteRangeSpec: the text uses the constructor's recorded name,
    // which can differ from the name of the C++ struct. MediaRangeCtor in the Accept row is
    // another such case.
    r.push_back(row(
        Header{Range{ByteRangesSpecifier{
            {ByteRangeSpecCtor{0, mpz_class(499)}, ByteRangeSpecCtor{500, std::nullopt}, SuffixByteRangeSpec{100}}}}},
        R"(Range (ByteRangesSpecifier [ByteRangeSpec 0 (Just 499),ByteRangeSpec 500 Nothing,SuffixByteRangeSpec 100]))"));
    r.push_back(row(Header{Referer{uri::Relative{uri::RelPath{"doc", std::nullopt}, std::nullopt}}},
                    R"(Referer (Relative (RelPath "doc" Nothing) Nothing))"));
    r.push_back(row(Header{RetryAfter{RetryAfterDelay{120}}}, "RetryAfter (RetryAfterDelay 120)"));
    r.push_back(row(Header{RetryAfter{RetryAfterDate{sunday1994()}}}, "RetryAfter (RetryAfterDate (" + d94 + "))"));
    // The raw literal needs the dash delimiter because the expected text contains a closing
    // parenthesis followed by a quotation mark, which would end a plain raw literal early. The Via
    // row needs it for the same reason.
    r.push_back(row(Header{Server{{"zub/1.0", "(Linux)"}}}, R"-(Server ["zub/1.0","(Linux)"])-"));
    r.push_back(row(
        Header{TE{{TrailerTCoding{}, ExtensionTCoding{Chunked{}, AcceptParam{QValue{0.5F}, {}}},
                   ExtensionTCoding{TransferExtension{"gzip", {}}, std::nullopt}}}},
        R"(TE [TrailerTCoding,ExtensionTCoding Chunked (Just (AcceptParam (QValue 0.5) [])),ExtensionTCoding (TransferExtension "gzip" []) Nothing])"));
    r.push_back(row(Header{Trailer{{"Expires"}}}, R"(Trailer ["Expires"])"));
    r.push_back(row(Header{TransferEncoding{{Chunked{}, TransferExtension{"gzip", {Parameter{"level", "9"}}}}}},
                    R"(TransferEncoding [Chunked,TransferExtension "gzip" [Parameter "level" "9"]])"));
    r.push_back(row(Header{Upgrade{{"HTTP/2.0"}}}, R"(Upgrade ["HTTP/2.0"])"));
    r.push_back(row(Header{UserAgent{{}}}, "UserAgent []"));
    r.push_back(row(Header{Vary{Star{}}}, "Vary Star"));
    r.push_back(row(Header{Vary{Specific<Texts>{{"Accept", "Cookie"}}}}, R"(Vary (Specific ["Accept","Cookie"]))"));
    r.push_back(row(
        Header{Via{{ViaDetails{{"HTTP", "1.1"}, ReceivedByHost{hostPort("proxy", 3128)}, "(squid)"},
                    ViaDetails{{std::nullopt, "1.0"}, ReceivedByPseudonym{"fred"}, std::nullopt}}}},
        R"-(Via [ViaDetails (Just "HTTP","1.1") (ReceivedByHost (HostPort (HostName "proxy") (Just 3128))) (Just "(squid)"),ViaDetails (Nothing,"1.0") (ReceivedByPseudonym "fred") Nothing])-"));
    // The raw part stops just after the opening parenthesis of the calendar time. The shared date
    // text is then added, and the last piece closes the time, the Just and the list.
    r.push_back(row(
        Header{Warning{{WarningValue{"110", WarnAgentHost{hostPort("cache", std::nullopt)}, "\"stale\"", std::nullopt},
                        WarningValue{"199", WarnAgentPseudonym{"agent"}, "\"x\"", sunday1994()}}}},
        R"(Warning [WarningValue "110" (WarnAgentHost (HostPort (HostName "cache") Nothing)) "\"stale\"" Nothing,WarningValue "199" (WarnAgentPseudonym "agent") "\"x\"" (Just ()" +
            d94 + "))]"));
    r.push_back(row(Header{WWWAuthenticate{}}, "WWWAuthenticate"));
    r.push_back(row(Header{ExtensionHeader{"X-Custom", "a b"}}, R"(ExtensionHeader "X-Custom" "a b")"));

    // Field kinds inside constructors.
    r.push_back(row(Header{Age{-5}}, "Age (-5)"));
    // Constructor fields are rendered at precedence 11, where a negative number takes parentheses.
    r.push_back(row(Chunk{-1, std::nullopt, ""}, R"(Chunk (-1) Nothing "")"));
    r.push_back(row(QValue{-0.5F}, "QValue (-0.5)"));
    // Negative zero is not less than zero in a comparison, yet it must keep its sign and its
    // parentheses, so the sign has to be taken from the float itself.
    r.push_back(row(QValue{-0.0F}, "QValue (-0.0)"));
    r.push_back(row(QValue{std::numeric_limits<float>::quiet_NaN()}, "QValue NaN"));
    r.push_back(row(QValue{std::numeric_limits<float>::infinity()}, "QValue Infinity"));
    r.push_back(row(QValue{-std::numeric_limits<float>::infinity()}, "QValue (-Infinity)"));
    // A single quote is escaped in a character but not in a text, and a double quote the other way
    // round; this row and the next cover both characters.
    r.push_back(row(StatusCode{'\'', "00"}, R"(StatusCode '\'' "00")"));
    r.push_back(row(StatusCode{'"', "\"\\"}, R"(StatusCode '"' "\"\\")"));
    r.push_back(row(StatusCode{'\x0e', "H"}, R"(StatusCode '\SO' "H")"));
    // The byte c8 must be read as unsigned to give 200. Where char is signed, its plain value
    // would be -56.
    r.push_back(row(StatusCode{'\xc8', "1"}, R"(StatusCode '\200' "1")"));
    // The separator \& keeps the digit 1 apart from the numeric escape; without it the text would
    // read as the single code 2001. The C++ literal is split for a like reason, since a hex escape
    // takes in all hex digits that follow it.
    r.push_back(row(ExtensionMethod{"\xc8"
                                    "1"},
                    R"(ExtensionMethod "\200\&1")"));
    // The code 0e is shown as \SO, and before a capital H it needs the separator because \SOH is
    // the name of another control character. Before a small h there is no such clash, and the
    // letter a after \255 needs none because it is not a decimal digit.
    r.push_back(row(ExtensionMethod{"\x0eH\x0e"
                                    "h\xff"
                                    "a"},
                    R"(ExtensionMethod "\SO\&H\SOh\255a")"));
    // The count 7 keeps the characters after the zero byte, where a plain literal would end. The
    // single quote at the end stays unescaped in a text.
    r.push_back(row(ExtensionMethod{std::string("\r\n\t\0\x1f\x7f'", 7)}, R"(ExtensionMethod "\r\n\t\NUL\US\DEL'")"));
    r.push_back(row(EntityTag{false, ""}, R"(EntityTag False "")"));
    return r;
  }();
  return rows;
}

// Uses EXPECT rather than ASSERT, so one run reports all rows that differ.
TEST(TextForm, Table) {
  for (const auto& r : table()) EXPECT_EQ(r.actual, r.expected);
}

TEST(TextForm, TableUsesEveryConstructor) {
  // Called for its effect on constructorsSeen: when this test runs alone, no other test has built
  // the table yet.
  table();
  // Star and Specific belong to the star-or-value wrapper, which is not a model type, so they are
  // put in by hand; the other names come from the model's own type list.
  std::set<std::string> all{"Star", "Specific"};
  forEachType(SlotOrder{}, [&](auto c) { all.insert(std::string(decltype(c)::type::constructorName)); });
  // The fixed count keeps the check from passing on a type list that has become too short. When a
  // constructor is added or removed, this number must change with it, and a new one also needs a
  // row in the table. Two constructors with the same name would count once, as this is a set.
  ASSERT_EQ(all.size(), 124U);
  // Gathers all the missing names, so that one failure message lists them together.
  std::string missing;
  for (const auto& name : all)
    if (constructorsSeen().count(name) == 0) missing += name + " ";
  EXPECT_EQ(missing, "");
}

// ---------------------------------------------------------------- precedence

TEST(TextForm, Precedence) {
  // The number before a value is the precedence of its surroundings. 0 is the top level, which is
  // also what the calls without a number are expected to give, and 11 is the place of a
  // constructor's field.
  struct Case {
    std::string actual;
    std::string expected;
  };
  // The limits are tested from both sides: Version is bare at 10 and in parentheses at 11, and -5
  // is bare at 6 and in parentheses at 7. Outer and inner precedence are separate: Specific at 0
  // is bare, but its field -7 is still rendered at 11. The smallest 32-bit integer is written as a
  // subtraction because 2147483648 does not fit an int, and its sign cannot be removed within 32
  // bits either.
  const Case cases[] = {
      // Field-less constructors never take parentheses; others do from 11 on.
      {textForm(11, Method{GET{}}), "GET"},
      {textForm(10, Version{1, 1}), "Version 1 1"},
      {textForm(11, Version{1, 1}), "(Version 1 1)"},
      {textForm(11, StarOr<mpz_class>{Star{}}), "Star"},
      {textForm(11, StarOr<mpz_class>{Specific<mpz_class>{7}}), "(Specific 7)"},
      {textForm(0, StarOr<mpz_class>{Specific<mpz_class>{-7}}), "Specific (-7)"},
      // Optionals.
      {textForm(std::optional<mpz_class>{}), "Nothing"},
      {textForm(11, std::optional<mpz_class>{}), "Nothing"},
      {textForm(std::optional<mpz_class>{30}), "Just 30"},
      {textForm(11, std::optional<mpz_class>{30}), "(Just 30)"},
      {textForm(std::optional<std::optional<mpz_class>>{std::optional<mpz_class>{1}}), "Just (Just 1)"},
      // Negative numbers: parentheses above precedence 6 only.
      {textForm(6, mpz_class(-5)), "-5"},
      {textForm(7, mpz_class(-5)), "(-5)"},
      {textForm(7, mpz_class(0)), "0"},
      {textForm(6, std::int32_t{-2147483647 - 1}), "-2147483648"},
      {textForm(11, std::int32_t{-1}), "(-1)"},
      {textForm(6, -0.5F), "-0.5"},
      {textForm(7, -0.5F), "(-0.5)"},
      {textForm(0, -std::numeric_limits<float>::infinity()), "-Infinity"},
      // Lists and pairs never take parentheses; their elements are at 0.
      {textForm(11, std::vector<mpz_class>{-1, 2}), "[-1,2]"},
      {listTextForm(std::vector<Method>{GET{}, ExtensionMethod{"X"}}), R"([GET,ExtensionMethod "X"])"},
      {listTextForm(std::vector<std::string>{"a", "b"}), R"(["a","b"])"},
      {listTextForm(std::vector<Header>{}), "[]"},
      {textForm(11, std::pair<mpz_class, mpz_class>{0, 499}), "(0,499)"},
      {textForm(std::pair<std::optional<std::string>, std::string>{"HTTP", "1.1"}), R"((Just "HTTP","1.1"))"},
      // Calendar times are parenthesised from 11 on.
      {textForm(11, sunday1994()), "(" + std::string(kSunday1994) + ")"},
      {textForm(10, sunday1994()), kSunday1994},
      // A constructor struct renders like the value it builds.
      {textForm(11, Accept{{}}), "(Accept [])"},
      {textForm(11, Chunked{}), "Chunked"},
      {textForm(11, Specific<std::string>{"x"}), R"((Specific "x"))"},
      // Basic kinds.
      {textForm(true), "True"},
      {textForm(false), "False"},
      {textForm('a'), "'a'"},
      {textForm(std::string("x")), R"("x")"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(TextForm, MonthAndWeekdayNames) {
  // The casts below need the enumerators numbered from 0 in calendar order, January to December.
  const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
  for (int m = 0; m < 12; ++m) EXPECT_EQ(textForm(static_cast<Month>(m)), months[m]);
  // The week starts at Sunday, which must have the value 0.
  const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int d = 0; d < 7; ++d) EXPECT_EQ(textForm(static_cast<Weekday>(d)), days[d]);
}

// ---------------------------------------------------------------- floats

TEST(TextForm, Floats) {
  struct Case {
    float value;
    const char* expected;
  };
  // Values from 0.1 up to but not including 10000000 are written plainly and others with an
  // exponent, so 0.09 gives 9.0e-2 and 9999999 stays plain while 1e7 becomes 1.0e7. At least one
  // digit follows the point. The digits are the fewest that still identify the float: 0.1F gives
  // 0.1, not the longer decimal value it really holds, and the smallest positive float, about
  // 1.4e-45, needs just the digit 1.
  const Case cases[] = {
      {0.0F, "0.0"},
      {0.001F, "1.0e-3"},
      {0.05F, "5.0e-2"},
      {0.1F, "0.1"},
      {0.5F, "0.5"},
      {1.0F, "1.0"},
      {0.123F, "0.123"},
      {0.999F, "0.999"},
      {0.25F, "0.25"},
      {1.5F, "1.5"},
      {10.0F, "10.0"},
      {123.456F, "123.456"},
      {1e6F, "1000000.0"},
      {9999999.0F, "9999999.0"},
      {1e7F, "1.0e7"},
      {1.25e7F, "1.25e7"},
      {0.09F, "9.0e-2"},
      {0.0123F, "1.23e-2"},
      {3.4028235e38F, "3.4028235e38"},
      {1e-45F, "1.0e-45"},
      {0.3F, "0.3"},
      {16777216.0F, "1.6777216e7"},
  };
  for (const auto& c : cases) EXPECT_EQ(textForm(c.value), c.expected) << c.expected;
  // The choice between plain and exponent form depends on the size without the sign, so -0.05 has
  // the same digits as 0.05 with a minus in front.
  EXPECT_EQ(textForm(-0.05F), "-5.0e-2");
  EXPECT_EQ(textForm(11, -0.05F), "(-5.0e-2)");
  EXPECT_EQ(textForm(-0.0F), "-0.0");
  EXPECT_EQ(textForm(11, std::numeric_limits<float>::quiet_NaN()), "NaN");
  // Not-a-number drops its sign and never takes parentheses, whereas negative infinity below is
  // treated like any other negative number.
  EXPECT_EQ(textForm(11, -std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(textForm(11, std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(textForm(11, -std::numeric_limits<float>::infinity()), "(-Infinity)");
}

// Appending composes: the output already in the text is kept.
TEST(TextForm, AppendKeepsPrefix) {
  std::string out = "x=";
  // The precedence works as in textForm, so 11 puts the version in parentheses. No separator is
  // added between the appended pieces; a caller who wants one must append it.
  appendTextForm(out, 11, Version{2, 0});
  appendListTextForm(out, std::vector<Method>{PUT{}});
  EXPECT_EQ(out, "x=(Version 2 0)[PUT]");
}

}  // namespace
}  // namespace zubrell::http
