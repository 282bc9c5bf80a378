// The URI grammar's schemes, the parts of absolute and relative URIs and
// references, each rule with its direct scan under it (uri_scan.hpp), and
// the entry rules absoluteUriRule, relativeUriRule and uriReferenceRule.
#include "uri/uri_scan.hpp"

namespace zubrell::uri {

using namespace parser;
using detail::as;
using detail::atClass;
using detail::escape;
using detail::run;
using detail::Scanner;
using detail::skipClass;

namespace {

// "?" and the query, when present.
const CharParser<std::optional<std::string>>& optionalQuery() {
  static const auto p = optional(then(symbol('?'), queryRule()));
  return p;
}

// The scan of optionalQuery, with queryRule's run:
//   [ "?" query ]
//   query = *uric
inline void scanOptionalQuery(Scanner& sc, std::optional<std::string>& q) {
  if (!sc.at('?')) return;
  ++sc.p;
  run(sc, chars::uric, q.emplace());
}

}  // namespace

// ---- the parts after a scheme

const CharParser<HierPart>& hierPartRule() {
  static const auto p = label(seq(
                                  [](UriPath path, std::optional<std::string> q) {
                                    return HierPart{std::move(path), std::move(q)};
                                  },
                                  orElse(as<UriPath>(netPathRule()), as<UriPath>(absPathRule())), optionalQuery()),
                              "hierarchical part");
  return p;
}

namespace {

// The scan of hierPartRule:
//   hier_part = ( net_path | abs_path ) [ "?" query ]
inline bool scanHierPart(Scanner& sc, HierPart& h) {
  if (!sc.attempt(detail::scanNetPath, h.path) && !detail::scanAbsPath(sc, h.path)) return false;
  scanOptionalQuery(sc, h.query);
  return true;
}

}  // namespace

const CharParser<OpaquePart>& opaquePartRule() {
  static const auto p =
      replaceError(seq([](char c, std::string rest) { return OpaquePart{c + rest}; },
                       choice<char, char>({unreservedRule(), escapedRule(), oneOfSymbols(chars::opaqueFirstSymbols)}),
                       many(uricRule())),
                   "opaque part");
  return p;
}

namespace {

// The scan of opaquePartRule:
//   opaque_part   = uric_no_slash *uric
//   uric_no_slash = unreserved | escaped | ";" | "?" | ":" | "@" | "&" | "=" | "+" | "$" | ","
inline bool scanOpaquePart(Scanner& sc, std::string& out) {
  if (atClass(sc, chars::opaqueFirst))
    out += *sc.p++;
  else if (!escape(sc, out))
    return false;
  run(sc, chars::uric, out);
  return true;
}

}  // namespace

// ---- absolute URIs

const CharParser<std::string>& schemeRule() {
  static const auto p =
      label(seq([](char c, std::string rest) { return c + rest; }, alphaRule(),
                many(choice<char, char>({alphaRule(), digitRule(), oneOfSymbols(chars::schemeSymbols)}))),
            "scheme");
  return p;
}

namespace {

// The scan of schemeRule:
//   scheme = alpha *( alpha | digit | "+" | "-" | "." )
inline bool scanScheme(Scanner& sc, std::string& out) {
  if (!atClass(sc, chars::alpha)) return false;
  const char* start = sc.p++;
  skipClass(sc, chars::schemeRest);
  out.assign(start, sc.p);
  return true;
}

}  // namespace

const CharParser<Uri>& detail::combinatorAbsoluteUriRule() {
  static const auto p = label(
      seq(
          [](std::string scheme, char, HierPartValue part) -> Uri {
            return Absolute{std::move(scheme), std::move(part)};
          },
          schemeRule(), symbol(':'), orElse(as<HierPartValue>(hierPartRule()), as<HierPartValue>(opaquePartRule()))),
      "absolute URI");
  return p;
}

namespace {

// The scan of combinatorAbsoluteUriRule:
//   absoluteURI = scheme ":" ( hier_part | opaque_part )
inline bool scanAbsoluteUri(Scanner& sc, Uri& u) {
  auto& a = u.emplace<Absolute>();
  if (!scanScheme(sc, a.scheme) || !sc.at(':')) return false;
  ++sc.p;
  return sc.attempt(scanHierPart, a.part.emplace<HierPart>()) ||
         scanOpaquePart(sc, a.part.emplace<OpaquePart>().opaque);
}

}  // namespace

const CharParser<Uri>& absoluteUriRule() {
  static const auto p = parser::scannedOr(detail::combinatorAbsoluteUriRule(),
                                          [](Scanner& sc, Uri& v) { return scanAbsoluteUri(sc, v); });
  return p;
}

// ---- relative URIs

const CharParser<Uri>& detail::combinatorRelativeUriRule() {
  static const auto p =
      label(seq(
                [](UriPath path, std::optional<std::string> q) -> Uri {
                  return Relative{std::move(path), std::move(q)};
                },
                orElse(as<UriPath>(netPathRule()), orElse(as<UriPath>(absPathRule()), as<UriPath>(relPathRule()))),
                optionalQuery()),
            "relative URI");
  return p;
}

namespace {

// The scan of combinatorRelativeUriRule:
//   relativeURI = ( net_path | abs_path | rel_path ) [ "?" query ]
inline bool scanRelativeUri(Scanner& sc, Uri& u) {
  auto& r = u.emplace<Relative>();
  if (!sc.attempt(detail::scanNetPath, r.path) && !sc.attempt(detail::scanAbsPath, r.path) &&
      !detail::scanRelPath(sc, r.path))
    return false;
  scanOptionalQuery(sc, r.query);
  return true;
}

}  // namespace

const CharParser<Uri>& relativeUriRule() {
  static const auto p = parser::scannedOr(detail::combinatorRelativeUriRule(),
                                          [](Scanner& sc, Uri& v) { return scanRelativeUri(sc, v); });
  return p;
}

// ---- references

const CharParser<UriReference>& detail::combinatorUriReferenceRule() {
  static const auto p =
      label(seq(
                [](std::optional<Uri> uri, std::optional<std::string> f) {
                  return Reference{std::move(uri), std::move(f)};
                },
                optional(orElse(detail::combinatorAbsoluteUriRule(), detail::combinatorRelativeUriRule())),
                optional(then(symbol('#'), fragmentRule()))),
            "reference");
  return p;
}

namespace {

// The scan of combinatorUriReferenceRule, with fragmentRule's run:
//   URI-reference = [ absoluteURI | relativeURI ] [ "#" fragment ]
//   fragment      = *uric
// It never fails, as its definition never does.
inline bool scanReference(Scanner& sc, Reference& r) {
  Uri& u = r.uri.emplace();
  if (!sc.attempt(scanAbsoluteUri, u) && !sc.attempt(scanRelativeUri, u)) r.uri.reset();
  if (sc.at('#')) {
    ++sc.p;
    run(sc, chars::uric, r.fragment.emplace());
  }
  return true;
}

}  // namespace

const CharParser<UriReference>& uriReferenceRule() {
  static const auto p = parser::scannedOr(detail::combinatorUriReferenceRule(),
                                          [](Scanner& sc, UriReference& v) { return scanReference(sc, v); });
  return p;
}

}  // namespace zubrell::uri
