// Building blocks of the request grammar: the toolkit at character input,
// the two ways of sequencing the steps of a rule, the character classes and
// the small rules every header grammar shares.
//
// Sequencing modes. A rule is written either
//   - plain: the toolkit's bind / then / succeed (charSequencing); the next
//     step runs on exactly what the previous one left; or
//   - LWS: lwsBind / lwsThen / lwsReturn / lwsMap (and lwsSeq, a chain of
//     lwsBind ending in lwsReturn); after every step an optional `lws` is
//     skipped before the next step runs, also before a final lwsReturn.
// How many skips a rule makes can be seen from outside (each skip may take
// one folded line), so every rule uses exactly the mode it is defined in.
//
// Every rule without arguments is a function returning a reference to a
// constant built once (thread-safe static initialisation) and shared by all
// parses; rules with arguments return a new parser.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "http/model/model.hpp"
#include "toolkit/toolkit.hpp"

namespace zubrell::http {

template <class V>
using CharParser = parser::Parser<char, V>;
using CharStream = parser::TokenStream<char>;
template <class V>
using CharResult = parser::ParseResult<char, V>;

// --- the toolkit at character input ----------------------------------------

// Runs p over the stream (fast pass first, then a diagnostic run on failure).
template <class V>
CharResult<V> runCharParser(const CharParser<V>& p, const CharStream& s) {
  return parser::runParser(p, s);
}

template <class V>
CharParser<parser::List<V>> charMany(CharParser<V> p) {
  return parser::many(std::move(p));
}
template <class V>
CharParser<parser::List<V>> charMany1(CharParser<V> p) {
  return parser::many1(std::move(p));
}
template <class V>
CharParser<std::optional<V>> charOptional(CharParser<V> p) {
  return parser::optional(std::move(p));
}
template <class V>
CharParser<parser::List<V>> charBetween(std::int32_t min, std::int32_t max, CharParser<V> p) {
  return parser::between(min, max, std::move(p));
}
template <class A, class B, class V>
CharParser<V> charBracketed(CharParser<A> open, CharParser<B> close, CharParser<V> body) {
  return parser::bracketed(std::move(open), std::move(close), std::move(body));
}
template <class V>
CharParser<char> charAnyExcept(CharParser<V> excluded) {
  return parser::anyExcept(std::move(excluded));
}
template <class V>
CharParser<V> charOrElse(CharParser<V> p, CharParser<V> q) {
  return parser::orElse(std::move(p), std::move(q));
}
template <class V>
CharParser<V> charChoice(std::vector<CharParser<V>> ps) {
  return parser::choice(std::move(ps));
}
template <class V, class W>
CharParser<V> charExcept(CharParser<V> p, CharParser<W> excluded) {
  return parser::except(std::move(p), std::move(excluded));
}
template <class V>
CharParser<V> charFailWith(std::string message) {
  return parser::failWith<char, V>(std::move(message));
}
template <class Pred>
CharParser<char> charSatisfy(Pred pred) {
  return parser::satisfy<char>(std::move(pred));
}
inline CharParser<char> charSymbol(char c) { return parser::symbol<char>(c); }
template <class V>
CharParser<V> charLabel(CharParser<V> p, std::string l) {
  return parser::label(std::move(p), std::move(l));
}

// --- sequencing --------------------------------------------------------------

// Plain mode: the toolkit's sequencing interface at character input.
inline constexpr const parser::ParserSequencing<char>& charSequencing = parser::parserSequencing<char>;

namespace detail {

// --- direct scans ----------------------------------------------------------
//
// The rules that every request reads have direct scans (toolkit/scan.hpp).
// A scan of this grammar makes exactly the white space skips of its
// definition, including the double skip where an inner LWS rule ends and
// the outer one skips again. The steps below look ahead from index i of the
// scan's text (ScanText, counted from where the scan started).

using parser::Scanner;

// The token characters: neither a control (below 32, DEL) nor a separator
// (the 17 characters, SP, HT); codes 128-255 are token characters.
struct TokenTable {
  bool in[256] = {};
  constexpr TokenTable() {
    for (int c = 33; c < 256; ++c) in[c] = c != 127;
    for (unsigned char c : std::string_view("()<>@,;:\\\"/[]?={}")) in[c] = false;
  }
};
inline constexpr TokenTable tokenTable{};
inline bool isTokenChar(char c) { return tokenTable.in[static_cast<unsigned char>(c)]; }

// The end of the token run that starts at i (i itself when there is none).
inline std::size_t tokenEnd(std::string_view v, std::size_t i) {
  while (i < v.size() && isTokenChar(v[i])) ++i;
  return i;
}
inline std::size_t tokenEnd(const parser::ScanText& t, std::size_t i) { return tokenEnd(t.view(), i); }
// What `charOptional lws` leaves of the text from i: after an optional
// CR LF, one or more SP or HT are taken; when none follows, nothing is
// taken (not even the CR LF). The one white space step of the grammar:
// the LWS sequencing (skipLws) and every scan take it from here. Always
// inlined, in both forms: the header lines take it several times a line,
// and a call costs more than the step (with the text's form left to the
// compiler, it became a call of its own in the header lines' scans).
[[gnu::always_inline]] inline std::size_t lwsEnd(std::string_view v, std::size_t i) {
  const std::size_t n = v.size();
  if (i >= n || (v[i] != ' ' && v[i] != '\t' && v[i] != '\r')) return i;  // nothing to skip
  const std::size_t k = (i + 1 < n && v[i] == '\r' && v[i + 1] == '\n') ? i + 2 : i;
  std::size_t j = k;
  while (j < n && (v[j] == ' ' || v[j] == '\t')) ++j;
  return j == k ? i : j;
}
[[gnu::always_inline]] inline std::size_t lwsEnd(const parser::ScanText& t, std::size_t i) {
  return lwsEnd(t.view(), i);
}
// Where number leaves the stream when its digits end at i: number is an
// LWS-mode rule (lwsMap), so it reads the white space after its digits;
// a sequence that runs number skips once more after it.
inline std::size_t numberEnd(const parser::ScanText& t, std::size_t i) { return lwsEnd(t, i); }

// The stream after the optional lws at its start (lwsEnd).
inline CharStream skipLws(const CharStream& s) { return s.drop(lwsEnd(s.view(), 0)); }

}  // namespace detail

// p; skip an optional lws; then the parser f gives for p's value. p's failure
// passes unchanged and p's matchat is dropped, as with bind.
template <class V, class F>
auto lwsBind(CharParser<V> p, F f) {
  using Q = std::invoke_result_t<F&, V>;
  using W = parser::ValueOf<Q>;
  return CharParser<W>::make([p = std::move(p), f = std::move(f)](const CharStream& s) {
    auto r = p(s);
    if (r.failed()) return parser::passFailure<char, V, W>(std::move(r));
    auto& ok = r.asParsed();
    return f(std::move(ok.tree))(detail::skipLws(ok.remaining));
  });
}

// p; skip an optional lws; then q, whose result is the result.
template <class V, class W>
CharParser<W> lwsThen(CharParser<V> p, CharParser<W> q) {
  return CharParser<W>::make([p = std::move(p), q = std::move(q)](const CharStream& s) {
    auto r = p(s);
    if (r.failed()) return parser::passFailure<char, V, W>(std::move(r));
    return q(detail::skipLws(r.asParsed().remaining));
  });
}

// Matches nothing and gives v.
template <class V>
CharParser<V> lwsReturn(V v) {
  return parser::succeed<char, V>(std::move(v));
}

// lwsBind (p, x -> lwsReturn (g x)): the optional lws after p is skipped even
// when nothing follows; matchat absent.
template <class G, class V>
auto lwsMap(G g, CharParser<V> p) {
  using W = std::decay_t<std::invoke_result_t<G&, V&&>>;
  return CharParser<W>::make([p = std::move(p), g = std::move(g)](const CharStream& s) {
    auto r = p(s);
    if (r.failed()) return parser::passFailure<char, V, W>(std::move(r));
    auto& ok = r.asParsed();
    return CharResult<W>(parser::Parsed<char, W>{detail::skipLws(ok.remaining), std::nullopt, g(std::move(ok.tree))});
  });
}

// lwsBind p1 (a1 -> lwsBind p2 (a2 -> .. lwsBind pn (an -> lwsReturn (f a1 .. an)))):
// every step followed by a skip of optional lws, the first failure unchanged,
// matchat absent. Builds no parser per run.
template <class F, class... Vs>
auto lwsSeq(F f, CharParser<Vs>... ps) {
  return parser::detail::seqSkipping([](const CharStream& s) { return detail::skipLws(s); }, std::move(f),
                                     std::move(ps)...);
}

// --- character classes and basic rules -------------------------------------

const CharParser<std::string>& CRLF();  // CR then LF, plain; gives "\r\n"
const CharParser<char>& SP();
const CharParser<char>& HT();
// An optional CRLF, then one or more SP or HT, plain; gives one SP.
const CharParser<char>& lws();
const CharParser<char>& CTL();        // code below 32, or else DEL
const CharParser<char>& separator();  // one of ()<>@,;:\"/[]?={}, or else SP, or else HT
// One or more characters, each neither a CTL nor a separator.
const CharParser<std::string>& token();
const CharParser<char>& DIGIT();  // one satisfy test of 0-9
const CharParser<char>& HEX();    // one satisfy test of 0-9 a-f A-F
const CharParser<char>& UPALPHA();
const CharParser<char>& LOALPHA();
const CharParser<char>& ALPHA();     // UPALPHA, or else LOALPHA
const CharParser<char>& textChar();  // not a CTL, and no lws starts here
const CharParser<char>& ctext();     // a textChar other than ( and )
// One or more textChar, none of them the double quote.
const CharParser<std::string>& qdtext();
// The double quote, pieces (qdtext runs or lws as one SP), the double quote;
// gives the text with its quotes. A backslash escapes nothing.
const CharParser<std::string>& quotedString();
// "(", pieces (ctext, nested comment, lws as one SP), ")"; gives the text
// with its parentheses. Nests to any depth without recursion.
const CharParser<std::string>& comment();
namespace detail {
// The combinator definitions of quotedString and comment: quotedString
// falls back to its definition wherever its scan declines; comment is
// written out alone (its definition recurses) and tested against it.
const CharParser<std::string>& quotedStringDefinition();
const CharParser<std::string>& commentDefinition();
}  // namespace detail
const CharParser<char>& anyChar();
// One or more DIGIT read as a non-negative integer, LWS mode (lwsMap): the
// white space after the digits is part of the rule.
const CharParser<mpz_class>& number();
// Exactly n DIGIT (a greedy run, then the count must be n), plain.
CharParser<std::int32_t> nDigits(std::int32_t n);

// The digit value of a HEX character (0-15).
std::int32_t hexDigitValue(char c);

// --- literals ----------------------------------------------------------------

// The next text.size() characters equal text exactly; gives text.
CharParser<std::string> literal(std::string text);
// The next text.size() characters equal text ignoring case; gives text as
// written here, not as received.
CharParser<std::string> literalIgnoringCase(std::string text);

// literalIgnoringCase (word), giving v (a single part: no white space read
// after it).
template <class V>
CharParser<V> giving(std::string_view word, V v) {
  return parser::thenReturn(literalIgnoringCase(std::string(word)), std::move(v));
}

// A name that a rule reads and the value it gives.
template <class V>
struct NamedValue {
  std::string_view name;
  V value;
};

// The names in order, each read by literalOf (literal or literalIgnoringCase)
// and giving its value, else a token, given to other: charChoice over them.
template <class V, class Other>
CharParser<V> namesElseToken(std::span<const NamedValue<V>> names, CharParser<std::string> (*literalOf)(std::string),
                             Other other) {
  std::vector<CharParser<V>> alternatives;
  alternatives.reserve(names.size() + 1);
  for (const auto& n : names) alternatives.push_back(parser::thenReturn(literalOf(std::string(n.name)), n.value));
  alternatives.push_back(parser::mapValue(token(), std::move(other)));
  return charChoice<V>(std::move(alternatives));
}

// --- lists -------------------------------------------------------------------

// The comma-separated list: optional lws; an item (the element, or nothing
// where it fails); while an optional lws, "," and an optional lws follow,
// those and the next item; optional lws; empty items dropped; then the count
// is checked against maximum, then minimum ("wrong number of elements", no
// position, leftover after the final lws). Plain mode.
template <class V>
CharParser<parser::List<V>> commaList(std::optional<std::int32_t> minimum, std::optional<std::int32_t> maximum,
                                      CharParser<V> element) {
  using L = parser::List<V>;
  return CharParser<L>::make([minimum, maximum, element = std::move(element)](const CharStream& s) {
    // Not sized ahead: the list's end is known only once it is read, and a
    // look ahead along the line would count the commas of an outer list
    // (the field names of private="a" inside Cache-Control).
    L items;
    CharStream cur = detail::skipLws(s);
    auto readItem = [&] {
      auto r = element(cur);
      if (r.failed()) return;
      cur = r.asParsed().remaining;
      items.push_back(std::move(r.asParsed().tree));
    };
    readItem();
    for (;;) {
      const CharStream t = detail::skipLws(cur);
      if (t.empty() || t.first() != ',') break;
      cur = detail::skipLws(t.rest());
      readItem();
    }
    cur = detail::skipLws(cur);
    const auto k = static_cast<long long>(items.size());
    if ((maximum && k > *maximum) || (minimum && k < *minimum))
      return CharResult<L>(parser::Failed<char>{cur, std::nullopt, parser::lazyErr("wrong number of elements")});
    return CharResult<L>(parser::Parsed<char, L>{cur, std::nullopt, std::move(items)});
  });
}
// 1#element: at least one element.
template <class V>
CharParser<parser::List<V>> commaList1(CharParser<V> element) {
  return commaList<V>(1, std::nullopt, std::move(element));
}

// --- header names ------------------------------------------------------------

// The header name ignoring case, ":" immediately after it, then an optional
// lws (plain); gives the name as written here.
CharParser<std::string> headerField(std::string name);

// --- methods -----------------------------------------------------------------

// The eight method names compared exactly, in the order OPTIONS, GET, HEAD,
// POST, PUT, DELETE, TRACE, CONNECT, else a token as ExtensionMethod (plain).
// The first that matches is taken: "GETX" gives GET and leaves "X".
const CharParser<Method>& method();
namespace detail {
// The combinator definition of method, which runs wherever method's scan
// declines.
const CharParser<Method>& methodDefinition();
// The scan of method, which declines exactly where the definition fails:
// a scan that reads a method first declines at once where this one does.
bool scanMethod(Scanner& t, Method& m);
}  // namespace detail

}  // namespace zubrell::http
