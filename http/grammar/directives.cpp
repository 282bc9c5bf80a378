#include "http/grammar/directives.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zubrell::http {

namespace {

using parser::thenReturn;

// CI literal s giving the directive v (a single part: no white space read
// after it).
template <class V>
CharParser<V> giving(std::string_view s, V v) {
  return thenReturn(literalIgnoringCase(std::string(s)), std::move(v));
}

// CI literal name, then "=", then number; gives make (seconds).
template <class Make>
CharParser<CacheDirective> withSeconds(const char* name, Make make) {
  return lwsSeq([make](std::string&&, char&&, mpz_class&& n) { return CacheDirective(make(std::move(n))); },
                literalIgnoringCase(name), charSymbol('='), number());
}

// CI literal name, then optional ("=", then quotedFieldNames); gives make
// (the names, or the empty list when absent).
template <class Make>
CharParser<CacheDirective> withFieldNames(std::string_view name, Make make) {
  return lwsSeq(
      [make](std::string&&, std::optional<std::vector<std::string>>&& names) {
        return CacheDirective(make(names ? std::move(*names) : std::vector<std::string>{}));
      },
      literalIgnoringCase(std::string(name)), charOptional(lwsThen(charSymbol('='), quotedFieldNames())));
}

// optional ("=", then token | quotedString).
const CharParser<std::optional<std::string>>& optionalValue() {
  static const CharParser<std::optional<std::string>> p =
      charOptional(lwsThen(charSymbol('='), charOrElse(token(), quotedString())));
  return p;
}

}  // namespace

const CharParser<CacheDirective>& cacheRequestDirective() {
  static const CharParser<CacheDirective> p = charChoice<CacheDirective>({
      giving(wireWord<NoCache>, CacheDirective(NoCache{{}})),
      giving("no-store", CacheDirective(NoStore{})),
      withSeconds("max-age", [](mpz_class n) { return MaxAge{std::move(n)}; }),
      lwsSeq([](std::string&&, std::optional<mpz_class>&& n) { return CacheDirective(MaxStale{std::move(n)}); },
             literalIgnoringCase("max-stale"), charOptional(lwsThen(charSymbol('='), number()))),
      withSeconds("min-fresh", [](mpz_class n) { return MinFresh{std::move(n)}; }),
      giving("no-transform", CacheDirective(NoTransform{})),
      giving("only-if-cached", CacheDirective(OnlyIfCached{})),
  });
  return p;
}

const CharParser<CacheDirective>& cacheResponseDirective() {
  static const CharParser<CacheDirective> p = charChoice<CacheDirective>({
      giving("public", CacheDirective(Public{})),
      withFieldNames("private", [](std::vector<std::string> names) { return Private{std::move(names)}; }),
      withFieldNames(wireWord<NoCache>, [](std::vector<std::string> names) { return NoCache{std::move(names)}; }),
      giving("no-store", CacheDirective(NoStore{})),
      giving("no-transform", CacheDirective(NoTransform{})),
      giving("must-revalidate", CacheDirective(MustRevalidate{})),
      giving("proxy-revalidate", CacheDirective(ProxyRevalidate{})),
      withSeconds("max-age", [](mpz_class n) { return MaxAge{std::move(n)}; }),
      withSeconds("s-maxage", [](mpz_class n) { return SMaxAge{std::move(n)}; }),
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
  static const CharParser<ExpectParam> p = lwsSeq(
      [](char&&, std::string&& name, std::optional<std::string>&& value) {
        return ExpectParam{std::move(name), std::move(value)};
      },
      charSymbol(';'), token(), optionalValue());
  return p;
}

const CharParser<Expectation>& expectation() {
  using ValueAndParams = std::pair<std::string, std::vector<ExpectParam>>;
  static const CharParser<Expectation> p = charOrElse(
      giving(wireWord<Expectation100Continue>, Expectation(Expectation100Continue{})),
      lwsSeq(
          [](std::string&& name, std::optional<ValueAndParams>&& value) {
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
