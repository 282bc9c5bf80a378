// Direct scans: the one way a grammar puts a fast reader in front of a rule.
// What is said here holds for the scans of every grammar; their files do
// not say it again.
//
// A rule that every input reads may have a direct scan beside its
// combinator definition, put in front of it with scannedOr. The scan reads
// the characters straight from the stream's storage with a Scanner and
// builds the value in place, without intermediate results or error trees.
// It can only succeed or decline:
//   bool scan(Scanner& sc, V& value)
// On success it has read exactly what the definition reads (the cursor
// stands after it) and set the value the definition gives. Where the
// definition fails, or where the scan is not sure of its result, it
// declines, and the definition runs on the same input. So every failure,
// with its leftover, position and error tree, is the definition's own.
//
// Both passes run the scan. A success carries no error tree, so the
// diagnostic pass (errors wanted) takes it as the fast pass does, and what
// the scan runs inside (parse) runs without error trees: a text that fails
// in its last line reads the lines before it as fast in both passes. The
// passes differ only where the scan declines: the diagnostic pass then runs
// the definition with error trees, the fast pass the definition without
// them (or, for a choice, its first alternative alone). A success has no
// matchat: every scanned rule ends in return.
//
// Each scan stands directly under its definition, headed by the rule's
// ABNF or by one line naming the definition ("The scan of X:"), never by a
// copy of the definition's code. The scanner knows characters only; a
// grammar's character classes and white space steps are functions over it
// in the grammar's own files. Tests hold every scan against its definition
// over generated texts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "toolkit/parse_error.hpp"
#include "toolkit/parse_result.hpp"
#include "toolkit/parser.hpp"
#include "toolkit/token_stream.hpp"

namespace zubrell::parser {

// The text of a scan, read by index from where the scan started, whatever
// the cursor has done since: an index always counts from that start. The
// steps that look ahead this way leave the cursor alone and move it once,
// where the scan ends (Scanner::seek). It has no step at the cursor, so the
// two cannot be mixed up.
class ScanText {
 public:
  explicit ScanText(const TokenStream<char>& s) : stream_(s), view_(s.view()) {}

  std::size_t size() const { return view_.size(); }
  // The whole text.
  std::string_view view() const { return view_; }
  bool at(std::size_t i, char c) const { return i < view_.size() && view_[i] == c; }
  std::string text(std::size_t from, std::size_t to) const {
    return std::string(view_.data() + from, view_.data() + to);
  }

  // Runs rule at index i: true with its value given to out and i after what
  // it read; false where it fails, with i and out as they were. out is where
  // the value goes, or a function that takes it.
  template <class V, class Out>
  bool parse(const Parser<char, V>& rule, std::size_t& i, Out&& out) const;
  // The same for the rule scannedOr (definition, scan) gives, with the scan
  // called directly: where it declines, the definition runs.
  template <class V, class Scan>
  bool parse(const Parser<char, V>& definition, Scan& scan, std::size_t& i, V& value) const;

 private:
  TokenStream<char> stream_;  // the stream the scan was given
  std::string_view view_;
};

// The cursor of a scan over the text of a character stream: p where the
// scan stands, end the text's end. Steps at the cursor read *p and move p;
// fromStart reads by index from the scan's start.
struct Scanner {
  ScanText fromStart;
  const char* p;
  const char* end;

  explicit Scanner(const TokenStream<char>& s) : fromStart(s), p(fromStart.view().data()), end(p + fromStart.size()) {}

  // The cursor's index from the start.
  std::size_t consumed() const { return static_cast<std::size_t>(p - fromStart.view().data()); }
  bool at(char c) const { return p != end && *p == c; }
  // Moves the cursor to index i from the start.
  void seek(std::size_t i) { p = fromStart.view().data() + i; }
  // Ends a scan whose steps by index gave end, the index after what they
  // read, or nothing where they failed: moves the cursor there and
  // succeeds, or declines.
  bool finish(const std::optional<std::size_t>& end) {
    if (!end) return false;
    seek(*end);
    return true;
  }

  // Runs rule at the cursor: true with its value given to out (a place or
  // a function, as for ScanText::parse) and the cursor after it; false
  // where it fails, the cursor unmoved.
  template <class V, class Out>
  bool parse(const Parser<char, V>& rule, Out&& out) {
    std::size_t i = consumed();
    if (!fromStart.parse(rule, i, std::forward<Out>(out))) return false;
    seek(i);
    return true;
  }

  // step (*this, args...), a step that moves the cursor; where it declines,
  // the cursor goes back to where it stood, so that the next alternative
  // starts there.
  template <class Step, class... Args>
  bool attempt(Step&& step, Args&&... args) {
    const char* from = p;
    if (step(*this, std::forward<Args>(args)...)) return true;
    p = from;
    return false;
  }
};

namespace detail {
template <class Out, class V>
void give(Out& out, V&& value) {
  if constexpr (std::is_invocable_v<Out&, V&&>)
    out(std::move(value));
  else
    out = std::move(value);
}
}  // namespace detail

template <class V, class Out>
bool ScanText::parse(const Parser<char, V>& rule, std::size_t& i, Out&& out) const {
  auto r = rule(stream_.drop(i));
  if (r.failed()) return false;
  auto& ok = r.asParsed();
  i = ok.remaining.offset() - stream_.offset();
  detail::give(out, std::move(ok.tree));
  return true;
}

template <class V, class Scan>
bool ScanText::parse(const Parser<char, V>& definition, Scan& scan, std::size_t& i, V& value) const {
  Scanner inner(stream_.drop(i));
  if (scan(inner, value)) {
    i += inner.consumed();
    return true;
  }
  return parse(definition, i, value);
}

namespace detail {
inline thread_local bool definitionsOnly = false;

// scan first, in both passes; where it declines, fallback in the fast pass
// and definition when errors are wanted.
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

}  // namespace zubrell::parser
