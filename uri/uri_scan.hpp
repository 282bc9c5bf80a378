// What the files of the URI grammar share: the cursor the direct scans read
// with, the scans one file calls in another, and the way an entry rule puts
// its scan in front of its combinator form.
//
// The grammar is split along its concepts: characters, escapes, queries and
// fragments (uri_grammar.cpp); hosts, ports and authorities
// (uri_authority.cpp); segments and paths (uri_paths.cpp); schemes, the
// parts of a URI and references (uri_references.cpp). Each direct scan sits
// in the file of the combinator rule it stands in for, directly under it,
// headed by the rule's ABNF from RFC 2396.
//
// A scan reads the characters straight from the stream's storage and builds
// the value in place, without intermediate parse results or error trees. It
// accepts exactly the inputs its rule accepts and gives the same value and
// remaining input, trying every alternative in the same order on the same
// input. It answers whether the input matched; on a mismatch the value holds
// partial data and the cursor is left for the caller to restore. When an
// entry rule's scan fails, the rule runs its combinator form, which then
// gives the failure with its leftover, position and error tree.
#pragma once

#include <cstddef>
#include <string>

#include "uri/uri_chars.hpp"
#include "uri/uri_grammar.hpp"

namespace zubrell::uri::detail {

template <class To, class From>
CharParser<To> as(const CharParser<From>& p) {
  return parser::mapValue(p, [](From&& v) -> To { return To(std::move(v)); });
}

struct Scanner {
  const char* begin;
  const char* p;
  const char* end;

  std::size_t consumed() const { return static_cast<std::size_t>(p - begin); }

  bool at(char c) const { return p != end && *p == c; }
  bool atClass(const chars::Table& t) const { return p != end && chars::in(t, *p); }
  void skipClass(const chars::Table& t) {
    while (p != end && chars::in(t, *p)) ++p;
  }

  // The scan of escapedRule (uri_grammar.cpp):
  //   escaped = "%" hex hex
  // It is here, the cursor's own step, so that every scan has it inline.
  // The end of the escape at q, or null when none is there.
  const char* escapeEnd(const char* q) const {
    return end - q >= 3 && q[0] == '%' && chars::in(chars::hexDigit, q[1]) && chars::in(chars::hexDigit, q[2])
               ? q + 3
               : nullptr;
  }
  // The escape at the cursor, when there is one, appended decoded to out.
  bool escape(std::string& out) {
    const char* e = escapeEnd(p);
    if (!e) return false;
    out += chars::escapeValue(p[1], p[2]);
    p = e;
    return true;
  }

  // The scan of many (choice [the characters of t, escapedRule]): the run
  // appended decoded to out.
  void run(const chars::Table& t, std::string& out) {
    do {
      const char* start = p;
      skipClass(t);
      out.append(start, p);
    } while (escape(out));
  }
  // The same run, only skipped.
  void skipRun(const chars::Table& t) {
    for (;;) {
      skipClass(t);
      const char* e = escapeEnd(p);
      if (!e) return;
      p = e;
    }
  }
};

// The scans that the scans of another file call.
bool scanHostPort(Scanner& sc, HostPort& hp);       // uri_authority.cpp
bool scanAuthority(Scanner& sc, UriAuthority& a);   // uri_authority.cpp
bool scanAbsPath(Scanner& sc, UriPath& out);        // uri_paths.cpp
bool scanNetPath(Scanner& sc, UriPath& out);        // uri_paths.cpp
bool scanRelPath(Scanner& sc, UriPath& out);        // uri_paths.cpp

// An entry rule: scan(scanner, value) first, and fallback, the rule's
// combinator form, when the scan fails. A success has no matchat, as every
// entry rule ends in return.
template <class V, class Scan>
CharParser<V> scanned(Scan scan, const CharParser<V>& fallback) {
  return CharParser<V>::make([scan, &fallback](const parser::TokenStream<char>& s) {
    const auto text = s.view();
    Scanner sc{text.data(), text.data(), text.data() + text.size()};
    // The value is built where the result holds it, never moved there.
    parser::ParseResult<char, V> result(std::in_place_index<0>);
    auto& ok = result.asParsed();
    if (!scan(sc, ok.tree)) return fallback(s);
    ok.remaining = s.drop(sc.consumed());
    return result;
  });
}

}  // namespace zubrell::uri::detail
