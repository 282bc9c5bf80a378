// Direct scans: the one way a grammar puts a fast reader in front of a rule.
//
// A rule that every input reads may have a direct scan beside its
// combinator definition. The scan reads the characters straight from the
// stream's storage with a Scanner and builds the value in place, without
// intermediate results or error trees. It can only succeed or decline:
//   bool scan(Scanner& sc, V& value)
// On success it has read exactly what the definition reads (the scanner
// stands after it) and set the value the definition gives. Where the
// definition fails, or where the scan is not sure of its result, it
// declines, and the definition runs on the same input. So every failure,
// with its leftover, position and error tree, is the definition's own. A
// success carries no error tree, so the scan runs in the diagnostic pass
// (errors wanted) too, and what it runs inside runs without error trees:
// a text that fails in its last line reads the lines before it as fast as
// in the fast pass. A success has no matchat: every scanned rule ends in
// return.
//
// The scanner knows characters only; a grammar's character classes and
// white space steps are functions over it in the grammar's own files. Tests
// hold every scan against its definition over generated texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/parse_error.hpp"
#include "toolkit/parse_result.hpp"
#include "toolkit/parser.hpp"
#include "toolkit/token_stream.hpp"

namespace zubrell::parser {

// The cursor of a scan over the text of a character stream: begin is the
// stream's first character, p where the scan stands, end the text's end.
// Steps either move p, or look ahead by index from begin (i) without moving.
struct Scanner {
  TokenStream<char> stream;  // the stream the scan was given
  const char* begin;
  const char* p;
  const char* end;

  explicit Scanner(const TokenStream<char>& s) : stream(s), begin(s.view().data()), p(begin), end(begin + s.size()) {}

  std::size_t consumed() const { return static_cast<std::size_t>(p - begin); }
  std::size_t size() const { return static_cast<std::size_t>(end - begin); }
  // The whole text, from begin.
  std::string_view view() const { return {begin, size()}; }

  bool at(char c) const { return p != end && *p == c; }
  bool at(std::size_t i, char c) const { return i < size() && begin[i] == c; }
  std::string text(std::size_t from, std::size_t to) const { return std::string(begin + from, begin + to); }

  // Moves to index i.
  void seek(std::size_t i) { p = begin + i; }
  // The stream from index i, for a rule run from inside the scan.
  TokenStream<char> streamAt(std::size_t i) const { return stream.drop(i); }
  // The index where rest, a stream that a rule run on streamAt left, starts.
  std::size_t indexOf(const TokenStream<char>& rest) const { return rest.offset() - stream.offset(); }
};

namespace detail {
inline thread_local bool definitionsOnly = false;

// scan first; where it declines, fallback in the fast pass and definition
// when errors are wanted.
template <class V, class Scan>
Parser<char, V> scanned(Parser<char, V> definition, Scan scan, Parser<char, V> fallback) {
  return Parser<char, V>::make([definition, scan, fallback](const TokenStream<char>& s) {
    if (definitionsOnly) return definition(s);
    Scanner sc(s);
    // The value is built where the result holds it, never moved there.
    ParseResult<char, V> result(std::in_place_index<0>);
    auto& ok = result.asParsed();
    bool read;
    {
      // A scan shows no failure, so the rules it runs need no error trees.
      FastPassScope quiet;
      read = scan(sc, ok.tree);
    }
    if (!read) return errorsWanted() ? definition(s) : fallback(s);
    ok.remaining = s.drop(sc.consumed());
    return result;
  });
}
}  // namespace detail

// Every scanned rule runs its definition alone for a scope, in both passes,
// restoring the previous state: for tests that hold what a whole grammar
// reads with its scans against what its definitions read.
class DefinitionsOnlyScope : detail::FlagScope {
 public:
  DefinitionsOnlyScope() : FlagScope(detail::definitionsOnly) {}
};

// The rule that scan stands in for: scan first, and definition wherever
// the scan declines.
template <class V, class Scan>
Parser<char, V> scannedOr(const Parser<char, V>& definition, Scan scan) {
  return detail::scanned(definition, std::move(scan), definition);
}

// The same for a definition that is a choice (or an orElse chain) and a
// scan that declines only where every alternative fails: where the scan
// declines in the fast pass, only the first alternative runs, as the
// choice's failure without error trees is that of its first alternative;
// when errors are wanted, the whole choice runs.
template <class V, class Scan>
Parser<char, V> scannedOr(const Parser<char, V>& choice, Scan scan, const Parser<char, V>& firstAlternative) {
  return detail::scanned(choice, std::move(scan), firstAlternative);
}

// The same rule at index i of a scan in progress, for a scan that reads it
// as one of its steps: true with the value and the index after the rule,
// false where the rule fails.
template <class V, class Scan>
bool scanRule(const Scanner& sc, std::size_t& i, const Parser<char, V>& definition, Scan scan, V& value) {
  Scanner inner(sc.streamAt(i));
  if (scan(inner, value)) {
    i += inner.consumed();
    return true;
  }
  auto r = definition(inner.stream);
  if (r.failed()) return false;
  value = std::move(r.asParsed().tree);
  i = sc.indexOf(r.asParsed().remaining);
  return true;
}

}  // namespace zubrell::parser
