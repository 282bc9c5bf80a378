// The generic fold over URI values and the two algebras built on it:
// rendering to URI text and rebuilding the value itself.
//
// A CataAlg holds one function per model constructor. Each fold operation
// folds a value's nested model parts first and passes their results, with
// the constructor's plain fields unchanged, to the function of the value's
// constructor. Optional parts stay optional (folded when present); ports,
// queries, fragments, user information and segment lists are not folded.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "uri/uri_model.hpp"

namespace zubrell::uri {

// Result types, in order: of folding a HierPartValue, a UriAuthority, a
// HostPort, a UriHost, a UriReference, a Uri and a UriPath.
template <class HierR, class AuthorityR, class HostPortR, class HostR, class ReferenceR, class UriR, class PathR>
struct CataAlg {
  using OptString = std::optional<std::string>;

  std::function<HierR(PathR path, const OptString& query)> onHierPart;
  std::function<HierR(const std::string& opaque)> onOpaquePart;
  std::function<AuthorityR(const OptString& userInfo, HostPortR hostPort)> onServer;
  std::function<AuthorityR(const std::string& regName)> onRegName;
  std::function<HostPortR(HostR host, const std::optional<std::int32_t>& port)> onHostPort;
  std::function<HostR(const std::string& hostName)> onHostName;
  std::function<HostR(const std::string& a, const std::string& b, const std::string& c, const std::string& d)>
      onIPv4Address;
  std::function<ReferenceR(std::optional<UriR> uri, const OptString& fragment)> onReference;
  std::function<UriR(const std::string& scheme, HierR part)> onAbsolute;
  std::function<UriR(PathR path, const OptString& query)> onRelative;
  std::function<PathR(AuthorityR authority, std::optional<PathR> path)> onNetPath;
  std::function<PathR(const std::vector<std::string>& segments)> onAbsPath;
  std::function<PathR(const std::string& segment, std::optional<PathR> path)> onRelPath;
};

template <class H, class A, class HP, class Ho, class Re, class U, class P>
Ho foldUriHost(const CataAlg<H, A, HP, Ho, Re, U, P>& alg, const UriHost& v) {
  if (const auto* n = std::get_if<HostName>(&v)) return alg.onHostName(n->hostName);
  const auto& a = std::get<IPv4Address>(v);
  return alg.onIPv4Address(a.part1, a.part2, a.part3, a.part4);
}

template <class H, class A, class HP, class Ho, class Re, class U, class P>
HP foldHostPort(const CataAlg<H, A, HP, Ho, Re, U, P>& alg, const HostPort& v) {
  return alg.onHostPort(foldUriHost(alg, v.host), v.port);
}

template <class H, class A, class HP, class Ho, class Re, class U, class P>
A foldUriAuthority(const CataAlg<H, A, HP, Ho, Re, U, P>& alg, const UriAuthority& v) {
  if (const auto* s = std::get_if<Server>(&v)) return alg.onServer(s->userInfo, foldHostPort(alg, s->hostPort));
  return alg.onRegName(std::get<RegName>(v).regName);
}

template <class H, class A, class HP, class Ho, class Re, class U, class P>
P foldUriPath(const CataAlg<H, A, HP, Ho, Re, U, P>& alg, const UriPath& v) {
  auto sub = [&](const std::optional<Box<UriPath>>& p) -> std::optional<P> {
    if (!p) return std::nullopt;
    return foldUriPath(alg, **p);
  };
  switch (v.index()) {
    case 0: {
      const auto& n = std::get<NetPath>(v);
      return alg.onNetPath(foldUriAuthority(alg, n.authority), sub(n.path));
    }
    case 1:
      return alg.onAbsPath(std::get<AbsPath>(v).segments);
    default: {
      const auto& r = std::get<RelPath>(v);
      return alg.onRelPath(r.segment, sub(r.path));
    }
  }
}

template <class H, class A, class HP, class Ho, class Re, class U, class P>
H foldHierPartValue(const CataAlg<H, A, HP, Ho, Re, U, P>& alg, const HierPartValue& v) {
  if (const auto* h = std::get_if<HierPart>(&v)) return alg.onHierPart(foldUriPath(alg, h->path), h->query);
  return alg.onOpaquePart(std::get<OpaquePart>(v).opaque);
}

template <class H, class A, class HP, class Ho, class Re, class U, class P>
U foldUri(const CataAlg<H, A, HP, Ho, Re, U, P>& alg, const Uri& v) {
  if (const auto* a = std::get_if<Absolute>(&v)) return alg.onAbsolute(a->scheme, foldHierPartValue(alg, a->part));
  const auto& r = std::get<Relative>(v);
  return alg.onRelative(foldUriPath(alg, r.path), r.query);
}

template <class H, class A, class HP, class Ho, class Re, class U, class P>
Re foldUriReference(const CataAlg<H, A, HP, Ho, Re, U, P>& alg, const UriReference& v) {
  std::optional<U> uri;
  if (v.uri) uri.emplace(foldUri(alg, *v.uri));
  return alg.onReference(std::move(uri), v.fragment);
}

// Every result is URI text.
using UriTextAlg = CataAlg<std::string, std::string, std::string, std::string, std::string, std::string, std::string>;
// Every result is the model type itself.
using UriValueAlg = CataAlg<HierPartValue, UriAuthority, HostPort, UriHost, UriReference, Uri, UriPath>;

// Writes a value back as URI text; strings are written as held (no escaping).
const UriTextAlg& uriRenderAlg();
// The constructors themselves: folding gives a value equal to the one folded.
const UriValueAlg& uriIdentityAlg();

}  // namespace zubrell::uri
