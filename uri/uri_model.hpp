// The URI model: immutable values for a URI reference, an absolute or
// relative URI, its hierarchical part, paths, authorities, hosts and ports.
//
// Every type with several constructors is a std::variant whose alternative
// index is the constructor's tag; each constructor is a struct whose fields
// are in declaration order. A type with a single constructor (UriReference,
// HostPort) is that constructor's struct itself, and reports tag 0 through
// index(). Strings hold the text after percent-decoding, one character per
// byte (codes 0-255).
//
// Building a value: aggregate initialisation of a constructor struct, which
// converts implicitly to its type, e.g.
//   UriHost h = HostName{"example.org"};
//   UriPath p = NetPath{Server{std::nullopt, HostPort{h, 8080}}, std::nullopt};
//   UriPath q = RelPath{"a", AbsPath{{"b", ""}}};
//
// Each struct also carries its constructor name (`name`) and its fields as a
// tuple of references (`fields()`), so generic code (the text forms) walks the
// constructor list once.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zubrell::uri {

// An immutable, shareable box for a recursive field. Copying shares the
// pointee, which is never modified, so a Box behaves as a plain value.
template <class T>
class Box {
 public:
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, Box>) &&
      std::is_constructible_v<T, U&&> Box(U&& value)  // NOLINT: implicit, so optional<Box<T>> converts from optional<T>
      : ptr_(std::make_shared<const T>(std::forward<U>(value))) {}

  const T& get() const { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  const T* operator->() const { return ptr_.get(); }

 private:
  std::shared_ptr<const T> ptr_;
};

// ---------------------------------------------------------------- UriHost

// A host name: its labels joined with ".", case kept, without a trailing ".".
struct HostName {
  static constexpr const char* name = "HostName";
  std::string hostName;
  auto fields() const { return std::tie(hostName); }
};

// An IPv4 address: four digit strings as written (leading zeros kept).
struct IPv4Address {
  static constexpr const char* name = "IPv4Address";
  std::string part1;
  std::string part2;
  std::string part3;
  std::string part4;
  auto fields() const { return std::tie(part1, part2, part3, part4); }
};

using UriHost = std::variant<HostName, IPv4Address>;

// ---------------------------------------------------------------- HostPort

// A host with an optional port (the only constructor of the type HostPort).
struct HostPort {
  static constexpr const char* name = "HostPort";
  UriHost host;
  std::optional<std::int32_t> port;
  auto fields() const { return std::tie(host, port); }
  static constexpr std::size_t index() { return 0; }
};

// ---------------------------------------------------------------- UriAuthority

struct Server {
  static constexpr const char* name = "Server";
  std::optional<std::string> userInfo;  // text before the at-sign
  HostPort hostPort;
  auto fields() const { return std::tie(userInfo, hostPort); }
};

struct RegName {
  static constexpr const char* name = "RegName";
  std::string regName;
  auto fields() const { return std::tie(regName); }
};

using UriAuthority = std::variant<Server, RegName>;

// ---------------------------------------------------------------- UriPath

struct NetPath;
struct AbsPath;
struct RelPath;
using UriPath = std::variant<NetPath, AbsPath, RelPath>;

struct NetPath {
  static constexpr const char* name = "NetPath";
  UriAuthority authority;
  std::optional<Box<UriPath>> path;  // an AbsPath when read by the grammar
  auto fields() const { return std::tie(authority, path); }
};

struct AbsPath {
  static constexpr const char* name = "AbsPath";
  std::vector<std::string> segments;  // without the "/" separators
  auto fields() const { return std::tie(segments); }
};

struct RelPath {
  static constexpr const char* name = "RelPath";
  std::string segment;               // the first segment, never empty when parsed
  std::optional<Box<UriPath>> path;  // an AbsPath when read by the grammar
  auto fields() const { return std::tie(segment, path); }
};

// ---------------------------------------------------------------- HierPartValue

struct HierPart {
  static constexpr const char* name = "HierPart";
  UriPath path;  // a NetPath or an AbsPath when read by the grammar
  std::optional<std::string> query;
  auto fields() const { return std::tie(path, query); }
};

struct OpaquePart {
  static constexpr const char* name = "OpaquePart";
  std::string opaque;
  auto fields() const { return std::tie(opaque); }
};

using HierPartValue = std::variant<HierPart, OpaquePart>;

// ---------------------------------------------------------------- Uri

struct Absolute {
  static constexpr const char* name = "Absolute";
  std::string scheme;
  HierPartValue part;
  auto fields() const { return std::tie(scheme, part); }
};

struct Relative {
  static constexpr const char* name = "Relative";
  UriPath path;
  std::optional<std::string> query;
  auto fields() const { return std::tie(path, query); }
};

using Uri = std::variant<Absolute, Relative>;

// ---------------------------------------------------------------- UriReference

// A URI reference (the only constructor of the type UriReference).
struct Reference {
  static constexpr const char* name = "Reference";
  std::optional<Uri> uri;
  std::optional<std::string> fragment;  // text after "#"
  auto fields() const { return std::tie(uri, fragment); }
  static constexpr std::size_t index() { return 0; }
};

using UriReference = Reference;

// ---------------------------------------------------------------- equalities

// Host names compare ignoring case; IPv4 parts compare as text; a host name
// never equals an address.
bool uriHostEquality(const UriHost& a, const UriHost& b);
// Hosts first, then ports (both absent, or both present and equal).
bool hostPortEquality(const HostPort& a, const HostPort& b);

inline bool operator==(const HostName& a, const HostName& b) { return uriHostEquality(UriHost{a}, UriHost{b}); }
inline bool operator==(const IPv4Address& a, const IPv4Address& b) { return uriHostEquality(UriHost{a}, UriHost{b}); }
inline bool operator==(const HostPort& a, const HostPort& b) { return hostPortEquality(a, b); }

// ---------------------------------------------------------------- text forms

// The canonical text form at context precedence d: constructor name and the
// fields at precedence 11, parenthesised when d >= 11.
std::string showUriReference(int d, const UriReference& v);
std::string showUri(int d, const Uri& v);
std::string showHierPartValue(int d, const HierPartValue& v);
std::string showUriPath(int d, const UriPath& v);
std::string showUriAuthority(int d, const UriAuthority& v);
std::string showHostPort(int d, const HostPort& v);
std::string showUriHost(int d, const UriHost& v);

// The plain text forms (precedence 0).
std::string showUriReference(const UriReference& v);
std::string showUri(const Uri& v);
std::string showHierPartValue(const HierPartValue& v);
std::string showUriPath(const UriPath& v);
std::string showUriAuthority(const UriAuthority& v);
std::string showHostPort(const HostPort& v);
std::string showUriHost(const UriHost& v);

// The text form of a list: "[", the elements at precedence 0 joined by ",", "]".
std::string showUriReferenceList(const std::vector<UriReference>& vs);
std::string showUriList(const std::vector<Uri>& vs);
std::string showHierPartValueList(const std::vector<HierPartValue>& vs);
std::string showUriPathList(const std::vector<UriPath>& vs);
std::string showUriAuthorityList(const std::vector<UriAuthority>& vs);
std::string showHostPortList(const std::vector<HostPort>& vs);
std::string showUriHostList(const std::vector<UriHost>& vs);

}  // namespace zubrell::uri
