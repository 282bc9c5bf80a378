// The header lines: the chains and their dispatch, the extension header and
// the field value, the line end after a header, and the header lines of a
// request, read without error trees.
#include "http/grammar/header_lines.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "http/grammar/header_rows.hpp"
#include "http/grammar/request.hpp"

namespace zubrell::http {

namespace {

using parser::passFailure;
using parser::Scanner;
using parser::seq;

// --- header chains -----------------------------------------------------------

// The scan of extensionHeader (below), which the dispatch of the chains
// that end with it runs too: whether the line is one, with the cursor after
// it, the length of its name (the text from the scan's start) and its value.
bool scanExtension(Scanner& sc, std::size_t& nameLength, std::string& value);

// A production of a chain and the header name it reads.
struct ChainEntry {
  std::string_view name;  // the header name; empty for the extension header
  const CharParser<Header>& (*production)();
};

#define ZUBRELL_CHAIN_ENTRY(fn, name, ...) ChainEntry{name, fn},
#define ZUBRELL_CHAIN_ENTRIES(list) \
  list(ZUBRELL_CHAIN_ENTRY, ZUBRELL_CHAIN_ENTRY, ZUBRELL_CHAIN_ENTRY, ZUBRELL_CHAIN_ENTRY)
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
// Only the production named by the text before the first ":" (headerField
// wants the name and the colon right after it) and the extension header
// can succeed, so the dispatch runs just those; where both fail, the
// choice runs (without error trees, only its first production, whose
// failure the choice gives). The request's header lines and the chains'
// headers both dispatch here.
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

  // The dispatch: the named production, else the extension header, given
  // to take (as a Header or an ExtensionHeader, to be moved once to where it
  // is kept) with the scanner after it.
  template <class Take>
  bool scan(Scanner& t, Take take) const {
    if (const auto* p = named(t.fromStart.view()); p && t.parse(*p, take)) return true;
    if (!extension_) return false;
    std::size_t nameLength;
    std::string value;
    if (!scanExtension(t, nameLength, value)) return false;
    take(ExtensionHeader{t.fromStart.text(0, nameLength), std::move(value)});
    return true;
  }

  // The chain's header: the dispatch in front of full (the choice of the
  // productions, or an orElse of chains starting with this chain's first
  // production). The dispatch declines only where every production fails.
  CharParser<Header> header(CharParser<Header> full) const {
    return parser::scannedOr(
        full,
        [this](Scanner& t, Header& h) {
          return scan(t, [&h](auto&& header) { h = std::forward<decltype(header)>(header); });
        },
        productions_.front());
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

// The number of header lines of the header block at the start of s, counted
// once to size the request's header list, so that the list is allocated
// once at the size it ends with and never regrown (a regrown list of many
// lines touches fresh pages at every step). Every header line begins a line
// (after the blanks that the line end before it may leave) with its name and
// a colon; a line that begins with SP or HT otherwise continues a folded
// value. The count stops at the first other line, where the header lines of
// the block end (the empty line before the body, at the latest): it never
// reaches into the body or the texts after the request, and in a request
// that parses it counts no line that the list does not read.
std::size_t headerLinesAhead(const CharStream& s) {
  const auto v = s.view();
  const std::size_t n = v.size();
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i;
    while (j < n && (v[j] == ' ' || v[j] == '\t')) ++j;
    const std::size_t k = detail::tokenEnd(v, j);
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

// general, else request, else entity: the header of a request line.
const CharParser<Header>& requestSideHeader() {
  static const auto p =
      requestSideChain().header(charOrElse(generalHeader(), charOrElse(requestHeader(), entityHeader())));
  return p;
}

}  // namespace

namespace detail {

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

// general, else response, else entity: the header of a response line.
const CharParser<Header>& responseSideHeader() {
  static const auto p =
      responseSideChain().header(charOrElse(generalHeader(), charOrElse(responseHeader(), entityHeader())));
  return p;
}

bool isBodyHeader(const Header& h) {
  return std::holds_alternative<ContentLength>(h) || std::holds_alternative<TransferEncoding>(h);
}

}  // namespace detail

using detail::afterLineEnd;
using detail::headerThenLineEnd;

#define ZUBRELL_CHAIN_HEADER(fn, entries) \
  const CharParser<Header>& fn() {        \
    static const Chain chain{entries};    \
    static const auto p = chain.header(); \
    return p;                             \
  }
ZUBRELL_CHAIN_HEADER(generalHeader, kGeneralEntries)
ZUBRELL_CHAIN_HEADER(requestHeader, kRequestEntries)
ZUBRELL_CHAIN_HEADER(entityHeader, kEntityEntries)
ZUBRELL_CHAIN_HEADER(responseHeader, kResponseEntries)
#undef ZUBRELL_CHAIN_HEADER

namespace {

// The scan of fieldValue (below), as a step from index start of t: the
// pieces, tried in order at each place, are a run of textChar; one SP or HT
// followed by a dropped optional lws; a folded line (CR LF, then SP or HT)
// as one SP. Written as one loop with the same result as charMany over the
// pieces joined, followed by the optional lws of the LWS mapping (which
// never finds one: the pieces took every lws). Reads into out and gives the
// index after that skip.
std::size_t readFieldValue(const parser::ScanText& t, std::size_t start, std::string& out) {
  const auto v = t.view();
  const std::size_t n = v.size();
  auto spOrHt = [&](std::size_t i) { return i < n && (v[i] == ' ' || v[i] == '\t'); };
  auto textChar = [&](std::size_t i) {
    const auto c = static_cast<unsigned char>(v[i]);
    return c >= 32 && c != 127 && c != ' ';
  };
  auto skipOptionalLws = [&t](std::size_t i) { return detail::lwsEnd(t, i); };
  // The characters kept form runs of the text, v[from, i); a run is
  // appended only where characters are dropped or replaced, so a value
  // without such places is copied once.
  std::size_t i = start;
  std::size_t from = start;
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
  return detail::lwsEnd(t, i);
}

// The scan of extensionHeader:
//   message-header = field-name ":" [ field-value ]
// the token, ":", the skip after it, the optional lws and the skip after
// that, the field value and the skip after it.
bool scanExtension(Scanner& sc, std::size_t& nameLength, std::string& value) {
  const auto& t = sc.fromStart;
  const std::size_t k = detail::tokenEnd(t, 0);
  if (k == 0 || !t.at(k, ':')) return false;
  const std::size_t from = detail::lwsEnd(t, detail::lwsEnd(t, detail::lwsEnd(t, k + 1)));
  sc.seek(detail::lwsEnd(t, readFieldValue(t, from, value)));
  nameLength = k;
  return true;
}

}  // namespace

namespace detail {
const CharParser<std::string>& fieldValueDefinition() {
  // A piece: a run of textChar; one SP or HT, then an optional lws dropped;
  // a folded line as one SP.
  static const auto piece = charChoice<std::string>({
      charMany1(textChar()),
      seq([](char c, std::optional<char>&&) { return std::string(1, c); }, charOrElse(SP(), HT()), charOptional(lws())),
      seq([](std::string&&, std::string&&) { return std::string(" "); }, CRLF(), charMany1(charOrElse(SP(), HT()))),
  });
  static const auto p = lwsMap(
      [](std::vector<std::string>&& pieces) {
        std::string value;
        for (const auto& part : pieces) value += part;
        return value;
      },
      charMany(piece));
  return p;
}
}  // namespace detail

const CharParser<std::string>& fieldValue() {
  static const auto p = parser::scannedOr(detail::fieldValueDefinition(), [](Scanner& t, std::string& value) {
    t.seek(readFieldValue(t.fromStart, 0, value));
    return true;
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
  // Every line that no typed production takes comes here.
  static const auto p = parser::scannedOr(composed, [](Scanner& t, Header& h) {
    std::size_t nameLength;
    std::string value;
    if (!scanExtension(t, nameLength, value)) return false;
    h = ExtensionHeader{t.fromStart.text(0, nameLength), std::move(value)};
    return true;
  });
  return p;
}

const CharParser<Header>& headerLine() {
  static const auto p = headerThenLineEnd(requestSideHeader());
  return p;
}

namespace detail {

HeaderLines readRequestHeaderLines(CharStream lines) {
  HeaderLines out;
  std::vector<Header>& hs = out.headers;
  hs.reserve(headerLinesAhead(lines));
  parser::FastPassScope quiet;
  // headerLine as the chain dispatches it, then the line end.
  for (;;) {
    // The header goes into the list at once; a line that then lacks its
    // line end was counted as a header line all the same, so the list
    // never outgrows its room, and the header is taken out again.
    Scanner t(lines);
    if (!requestSideChain().scan(t, [&hs](auto&& header) { hs.emplace_back(std::forward<decltype(header)>(header)); }))
      break;
    const auto next = afterLineEnd(lines.drop(t.consumed()));
    if (!next) {
      hs.pop_back();
      break;
    }
    out.announcesBody = out.announcesBody || isBodyHeader(hs.back());
    lines = *next;
  }
  out.rest = lines;
  return out;
}

}  // namespace detail

}  // namespace zubrell::http
