// The entry rules of the URI grammar as direct scanners.
//
// A scanner reads the characters straight from the stream's storage and
// builds the value without intermediate parse results or error trees. It
// accepts exactly the inputs the combinator form accepts and gives the same
// value and remaining input; every alternative is tried in the same order on
// the same input. When a scan fails, the rule runs its combinator form, which
// then gives the failure with its leftover, position and error tree.
#include <cstring>

#include "uri/uri_chars.hpp"
#include "uri/uri_grammar.hpp"

namespace zubrell::uri {

using namespace parser;

namespace {

class Scanner {
 public:
  Scanner(const char* begin, const char* end) : begin_(begin), p_(begin), end_(end) {}

  std::size_t consumed() const { return static_cast<std::size_t>(p_ - begin_); }

  // Each scan builds its value in place in the object it is given and
  // answers whether the input matched; on a mismatch the object holds
  // partial data and the position is left for the caller to restore.
  bool reference(Reference& r) {
    const char* save = p_;
    Uri& u = r.uri.emplace();
    if (!absoluteUri(u)) {
      p_ = save;
      if (!relativeUri(u)) {
        p_ = save;
        r.uri.reset();
      }
    }
    if (at('#')) {
      ++p_;
      run(chars::uric, r.fragment.emplace());
    }
    return true;
  }

  bool absoluteUri(Uri& u) {
    auto& a = u.emplace<Absolute>();
    if (!schemeName(a.scheme) || !at(':')) return false;
    ++p_;
    const char* afterColon = p_;
    if (hierPart(a.part.emplace<HierPart>())) return true;
    p_ = afterColon;
    return opaquePart(a.part.emplace<OpaquePart>().opaque);
  }

  bool relativeUri(Uri& u) {
    auto& r = u.emplace<Relative>();
    const char* save = p_;
    if (!netPath(r.path)) {
      p_ = save;
      if (!absPath(r.path)) {
        p_ = save;
        if (!relPath(r.path)) return false;
      }
    }
    query(r.query);
    return true;
  }

  bool authority(UriAuthority& a) {
    const char* save = p_;
    if (server(a.emplace<Server>())) return true;
    p_ = save;
    auto& name = a.emplace<RegName>().regName;
    run(chars::regName, name);
    return p_ != save;
  }

  bool hostPort(HostPort& hp) {
    const char* save = p_;
    if (!hostName(hp.host.emplace<HostName>().hostName)) {
      p_ = save;
      if (!ipv4(hp.host.emplace<IPv4Address>())) return false;
    }
    if (at(':')) {
      ++p_;
      const char* digits = p_;
      skipClass(chars::digit);
      if (p_ != digits) hp.port = reducePort(std::string_view(digits, static_cast<std::size_t>(p_ - digits)));
    }
    return true;
  }

 private:
  bool at(char c) const { return p_ != end_ && *p_ == c; }
  bool atClass(const chars::Table& t) const { return p_ != end_ && chars::in(t, *p_); }
  void skipClass(const chars::Table& t) {
    while (p_ != end_ && chars::in(t, *p_)) ++p_;
  }
  bool escapeAt(const char* q) const {
    return end_ - q >= 3 && q[0] == '%' && chars::in(chars::hexDigit, q[1]) && chars::in(chars::hexDigit, q[2]);
  }
  static char decode(const char* q) { return static_cast<char>(chars::hexValue(q[1]) * 16 + chars::hexValue(q[2])); }

  // A run of characters of t and escapes, appended decoded to out.
  void run(const chars::Table& t, std::string& out) {
    for (;;) {
      const char* start = p_;
      skipClass(t);
      out.append(start, p_);
      if (!escapeAt(p_)) return;
      out += decode(p_);
      p_ += 3;
    }
  }
  // The same run, only skipped.
  void skipRun(const chars::Table& t) {
    for (;;) {
      skipClass(t);
      if (!escapeAt(p_)) return;
      p_ += 3;
    }
  }

  void segments(std::vector<std::string>& out) {
    for (;;) {
      run(chars::segment, out.emplace_back());
      if (!at('/')) return;
      ++p_;
    }
  }

  bool absPath(UriPath& out) {
    if (!at('/')) return false;
    ++p_;
    segments(out.emplace<AbsPath>().segments);
    return true;
  }

  // An optional absolute path after an authority or a relative segment.
  void optionalAbsPath(std::optional<Box<UriPath>>& out) {
    if (!at('/')) return;
    ++p_;
    AbsPath a;
    segments(a.segments);
    out.emplace(std::move(a));
  }

  bool netPath(UriPath& out) {
    if (end_ - p_ < 2 || p_[0] != '/' || p_[1] != '/') return false;
    p_ += 2;
    auto& n = out.emplace<NetPath>();
    if (!authority(n.authority)) return false;
    optionalAbsPath(n.path);
    return true;
  }

  bool relPath(UriPath& out) {
    const char* start = p_;
    auto& r = out.emplace<RelPath>();
    run(chars::relSegment, r.segment);
    if (p_ == start) return false;
    optionalAbsPath(r.path);
    return true;
  }

  void query(std::optional<std::string>& q) {
    if (!at('?')) return;
    ++p_;
    run(chars::uric, q.emplace());
  }

  bool hierPart(HierPart& h) {
    const char* save = p_;
    if (!netPath(h.path)) {
      p_ = save;
      if (!absPath(h.path)) return false;
    }
    query(h.query);
    return true;
  }

  bool opaquePart(std::string& out) {
    if (atClass(chars::opaqueFirst)) {
      out += *p_++;
    } else if (escapeAt(p_)) {
      out += decode(p_);
      p_ += 3;
    } else {
      return false;
    }
    run(chars::uric, out);
    return true;
  }

  bool schemeName(std::string& out) {
    if (!atClass(chars::alpha)) return false;
    const char* start = p_++;
    skipClass(chars::schemeRest);
    out.assign(start, p_);
    return true;
  }

  bool server(Server& s) {
    const char* start = p_;
    skipRun(chars::userInfo);
    if (at('@')) {
      const char* atSign = p_;
      p_ = start;
      run(chars::userInfo, s.userInfo.emplace());
      p_ = atSign + 1;
    } else {
      p_ = start;
    }
    return hostPort(s.hostPort);
  }

  // The end of a domain label starting at q, or null when none starts there
  // or it ends in "-".
  const char* label(const char* q) const {
    if (q == end_ || !chars::in(chars::alphaNum, *q)) return nullptr;
    ++q;
    while (q != end_ && chars::in(chars::labelRest, *q)) ++q;
    return q[-1] == '-' ? nullptr : q;
  }

  bool hostName(std::string& out) {
    const char* start = p_;
    const char* end = label(p_);
    if (!end) return false;
    const char* lastLabel = p_;
    p_ = end;
    while (at('.')) {
      const char* next = label(p_ + 1);
      if (!next) break;
      lastLabel = p_ + 1;
      p_ = next;
    }
    const char* nameEnd = p_;
    if (at('.')) ++p_;
    if (chars::in(chars::digit, *lastLabel)) return false;
    out.assign(start, nameEnd);
    return true;
  }

  bool digits(std::string& out) {
    const char* start = p_;
    skipClass(chars::digit);
    if (p_ == start) return false;
    out.assign(start, p_);
    return true;
  }

  bool ipv4(IPv4Address& a) {
    if (!digits(a.part1)) return false;
    for (std::string* part : {&a.part2, &a.part3, &a.part4}) {
      if (!at('.')) return false;
      ++p_;
      if (!digits(*part)) return false;
    }
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
};

// A rule that scans with scan(scanner, value) and runs fallback when the
// scan fails. A success has no matchat, as every entry rule ends in return.
template <class V, class Scan>
CharParser<V> scanned(Scan scan, const CharParser<V>& fallback) {
  return CharParser<V>::make([scan, &fallback](const TokenStream<char>& s) {
    const auto text = s.view();
    Scanner sc(text.data(), text.data() + text.size());
    ParseResult<char, V> result(Parsed<char, V>{s, std::nullopt, V{}});
    auto& ok = result.asParsed();
    if (!scan(sc, ok.tree)) return fallback(s);
    ok.remaining = s.drop(sc.consumed());
    return result;
  });
}

}  // namespace

const CharParser<HostPort>& hostPortRule() {
  static const auto p =
      scanned<HostPort>([](Scanner& sc, HostPort& v) { return sc.hostPort(v); }, detail::combinatorHostPortRule());
  return p;
}

const CharParser<UriAuthority>& authorityRule() {
  static const auto p = scanned<UriAuthority>([](Scanner& sc, UriAuthority& v) { return sc.authority(v); },
                                              detail::combinatorAuthorityRule());
  return p;
}

const CharParser<Uri>& absoluteUriRule() {
  static const auto p =
      scanned<Uri>([](Scanner& sc, Uri& v) { return sc.absoluteUri(v); }, detail::combinatorAbsoluteUriRule());
  return p;
}

const CharParser<Uri>& relativeUriRule() {
  static const auto p =
      scanned<Uri>([](Scanner& sc, Uri& v) { return sc.relativeUri(v); }, detail::combinatorRelativeUriRule());
  return p;
}

const CharParser<UriReference>& uriReferenceRule() {
  static const auto p = scanned<UriReference>([](Scanner& sc, UriReference& v) { return sc.reference(v); },
                                              detail::combinatorUriReferenceRule());
  return p;
}

}  // namespace zubrell::uri
