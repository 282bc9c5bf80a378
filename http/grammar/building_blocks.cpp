#include "http/grammar/building_blocks.hpp"

#include <string_view>

namespace zubrell::http {

namespace {

using parser::Err;
using parser::Error;
using parser::Errors;
using parser::Failed;
using parser::lazyErr;
using parser::lazyError;
using parser::Parsed;

bool isCtl(unsigned char c) { return c < 32 || c == 127; }
bool isSpOrHt(unsigned char c) { return c == ' ' || c == '\t'; }
// Neither a control character nor the start of an lws: a CR is a control,
// so lws can only start at SP or HT, which are excluded as such.
bool isTextChar(unsigned char c) { return !isCtl(c) && !isSpOrHt(c); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isUpper(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE); }
bool isLower(unsigned char c) {
  return (c >= 'a' && c <= 'z') || c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xDF && c <= 0xF6) || c >= 0xF8;
}

// The message satisfy gives at the start of s.
std::string notExpecting(const CharStream& s) {
  return s.empty() ? std::string("unexpected empty input") : "not expecting " + parser::charTextForm(s.first());
}

// The failure of charSymbol c at s (s does not start with c).
Failed<char> symbolFailure(char c, const CharStream& s) {
  return Failed<char>{s, s.firstPosition(),
                      lazyError([&] { return Error("symbol " + parser::charTextForm(c), Err(notExpecting(s))); })};
}

// The number of SP and HT characters an lws takes at offset i of s (after an
// optional CR LF), or 0 when none starts there.
std::size_t lwsLength(const CharStream& s, std::size_t i) { return detail::lwsEnd(s.view(), i) - i; }

// A one-character parser with the results of anyExcept of a parser that
// matches exactly at the characters excluded.
template <class Excluded>
CharParser<char> anyExceptClass(Excluded excluded) {
  parser::TokenClass<char> cls([&](char c) { return !excluded(static_cast<unsigned char>(c)); });
  return CharParser<char>::makeToken(
      [excluded](const CharStream& s) {
        if (s.empty()) return CharResult<char>(Failed<char>{s, std::nullopt, lazyErr("cannot match nothing")});
        if (excluded(static_cast<unsigned char>(s.first())))
          return CharResult<char>(Failed<char>{s.rest(), std::nullopt, lazyErr("unwanted match")});
        return CharResult<char>(Parsed<char, char>{s.rest(), s.firstPos(), s.first()});
      },
      cls);
}

// A one-character parser with the results of except (textChar, q) where q
// matches exactly at the characters refused.
template <class Refused>
CharParser<char> textCharExcept(Refused refused) {
  parser::TokenClass<char> cls([&](char c) {
    const auto u = static_cast<unsigned char>(c);
    return isTextChar(u) && !refused(u);
  });
  return CharParser<char>::makeToken(
      [refused](const CharStream& s) {
        if (!s.empty() && refused(static_cast<unsigned char>(s.first())))
          return CharResult<char>(Failed<char>{s, s.firstPosition(), lazyErr("exception matched")});
        return textChar()(s);
      },
      cls);
}

}  // namespace

const CharParser<std::string>& CRLF() {
  static const CharParser<std::string> p =
      parser::seq([](char, char) { return std::string("\r\n"); }, charSymbol('\r'), charSymbol('\n'));
  return p;
}

const CharParser<char>& SP() {
  static const CharParser<char> p = charSymbol(' ');
  return p;
}

const CharParser<char>& HT() {
  static const CharParser<char> p = charSymbol('\t');
  return p;
}

// seq (optional CRLF, many1 (SP orElse HT)) giving SP, written out: the
// failure is that of the SP-or-HT alternative after the optional CR LF.
const CharParser<char>& lws() {
  static const CharParser<char> p = CharParser<char>::make([](const CharStream& s) {
    const std::size_t n = lwsLength(s, 0);
    if (n > 0) return CharResult<char>(Parsed<char, char>{s.drop(n), std::nullopt, ' '});
    const std::size_t k = (s.size() >= 2 && s[0] == '\r' && s[1] == '\n') ? 2 : 0;
    const CharStream cur = s.drop(k);
    return CharResult<char>(Failed<char>{cur, cur.firstPosition(), lazyError([&] {
                                           const std::string m = notExpecting(cur);
                                           return Errors({Error("symbol " + parser::charTextForm(' '), Err(m)),
                                                          Error("symbol " + parser::charTextForm('\t'), Err(m))});
                                         })});
  });
  return p;
}

const CharParser<char>& CTL() {
  static const CharParser<char> p =
      charOrElse(charSatisfy([](char c) { return static_cast<unsigned char>(c) < 32; }), charSymbol('\x7f'));
  return p;
}

const CharParser<char>& separator() {
  static const CharParser<char> p = charOrElse(charOrElse(parser::oneOfSymbols("()<>@,;:\\\"/[]?={}"), SP()), HT());
  return p;
}

const CharParser<std::string>& token() {
  static const CharParser<std::string> p = charMany1(charAnyExcept(charOrElse(CTL(), separator())));
  return p;
}

const CharParser<char>& DIGIT() {
  static const CharParser<char> p = charSatisfy([](char c) { return isDigit(static_cast<unsigned char>(c)); });
  return p;
}

const CharParser<char>& HEX() {
  static const CharParser<char> p = charSatisfy([](char c) {
    const auto u = static_cast<unsigned char>(c);
    return isDigit(u) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
  });
  return p;
}

std::int32_t hexDigitValue(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (isDigit(u)) return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return 0;
}

const CharParser<char>& UPALPHA() {
  static const CharParser<char> p = charSatisfy([](char c) { return isUpper(static_cast<unsigned char>(c)); });
  return p;
}

const CharParser<char>& LOALPHA() {
  static const CharParser<char> p = charSatisfy([](char c) { return isLower(static_cast<unsigned char>(c)); });
  return p;
}

const CharParser<char>& ALPHA() {
  static const CharParser<char> p = charOrElse(UPALPHA(), LOALPHA());
  return p;
}

// anyExcept (CTL orElse lws).
const CharParser<char>& textChar() {
  static const CharParser<char> p = anyExceptClass([](unsigned char c) { return !isTextChar(c); });
  return p;
}

// except (textChar, one of "(" ")").
const CharParser<char>& ctext() {
  static const CharParser<char> p = textCharExcept([](unsigned char c) { return c == '(' || c == ')'; });
  return p;
}

// many1 (except (textChar, the double quote)).
const CharParser<std::string>& qdtext() {
  static const CharParser<std::string> p = charMany1(textCharExcept([](unsigned char c) { return c == '"'; }));
  return p;
}

namespace {

// seq (symbol open, pieces, symbol close), giving the pieces joined between
// open and close.
CharParser<std::string> enclosed(char open, CharParser<parser::List<std::string>> pieces, char close) {
  return parser::seq(
      [open, close](char, parser::List<std::string>&& ps, char) {
        std::string out(1, open);
        for (const auto& piece : ps) out += piece;
        return out + close;
      },
      charSymbol(open), std::move(pieces), charSymbol(close));
}
// The character p gives, as a text of one.
CharParser<std::string> asText(const CharParser<char>& p) {
  return parser::mapValue(p, [](char c) { return std::string(1, c); });
}

}  // namespace

namespace detail {
const CharParser<std::string>& quotedStringDefinition() {
  static const CharParser<std::string> p = enclosed('"', charMany(charOrElse(qdtext(), asText(lws()))), '"');
  return p;
}
}  // namespace detail

namespace {

// The scan of quotedString:
//   quoted-string = ( <"> *(qdtext) <"> )
bool scanQuotedString(parser::Scanner& sc, std::string& out) {
  const auto& t = sc.fromStart;
  if (!t.at(0, '"')) return false;
  const std::size_t n = t.size();
  const char* v = t.view().data();
  out = "\"";
  std::size_t i = 1;
  for (;;) {
    std::size_t j = i;
    while (j < n && v[j] != '"' && isTextChar(static_cast<unsigned char>(v[j]))) ++j;
    if (j > i) {
      out.append(v + i, v + j);
      i = j;
      continue;
    }
    const std::size_t e = detail::lwsEnd(t, i);
    if (e == i) break;
    out += ' ';
    i = e;
  }
  if (!t.at(i, '"')) return false;
  out += '"';
  sc.seek(i + 1);
  return true;
}

}  // namespace

const CharParser<std::string>& quotedString() {
  static const CharParser<std::string> p = parser::scannedOr(detail::quotedStringDefinition(), scanQuotedString);
  return p;
}

namespace detail {
const CharParser<std::string>& commentDefinition() {
  static const CharParser<std::string> p = enclosed(
      '(', charMany(charChoice<std::string>({asText(ctext()), parser::defer(&commentDefinition), asText(lws())})), ')');
  return p;
}
}  // namespace detail

// The recursive rule commentDefinition above, read with a depth counter
// instead of recursion. It is not put in front of its definition with
// scannedOr, which runs the definition wherever the scan declines, as on
// every comment that fails: the definition recurses once per nesting level,
// and a comment may nest a million deep. A nested comment that fails
// ends its parent's pieces at its "(", where the parent's ")" then fails, and
// so on up: the whole comment then fails at the "(" of the innermost
// still-open comment of depth 2, expecting ")" and finding "(". A failure at
// depth 1 is the outermost comment's own.
const CharParser<std::string>& comment() {
  static const CharParser<std::string> p = CharParser<std::string>::make([](const CharStream& s) {
    using R = CharResult<std::string>;
    if (s.empty() || s.first() != '(') return R(symbolFailure('(', s));
    const std::size_t n = s.size();
    std::string out = "(";
    std::size_t i = 1;
    std::size_t depth = 1;
    std::size_t childStart = 0;  // offset of the "(" of the open depth-2 comment
    for (;;) {
      if (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (isTextChar(c) && c != '(' && c != ')') {
          std::size_t j = i + 1;
          while (j < n) {
            const auto d = static_cast<unsigned char>(s[j]);
            if (!isTextChar(d) || d == '(' || d == ')') break;
            ++j;
          }
          out.append(s.view().substr(i, j - i));
          i = j;
          continue;
        }
        if (c == '(') {
          if (++depth == 2) childStart = i;
          out += '(';
          ++i;
          continue;
        }
        if (const std::size_t w = lwsLength(s, i); w > 0) {
          out += ' ';
          i += w;
          continue;
        }
        if (c == ')') {
          out += ')';
          ++i;
          if (--depth == 0) return R(Parsed<char, std::string>{s.drop(i), std::nullopt, std::move(out)});
          continue;
        }
      }
      // The pieces of the innermost open comment end here without its ")".
      if (depth == 1) return R(symbolFailure(')', s.drop(i)));
      return R(symbolFailure(')', s.drop(childStart)));
    }
  });
  return p;
}

const CharParser<char>& anyChar() {
  static const CharParser<char> p = parser::nextToken<char>();
  return p;
}

const CharParser<mpz_class>& number() {
  static const CharParser<mpz_class> p =
      lwsMap([](std::string digits) { return mpz_class(digits, 10); }, charMany1(DIGIT()));
  return p;
}

CharParser<std::int32_t> nDigits(std::int32_t n) {
  return parser::mapValue(charBetween(n, n, DIGIT()), [](std::string digits) {
    std::uint32_t v = 0;
    for (char c : digits) v = v * 10u + static_cast<std::uint32_t>(c - '0');
    return static_cast<std::int32_t>(v);
  });
}

CharParser<std::string> literal(std::string text) { return parser::literal<char>(std::move(text)); }

CharParser<std::string> literalIgnoringCase(std::string text) {
  return parser::literalBy<char>([](std::string_view a, std::string_view b) { return text::equalsIgnoringCase(a, b); },
                                 std::move(text));
}

// seq (literalIgnoringCase name, symbol ':', optional lws) giving the name,
// written out so that the dozens of names a header line is tried against
// cost no allocation when they do not match.
CharParser<std::string> headerField(std::string name) {
  const std::string message = "match with " + parser::stringTextForm(name) + " expected";
  return CharParser<std::string>::make([name = std::move(name), message](const CharStream& s) {
    using R = CharResult<std::string>;
    if (!text::equalsIgnoringCase(name, s.view(name.size())))
      return R(Failed<char>{s, s.firstPosition(), lazyError([&] { return Err(message); })});
    const CharStream t = s.drop(name.size());
    if (t.empty() || t.first() != ':') return R(symbolFailure(':', t));
    return R(Parsed<char, std::string>{detail::skipLws(t.rest()), std::nullopt, name});
  });
}

namespace {

// The eight method names, in the order they are tried: the Method
// constructors without fields, in tag order, each named as its constructor.
std::span<const NamedValue<Method>> methodNames() {
  static const std::vector<NamedValue<Method>> names = [] {
    std::vector<NamedValue<Method>> out;
    forEachType(ConstructorsOf<Method>{}, [&out](auto c) {
      using C = typename decltype(c)::type;
      if constexpr (C::fieldCount == 0) out.push_back({C::constructorName, C{}});
    });
    return out;
  }();
  return names;
}

}  // namespace

namespace detail {
const CharParser<Method>& methodDefinition() {
  // The names in order, each compared exactly, else any token.
  static const CharParser<Method> p = namesElseToken<Method>(
      methodNames(), literal, [](std::string&& t) { return Method{ExtensionMethod{std::move(t)}}; });
  return p;
}
}  // namespace detail

namespace detail {
// The scan of method: the names of methodNames() in order, else a token.
bool scanMethod(parser::Scanner& sc, Method& m) {
  const auto& t = sc.fromStart;
  const auto v = t.view();
  for (const auto& n : methodNames())
    if (v.substr(0, n.name.size()) == n.name) {
      m = n.value;
      sc.seek(n.name.size());
      return true;
    }
  const std::size_t e = detail::tokenEnd(t, 0);
  if (e == 0) return false;
  m = Method{ExtensionMethod{t.text(0, e)}};
  sc.seek(e);
  return true;
}
}  // namespace detail

const CharParser<Method>& method() {
  static const CharParser<Method> p = parser::scannedOr(detail::methodDefinition(), detail::scanMethod);
  return p;
}

}  // namespace zubrell::http
