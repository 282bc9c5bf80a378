// The outcome of running a parser.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "toolkit/parse_error.hpp"
#include "toolkit/program_error.hpp"
#include "toolkit/token_stream.hpp"

namespace zubrell::parser {

template <class T, class V>
struct Parsed {
  TokenStream<T> remaining;
  // The position of the token read by a one-token parser; combinators such as succeed and seq
  // leave it empty.
  std::optional<Position> matchat;
  V tree;
};

// Holds no V, so a failure can move unchanged into a result of another value type, as passFailure
// does. leftover need not be the input the parser was given: anyExcept reports the stream after
// the unwanted token. error is the empty handle when the fast pass made the failure.
template <class T>
struct Failed {
  TokenStream<T> leftover;
  std::optional<Position> errorat;
  ParseError error;
};

// Tag 0 Parsed, tag 1 Failed.
template <class T, class V>
class ParseResult : public std::variant<Parsed<T, V>, Failed<T>> {
 public:
  using Base = std::variant<Parsed<T, V>, Failed<T>>;
  using Base::Base;
  // The index is given outright so that a Failed lands on tag 1 whatever V is.
  ParseResult(Failed<T>&& f) : Base(std::in_place_index<1>, std::move(f)) {}  // NOLINT
  ParseResult(const Failed<T>& f) : Base(std::in_place_index<1>, f) {}        // NOLINT

  bool parsed() const { return this->index() == 0; }
  bool failed() const { return this->index() == 1; }
  // Call only after parsed() holds: on a failure get_if gives null and the dereference is
  // undefined. asFailed() needs failed() in the same way.
  Parsed<T, V>& asParsed() { return *std::get_if<0>(this); }
  const Parsed<T, V>& asParsed() const { return *std::get_if<0>(this); }
  Failed<T>& asFailed() { return *std::get_if<1>(this); }
  const Failed<T>& asFailed() const { return *std::get_if<1>(this); }
};

namespace detail {
[[noreturn]] void noMatch(const char* field);
}

// The six record selectors; each raises a ProgramError on the other constructor.
template <class T, class V>
const TokenStream<T>& remaining(const ParseResult<T, V>& r) {
  // The check must come before asParsed(), and noMatch does not return. The reference given back
  // points into r, so it must not outlive r.
  if (!r.parsed()) detail::noMatch("remaining");
  return r.asParsed().remaining;
}
template <class T, class V>
const std::optional<Position>& matchat(const ParseResult<T, V>& r) {
  if (!r.parsed()) detail::noMatch("matchat");
  return r.asParsed().matchat;
}
template <class T, class V>
const V& tree(const ParseResult<T, V>& r) {
  if (!r.parsed()) detail::noMatch("tree");
  return r.asParsed().tree;
}
template <class T, class V>
const TokenStream<T>& leftover(const ParseResult<T, V>& r) {
  if (!r.failed()) detail::noMatch("leftover");
  return r.asFailed().leftover;
}
template <class T, class V>
const std::optional<Position>& errorat(const ParseResult<T, V>& r) {
  if (!r.failed()) detail::noMatch("errorat");
  return r.asFailed().errorat;
}
template <class T, class V>
const ParseError& error(const ParseResult<T, V>& r) {
  if (!r.failed()) detail::noMatch("error");
  return r.asFailed().error;
}

// "[('a',(1,1)),('b',(1,2))]": the text form of a stream, given the token's.
template <class T, class TokenForm>
std::string streamTextForm(const TokenStream<T>& s, TokenForm tokenForm) {
  // An empty stream gives "[]"; the comma goes before each token but the first.
  std::string out = "[";
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (k) out += ',';
    out += '(';
    out += tokenForm(s[k]);
    out += ',';
    out += positionTextForm(s.positionAt(k));
    out += ')';
  }
  out += ']';
  return out;
}

// valueForm(precedence, value) gives the value's text form.
template <class T, class V, class TokenForm, class ValueForm>
std::string parseResultTextForm(int precedence, const ParseResult<T, V>& r, TokenForm tokenForm, ValueForm valueForm) {
  std::string out;
  if (r.parsed()) {
    const auto& p = r.asParsed();
    out = "Parsed {remaining = " + streamTextForm(p.remaining, tokenForm) +
          ", matchat = " + optionalPositionTextForm(p.matchat) + ", tree = " + valueForm(0, p.tree) + "}";
  } else {
    const auto& f = r.asFailed();
    // The error text goes in without quotes or escapes, so a nested error spreads over several
    // lines.
    out = "Failed {leftover = " + streamTextForm(f.leftover, tokenForm) +
          ", errorat = " + optionalPositionTextForm(f.errorat) + ", error = " + showParseError(f.error) + "}";
  }
  // Precedence 11 wraps the whole record in parentheses; 10 and below leave it bare.
  return precedence >= 11 ? "(" + out + ")" : out;
}

}  // namespace zubrell::parser
