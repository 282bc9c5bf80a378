// The URI grammar's segments and paths, each rule with its direct scan under
// it (uri_scan.hpp).
#include <cstring>
#include <string_view>

#include "uri/uri_scan.hpp"

namespace zubrell::uri {

using namespace parser;
using detail::as;
using detail::run;
using detail::Scanner;

namespace {

// What opens a network path, for its rule and its scan.
constexpr std::string_view netPathOpening = "//";

}  // namespace

// ---- segments

const CharParser<char>& pcharRule() {
  static const auto p = choice<char, char>({unreservedRule(), escapedRule(), oneOfSymbols(chars::pcharSymbols)});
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

namespace {

// The scan of segmentRule:
//   segment = *pchar *( ";" param )
//   param   = *pchar
// The segment and its parameters are one run of pchar and ";".
inline void scanSegment(Scanner& sc, std::string& out) { run(sc, chars::segment, out); }

}  // namespace

const CharParser<std::vector<std::string>>& pathSegmentsRule() {
  static const auto p = consSequence(segmentRule(), many(then(symbol('/'), segmentRule())));
  return p;
}

namespace {

// The scan of pathSegmentsRule:
//   path_segments = segment *( "/" segment )
inline void scanPathSegments(Scanner& sc, std::vector<std::string>& out) {
  for (;;) {
    scanSegment(sc, out.emplace_back());
    if (!sc.at('/')) return;
    ++sc.p;
  }
}

}  // namespace

// ---- absolute, network and relative paths

const CharParser<AbsPath>& absPathRule() {
  static const auto p =
      label(then(symbol('/'),
                 mapValue(pathSegmentsRule(), [](std::vector<std::string>&& ss) { return AbsPath{std::move(ss)}; })),
            "absolute path");
  return p;
}

// The scan of absPathRule:
//   abs_path = "/" path_segments
bool detail::scanAbsPath(Scanner& sc, UriPath& out) {
  if (!sc.at('/')) return false;
  ++sc.p;
  scanPathSegments(sc, out.emplace<AbsPath>().segments);
  return true;
}

namespace {

// The scan of optional(absPathRule()), after an authority or a relative
// segment.
inline void scanOptionalAbsPath(Scanner& sc, std::optional<Box<UriPath>>& out) {
  if (!sc.at('/')) return;
  ++sc.p;
  AbsPath a;
  scanPathSegments(sc, a.segments);
  out.emplace(std::move(a));
}

}  // namespace

const CharParser<NetPath>& netPathRule() {
  static const auto p =
      label(seq(
                [](std::string, UriAuthority a, std::optional<AbsPath> path) {
                  std::optional<Box<UriPath>> boxed;
                  if (path) boxed.emplace(UriPath(std::move(*path)));
                  return NetPath{std::move(a), std::move(boxed)};
                },
                literal(std::string(netPathOpening)), detail::combinatorAuthorityRule(), optional(absPathRule())),
            "network path");
  return p;
}

// The scan of netPathRule:
//   net_path = "//" authority [ abs_path ]
bool detail::scanNetPath(Scanner& sc, UriPath& out) {
  const std::size_t opening = netPathOpening.size();
  if (static_cast<std::size_t>(sc.end - sc.p) < opening || std::memcmp(sc.p, netPathOpening.data(), opening) != 0)
    return false;
  sc.p += opening;
  auto& n = out.emplace<NetPath>();
  if (!scanAuthority(sc, n.authority)) return false;
  scanOptionalAbsPath(sc, n.path);
  return true;
}

const CharParser<std::string>& relSegmentRule() {
  static const auto p =
      many1(label(choice<char, char>({unreservedRule(), escapedRule(), oneOfSymbols(chars::relSegmentSymbols)}),
                  "relative segment"));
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

// The scan of relPathRule, with relSegmentRule's run:
//   rel_path    = rel_segment [ abs_path ]
//   rel_segment = 1*( unreserved | escaped | ";" | "@" | "&" | "=" | "+" | "$" | "," )
bool detail::scanRelPath(Scanner& sc, UriPath& out) {
  const char* start = sc.p;
  auto& r = out.emplace<RelPath>();
  run(sc, chars::relSegment, r.segment);
  if (sc.p == start) return false;
  scanOptionalAbsPath(sc, r.path);
  return true;
}

// ---- the path of an absolute URI

const CharParser<std::optional<PathValue>>& pathRule() {
  static const auto p = optional(
      orElse(mapValue(absPathRule(), [](AbsPath&& a) { return PathValue(UriPath(std::move(a))); }),
             mapValue(opaquePartRule(), [](OpaquePart&& o) { return PathValue(HierPartValue(std::move(o))); })));
  return p;
}

}  // namespace zubrell::uri
