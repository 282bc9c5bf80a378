// The concrete algebras: the close query, the close insertion, the version
// test, and the shapes in which reduceAlg combines a message's parts.
#include "http/fold/algebras.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "http/fold/fold.hpp"
#include "http/model/text_form.hpp"

namespace zubrell::http {
namespace {

using algebra::addCloseAlg;
using algebra::closeAlg;
using algebra::reduceAlg;
using algebra::versionBelowAlg;

using Tokens = std::vector<std::string>;

// The defaults give a message without a body at httpVersion11, so a test row states just the parts
// its case is about. Arguments are taken by value and moved into the message, which leaves the
// caller's own headers and body usable for the next call.
Request request(std::vector<Header> headers, std::optional<MessageBody> body = std::nullopt,
                Version version = httpVersion11) {
  return Request{RequestLine{GET{}, NoResource{}, std::move(version)}, std::move(headers), std::move(body)};
}

// Takes its parameters in the same order and with the same defaults as request(), so one row's
// headers and body can go through both the request fold and the response fold.
Response response(std::vector<Header> headers, std::optional<MessageBody> body = std::nullopt,
                  Version version = httpVersion11) {
  return Response{StatusLine{std::move(version), statusCode200, "OK"}, std::move(headers), std::move(body)};
}

// The trailer is the one place in this body that holds headers. The single chunk is fixed, so a
// difference between two such bodies comes from the trailer.
MessageBody chunkedWithTrailer(std::vector<Header> trailer) {
  return ChunkedBody{{Chunk{1, std::nullopt, "a"}}, LastChunk{std::nullopt}, std::move(trailer)};
}

// ---------------------------------------------------------------- closeAlg

TEST(CloseAlg, FindsTheTokenCloseInConnectionHeaders) {
  // A header with a similar name and the value "close" must not count: the query looks at the
  // tokens of Connection headers, not at header text.
  const Header other = ExtensionHeader{"X-Connection", "close"};
  // One expected value serves both message kinds. The match is on the whole token, byte for byte:
  // "Close", "closed" and " close" with its leading blank all give false. One matching token is
  // enough, wherever it stands: second in its list, in a later Connection header or in the trailer
  // of a chunked body. The word "close" as entity data does not count.
  struct {
    const char* what;
    std::vector<Header> headers;
    std::optional<MessageBody> body;
    bool close;
  } rows[] = {
      {"close", {Connection{{"close"}}}, std::nullopt, true},
      {"keep-alive then close", {Connection{{"keep-alive", "close"}}}, std::nullopt, true},
      {"capital C", {Connection{{"Close"}}}, std::nullopt, false},
      {"keep-alive only", {Connection{{"keep-alive"}}}, std::nullopt, false},
      {"longer token", {Connection{{"closed", " close"}}}, std::nullopt, false},
      {"no Connection header", {other, ContentLength{0}}, std::nullopt, false},
      {"no headers", {}, std::nullopt, false},
      {"second Connection header", {Connection{{"TE"}}, other, Connection{{"close"}}}, std::nullopt, true},
      {"trailer header", {TransferEncoding{{Chunked{}}}}, chunkedWithTrailer({Connection{{"close"}}}), true},
      {"trailer without close", {}, chunkedWithTrailer({Connection{{"upgrade"}}}), false},
      {"entity body", {ContentLength{5}}, MessageBody{EntityBody{"close"}}, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(fold::foldRequest(closeAlg(), request(r.headers, r.body)), r.close) << r.what;
    EXPECT_EQ(fold::foldResponse(closeAlg(), response(r.headers, r.body)), r.close) << r.what;
  }
}

// ---------------------------------------------------------------- addCloseAlg

TEST(AddCloseAlg, PutsConnectionCloseInFrontOfTheHeaders) {
  const Header a = ContentLength{5};
  const Header b = ExtensionHeader{"X-B", "b"};
  const Header close = Connection{{"close"}};
  const std::optional<MessageBody> entity = EntityBody{"hello"};
  const std::optional<MessageBody> chunked = chunkedWithTrailer({b});
  // The insertion does not look for a close that is already there, so {close} becomes {close,
  // close}.
  struct {
    const char* what;
    Response in;
    Response expected;
  } rows[] = {
      {"two headers", response({a, b}, entity), response({close, a, b}, entity)},
      {"no headers", response({}), response({close})},
      {"already closing", response({close}), response({close, close})},
      // The trailer is left alone; the version and status line are kept.
      {"chunked", response({b}, chunked, Version{1, 0}), response({close, b}, chunked, Version{1, 0})},
  };
  // Messages are compared by their text form, so a failure prints two readable texts.
  for (const auto& r : rows)
    EXPECT_EQ(textForm(fold::foldResponse(addCloseAlg(), r.in)), textForm(r.expected)) << r.what;

  // The fold gives an ordinary Response that can be folded again: {a, b} becomes {close, a, b} and
  // then {close, close, a, b}.
  const Response twice = fold::foldResponse(addCloseAlg(), fold::foldResponse(addCloseAlg(), response({a, b})));
  EXPECT_EQ(textForm(twice), textForm(response({close, close, a, b})));
  // The header put in by one algebra is found by the other. ContentLength alone would give false.
  EXPECT_TRUE(fold::foldResponse(closeAlg(), fold::foldResponse(addCloseAlg(), response({a}))));

  EXPECT_EQ(textForm(fold::foldRequest(addCloseAlg(), request({a}, chunked))), textForm(request({close, a}, chunked)));
}

// ---------------------------------------------------------------- versionBelowAlg

TEST(VersionBelowAlg, ComparesTheMessageVersion) {
  // The test is strict, so 1.1 is not below 1.1. The major number decides first, which puts 0.99
  // below; the minor is a whole number and not a decimal fraction, so 1.10 is above 1.1.
  struct {
    Version version;
    bool below;
  } rows[] = {
      {Version{1, 0}, true}, {Version{1, 1}, false},  {Version{2, 0}, false},
      {Version{0, 9}, true}, {Version{1, 10}, false}, {Version{0, 99}, true},
  };
  const fold::BoolAlg below11 = versionBelowAlg(httpVersion11);
  for (const auto& r : rows) {
    EXPECT_EQ(fold::foldRequest(below11, request({}, std::nullopt, r.version)), r.below) << textForm(r.version);
    EXPECT_EQ(fold::foldResponse(below11, response({}, std::nullopt, r.version)), r.below) << textForm(r.version);
    EXPECT_EQ(fold::foldVersion(below11, r.version), r.below) << textForm(r.version);
  }
  // Numbers beyond machine integers compare as integers.
  const Version huge{mpz_class("100000000000000000000"), 0};
  // Both major numbers exceed 64 bits, hence the strings. Compared as text, "999..." would sort
  // after "1000..."; as integers it is smaller, and the larger minor 7 does not matter then.
  EXPECT_TRUE(fold::foldVersion(versionBelowAlg(huge), Version{mpz_class("99999999999999999999"), 7}));
  EXPECT_FALSE(fold::foldVersion(versionBelowAlg(huge), huge));
}

// ---------------------------------------------------------------- reduceAlg

TEST(ReduceAlg, ConnectionTokensInMessageOrderTrailersLast) {
  // Joining lists is associative with the empty list as its unit, so the nesting leaves no trace
  // here and the result shows order alone.
  fold::CataAlg<fold::SameResult<Tokens>> tokens = reduceAlg<Tokens>(
      [](Tokens x, const Tokens& y) {
        x.insert(x.end(), y.begin(), y.end());
        return x;
      },
      Tokens{});
  // Replacing one handler is enough: the other parts keep the reduction's defaults, so
  // ContentLength between the two Connection headers adds nothing.
  tokens.onConnection = [](const Tokens& ts) { return ts; };
  const Request r = request({Connection{{"a", "b"}}, ContentLength{1}, Connection{{"c"}}},
                            chunkedWithTrailer({Connection{{"t"}}, Connection{{"u"}}}));
  EXPECT_EQ(fold::foldRequest(tokens, r), (Tokens{"a", "b", "c", "t", "u"}));
}

// With a combine that is neither associative nor commutative, the result
// shows where each part was combined.
TEST(ReduceAlg, CombinesInTheStatedShapes) {
  // Each call of the combine leaves one pair of brackets, and each "u" marks a place where the
  // unit went in.
  fold::TextAlg shape =
      reduceAlg<std::string>([](std::string x, std::string y) { return "(" + x + " " + y + ")"; }, "u");
  shape.onGET = "m";
  shape.onNoResource = "t";
  shape.onVersion = [](const mpz_class&, const mpz_class&) { return std::string("v"); };
  shape.onStatusCode = [](char, const std::string&) { return std::string("s"); };
  // front() needs a non-empty list, so a Connection header in these rows must have at least one
  // token.
  shape.onConnection = [](const Tokens& ts) { return ts.front(); };
  shape.onEntityBody = [](const std::string& data) { return data; };
  shape.onLastChunk = [](const std::optional<std::string>&) { return std::string("z"); };
  shape.onQValue = [](float) { return std::string("q"); };
  shape.onContentGZipCoding = "g";
  shape.onMediaRange = [](const std::string& t, const std::string&, const std::vector<std::string>&) { return t; };
  shape.onEntityTag = [](bool, const std::string& tag) { return tag; };

  // Method and target are combined first, then the version.
  const std::string line = "((m t) v)";
  // The folds run while the table is built. Lists reduce from the right and end in the unit:
  // headers a and b give (a (b u)). An absent body or parameter also counts as the unit, so a
  // request with neither headers nor body still gets two combines after its line. In the Accept
  // row the first item is (r (q u)), its quality joined with an empty extension list, and the
  // second is (k u). The charset name "x" does not show up, and Chunked gives "u" because no
  // handler was set for it.
  struct {
    const char* what;
    std::string actual, expected;
  } rows[] = {
      {"request without headers or body", fold::foldRequest(shape, request({})), "((" + line + " u) u)"},
      {"headers reduced from the right, then the body",
       fold::foldRequest(shape, request({Connection{{"a"}}, Connection{{"b"}}}, EntityBody{"e"})),
       "((" + line + " (a (b u))) e)"},
      {"response: version and code, then headers", fold::foldResponse(shape, response({Connection{{"a"}}})),
       "(((v s) (a u)) u)"},
      {"chunked body: chunks, last chunk, trailer", fold::fold(shape, chunkedWithTrailer({Connection{{"a"}}})),
       "(((u u) z) (a u))"},
      {"Accept items",
       fold::fold(shape, Header{Accept{{{MediaRangeCtor{"r", "x", {}}, AcceptParam{QValue{1.0f}, {}}},
                                        {MediaRangeCtor{"k", "x", {}}, std::nullopt}}}}),
       "((r (q u)) ((k u) u))"},
      {"Accept-Encoding: Star counts as the unit",
       fold::fold(shape, Header{AcceptEncoding{
                             {{Star{}, QValue{1.0f}}, {Specific<ContentCoding>{ContentGZipCoding{}}, std::nullopt}}}}),
       "((u q) ((g u) u))"},
      {"Accept-Charset: qualities only",
       fold::fold(shape, Header{AcceptCharset{{{Specific<std::string>{"x"}, QValue{1.0f}}, {Star{}, std::nullopt}}}}),
       "(q (u u))"},
      {"If-Match Star", fold::fold(shape, Header{IfMatch{Star{}}}), "u"},
      {"If-None-Match tags",
       fold::fold(shape,
                  Header{IfNoneMatch{Specific<std::vector<EntityTag>>{{EntityTag{false, "1"}, EntityTag{true, "2"}}}}}),
       "(1 (2 u))"},
      {"TE coding with parameters",
       fold::fold(shape, Header{TE{{ExtensionTCoding{Chunked{}, AcceptParam{QValue{0.5f}, {}}}}}}), "((u (q u)) u)"},
      {"an ignored header", fold::fold(shape, Header{ExtensionHeader{"Connection", "close"}}), "u"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.actual, r.expected) << r.what;
}

}  // namespace
}  // namespace zubrell::http
