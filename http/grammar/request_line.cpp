// The request line: the method's use in it, the request target and the
// HTTP version, each with its direct scan.
#include <optional>
#include <string_view>
#include <utility>

#include "http/grammar/request.hpp"
#include "http/model/equality.hpp"
#include "uri/uri_grammar.hpp"

namespace zubrell::http {

namespace {

using detail::lwsEnd;
using detail::numberEnd;
using parser::mapValue;
using parser::Parsed;
using parser::passFailure;
using parser::Scanner;
using parser::seq;
using parser::thenReturn;

template <class V>
using Result = CharResult<V>;

}  // namespace

// --- request line --------------------------------------------------------------

namespace detail {
const CharParser<Version>& httpVersionDefinition() {
  static const auto p = lwsSeq(
      [](std::string&&, char, mpz_class&& major, char, mpz_class&& minor) {
        return Version{std::move(major), std::move(minor)};
      },
      literalIgnoringCase("HTTP"), charSymbol('/'), number(), charSymbol('.'), number());
  return p;
}
}  // namespace detail

namespace {

// The value of a run of decimal digits, as mpz_class (digits, 10) gives it.
mpz_class decimalValue(std::string_view digits) {
  if (digits.size() <= 18) {
    unsigned long value = 0;
    for (const char c : digits) value = value * 10 + static_cast<unsigned long>(c - '0');
    return mpz_class(value);
  }
  return mpz_class(std::string(digits), 10);
}

// The scan of httpVersion:
//   HTTP-Version = "HTTP" "/" 1*DIGIT "." 1*DIGIT
// read as the definition reads it, "HTTP" ignoring case. httpVersion at i:
// the steps of the definition, each followed by its skip (number skips
// after its digits itself, and the sequence once more). Gives the end, or
// nothing where the definition would fail.
std::optional<std::size_t> scanVersion(const parser::ScanText& t, std::size_t i, Version& version) {
  if (!text::equalsIgnoringCase(t.view().substr(i, 4), "HTTP")) return std::nullopt;
  const std::size_t slash = lwsEnd(t, i + 4);
  if (!t.at(slash, '/')) return std::nullopt;
  auto digitsEnd = [&](std::size_t from) {
    while (from < t.size() && t.view()[from] >= '0' && t.view()[from] <= '9') ++from;
    return from;
  };
  const std::size_t major = lwsEnd(t, slash + 1);
  const std::size_t majorEnd = digitsEnd(major);
  if (majorEnd == major) return std::nullopt;
  const std::size_t dot = lwsEnd(t, numberEnd(t, majorEnd));
  if (!t.at(dot, '.')) return std::nullopt;
  const std::size_t minor = lwsEnd(t, dot + 1);
  const std::size_t minorEnd = digitsEnd(minor);
  if (minorEnd == minor) return std::nullopt;
  version = Version{decimalValue(t.view().substr(major, majorEnd - major)),
                    decimalValue(t.view().substr(minor, minorEnd - minor))};
  return lwsEnd(t, numberEnd(t, minorEnd));
}

bool scanHttpVersion(Scanner& sc, Version& version) { return sc.finish(scanVersion(sc.fromStart, 0, version)); }

}  // namespace

const CharParser<Version>& httpVersion() {
  static const auto p = parser::scannedOr(detail::httpVersionDefinition(), scanHttpVersion);
  return p;
}

const CharParser<RequestUri>& requestUri(const Method& method) {
  static const auto star = thenReturn(charSymbol('*'), RequestUri(NoResource{}));
  static const auto authority = charChoice<RequestUri>({star, mapValue(uri::authorityRule(), [](uri::UriAuthority&& a) {
                                                          return RequestUri(Authority{std::move(a)});
                                                        })});
  static const auto reference = charChoice<RequestUri>(
      {star, mapValue(uri::uriReferenceRule(), [](uri::UriReference&& r) { return RequestUri(URI{std::move(r)}); })});
  return methodEquality(method, Method(CONNECT{})) ? authority : reference;
}

namespace detail {
const CharParser<RequestLine>& requestLineDefinition() {
  using Tail = std::pair<RequestUri, Version>;
  auto tailFor = [](const Method& m) {
    return seq(
        [](char, RequestUri&& u, char, Version&& v, std::string&&) {
          return Tail{std::move(u), std::move(v)};
        },
        SP(), requestUri(m), SP(), httpVersion(), CRLF());
  };
  static const auto connectTail = tailFor(CONNECT{});
  static const auto otherTail = tailFor(GET{});
  static const auto p = CharParser<RequestLine>::make([](const CharStream& s) {
    auto rm = method()(s);
    if (rm.failed()) return passFailure<char, Method, RequestLine>(std::move(rm));
    Method m = std::move(rm.asParsed().tree);
    const auto& tail = methodEquality(m, Method(CONNECT{})) ? connectTail : otherTail;
    auto rt = tail(rm.asParsed().remaining);
    if (rt.failed()) return passFailure<char, Tail, RequestLine>(std::move(rt));
    auto& t = rt.asParsed().tree;
    return Result<RequestLine>(Parsed<char, RequestLine>{
        rt.asParsed().remaining, std::nullopt, RequestLine{std::move(m), std::move(t.first), std::move(t.second)}});
  });
  return p;
}
}  // namespace detail

namespace {

// The scan of requestLine:
//   Request-Line = Method SP Request-URI SP HTTP-Version CRLF
// method, SP, the target, SP, the version and CR LF read in one go;
// wherever a step would fail, the scan declines.
bool scanRequestLine(Scanner& sc, RequestLine& line) {
  if (!detail::scanMethod(sc, line.method)) return false;
  const auto& t = sc.fromStart;
  std::size_t i = sc.consumed();
  if (!t.at(i, ' ')) return false;
  ++i;
  if (!t.parse(requestUri(line.method), i, line.requesturi) || !t.at(i, ' ')) return false;
  const auto end = scanVersion(t, i + 1, line.version);
  if (!end || !t.at(*end, '\r') || !t.at(*end + 1, '\n')) return false;
  sc.seek(*end + 2);
  return true;
}

}  // namespace

const CharParser<RequestLine>& requestLine() {
  static const auto p = parser::scannedOr(detail::requestLineDefinition(), scanRequestLine);
  return p;
}

}  // namespace zubrell::http
