// The fold: the identity algebra gives back an equal value for one value of
// every model type (the values hold all 122 constructors between them, which
// the coverage walk checks), and the slots receive their fields by the field
// rule.
#include "http/fold/fold.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../model/constructor_walk.hpp"
#include "http/fold/algebras.hpp"
#include "http/model/text_form.hpp"

namespace zubrell::http {
namespace {

using algebra::identityAlg;
using fold::TextAlg;

// ---------------------------------------------------------------- coverage walk

// Adds the slot index of every algebra constructor inside v to seen.
template <class T>
void walk(std::set<std::size_t>& seen, const T& v) {
  auto record = [&](const auto& c, auto ofModelType) {
    // The test has to be if constexpr: slotIndex is not instantiated in a discarded branch, so a
    // constructor outside the model needs no slot index. The tag argument matters just for its
    // type, and decay_t strips the const reference from decltype(c) to leave the bare constructor
    // type.
    if constexpr (decltype(ofModelType)::value) seen.insert(slotIndex<std::decay_t<decltype(c)>>);
  };
  testing::forEachConstructor(v, record);
}

// ---------------------------------------------------------------- sample values

CalendarTime sampleDate() {
  return CalendarTime{1994, Month::November, 6, 8, 49, 37, 0, Weekday::Sunday, 309, "UTC", 0, false};
}
uri::HostPort sampleHostPort() { return uri::HostPort{uri::HostName{"example.org"}, 8080}; }
uri::Uri absoluteUri() { return uri::Absolute{"http", uri::HierPart{uri::AbsPath{{"a", "b"}}, "q=1"}}; }
uri::Uri relativeUri() { return uri::Relative{uri::AbsPath{{"doc"}}, std::nullopt}; }
// The flag is true for a weak tag, and the quotation marks belong to the stored text; they are not
// added when the tag is written.
EntityTag strongTag() { return EntityTag{false, "\"abc\""}; }
AcceptParam sampleAcceptParam() {
  return AcceptParam{QValue{0.8f}, {AcceptExtension{"level", "1"}, AcceptExtension{"x", std::nullopt}}};
}
ByteRangesSpecifier sampleRanges() {
  return ByteRangesSpecifier{
      {ByteRangeSpecCtor{0, 499}, ByteRangeSpecCtor{9500, std::nullopt}, SuffixByteRangeSpec{500}}};
}

// Every one of the 48 headers, in tag order.
std::vector<Header> everyHeader() {
  // List headers show many alternatives at once: Allow names nine methods, and CacheControl has
  // MaxStale both empty and filled. IfRange and RetryAfter hold a single alternative, so
  // IfRangeDate and RetryAfterDelay come from separate rows in identityRows. Removing a value here
  // can leave a slot unvisited and make the slot count in the identity test fall short.
  return {
      Accept{{{MediaRangeCtor{"text", "html", {}}, AcceptParam{QValue{0.5f}, {}}},
              {AllMediaTypes{{Parameter{"level", "1"}}}, std::nullopt},
              {AllMediaSubTypes{"image", {}}, sampleAcceptParam()}}},
      AcceptCharset{{{Star{}, QValue{0.5f}}, {Specific<std::string>{"utf-8"}, std::nullopt}}},
      AcceptEncoding{{{Star{}, std::nullopt}, {Specific<ContentCoding>{ContentGZipCoding{}}, QValue{1.0f}}}},
      AcceptLanguage{{{Specific<std::vector<std::string>>{{"en", "gb"}}, QValue{0.25f}}, {Star{}, std::nullopt}}},
      AcceptRanges{{"bytes"}},
      Age{3600},
      Allow{{OPTIONS{}, GET{}, HEAD{}, POST{}, PUT{}, DELETE{}, TRACE{}, CONNECT{}, ExtensionMethod{"PATCH"}}},
      Authorization{},
      CacheControl{{NoCache{{"Set-Cookie"}}, NoStore{}, MaxAge{60}, MaxStale{std::nullopt}, MaxStale{30}, MinFresh{10},
                    NoTransform{}, OnlyIfCached{}, Public{}, Private{{}}, MustRevalidate{}, ProxyRevalidate{},
                    SMaxAge{5}, CacheExtension{"community", "\"UCI\""}}},
      Connection{{"keep-alive", "close"}},
      ContentEncoding{{ContentGZipCoding{}, ContentCompressCoding{}, ContentDeflateCoding{}, ContentIdentityCoding{},
                       ContentJARCoding{}, ContentOtherCoding{"br"}}},
      ContentLanguage{{LanguageTag{"en", {}}, LanguageTag{"de", {"CH", "x"}}}},
      ContentLength{5},
      ContentLocation{relativeUri()},
      ContentMD5{},
      ContentRange{"bytes", Specific<std::pair<mpz_class, mpz_class>>{{0, 499}}, Star{}},
      ContentType{MediaType{"text", "plain", {Parameter{"charset", "\"utf-8\""}}}},
      Date{sampleDate()},
      ETag{EntityTag{true, "\"w\""}},
      Expect{{Expectation100Continue{},
              ExpectationExtension{"foo",
                                   std::pair<std::string, std::vector<ExpectParam>>{
                                       "bar", {ExpectParam{"p", "v"}, ExpectParam{"q", std::nullopt}}}},
              ExpectationExtension{"baz", std::nullopt}}},
      Expires{sampleDate()},
      From{},
      Host{sampleHostPort()},
      IfMatch{Star{}},
      IfModifiedSince{sampleDate()},
      IfNoneMatch{Specific<std::vector<EntityTag>>{{EntityTag{true, "\"w\""}, strongTag()}}},
      IfRange{IfRangeEntityTag{strongTag()}},
      IfUnmodifiedSince{sampleDate()},
      LastModified{sampleDate()},
      Location{absoluteUri()},
      MaxForwards{10},
      Pragma{{NoCachePragma{}, ExtensionPragma{"x", "y"}, ExtensionPragma{"z", std::nullopt}}},
      ProxyAuthenticate{},
      ProxyAuthorization{},
      Range{sampleRanges()},
      Referer{absoluteUri()},
      RetryAfter{RetryAfterDate{sampleDate()}},
      Server{{"zubrell/0.1", "(test)"}},
      TE{{TrailerTCoding{}, ExtensionTCoding{TransferExtension{"deflate", {}}, std::nullopt}}},
      Trailer{{"Expires"}},
      TransferEncoding{{TransferExtension{"gzip", {Parameter{"a", "b"}}}, Chunked{}}},
      Upgrade{{"HTTP/2.0"}},
      UserAgent{{"curl/8.0"}},
      Vary{Specific<std::vector<std::string>>{{"Accept", "Cookie"}}},
      Via{{ViaDetails{{std::nullopt, "1.1"}, ReceivedByHost{sampleHostPort()}, std::nullopt},
           ViaDetails{{"HTTP", "1.0"}, ReceivedByPseudonym{"fred"}, "(Apache)"}}},
      Warning{{WarningValue{"110", WarnAgentHost{sampleHostPort()}, "\"stale\"", std::nullopt},
               WarningValue{"199", WarnAgentPseudonym{"agent"}, "\"misc\"", sampleDate()}}},
      WWWAuthenticate{},
      ExtensionHeader{"X-Name", "some value"},
  };
}

// The chunk sizes 3 and 1 agree with their data. The trailer mixes an extension header with a
// named one, so both kinds are folded inside a body as well as in a header list.
MessageBody chunkedBody() {
  return ChunkedBody{{Chunk{3, ChunkExtension{"name", "value"}, "abc"}, Chunk{1, std::nullopt, "d"}},
                     LastChunk{ChunkExtension{"last", std::nullopt}},
                     {ExtensionHeader{"X-Trailer", "1"}, Connection{{"close"}}}};
}

// Both forms are kept as text, so one row type serves values of different types and a mismatch
// prints readably.
struct Row {
  const char* type;
  std::string original;  // text form of the value
  std::string folded;    // text form of the value folded with identityAlg
  std::set<std::size_t> slots;
};

// T has to be the model type named by the row, so callers wrap a constructor in its sum type, as
// in Method{ExtensionMethod{...}}; otherwise the fold would be resolved for the alternative and
// not for Method.
template <class T>
Row row(const char* type, const T& v) {
  Row r{type, textForm(v), textForm(fold::fold(identityAlg(), v)), {}};
  walk(r.slots, v);
  return r;
}

// Each row stands for one model type, and the test compares the number of rows with
// AllModelTypes::size. A new model type therefore needs a row here, and a second row for the same
// type would upset the count.
std::vector<Row> identityRows() {
  // This request brings the full header list and the plain EntityBody into the coverage; the other
  // bodies are chunked. The targets are spread over the rows: URI here, Authority in the
  // RequestLine row and NoResource in the RequestUri row.
  const Request request{RequestLine{GET{}, URI{uri::Reference{absoluteUri(), "frag"}}, Version{1, 1}}, everyHeader(),
                        MessageBody{EntityBody{"hello"}}};
  const Response response{StatusLine{Version{1, 0}, StatusCode{'4', "04"}, "Not Found"},
                          {Date{sampleDate()}, ContentLength{0}},
                          chunkedBody()};
  // Several values are edge cases. The chunk data is built with an explicit length of 3 because a
  // plain literal would end at the embedded null, and its size field of 26 differs from that
  // length, which the fold must carry over as it is. The ranges list is empty, the extension
  // header has an empty value, and the last chunk has no extension.
  return {
      row("Version", Version{1, 10}),
      row("ContentCoding", ContentCoding{ContentOtherCoding{"x-zip"}}),
      row("TransferCoding", TransferCoding{TransferExtension{"gzip", {Parameter{"level", "9"}}}}),
      row("Parameter", Parameter{"charset", "\"utf-8\""}),
      row("Chunk", Chunk{26, ChunkExtension{"n", std::nullopt}, std::string("a\0b", 3)}),
      row("LastChunk", LastChunk{std::nullopt}),
      row("ChunkExtension", ChunkExtension{"n", "v"}),
      row("MediaType", MediaType{"text", "html", {}}),
      row("QValue", QValue{0.05f}),
      row("LanguageTag", LanguageTag{"en", {"US"}}),
      row("EntityTag", EntityTag{true, "\"xyzzy\""}),
      row("MessageBody", chunkedBody()),
      row("Request", request),
      row("RequestLine", RequestLine{CONNECT{}, Authority{uri::Server{"user", sampleHostPort()}}, Version{1, 0}}),
      row("Method", Method{ExtensionMethod{"PROPFIND"}}),
      row("RequestUri", RequestUri{NoResource{}}),
      row("Response", response),
      row("StatusLine", StatusLine{Version{1, 1}, statusCode200, "OK"}),
      row("StatusCode", StatusCode{'5', "03"}),
      row("Header", Header{ExtensionHeader{"X-Extra", ""}}),
      row("MediaRange", MediaRange{AllMediaSubTypes{"image", {Parameter{"q", "1"}}}}),
      row("AcceptParam", sampleAcceptParam()),
      row("AcceptExtension", AcceptExtension{"ext", std::nullopt}),
      row("CacheDirective", CacheDirective{MaxStale{std::nullopt}}),
      row("Expectation", Expectation{Expectation100Continue{}}),
      row("ExpectParam", ExpectParam{"p", "\"q\""}),
      row("IfRangeValue", IfRangeValue{IfRangeDate{sampleDate()}}),
      row("PragmaDirective", PragmaDirective{NoCachePragma{}}),
      row("ByteRangesSpecifier", ByteRangesSpecifier{{}}),
      row("ByteRangeSpec", ByteRangeSpec{SuffixByteRangeSpec{1}}),
      row("RetryAfterValue", RetryAfterValue{RetryAfterDelay{120}}),
      row("TCoding", TCoding{ExtensionTCoding{Chunked{}, sampleAcceptParam()}}),
      row("ViaDetails", ViaDetails{{"HTTP", "1.1"}, ReceivedByPseudonym{"p"}, "(c)"}),
      row("ReceivedBy", ReceivedBy{ReceivedByHost{uri::HostPort{uri::IPv4Address{"10", "0", "0", "1"}, std::nullopt}}}),
      row("WarningValue", WarningValue{"214", WarnAgentHost{sampleHostPort()}, "\"t\"", std::nullopt}),
      row("WarnAgent", WarnAgent{WarnAgentPseudonym{"agent"}}),
  };
}

TEST(Fold, IdentityGivesAnEqualValueOfEveryType) {
  const std::vector<Row> rows = identityRows();
  std::set<std::size_t> slots;
  for (const Row& r : rows) {
    EXPECT_EQ(r.folded, r.original) << r.type;
    // The union over the rows counts a constructor once however often it occurs: GET is in both
    // the Allow header and the request line, yet adds one slot.
    slots.insert(r.slots.begin(), r.slots.end());
  }
  EXPECT_EQ(rows.size(), AllModelTypes::size);
  // Between them the values hold every constructor that has a slot.
  EXPECT_EQ(slots.size(), SlotOrder::size);
}

// ---------------------------------------------------------------- the field rule

// A text algebra whose slots show what they receive: "-" for an absent
// optional, "*" for Star, lists between brackets.
std::string list(const std::vector<std::string>& xs) {
  std::string out = "[";
  // The comma goes before each element but the first: a and b give [a,b], and an empty list gives
  // [].
  for (std::size_t i = 0; i < xs.size(); ++i) out += (i ? "," : "") + xs[i];
  return out + "]";
}
std::string opt(const std::optional<std::string>& x) { return x ? *x : "-"; }
std::string star(const StarOr<std::string>& x) { return fold::starOrDefault<std::string>("*", x); }

// The algebra is built once, on the first call, and shared by reference afterwards. The lambda run
// on the spot lets the slots be assigned while the object is still mutable, before it becomes
// const.
const TextAlg& showAlg() {
  static const TextAlg alg = [] {
    // Starting from reduceAlg gives a meaning to the slots not replaced below: they join the texts
    // of their parts, with the empty string as the neutral value. The IfNoneMatch row of the test
    // relies on this.
    TextAlg a = algebra::reduceAlg<std::string>([](std::string x, std::string y) { return x + y; }, std::string());
    a.onMediaRange = [](const std::string& t, const std::string& s, std::vector<std::string> ps) {
      return t + "/" + s + list(ps);
    };
    // The weight arrives as a raw float and is shown in tenths, cut to an integer: 0.5 gives q5
    // and 1.0 gives q10.
    a.onQValue = [](float w) { return "q" + std::to_string(static_cast<int>(w * 10)); };
    a.onAcceptParam = [](std::string q, std::vector<std::string> ext) { return q + list(ext); };
    a.onAccept = [](std::vector<std::pair<std::string, std::optional<std::string>>> items) {
      std::vector<std::string> xs;
      for (auto& [range, param] : items) xs.push_back("(" + range + "," + opt(param) + ")");
      return "Accept" + list(xs);
    };
    // A constructor without fields has a plain value for its slot, not a function, as with onGET
    // and onNoResource below.
    a.onContentGZipCoding = "gzip";
    // The coding keeps its Star or Specific wrapper with a folded string inside, which is why star
    // can unwrap it with a default.
    a.onAcceptEncoding = [](std::vector<std::pair<StarOr<std::string>, std::optional<std::string>>> items) {
      std::vector<std::string> xs;
      for (auto& [coding, q] : items) xs.push_back("(" + star(coding) + "," + opt(q) + ")");
      return "AcceptEncoding" + list(xs);
    };
    a.onEntityTag = [](bool weak, const std::string& tag) { return (weak ? "W/" : "") + tag; };
    a.onIfMatch = [](StarOr<std::vector<std::string>> tags) {
      // Star is tested first because std::get would throw on it. The literal is turned into a
      // std::string so that both returns have one type, which the lambda's deduced return type
      // requires.
      if (std::holds_alternative<Star>(tags)) return std::string("IfMatch*");
      return "IfMatch" + list(std::get<Specific<std::vector<std::string>>>(tags).value);
    };
    a.onHost = [](const uri::HostPort& hp) { return "Host " + textForm(hp); };
    a.onGET = "GET";
    a.onNoResource = "*";
    a.onVersion = [](const mpz_class& major, const mpz_class& minor) {
      return major.get_str() + "." + minor.get_str();
    };
    a.onChunkedBody = [](std::vector<std::string> chunks, std::string last, std::vector<std::string> trailer) {
      return "Chunked" + list(chunks) + last + list(trailer);
    };
    // Size and data come as raw fields and the extension as its folded text: 3, ;e=- and abc join
    // to 3;e=-abc. A chunk without an extension gives 1-d.
    a.onChunk = [](std::int32_t size, std::optional<std::string> ext, const std::string& data) {
      return std::to_string(size) + opt(ext) + data;
    };
    a.onLastChunk = [](std::optional<std::string> ext) { return "0" + opt(ext); };
    a.onChunkExtension = [](const std::string& n, const std::optional<std::string>& v) {
      return ";" + n + "=" + opt(v);
    };
    a.onExtensionHeader = [](const std::string& n, const std::string& v) { return n + ":" + v; };
    a.onRequest = [](std::string line, std::vector<std::string> headers, std::optional<std::string> body) {
      return "Request " + line + " " + list(headers) + " " + opt(body);
    };
    a.onRequestLine = [](std::string m, std::string u, std::string v) { return m + " " + u + " " + v; };
    return a;
  }();
  return alg;
}

TEST(Fold, SlotsReceiveFieldsByTheFieldRule) {
  const Header accept = Accept{{{MediaRangeCtor{"text", "html", {}}, AcceptParam{QValue{0.5f}, {}}},
                                {MediaRangeCtor{"a", "b", {}}, std::nullopt}}};
  const Header encoding =
      AcceptEncoding{{{Star{}, std::nullopt}, {Specific<ContentCoding>{ContentGZipCoding{}}, QValue{1.0f}}}};
  // Each part of this body leaves its own mark in the result: the chunks give [3;e=-abc,1-d], the
  // last chunk 0- and the trailer [T:1].
  const MessageBody body =
      ChunkedBody{{Chunk{3, ChunkExtension{"e", std::nullopt}, "abc"}, Chunk{1, std::nullopt, "d"}},
                  LastChunk{std::nullopt},
                  {ExtensionHeader{"T", "1"}}};
  // Both members are std::string, so the expected literals are converted and EXPECT_EQ compares
  // characters, not pointers.
  struct {
    std::string actual, expected;
  } rows[] = {
      // The example of an Accept item: nested results, an absent parameter.
      {fold::fold(showAlg(), accept), "Accept[(text/html[],q5[]),(a/b[],-)]"},
      // Star stays Star; a Specific coding arrives as its slot's value.
      {fold::fold(showAlg(), encoding), "AcceptEncoding[(*,-),(gzip,q10)]"},
      {fold::fold(showAlg(), Header{IfMatch{Star{}}}), "IfMatch*"},
      {fold::fold(showAlg(), Header{IfMatch{Specific<std::vector<EntityTag>>{{}}}}), "IfMatch[]"},
      {fold::fold(showAlg(), Header{IfNoneMatch{Specific<std::vector<EntityTag>>{{EntityTag{true, "\"a\""}}}}}),
       "W/\"a\""},  // left to the base algebra: the reduce of the tags
      // URI values arrive unchanged.
      {fold::fold(showAlg(), Header{Host{sampleHostPort()}}), "Host " + textForm(sampleHostPort())},
      // Trailer headers are folded like headers; lists keep their order.
      {fold::fold(showAlg(), body), "Chunked[3;e=-abc,1-d]0-[T:1]"},
      // No headers, no body.
      {fold::foldRequest(showAlg(), Request{RequestLine{GET{}, NoResource{}, Version{1, 1}}, {}, std::nullopt}),
       "Request GET * 1.1 [] -"},
      {fold::foldVersion(showAlg(), Version{0, 9}), "0.9"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.actual, r.expected);
}

TEST(Fold, MapHelpers) {
  const auto twice = [](int x) { return 2 * x; };
  EXPECT_EQ(textForm(fold::mapStarOr(twice, StarOr<int>{Star{}})), "Star");
  // std::get throws if the mapping lost the Specific alternative, so this checks the wrapper as
  // well as 4 becoming 8.
  EXPECT_EQ(std::get<Specific<int>>(fold::mapStarOr(twice, StarOr<int>{Specific<int>{4}})).value, 8);
  EXPECT_FALSE(fold::mapOptional(twice, std::optional<int>()).has_value());
  // Comparing an optional with a plain int is false when it is empty, so this checks presence and
  // value together.
  EXPECT_EQ(fold::mapOptional(twice, std::optional<int>(3)), 6);
  EXPECT_EQ(fold::starOrDefault(7, StarOr<int>{Star{}}), 7);
  EXPECT_EQ(fold::starOrDefault(7, StarOr<int>{Specific<int>{1}}), 1);
}

}  // namespace
}  // namespace zubrell::http
