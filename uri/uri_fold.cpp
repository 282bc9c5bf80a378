// The rendering and identity algebras.
#include "uri/uri_fold.hpp"

namespace zubrell::uri {

namespace {

using OptString = std::optional<std::string>;

// Builds two tables of functions for the folds, one that joins URI text and one that rebuilds
// model values, and shares each as a constant. A fold handles nested parts first, so a function
// here receives finished text or finished values and adds only its own level. The functions
// capture nothing and keep no state between calls. Both tables are filled by position, so their
// entries must follow the member order of CataAlg.
std::string withQuery(std::string path, const OptString& query) {
  if (query) {
    path += '?';
    path += *query;
  }
  return path;
}

// With every result a std::string, several members have the same signature, such as onHierPart and
// onRelative, so two swapped entries would still compile.
UriTextAlg makeRenderAlg() {
  return UriTextAlg{
      // onHierPart
      [](std::string path, const OptString& query) { return withQuery(std::move(path), query); },
      // onOpaquePart
      [](const std::string& opaque) { return opaque; },
      // onServer
      [](const OptString& userInfo, std::string hostPort) {
        // Absent and empty user information differ: an empty string that is present still writes
        // the at-sign, giving "@h:80" for "h:80".
        if (!userInfo) return hostPort;
        return *userInfo + '@' + hostPort;
      },
      // onRegName
      [](const std::string& regName) { return regName; },
      // onHostPort
      [](std::string host, const std::optional<std::int32_t>& port) {
        if (port) {
          host += ':';
          host += std::to_string(*port);
        }
        return host;
      },
      // onHostName
      [](const std::string& hostName) { return hostName; },
      // onIPv4Address
      [](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
        std::string out;
        // The 3 is for the dots: "10", "0", "0", "1" need 5 + 3 = 8 characters.
        out.reserve(a.size() + b.size() + c.size() + d.size() + 3);
        out += a;
        out += '.';
        out += b;
        out += '.';
        out += c;
        out += '.';
        out += d;
        return out;
      },
      // onReference
      [](std::optional<std::string> uri, const OptString& fragment) {
        // An absent URI adds no text, so fragment "top" alone gives "#top".
        std::string out = uri ? std::move(*uri) : std::string();
        if (fragment) {
          out += '#';
          out += *fragment;
        }
        return out;
      },
      // onAbsolute
      [](const std::string& scheme, std::string part) {
        std::string out;
        out.reserve(scheme.size() + 1 + part.size());
        out += scheme;
        out += ':';
        out += part;
        return out;
      },
      // onRelative
      [](std::string path, const OptString& query) { return withQuery(std::move(path), query); },
      // onNetPath
      [](std::string authority, std::optional<std::string> path) {
        std::string out = "//";
        out += authority;
        // No separator is added, since the text of an AbsPath brings its own leading "/".
        if (path) out += *path;
        return out;
      },
      // onAbsPath
      [](const std::vector<std::string>& segments) {
        // Empty segments keep their slashes: {"a", "", "b"} gives "/a//b" and {"a", ""} gives
        // "/a/". An empty list and {""} both give "/".
        std::string out = "/";
        for (std::size_t i = 0; i < segments.size(); ++i) {
          if (i != 0) out += '/';
          out += segments[i];
        }
        return out;
      },
      // onRelPath
      [](const std::string& segment, std::optional<std::string> path) {
        std::string out = segment;
        if (path) out += *path;
        return out;
      },
  };
}

// Folds pass a nested path as a plain optional, while the model's recursive fields hold it in a
// Box; an absent path stays absent.
std::optional<Box<UriPath>> boxed(std::optional<UriPath> p) {
  if (!p) return std::nullopt;
  return Box<UriPath>(std::move(*p));
}

// Nested paths go into new boxes, so the result shares none with the value folded.
UriValueAlg makeIdentityAlg() {
  return UriValueAlg{
      [](UriPath path, const OptString& query) -> HierPartValue {
        return HierPart{std::move(path), query};
      },
      [](const std::string& opaque) -> HierPartValue { return OpaquePart{opaque}; },
      [](const OptString& userInfo, HostPort hostPort) -> UriAuthority {
        return Server{userInfo, std::move(hostPort)};
      },
      [](const std::string& regName) -> UriAuthority { return RegName{regName}; },
      [](UriHost host, const std::optional<std::int32_t>& port) {
        return HostPort{std::move(host), port};
      },
      [](const std::string& hostName) -> UriHost { return HostName{hostName}; },
      [](const std::string& a, const std::string& b, const std::string& c, const std::string& d) -> UriHost {
        return IPv4Address{a, b, c, d};
      },
      [](std::optional<Uri> uri, const OptString& fragment) {
        return Reference{std::move(uri), fragment};
      },
      [](const std::string& scheme, HierPartValue part) -> Uri {
        return Absolute{scheme, std::move(part)};
      },
      [](UriPath path, const OptString& query) -> Uri {
        return Relative{std::move(path), query};
      },
      [](UriAuthority authority, std::optional<UriPath> path) -> UriPath {
        return NetPath{std::move(authority), boxed(std::move(path))};
      },
      [](const std::vector<std::string>& segments) -> UriPath { return AbsPath{segments}; },
      [](const std::string& segment, std::optional<UriPath> path) -> UriPath {
        return RelPath{segment, boxed(std::move(path))};
      },
  };
}

}  // namespace

// Built on the first call, with thread-safe initialisation; later calls return the same object.
const UriTextAlg& uriRenderAlg() {
  static const UriTextAlg alg = makeRenderAlg();
  return alg;
}

const UriValueAlg& uriIdentityAlg() {
  static const UriValueAlg alg = makeIdentityAlg();
  return alg;
}

}  // namespace zubrell::uri
