// What the files of the URI grammar share: the steps the direct scans take
// over the toolkit's cursor, and the scans one file calls in another.
//
// The grammar is split along its concepts: characters, escapes, queries and
// fragments (uri_grammar.cpp); hosts, ports and authorities
// (uri_authority.cpp); segments and paths (uri_paths.cpp); schemes, the
// parts of a URI and references (uri_references.cpp). Each direct scan sits
// in the file of the combinator rule it stands in for, directly under it,
// headed by the rule's ABNF from RFC 2396.
//
// The scans are the toolkit's (toolkit/scan.hpp); an entry rule is
// parser::scannedOr (combinator form, scan). A scan that another scan calls
// answers whether the input matched; on a mismatch the value holds partial
// data and the cursor stands where the scan stopped, so a caller with
// another alternative runs it through Scanner::attempt.
#pragma once

#include <cstddef>
#include <string>

#include "toolkit/scan.hpp"
#include "uri/uri_chars.hpp"
#include "uri/uri_grammar.hpp"

namespace zubrell::uri::detail {

template <class To, class From>
CharParser<To> as(const CharParser<From>& p) {
  return parser::mapValue(p, [](From&& v) -> To { return To(std::move(v)); });
}

using parser::Scanner;

// The steps of the URI scans over the toolkit's cursor.

inline bool atClass(const Scanner& sc, const chars::Table& t) { return sc.p != sc.end && chars::in(t, *sc.p); }
inline void skipClass(Scanner& sc, const chars::Table& t) {
  while (sc.p != sc.end && chars::in(t, *sc.p)) ++sc.p;
}

// The scan of escapedRule (uri_grammar.cpp):
//   escaped = "%" hex hex
// The end of the escape at q, or null when none is there.
inline const char* escapeEnd(const Scanner& sc, const char* q) {
  return sc.end - q >= 3 && q[0] == '%' && chars::in(chars::hexDigit, q[1]) && chars::in(chars::hexDigit, q[2])
             ? q + 3
             : nullptr;
}
// The escape at the cursor, when there is one, appended decoded to out.
inline bool escape(Scanner& sc, std::string& out) {
  const char* e = escapeEnd(sc, sc.p);
  if (!e) return false;
  out += chars::escapeValue(sc.p[1], sc.p[2]);
  sc.p = e;
  return true;
}

// The scan of many (choice [the characters of t, escapedRule]): the run
// appended decoded to out.
inline void run(Scanner& sc, const chars::Table& t, std::string& out) {
  do {
    const char* start = sc.p;
    skipClass(sc, t);
    out.append(start, sc.p);
  } while (escape(sc, out));
}
// The same run, only skipped.
inline void skipRun(Scanner& sc, const chars::Table& t) {
  for (;;) {
    skipClass(sc, t);
    const char* e = escapeEnd(sc, sc.p);
    if (!e) return;
    sc.p = e;
  }
}

// The scans that the scans of another file call.
bool scanAuthority(Scanner& sc, UriAuthority& a);  // uri_authority.cpp
bool scanAbsPath(Scanner& sc, UriPath& out);       // uri_paths.cpp
bool scanNetPath(Scanner& sc, UriPath& out);       // uri_paths.cpp
bool scanRelPath(Scanner& sc, UriPath& out);       // uri_paths.cpp

}  // namespace zubrell::uri::detail
