// The header lines: the chains and their dispatch, the extension header and
// the field value, the line end after a header, and the header lines of a
// request read in the fast pass.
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

using parser::Failed;
using parser::Parsed;
using parser::seq;
using parser::detail::passFailure;

template <class V>
using Result = CharResult<V>;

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

namespace detail {

HeaderLines readRequestHeaderLines(CharStream lines) {
  HeaderLines out;
  std::vector<Header>& hs = out.headers;
  hs.reserve(headerLinesAhead(lines));
  parser::detail::FastPassScope quiet;
  // headerLine as the chains dispatch it: the production named before the
  // colon, else the extension header (read in place into the list), then
  // the line end.
  for (;;) {
    const auto v = lines.view();
    if (const auto* production = requestSideChain().named(v)) {
      auto r = (*production)(lines);
      if (r.parsed()) {
        const auto next = afterLineEnd(r.asParsed().remaining);
        if (!next) break;
        Header& h = r.asParsed().tree;
        out.announcesBody = out.announcesBody || isBodyHeader(h);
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
  out.rest = lines;
  return out;
}

}  // namespace detail

}  // namespace zubrell::http
