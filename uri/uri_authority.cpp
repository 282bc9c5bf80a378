// The URI grammar's hosts, ports and authorities, each rule with its direct
// scan under it (uri_scan.hpp), and the entry rules hostPortRule and
// authorityRule.
#include <string_view>

#include "uri/uri_scan.hpp"

namespace zubrell::uri {

using namespace parser;
using detail::as;
using detail::run;
using detail::Scanner;
using detail::skipClass;
using detail::skipRun;

namespace {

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

}  // namespace

// ---- host names

const CharParser<std::string>& domainLabelRule() {
  static const auto p =
      label(checked(
                seq([](char c, std::string rest) { return c + rest; }, alphaNumRule(),
                    many(orElse(alphaNumRule(), symbol('-')))),
                [](const std::string& l) { return l.back() == '-'; }, "a domain label cannot end in '-'"),
            "domain label");
  return p;
}

namespace {

// The scan of domainLabelRule:
//   domainlabel = alphanum | alphanum *( alphanum | "-" ) alphanum
// The end of the domain label starting at q, or null when none starts there
// or it ends in "-".
inline const char* labelEnd(const Scanner& sc, const char* q) {
  if (q == sc.end || !chars::in(chars::alphaNum, *q)) return nullptr;
  ++q;
  while (q != sc.end && chars::in(chars::labelRest, *q)) ++q;
  return q[-1] == '-' ? nullptr : q;
}

}  // namespace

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

namespace {

// The scan of hostNameRule:
//   hostname = *( domainlabel "." ) toplabel [ "." ]
//   toplabel = alpha | alpha *( alphanum | "-" ) alphanum
// read as the rule reads it: labels separated by ".", then an optional ".",
// the name refused when its last label starts with a digit.
inline bool scanHostName(Scanner& sc, std::string& out) {
  const char* start = sc.p;
  const char* end = labelEnd(sc, sc.p);
  if (!end) return false;
  const char* lastLabel = sc.p;
  sc.p = end;
  while (sc.at('.')) {
    const char* next = labelEnd(sc, sc.p + 1);
    if (!next) break;
    lastLabel = sc.p + 1;
    sc.p = next;
  }
  const char* nameEnd = sc.p;
  if (sc.at('.')) ++sc.p;
  if (chars::in(chars::digit, *lastLabel)) return false;
  out.assign(start, nameEnd);
  return true;
}

}  // namespace

// ---- IP v4 addresses and hosts

const CharParser<IPv4Address>& ipv4AddressRule() {
  static const auto p = [] {
    auto digits = many1(digitRule());
    auto dot = symbol('.');
    return label(seq(
                     [](std::string a, char, std::string b, char, std::string c, char, std::string d) {
                       return IPv4Address{std::move(a), std::move(b), std::move(c), std::move(d)};
                     },
                     digits, dot, digits, dot, digits, dot, digits),
                 "IP v4 address");
  }();
  return p;
}

namespace {

// The scan of ipv4AddressRule:
//   IPv4address = 1*digit "." 1*digit "." 1*digit "." 1*digit
inline bool scanDigits(Scanner& sc, std::string& out) {
  const char* start = sc.p;
  skipClass(sc, chars::digit);
  if (sc.p == start) return false;
  out.assign(start, sc.p);
  return true;
}

inline bool scanIPv4(Scanner& sc, IPv4Address& a) {
  if (!scanDigits(sc, a.part1)) return false;
  for (std::string* part : {&a.part2, &a.part3, &a.part4}) {
    if (!sc.at('.')) return false;
    ++sc.p;
    if (!scanDigits(sc, *part)) return false;
  }
  return true;
}

}  // namespace

const CharParser<UriHost>& hostRule() {
  static const auto p = orElse(as<UriHost>(hostNameRule()), as<UriHost>(ipv4AddressRule()));
  return p;
}

namespace {

// The scan of hostRule:
//   host = hostname | IPv4address
inline bool scanHost(Scanner& sc, UriHost& h) {
  return sc.attempt(scanHostName, h.emplace<HostName>().hostName) || scanIPv4(sc, h.emplace<IPv4Address>());
}

}  // namespace

// ---- ports and host[:port]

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

namespace {

// The scan of portRule:
//   port = *digit
// The digits read as reducePort reads them.
inline void scanPort(Scanner& sc, std::optional<std::int32_t>& port) {
  const char* digits = sc.p;
  skipClass(sc, chars::digit);
  if (sc.p != digits) port = reducePort(std::string_view(digits, static_cast<std::size_t>(sc.p - digits)));
}

}  // namespace

const CharParser<HostPort>& detail::combinatorHostPortRule() {
  static const auto p = label(seq(
                                  [](UriHost h, std::optional<std::optional<std::int32_t>> port) {
                                    return HostPort{std::move(h), port ? *port : std::nullopt};
                                  },
                                  hostRule(), optional(then(symbol(':'), portRule()))),
                              "host[:port]");
  return p;
}

namespace {

// The scan of combinatorHostPortRule, for hostPortRule and the scan of
// serverRule:
//   hostport = host [ ":" port ]
inline bool scanHostPort(Scanner& sc, HostPort& hp) {
  if (!scanHost(sc, hp.host)) return false;
  if (sc.at(':')) {
    ++sc.p;
    scanPort(sc, hp.port);
  }
  return true;
}

}  // namespace

const CharParser<HostPort>& hostPortRule() {
  static const auto p =
      parser::scannedOr(detail::combinatorHostPortRule(), [](Scanner& sc, HostPort& v) { return scanHostPort(sc, v); });
  return p;
}

// ---- servers, registry names and authorities

const CharParser<std::string>& userInfoRule() {
  static const auto p = many(label(
      choice<char, char>({unreservedRule(), escapedRule(), oneOfSymbols(chars::userInfoSymbols)}), "user information"));
  return p;
}

const CharParser<Server>& serverRule() {
  static const auto p = label(seq(
                                  [](std::optional<std::string> user, HostPort hp) {
                                    return Server{std::move(user), std::move(hp)};
                                  },
                                  optional(seq([](std::string u, char) { return u; }, userInfoRule(), symbol('@'))),
                                  detail::combinatorHostPortRule()),
                              "server");
  return p;
}

namespace {

// The scan of serverRule:
//   server   = [ [ userinfo "@" ] hostport ]
//   userinfo = *( unreserved | escaped | ";" | ":" | "&" | "=" | "+" | "$" | "," )
// except that the rule, and so the scan, wants the hostport: an empty
// server is not read.
// The user information is decoded only once its "@" is found.
inline bool scanServer(Scanner& sc, Server& s) {
  const char* start = sc.p;
  skipRun(sc, chars::userInfo);
  if (sc.at('@')) {
    const char* atSign = sc.p;
    sc.p = start;
    run(sc, chars::userInfo, s.userInfo.emplace());
    sc.p = atSign + 1;
  } else {
    sc.p = start;
  }
  return scanHostPort(sc, s.hostPort);
}

}  // namespace

const CharParser<RegName>& regNameRule() {
  static const auto p =
      mapValue(many1(label(choice<char, char>({unreservedRule(), escapedRule(), oneOfSymbols(chars::regNameSymbols)}),
                           "registry name")),
               [](std::string&& s) { return RegName{std::move(s)}; });
  return p;
}

namespace {

// The scan of regNameRule:
//   reg_name = 1*( unreserved | escaped | "$" | "," | ";" | ":" | "@" | "&" | "=" | "+" )
inline bool scanRegName(Scanner& sc, std::string& name) {
  const char* start = sc.p;
  run(sc, chars::regName, name);
  return sc.p != start;
}

}  // namespace

const CharParser<UriAuthority>& detail::combinatorAuthorityRule() {
  static const auto p = label(orElse(as<UriAuthority>(serverRule()), as<UriAuthority>(regNameRule())), "authority");
  return p;
}

// The scan of combinatorAuthorityRule:
//   authority = server | reg_name
bool detail::scanAuthority(Scanner& sc, UriAuthority& a) {
  return sc.attempt(scanServer, a.emplace<Server>()) || scanRegName(sc, a.emplace<RegName>().regName);
}

const CharParser<UriAuthority>& authorityRule() {
  static const auto p = parser::scannedOr(detail::combinatorAuthorityRule(),
                                          [](Scanner& sc, UriAuthority& v) { return detail::scanAuthority(sc, v); });
  return p;
}

}  // namespace zubrell::uri
