/*
 * Builds the parsers that turn one directive or expectation into a value of the model's types.
 * Fixed names are tried first and a general token form comes last, since a token would also accept
 * the fixed names and turn them into extensions. The helpers at the top supply the shapes that
 * recur: a name with a number, a name with optional field names, and an optional value after "=".
 * The parsers are function-local statics that are built on first use and call for the ones they
 * are made of.
 */
#include "http/grammar/directives.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zubrell::http {

namespace {

// CI literal name, then "=", then number; gives make (seconds).
template <class Make>
CharParser<CacheDirective> withSeconds(std::string_view name, Make make) {
  // The "=" and the number are required here. A bare "max-age" therefore fails this parser, and
  // cacheDirective ends up reading it as a CacheExtension of that name without a value. The
  // handler keeps its own copy of make because the parser outlives this call.
  return lwsSeq([make](std::string&&, char&&, mpz_class&& n) { return CacheDirective(make(std::move(n))); },
                literalIgnoringCase(std::string(name)), charSymbol('='), number());
}

// CI literal name, then optional ("=", then quotedFieldNames); gives make
// (the names, or the empty list when absent).
template <class Make>
CharParser<CacheDirective> withFieldNames(std::string_view name, Make make) {
  return lwsSeq(
      [make](std::string&&, std::optional<std::vector<std::string>>&& names) {
        // An empty list stands for a bare name, as quotedFieldNames wants at least one token:
        // private gives no names, private="a,b" gives a and b.
        return CacheDirective(make(names ? std::move(*names) : std::vector<std::string>{}));
      },
      literalIgnoringCase(std::string(name)), charOptional(lwsThen(charSymbol('='), quotedFieldNames())));
}

// optional ("=", then token | quotedString).
const CharParser<std::optional<std::string>>& optionalValue() {
  // The outer optional tells a missing "=" from a value that was given; the token and the quoted
  // string both arrive as a plain string.
  static const CharParser<std::optional<std::string>> p =
      charOptional(lwsThen(charSymbol('='), charOrElse(token(), quotedString())));
  return p;
}

}  // namespace

const CharParser<CacheDirective>& cacheRequestDirective() {
  // The literals accept a prefix of the input and the first match wins, so a new name that begins
  // with another one in this list must stand before it. At present no name here begins with
  // another.
  static const CharParser<CacheDirective> p = charChoice<CacheDirective>({
      giving(wireWord<NoCache>, CacheDirective(NoCache{{}})),
      giving(wireWord<NoStore>, CacheDirective(NoStore{})),
      withSeconds(wireWord<MaxAge>, [](mpz_class n) { return MaxAge{std::move(n)}; }),
      lwsSeq([](std::string&&, std::optional<mpz_class>&& n) { return CacheDirective(MaxStale{std::move(n)}); },
             literalIgnoringCase(std::string(wireWord<MaxStale>)), charOptional(lwsThen(charSymbol('='), number()))),
      withSeconds(wireWord<MinFresh>, [](mpz_class n) { return MinFresh{std::move(n)}; }),
      giving(wireWord<NoTransform>, CacheDirective(NoTransform{})),
      giving(wireWord<OnlyIfCached>, CacheDirective(OnlyIfCached{})),
  });
  return p;
}

const CharParser<CacheDirective>& cacheResponseDirective() {
  // no-store, no-transform and max-age are in the request list as well, so this parser can be used
  // by itself; through cacheDirective the request list, being tried first, takes them.
  static const CharParser<CacheDirective> p = charChoice<CacheDirective>({
      giving(wireWord<Public>, CacheDirective(Public{})),
      withFieldNames(wireWord<Private>, [](std::vector<std::string> names) { return Private{std::move(names)}; }),
      withFieldNames(wireWord<NoCache>, [](std::vector<std::string> names) { return NoCache{std::move(names)}; }),
      giving(wireWord<NoStore>, CacheDirective(NoStore{})),
      giving(wireWord<NoTransform>, CacheDirective(NoTransform{})),
      giving(wireWord<MustRevalidate>, CacheDirective(MustRevalidate{})),
      giving(wireWord<ProxyRevalidate>, CacheDirective(ProxyRevalidate{})),
      withSeconds(wireWord<MaxAge>, [](mpz_class n) { return MaxAge{std::move(n)}; }),
      withSeconds(wireWord<SMaxAge>, [](mpz_class n) { return SMaxAge{std::move(n)}; }),
  });
  return p;
}

const CharParser<CacheDirective>& cacheExtension() {
  static const CharParser<CacheDirective> p = lwsSeq(
      [](std::string&& name, std::optional<std::string>&& value) {
        return CacheDirective(CacheExtension{std::move(name), std::move(value)});
      },
      token(), optionalValue());
  return p;
}

const CharParser<CacheDirective>& cacheDirective() {
  // cacheExtension has to stay last: its token matches a name such as "public" too, and would hide
  // the typed directive.
  static const CharParser<CacheDirective> p =
      charOrElse(charOrElse(cacheRequestDirective(), cacheResponseDirective()), cacheExtension());
  return p;
}

const CharParser<std::vector<std::string>>& quotedFieldNames() {
  static const CharParser<std::vector<std::string>> p =
      charBracketed(charSymbol('"'), charSymbol('"'), commaList1(token()));
  return p;
}

const CharParser<PragmaDirective>& pragmaDirective() {
  static const CharParser<PragmaDirective> p =
      charOrElse(giving(wireWord<NoCachePragma>, PragmaDirective(NoCachePragma{})),
                 lwsSeq(
                     [](std::string&& name, std::optional<std::string>&& value) {
                       return PragmaDirective(ExtensionPragma{std::move(name), std::move(value)});
                     },
                     token(), optionalValue()));
  return p;
}

const CharParser<ExpectParam>& expectParam() {
  // The ";" is part of the parameter itself, which lets expectation repeat this parser with
  // charMany and no separate separator. ";a=1" gives a with value 1, ";a" gives a with none.
  static const CharParser<ExpectParam> p = lwsSeq(
      [](char&&, std::string&& name, std::optional<std::string>&& value) {
        return ExpectParam{std::move(name), std::move(value)};
      },
      charSymbol(';'), token(), optionalValue());
  return p;
}

const CharParser<Expectation>& expectation() {
  using ValueAndParams = std::pair<std::string, std::vector<ExpectParam>>;
  static const CharParser<Expectation> p =
      charOrElse(giving(wireWord<Expectation100Continue>, Expectation(Expectation100Continue{})),
                 lwsSeq(
                     [](std::string&& name, std::optional<ValueAndParams>&& value) {
                       // Parameters are held together with the value, so they are read only after
                       // an "=": "foo=bar;a=1;b" gives foo with bar and the parameters a (value 1)
                       // and b (no value). "foo=bar" has an empty parameter list, while in
                       // "foo;a=1" the match ends after foo and the rest stays unread.
                       return Expectation(ExpectationExtension{std::move(name), std::move(value)});
                     },
                     token(),
                     charOptional(lwsSeq(
                         [](char&&, std::string&& value, std::vector<ExpectParam>&& params) {
                           return ValueAndParams(std::move(value), std::move(params));
                         },
                         charSymbol('='), charOrElse(token(), quotedString()), charMany(expectParam())))));
  return p;
}

}  // namespace zubrell::http
