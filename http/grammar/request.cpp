#include "http/grammar/request.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "http/grammar/header_rows.hpp"
#include "http/model/equality.hpp"
#include "uri/uri_grammar.hpp"

namespace zubrell::http {

namespace {

using parser::Failed;
using parser::lazyErr;
using parser::lazyError;
using parser::mapValue;
using parser::Parsed;
using parser::seq;
using parser::thenReturn;
using parser::detail::passFailure;

template <class V>
using Result = CharResult<V>;

// charMany p, with every attempt run without error trees: the failure that
// ends the repetition is dropped, so its tree would never be seen. The items
// and the stream are those of charMany.
template <class V>
CharParser<std::vector<V>> quietMany(CharParser<V> p) {
  return CharParser<std::vector<V>>::make([p = std::move(p)](const CharStream& s) {
    std::vector<V> items;
    CharStream cur = s;
    {
      parser::detail::FastPassScope quiet;
      for (;;) {
        auto r = p(cur);
        if (r.failed()) break;
        cur = r.asParsed().remaining;
        items.push_back(std::move(r.asParsed().tree));
      }
    }
    auto at = items.empty() ? s.firstPosition() : std::nullopt;
    return Result<std::vector<V>>(Parsed<char, std::vector<V>>{cur, at, std::move(items)});
  });
}

// --- header chains -----------------------------------------------------------

// A production of a chain and the header name it reads.
struct ChainEntry {
  std::string_view name;  // the header name; empty for the extension header
  const CharParser<Header>& (*production)();
};

#define ZUBRELL_CHAIN_ENTRY(fn, name, ...) ChainEntry{name, fn},
#define ZUBRELL_CHAIN_ENTRIES(list) list(ZUBRELL_CHAIN_ENTRY, ZUBRELL_CHAIN_ENTRY, ZUBRELL_CHAIN_ENTRY, ZUBRELL_CHAIN_ENTRY)
constexpr ChainEntry kGeneralEntries[] = {ZUBRELL_CHAIN_ENTRIES(ZUBRELL_GENERAL_HEADERS)};
constexpr ChainEntry kRequestEntries[] = {ZUBRELL_CHAIN_ENTRIES(ZUBRELL_REQUEST_HEADERS)};
constexpr ChainEntry kEntityEntries[] = {ZUBRELL_CHAIN_ENTRIES(ZUBRELL_ENTITY_HEADERS) ChainEntry{"", extensionHeader}};
constexpr ChainEntry kResponseEntries[] = {ZUBRELL_CHAIN_ENTRIES(ZUBRELL_RESPONSE_HEADERS)};
#undef ZUBRELL_CHAIN_ENTRIES
#undef ZUBRELL_CHAIN_ENTRY

// The longest header name of the rows.
constexpr std::size_t longestName() {
#define ZUBRELL_NAME(fn, name, ...) std::string_view(name),
  constexpr std::string_view names[] = {ZUBRELL_ALL_HEADERS(ZUBRELL_NAME)};
#undef ZUBRELL_NAME
  std::size_t longest = 0;
  for (const auto name : names) longest = std::max(longest, name.size());
  return longest;
}
constexpr std::size_t kLongestName = longestName();

// The productions of a chain (or of chains one after another) in order.
// When no error tree is wanted (the fast pass), only the production named
// by the text before the first ":" (headerField wants the name and the
// colon right after it) and the extension header can succeed, so just
// those run; when all fail, the failure is the first production's, as the
// choice gives it. The request's header lines and the chains' fast pass
// both dispatch here.
class Chain {
 public:
  // The entries of the parts, one after another in their order.
  Chain(std::initializer_list<std::span<const ChainEntry>> parts) {
    for (const auto part : parts)
      for (const ChainEntry& entry : part) {
        const std::size_t i = productions_.size();
        productions_.push_back(entry.production());
        if (entry.name.empty())
          extension_ = i;
        else
          byLength_[entry.name.size()].push_back({entry.name, i});
      }
  }

  // The typed production that the text before the first colon of v names,
  // or null; where there is none, only the extension header can take the
  // line.
  const CharParser<Header>* named(std::string_view v) const {
    const auto head = v.substr(0, kLongestName + 1);
    const std::size_t length = head.find(':');
    if (length > kLongestName) return nullptr;
    for (const auto& [name, i] : byLength_[length])
      if (text::equalsIgnoringCase(name, v.substr(0, length))) return &productions_[i];
    return nullptr;
  }

  // The chain's header in the fast pass.
  Result<Header> fastPass(const CharStream& s) const {
    if (const auto* p = named(s.view())) {
      auto r = (*p)(s);
      if (r.parsed()) return r;
    }
    if (extension_) {
      auto r = productions_[*extension_](s);
      if (r.parsed()) return r;
    }
    return productions_.front()(s);
  }

  // The chain's header: in the fast pass the dispatch, else full (the
  // choice of the productions, or an orElse of chains).
  CharParser<Header> header(CharParser<Header> full) const {
    return CharParser<Header>::make([this, full = std::move(full)](const CharStream& s) {
      if (parser::errorsWanted()) return full(s);
      return fastPass(s);
    });
  }
  // The chain's header, full being the choice of its productions.
  CharParser<Header> header() const { return header(charChoice(productions_)); }

 private:
  std::vector<CharParser<Header>> productions_;
  std::optional<std::size_t> extension_;
  // For every name length, the typed entries of that length in chain order.
  std::array<std::vector<std::pair<std::string_view, std::size_t>>, kLongestName + 1> byLength_;
};

const Chain& requestSideChain() {
  static const Chain chain{kGeneralEntries, kRequestEntries, kEntityEntries};
  return chain;
}
const Chain& responseSideChain() {
  static const Chain chain{kGeneralEntries, kResponseEntries, kEntityEntries};
  return chain;
}

// The number of header lines that start in the first `window` characters of
// s. Every header line begins a line (after the blanks that the line end
// before it may leave) with its name and a colon. A line that begins with SP
// or HT otherwise continues a folded value; any other line ends the count.
std::size_t headerLinesWithin(const CharStream& s, std::size_t window) {
  const auto v = s.view(window);
  const detail::ScanText t{v};
  const std::size_t n = v.size();
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i;
    while (j < n && (v[j] == ' ' || v[j] == '\t')) ++j;
    const std::size_t k = t.tokenEnd(j);
    if (k > j && k < n && v[k] == ':')
      ++count;
    else if (j == i)
      break;
    const void* lf = std::memchr(v.data() + k, '\n', n - k);
    if (!lf) break;
    i = static_cast<std::size_t>(static_cast<const char*>(lf) - v.data()) + 1;
  }
  return count;
}

// Room in the full header list hs for the lines ahead of s, read characters
// of header lines read so far. The look ahead reaches no further than the
// text already read (or the first 4096 characters), so neither its work
// nor the room it adds outgrows the part of the text the list has read,
// wherever the list ends. The room at least doubles, so the list is moved
// a logarithmic number of times; none is added where no line follows.
void growHeaderList(std::vector<Header>& hs, const CharStream& s, std::size_t read) {
  constexpr std::size_t kFirstWindow = 4096;
  const std::size_t ahead = headerLinesWithin(s, std::max(read, kFirstWindow));
  if (ahead > 0) hs.reserve(hs.size() + std::max(ahead, hs.size()));
}

// general, else request, else entity: the header of a request line.
const CharParser<Header>& requestSideHeader() {
  static const auto p =
      requestSideChain().header(charOrElse(generalHeader(), charOrElse(requestHeader(), entityHeader())));
  return p;
}

// general, else response, else entity: the header of a response line.
const CharParser<Header>& responseSideHeader() {
  static const auto p =
      responseSideChain().header(charOrElse(generalHeader(), charOrElse(responseHeader(), entityHeader())));
  return p;
}

// lwsBind CRLF (_ -> ...) after the end of a line's value: the stream after
// the optional lws, CR LF and the optional lws, or nothing where CRLF()
// fails (on detail::skipLws(s)).
std::optional<CharStream> afterLineEnd(const CharStream& s) {
  const CharStream end = detail::skipLws(s);
  if (end.size() < 2 || end[0] != '\r' || end[1] != '\n') return std::nullopt;
  return detail::skipLws(end.drop(2));
}

// lwsSeq (h, _ -> h) header CRLF: the header, an optional lws, CR LF and
// an optional lws; written out so that the header value is moved once.
CharParser<Header> headerThenLineEnd(CharParser<Header> header) {
  return CharParser<Header>::make([header = std::move(header)](const CharStream& s) {
    auto r = header(s);
    if (r.failed()) return r;
    const auto next = afterLineEnd(r.asParsed().remaining);
    if (!next) return passFailure<char, std::string, Header>(CRLF()(detail::skipLws(r.asParsed().remaining)));
    r.asParsed().remaining = *next;
    r.asParsed().matchat = std::nullopt;
    return r;
  });
}

}  // namespace

#define ZUBRELL_CHAIN_HEADER(fn, entries)   \
  const CharParser<Header>& fn() {          \
    static const Chain chain{entries};      \
    static const auto p = chain.header();   \
    return p;                               \
  }
ZUBRELL_CHAIN_HEADER(generalHeader, kGeneralEntries)
ZUBRELL_CHAIN_HEADER(requestHeader, kRequestEntries)
ZUBRELL_CHAIN_HEADER(entityHeader, kEntityEntries)
ZUBRELL_CHAIN_HEADER(responseHeader, kResponseEntries)
#undef ZUBRELL_CHAIN_HEADER

namespace {

// The pieces, tried in order at each place: a run of textChar; one SP or
// HT followed by a dropped optional lws; a folded line (CR LF, then SP or
// HT) as one SP. Written as one loop with the same result as charMany
// over the pieces joined, followed by the optional lws of the LWS
// mapping (which never finds one: the pieces took every lws). Gives the
// value and the stream after that skip.
std::pair<std::string, CharStream> readFieldValue(const CharStream& s) {
  const auto v = s.view();
  const std::size_t n = v.size();
  auto spOrHt = [&](std::size_t i) { return i < n && (v[i] == ' ' || v[i] == '\t'); };
  auto textChar = [&](std::size_t i) {
    const auto c = static_cast<unsigned char>(v[i]);
    return c >= 32 && c != 127 && c != ' ';
  };
  auto skipOptionalLws = [t = detail::ScanText{v}](std::size_t i) { return t.lwsEnd(i); };
  // The characters kept form runs of the text, v[from, i); a run is
  // appended only where characters are dropped or replaced, so a value
  // without such places is copied once.
  std::string out;
  std::size_t i = 0;
  std::size_t from = 0;
  while (i < n) {
    if (textChar(i)) {
      while (i < n && textChar(i)) ++i;
    } else if (spOrHt(i)) {
      const std::size_t next = skipOptionalLws(i + 1);
      if (next != i + 1) {
        out.append(v.data() + from, i + 1 - from);
        from = next;
      }
      i = next;
    } else if (i + 2 < n && v[i] == '\r' && v[i + 1] == '\n' && spOrHt(i + 2)) {
      out.append(v.data() + from, i - from);
      out += ' ';
      i = skipOptionalLws(i);
      from = i;
    } else {
      break;
    }
  }
  out.append(v.data() + from, i - from);
  return {std::move(out), detail::skipLws(s.drop(i))};
}

// The fast pass of extensionHeader where its name and colon have matched
// (k characters of name): the skip after the colon, the optional lws and
// the skip after that, the field value and the skip after it.
std::pair<std::string, CharStream> readExtensionValue(const CharStream& s, std::size_t k) {
  auto value = readFieldValue(detail::skipLws(detail::skipLws(detail::skipLws(s.drop(k + 1)))));
  value.second = detail::skipLws(value.second);
  return value;
}

// The length of the name before the colon that an extension header starts
// with, or 0 where none does.
std::size_t extensionNameLength(std::string_view v) {
  const std::size_t k = detail::ScanText{v}.tokenEnd(0);
  return k > 0 && k < v.size() && v[k] == ':' ? k : 0;
}

}  // namespace

const CharParser<std::string>& fieldValue() {
  static const auto p = CharParser<std::string>::make([](const CharStream& s) {
    auto [value, rest] = readFieldValue(s);
    return Result<std::string>(Parsed<char, std::string>{rest, std::nullopt, std::move(value)});
  });
  return p;
}

const CharParser<Header>& extensionHeader() {
  // The name and the colon with nothing between them: white space before
  // the colon fails the line (a header must not hide from a reader that
  // takes the name differently).
  static const auto name = seq([](std::string&& t, char) { return std::move(t); }, token(), charSymbol(':'));
  static const auto composed = lwsSeq(
      [](std::string&& n, std::optional<char>&&, std::string&& value) {
        return Header(ExtensionHeader{std::move(n), std::move(value)});
      },
      name, charOptional(lws()), fieldValue());
  // Every line that no typed production takes comes here, so without error
  // trees the same steps run as one scan: the token, ":", the skip after
  // it, the optional lws and the skip after that, the field value and the
  // skip after it. Failures have the composed rule's leftover and position.
  static const auto p = CharParser<Header>::make([](const CharStream& s) {
    if (parser::errorsWanted()) return composed(s);
    const auto v = s.view();
    if (v.empty()) return Result<Header>(Failed<char>{s, std::nullopt, {}});
    const std::size_t k = extensionNameLength(v);
    if (k == 0) {
      const std::size_t t = detail::ScanText{v}.tokenEnd(0);
      if (t == 0) return Result<Header>(Failed<char>{s.rest(), std::nullopt, {}});
      const CharStream colon = s.drop(t);
      return Result<Header>(Failed<char>{colon, colon.firstPosition(), {}});
    }
    auto [value, rest] = readExtensionValue(s, k);
    return Result<Header>(
        Parsed<char, Header>{rest, std::nullopt, Header(ExtensionHeader{std::string(v.substr(0, k)), std::move(value)})});
  });
  return p;
}

const CharParser<Header>& headerLine() {
  static const auto p = headerThenLineEnd(requestSideHeader());
  return p;
}

// --- request line --------------------------------------------------------------

namespace detail {
const CharParser<Version>& httpVersionDefinition() {
  static const auto p = lwsSeq([](std::string&&, char, mpz_class&& major, char,
                                  mpz_class&& minor) { return Version{std::move(major), std::move(minor)}; },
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

// httpVersion at i: the steps of the definition, each followed by its skip
// (number skips after its digits itself, and the sequence once more).
// Gives the end, or nothing where the definition would fail.
std::optional<std::size_t> scanVersion(const detail::ScanText& t, std::size_t i, Version& version) {
  if (!text::equalsIgnoringCase(t.v.substr(i, 4), "HTTP")) return std::nullopt;
  const std::size_t slash = t.lwsEnd(i + 4);
  if (!t.at(slash, '/')) return std::nullopt;
  auto digitsEnd = [&](std::size_t from) {
    while (from < t.v.size() && t.v[from] >= '0' && t.v[from] <= '9') ++from;
    return from;
  };
  const std::size_t major = t.lwsEnd(slash + 1);
  const std::size_t majorEnd = digitsEnd(major);
  if (majorEnd == major) return std::nullopt;
  const std::size_t dot = t.lwsEnd(t.lwsEnd(majorEnd));
  if (!t.at(dot, '.')) return std::nullopt;
  const std::size_t minor = t.lwsEnd(dot + 1);
  const std::size_t minorEnd = digitsEnd(minor);
  if (minorEnd == minor) return std::nullopt;
  version = Version{decimalValue(t.v.substr(major, majorEnd - major)), decimalValue(t.v.substr(minor, minorEnd - minor))};
  return t.lwsEnd(t.lwsEnd(minorEnd));
}

CharResult<Version> scanHttpVersion(const CharStream& s, const CharParser<Version>& definition) {
  Version version;
  const auto end = scanVersion(detail::ScanText{s.view()}, 0, version);
  if (!end) return definition(s);
  return Result<Version>(std::in_place_index<0>, Parsed<char, Version>{s.drop(*end), std::nullopt, std::move(version)});
}

}  // namespace

const CharParser<Version>& httpVersion() {
  static const auto p = detail::scannedOr(detail::httpVersionDefinition(), scanHttpVersion);
  return p;
}

const CharParser<RequestUri>& requestUri(const Method& method) {
  static const auto star = thenReturn(charSymbol('*'), RequestUri(NoResource{}));
  static const auto authority = charChoice<RequestUri>(
      {star, mapValue(uri::authorityRule(), [](uri::UriAuthority&& a) { return RequestUri(Authority{std::move(a)}); })});
  static const auto reference = charChoice<RequestUri>(
      {star, mapValue(uri::uriReferenceRule(), [](uri::UriReference&& r) { return RequestUri(URI{std::move(r)}); })});
  return methodEquality(method, Method(CONNECT{})) ? authority : reference;
}

namespace detail {
const CharParser<RequestLine>& requestLineDefinition() {
  using Tail = std::pair<RequestUri, Version>;
  auto tailFor = [](const Method& m) {
    return seq([](char, RequestUri&& u, char, Version&& v, std::string&&) { return Tail{std::move(u), std::move(v)}; },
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

// method, SP, the target, SP, the version and CR LF in one pass; wherever a
// step would fail, the definition runs and gives the failure.
CharResult<RequestLine> scanRequestLine(const CharStream& s, const CharParser<RequestLine>& definition) {
  auto rm = method()(s);
  if (rm.failed()) return passFailure<char, Method, RequestLine>(std::move(rm));
  const detail::ScanText t{s.view()};
  std::size_t i = rm.asParsed().remaining.offset() - s.offset();
  if (!t.at(i, ' ')) return definition(s);
  Method& m = rm.asParsed().tree;
  auto ru = requestUri(m)(s.drop(i + 1));
  if (ru.failed()) return definition(s);
  i = ru.asParsed().remaining.offset() - s.offset();
  if (!t.at(i, ' ')) return definition(s);
  Version version;
  const auto end = scanVersion(t, i + 1, version);
  if (!end || !t.at(*end, '\r') || !t.at(*end + 1, '\n')) return definition(s);
  return Result<RequestLine>(std::in_place_index<0>,
                             Parsed<char, RequestLine>{s.drop(*end + 2), std::nullopt,
                                                       RequestLine{std::move(m), std::move(ru.asParsed().tree), std::move(version)}});
}

}  // namespace

const CharParser<RequestLine>& requestLine() {
  static const auto p = detail::scannedOr(detail::requestLineDefinition(), scanRequestLine);
  return p;
}

// --- bodies --------------------------------------------------------------------

namespace {
bool isBodyHeader(const Header& h) {
  return std::holds_alternative<ContentLength>(h) || std::holds_alternative<TransferEncoding>(h);
}
}  // namespace

bool hasBodyHeader(const std::vector<Header>& headers) {
  return std::any_of(headers.begin(), headers.end(), isBodyHeader);
}

const CharParser<MessageBody>& messageBody(const std::vector<Header>& headers) {
  static const auto notChunked = charFailWith<MessageBody>("only 'chunked' encoding allowed");
  static const auto twoHeaders = charFailWith<MessageBody>("only one Transfer-Encoding header allowed");
  const std::vector<TransferCoding>* codings = nullptr;
  int count = 0;
  for (const auto& h : headers)
    if (const auto* te = std::get_if<TransferEncoding>(&h)) {
      if (++count == 1) codings = &te->codings;
    }
  if (count == 0) return entityBody();
  if (count > 1) return twoHeaders;
  if (codings->empty()) return entityBody();
  if (codings->size() == 1 && std::holds_alternative<Chunked>(codings->front())) return chunkedBody();
  return notChunked;
}

const CharParser<MessageBody>& entityBody() {
  // charMany anyChar over the whole rest, read in one step, then the LWS
  // mapping (nothing is left to skip).
  static const auto p = CharParser<MessageBody>::make([](const CharStream& s) {
    auto v = s.view();
    return Result<MessageBody>(
        Parsed<char, MessageBody>{s.drop(v.size()), std::nullopt, MessageBody(EntityBody{std::string(v)})});
  });
  return p;
}

const CharParser<std::int32_t>& chunkSize() {
  static const auto p = mapValue(charMany1(HEX()), [](std::string&& digits) {
    std::uint32_t value = 0;
    for (char c : digits) value = (value << 4) + static_cast<std::uint32_t>(hexDigitValue(c));
    return static_cast<std::int32_t>(value);
  });
  return p;
}

const CharParser<ChunkExtension>& chunkExtension() {
  static const auto p = seq(
      [](char, std::string&& name, std::optional<std::string>&& value) {
        return ChunkExtension{std::move(name), std::move(value)};
      },
      charSymbol(';'), token(), charOptional(parser::then(charSymbol('='), charOrElse(token(), quotedString()))));
  return p;
}

namespace {

// chunkData n at s, as chunkData's parser gives it.
Result<std::string> readChunkData(std::int32_t n, const CharStream& s) {
  if (n < 0 || s.size() < static_cast<std::size_t>(n))
    return Result<std::string>(Failed<char>{s, std::nullopt, lazyError([&] {
                                              return parser::Err("need between " + std::to_string(n) + " and " +
                                                                 std::to_string(n) + " instances");
                                            })});
  const auto k = static_cast<std::size_t>(n);
  return Result<std::string>(Parsed<char, std::string>{s.drop(k), std::nullopt, std::string(s.view(k))});
}

}  // namespace

CharParser<std::string> chunkData(std::int32_t n) {
  return CharParser<std::string>::make([n](const CharStream& s) { return readChunkData(n, s); });
}

const CharParser<Chunk>& chunk() {
  // bind chunkSize (n -> ...) written out, so that no parser is built per
  // chunk and the data is taken in one step.
  static const auto p = CharParser<Chunk>::make([](const CharStream& s) {
    auto rs = chunkSize()(s);
    if (rs.failed()) return passFailure<char, std::int32_t, Chunk>(std::move(rs));
    const std::int32_t n = rs.asParsed().tree;
    CharStream cur = rs.asParsed().remaining;
    if (n == 0) return Result<Chunk>(Failed<char>{cur, std::nullopt, lazyErr("chunk cannot have zero size")});
    auto re = charOptional(chunkExtension())(cur);
    cur = re.asParsed().remaining;
    auto rc = CRLF()(cur);
    if (rc.failed()) return passFailure<char, std::string, Chunk>(std::move(rc));
    auto rd = readChunkData(n, rc.asParsed().remaining);
    if (rd.failed()) return passFailure<char, std::string, Chunk>(std::move(rd));
    auto rc2 = CRLF()(rd.asParsed().remaining);
    if (rc2.failed()) return passFailure<char, std::string, Chunk>(std::move(rc2));
    return Result<Chunk>(Parsed<char, Chunk>{rc2.asParsed().remaining, std::nullopt,
                                             Chunk{n, std::move(re.asParsed().tree), std::move(rd.asParsed().tree)}});
  });
  return p;
}

const CharParser<LastChunk>& lastChunk() {
  static const auto p =
      seq([](std::string&&, std::optional<ChunkExtension>&& e, std::string&&) { return LastChunk{std::move(e)}; },
          charMany1(charSymbol('0')), charOptional(chunkExtension()), CRLF());
  return p;
}

const CharParser<MessageBody>& chunkedBody() {
  static const auto trailerLine = headerThenLineEnd(entityHeader());
  static const auto p = seq(
      [](std::vector<Chunk>&& chunks, LastChunk&& last, std::vector<Header>&& trailer, std::string&&) {
        return MessageBody(ChunkedBody{std::move(chunks), std::move(last), std::move(trailer)});
      },
      quietMany(chunk()), lastChunk(), quietMany(trailerLine), CRLF());
  return p;
}

// --- requests ------------------------------------------------------------------

const CharParser<Request>& request() {
  // lwsBind requestLine (l -> lwsBind (charMany headerLine) (hs -> lwsBind
  // CRLF (_ -> body hs))), the body chosen from the headers.
  static const auto p = CharParser<Request>::make([](const CharStream& s) {
    auto rl = requestLine()(s);
    if (rl.failed()) return passFailure<char, RequestLine, Request>(std::move(rl));
    // charMany headerLine, every attempt without error trees (the failure
    // that ends the list is dropped). An extension header is read in place
    // into the list; whether a header announces a body is noted as the
    // headers are read.
    CharStream lines = detail::skipLws(rl.asParsed().remaining);
    std::vector<Header> hs;
    const std::size_t headersStart = lines.offset();
    bool announcesBody = false;
    {
      parser::detail::FastPassScope quiet;
      // headerLine as the chains dispatch it: the production named before
      // the colon, else the extension header, then the line end.
      for (;;) {
        if (hs.size() == hs.capacity()) growHeaderList(hs, lines, lines.offset() - headersStart);
        const auto v = lines.view();
        if (const auto* production = requestSideChain().named(v)) {
          auto r = (*production)(lines);
          if (r.parsed()) {
            const auto next = afterLineEnd(r.asParsed().remaining);
            if (!next) break;
            Header& h = r.asParsed().tree;
            announcesBody = announcesBody || isBodyHeader(h);
            hs.push_back(std::move(h));
            lines = *next;
            continue;
          }
        }
        const std::size_t k = extensionNameLength(v);
        if (k == 0) break;
        auto [value, rest] = readExtensionValue(lines, k);
        const auto next = afterLineEnd(rest);
        if (!next) break;
        hs.push_back(ExtensionHeader{std::string(v.substr(0, k)), std::move(value)});
        lines = *next;
      }
    }
    const auto afterHeaders = afterLineEnd(lines);
    if (!afterHeaders) return passFailure<char, std::string, Request>(CRLF()(detail::skipLws(lines)));
    CharStream cur = *afterHeaders;
    std::optional<MessageBody> body;
    if (announcesBody) {
      auto rb = messageBody(hs)(cur);
      if (rb.failed()) return passFailure<char, MessageBody, Request>(std::move(rb));
      cur = detail::skipLws(rb.asParsed().remaining);
      body.emplace(std::move(rb.asParsed().tree));
    }
    return Result<Request>(Parsed<char, Request>{
        cur, std::nullopt, Request{std::move(rl.asParsed().tree), std::move(hs), std::move(body)}});
  });
  return p;
}

// --- responses -----------------------------------------------------------------

const CharParser<StatusCode>& statusCode() {
  static const auto p = lwsSeq([](char c, std::string&& rest) { return StatusCode{c, std::move(rest)}; }, DIGIT(),
                               charBetween(2, 2, DIGIT()));
  return p;
}

const CharParser<std::string>& reasonText() {
  static const auto p = charMany(charSatisfy([](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 32 && c != 127);
  }));
  return p;
}

const CharParser<StatusLine>& statusLine() {
  auto digits = [](std::string&& d) { return mpz_class(d, 10); };
  // httpVersion without the white space after the minor number.
  static const auto version = seq([](mpz_class&& major, mpz_class&& minor) { return Version{std::move(major), std::move(minor)}; },
                                  lwsSeq([](std::string&&, char, mpz_class&& major, char) { return std::move(major); },
                                         literalIgnoringCase("HTTP"), charSymbol('/'), number(), charSymbol('.')),
                                  mapValue(charMany1(DIGIT()), digits));
  // statusCode without the white space after its last digit.
  static const auto code = seq([](char c, std::string&& rest) { return StatusCode{c, std::move(rest)}; },
                               lwsMap([](char c) { return c; }, DIGIT()), charBetween(2, 2, DIGIT()));
  static const auto p = seq(
      [](Version&& v, char, StatusCode&& c, char, std::string&& reason, std::string&&) {
        return StatusLine{std::move(v), std::move(c), std::move(reason)};
      },
      version, SP(), code, SP(), reasonText(), CRLF());
  return p;
}

const CharParser<Response>& response() {
  static const auto headerLines = quietMany(headerThenLineEnd(responseSideHeader()));
  static const auto p = CharParser<Response>::make([](const CharStream& s) {
    auto rs = statusLine()(s);
    if (rs.failed()) return passFailure<char, StatusLine, Response>(std::move(rs));
    auto rh = headerLines(detail::skipLws(rs.asParsed().remaining));
    std::vector<Header>& hs = rh.asParsed().tree;
    auto re = CRLF()(detail::skipLws(rh.asParsed().remaining));
    if (re.failed()) return passFailure<char, std::string, Response>(std::move(re));
    auto rb = charOptional(messageBody(hs))(detail::skipLws(re.asParsed().remaining));
    return Result<Response>(Parsed<char, Response>{detail::skipLws(rb.asParsed().remaining), std::nullopt,
                                                   Response{std::move(rs.asParsed().tree), std::move(hs),
                                                            std::move(rb.asParsed().tree)}});
  });
  return p;
}

bool responseHasBody(const Method& method, const StatusCode& status) {
  if (std::holds_alternative<HEAD>(method)) return false;
  if (status.classdigit == '1') return false;
  if ((status.classdigit == '2' && status.lastdigits == "04") || (status.classdigit == '3' && status.lastdigits == "04"))
    return false;
  return true;
}

// --- the server's entry --------------------------------------------------------

RequestParse parseRequests(std::string received) {
  static const auto requests = charMany1(request());
  auto text = parser::annotateText(std::move(received), zubrell::text::startPosition);
  auto result = runCharParser(requests, text.stream());
  std::string badRequest;
  if (result.failed())
    badRequest = "Bad request: " + parser::showParseError(result.asFailed().error) + " at " +
                 parser::optionalPositionTextForm(result.asFailed().errorat);
  return RequestParse{std::move(text), std::move(result), std::move(badRequest)};
}

}  // namespace zubrell::http
