// The URI grammar built from the toolkit's combinators, one rule per
// production. The entry rules' direct scanners live in uri_scan.cpp and fall
// back on the combinator forms defined here.
#include "uri/uri_grammar.hpp"

#include "uri/uri_chars.hpp"

namespace zubrell::uri {

using namespace parser;

namespace {

CharParser<char> classRule(const chars::Table& t) {
  return satisfy<char>([&t](char c) { return chars::in(t, c); });
}

// p, then a check of its value: when bad(value) holds the rule fails with
// message at the input after p (no position), else it gives the value.
template <class V, class Bad>
CharParser<V> checked(CharParser<V> p, Bad bad, std::string message) {
  return CharParser<V>::make([p = std::move(p), bad = std::move(bad), message](const TokenStream<char>& s) {
    auto r = p(s);
    if (r.failed()) return r;
    auto& ok = r.asParsed();
    if (bad(ok.tree))
      return ParseResult<char, V>(Failed<char>{ok.remaining, std::nullopt, lazyError([&] { return Err(message); })});
    ok.matchat = std::nullopt;
    return r;
  });
}

// "?" and the query, when present.
const CharParser<std::optional<std::string>>& optionalQuery() {
  static const auto p = optional(then(symbol('?'), queryRule()));
  return p;
}

template <class To, class From>
CharParser<To> as(const CharParser<From>& p) {
  return mapValue(p, [](From&& v) -> To { return To(std::move(v)); });
}

}  // namespace

// ---- character classes

const CharParser<char>& alphaRule() {
  static const auto p = replaceError(classRule(chars::alpha), "alphabetic character");
  return p;
}
const CharParser<char>& lowAlphaRule() {
  static const auto p = replaceError(classRule(chars::lowAlpha), "lower-case character");
  return p;
}
const CharParser<char>& upAlphaRule() {
  static const auto p = replaceError(classRule(chars::upAlpha), "upper-case character");
  return p;
}
const CharParser<char>& digitRule() {
  static const auto p = replaceError(classRule(chars::digit), "digit");
  return p;
}
const CharParser<char>& alphaNumRule() {
  static const auto p = replaceError(orElse(alphaRule(), digitRule()), "alpha-numeric character");
  return p;
}
const CharParser<char>& hexDigitRule() {
  static const auto p = replaceError(classRule(chars::hexDigit), "hexidecimal digit");
  return p;
}
const CharParser<char>& markRule() {
  static const auto p = replaceError(oneOfSymbols("-_.!~*'()"), "mark characters [-, _, ., !, ~, *, ', (, )]");
  return p;
}
const CharParser<char>& unreservedRule() {
  static const auto p = orElse(alphaNumRule(), markRule());
  return p;
}
const CharParser<char>& reservedRule() {
  static const auto p = oneOfSymbols(";/?:@&=+$,");
  return p;
}

// ---- composite rules

const CharParser<char>& escapedRule() {
  static const auto p = label(seq([](char, char hi, char lo) {
                                    return static_cast<char>(chars::hexValue(hi) * 16 + chars::hexValue(lo));
                                  },
                                  symbol('%'), hexDigitRule(), hexDigitRule()),
                              "escaped");
  return p;
}

const CharParser<char>& uricRule() {
  static const auto p = orElse(reservedRule(), orElse(unreservedRule(), escapedRule()));
  return p;
}

const CharParser<std::string>& queryRule() {
  static const auto p = replaceError(many(uricRule()), "query");
  return p;
}

const CharParser<std::string>& fragmentRule() {
  static const auto p = many(uricRule());
  return p;
}

const CharParser<std::string>& domainLabelRule() {
  static const auto p = label(
      checked(seq([](char c, std::string rest) { return c + rest; }, alphaNumRule(),
                  many(orElse(alphaNumRule(), symbol('-')))),
              [](const std::string& l) { return l.back() == '-'; }, "a domain label cannot end in '-'"),
      "domain label");
  return p;
}

const CharParser<HostName>& hostNameRule() {
  static const auto p = [] {
    auto labels = seq([](std::vector<std::string> ls, std::optional<char>) { return ls; },
                      separatedBy(symbol('.'), domainLabelRule()), optional(symbol('.')));
    auto topChecked = checked(
        std::move(labels), [](const std::vector<std::string>& ls) { return chars::in(chars::digit, ls.back()[0]); },
        "top level domain cannot start with a digit");
    return label(mapValue(std::move(topChecked),
                          [](std::vector<std::string>&& ls) {
                            std::string name = ls[0];
                            for (std::size_t i = 1; i < ls.size(); ++i) {
                              name += '.';
                              name += ls[i];
                            }
                            return HostName{std::move(name)};
                          }),
                 "hostname");
  }();
  return p;
}

const CharParser<IPv4Address>& ipv4AddressRule() {
  static const auto p = [] {
    auto digits = many1(digitRule());
    auto dot = symbol('.');
    return label(seq([](std::string a, char, std::string b, char, std::string c, char, std::string d) {
                       return IPv4Address{std::move(a), std::move(b), std::move(c), std::move(d)};
                     },
                     digits, dot, digits, dot, digits, dot, digits),
                 "IP v4 address");
  }();
  return p;
}

const CharParser<UriHost>& hostRule() {
  static const auto p = orElse(as<UriHost>(hostNameRule()), as<UriHost>(ipv4AddressRule()));
  return p;
}

std::int32_t reducePort(std::string_view digits) {
  std::uint32_t n = 0;  // arithmetic modulo 2^32
  for (char c : digits) n = n * 10u + static_cast<std::uint32_t>(c - '0');
  return static_cast<std::int32_t>(n);
}

const CharParser<std::optional<std::int32_t>>& portRule() {
  static const auto p = label(mapValue(many(digitRule()),
                                       [](std::string&& ds) -> std::optional<std::int32_t> {
                                         if (ds.empty()) return std::nullopt;
                                         return reducePort(ds);
                                       }),
                              "port");
  return p;
}

const CharParser<HostPort>& detail::combinatorHostPortRule() {
  static const auto p = label(seq(
                                  [](UriHost h, std::optional<std::optional<std::int32_t>> port) {
                                    return HostPort{std::move(h), port ? *port : std::nullopt};
                                  },
                                  hostRule(), optional(then(symbol(':'), portRule()))),
                              "host[:port]");
  return p;
}

const CharParser<std::string>& userInfoRule() {
  static const auto p =
      many(label(choice<char, char>({unreservedRule(), escapedRule(), oneOfSymbols(";:&=+$,")}), "user information"));
  return p;
}

const CharParser<Server>& serverRule() {
  static const auto p =
      label(seq([](std::optional<std::string> user, HostPort hp) { return Server{std::move(user), std::move(hp)}; },
                optional(seq([](std::string u, char) { return u; }, userInfoRule(), symbol('@'))),
                detail::combinatorHostPortRule()),
            "server");
  return p;
}

const CharParser<RegName>& regNameRule() {
  static const auto p = mapValue(
      many1(label(choice<char, char>({unreservedRule(), escapedRule(), oneOfSymbols("$,;:@&=+")}), "registry name")),
      [](std::string&& s) { return RegName{std::move(s)}; });
  return p;
}

const CharParser<UriAuthority>& detail::combinatorAuthorityRule() {
  static const auto p = label(orElse(as<UriAuthority>(serverRule()), as<UriAuthority>(regNameRule())), "authority");
  return p;
}

const CharParser<char>& pcharRule() {
  static const auto p = choice<char, char>({unreservedRule(), escapedRule(), oneOfSymbols(":@&=+$,")});
  return p;
}

const CharParser<std::string>& segmentRule() {
  static const auto p = [] {
    auto param = seq([](char c, std::string cs) { return c + cs; }, symbol(';'), many(pcharRule()));
    return seq(
        [](std::string head, std::vector<std::string> params) {
          for (const auto& q : params) head += q;
          return head;
        },
        many(pcharRule()), many(std::move(param)));
  }();
  return p;
}

const CharParser<std::vector<std::string>>& pathSegmentsRule() {
  static const auto p = consSequence(segmentRule(), many(then(symbol('/'), segmentRule())));
  return p;
}

const CharParser<AbsPath>& absPathRule() {
  static const auto p = label(
      then(symbol('/'), mapValue(pathSegmentsRule(), [](std::vector<std::string>&& ss) { return AbsPath{std::move(ss)}; })),
      "absolute path");
  return p;
}

const CharParser<NetPath>& netPathRule() {
  static const auto p = label(seq(
                                  [](std::string, UriAuthority a, std::optional<AbsPath> path) {
                                    std::optional<Box<UriPath>> boxed;
                                    if (path) boxed.emplace(UriPath(std::move(*path)));
                                    return NetPath{std::move(a), std::move(boxed)};
                                  },
                                  literal("//"), detail::combinatorAuthorityRule(), optional(absPathRule())),
                              "network path");
  return p;
}

const CharParser<HierPart>& hierPartRule() {
  static const auto p =
      label(seq([](UriPath path, std::optional<std::string> q) { return HierPart{std::move(path), std::move(q)}; },
                orElse(as<UriPath>(netPathRule()), as<UriPath>(absPathRule())), optionalQuery()),
            "hierarchical part");
  return p;
}

const CharParser<OpaquePart>& opaquePartRule() {
  static const auto p = replaceError(
      seq([](char c, std::string rest) { return OpaquePart{c + rest}; },
          choice<char, char>({unreservedRule(), escapedRule(), oneOfSymbols(";?:@&=+$,")}), many(uricRule())),
      "opaque part");
  return p;
}

const CharParser<std::string>& schemeRule() {
  static const auto p = label(seq([](char c, std::string rest) { return c + rest; }, alphaRule(),
                                  many(choice<char, char>({alphaRule(), digitRule(), oneOfSymbols("+-.")}))),
                              "scheme");
  return p;
}

const CharParser<Uri>& detail::combinatorAbsoluteUriRule() {
  static const auto p =
      label(seq([](std::string scheme, char, HierPartValue part) -> Uri { return Absolute{std::move(scheme), std::move(part)}; },
                schemeRule(), symbol(':'), orElse(as<HierPartValue>(hierPartRule()), as<HierPartValue>(opaquePartRule()))),
            "absolute URI");
  return p;
}

const CharParser<std::string>& relSegmentRule() {
  static const auto p =
      many1(label(choice<char, char>({unreservedRule(), escapedRule(), oneOfSymbols(";@&=+$,")}), "relative segment"));
  return p;
}

const CharParser<RelPath>& relPathRule() {
  static const auto p = label(seq(
                                  [](std::string seg, std::optional<AbsPath> path) {
                                    std::optional<Box<UriPath>> boxed;
                                    if (path) boxed.emplace(UriPath(std::move(*path)));
                                    return RelPath{std::move(seg), std::move(boxed)};
                                  },
                                  relSegmentRule(), optional(absPathRule())),
                              "relative path");
  return p;
}

const CharParser<Uri>& detail::combinatorRelativeUriRule() {
  static const auto p = label(
      seq([](UriPath path, std::optional<std::string> q) -> Uri { return Relative{std::move(path), std::move(q)}; },
          orElse(as<UriPath>(netPathRule()), orElse(as<UriPath>(absPathRule()), as<UriPath>(relPathRule()))),
          optionalQuery()),
      "relative URI");
  return p;
}

const CharParser<UriReference>& detail::combinatorUriReferenceRule() {
  static const auto p = label(
      seq([](std::optional<Uri> uri, std::optional<std::string> f) { return Reference{std::move(uri), std::move(f)}; },
          optional(orElse(detail::combinatorAbsoluteUriRule(), detail::combinatorRelativeUriRule())),
          optional(then(symbol('#'), fragmentRule()))),
      "reference");
  return p;
}

const CharParser<std::optional<PathValue>>& pathRule() {
  static const auto p = optional(orElse(mapValue(absPathRule(), [](AbsPath&& a) { return PathValue(UriPath(std::move(a))); }),
                                        mapValue(opaquePartRule(), [](OpaquePart&& o) {
                                          return PathValue(HierPartValue(std::move(o)));
                                        })));
  return p;
}

}  // namespace zubrell::uri
