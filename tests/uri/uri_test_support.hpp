// Helpers shared by the URI tests: run a rule on a text and describe the
// outcome in one string (value text form or error text, position, rest).
#pragma once

#include <string>

#include "toolkit/toolkit.hpp"
#include "uri/uri_fold.hpp"
#include "uri/uri_grammar.hpp"
#include "uri/uri_model.hpp"

namespace zubrell::uri::testing {

inline std::string restText(const parser::TokenStream<char>& s) { return parser::stringTextForm(parser::tokensOf(s)); }

// "<value> | rest \"..\"" on success; "FAILED at <pos> leftover \"..\"\n<error>" on failure.
template <class V, class Show>
std::string outcome(const parser::ParseResult<char, V>& r, Show show) {
  if (r.parsed()) return show(r.asParsed().tree) + " | rest " + restText(r.asParsed().remaining);
  const auto& f = r.asFailed();
  return "FAILED at " + parser::optionalPositionTextForm(f.errorat) + " leftover " + restText(f.leftover) + "\n" +
         parser::showParseError(f.error);
}

template <class V, class Show>
std::string runRule(const CharParser<V>& p, const std::string& input, Show show) {
  auto text = parser::annotateText(input);
  return outcome(parser::runParser(p, text.stream()), show);
}

inline std::string showString(const std::string& s) { return parser::stringTextForm(s); }
inline std::string showChar(char c) { return parser::charTextForm(c); }

}  // namespace zubrell::uri::testing
