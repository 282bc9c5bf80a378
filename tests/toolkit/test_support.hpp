// Shared helpers for the toolkit tests: run a character parser on a text and
// describe the whole result in one line.
#pragma once

#include <string>

#include "toolkit/toolkit.hpp"

namespace zubrell::parser::testing {

inline std::string describeValue(const std::string& v) { return stringTextForm(v); }
inline std::string describeValue(char c) { return charTextForm(c); }
inline std::string describeValue(Unit) { return "()"; }
template <class V>
std::string describeValue(const std::optional<V>& v) {
  return v ? "Just " + describeValue(*v) : "Nothing";
}
template <class V>
std::string describeValue(const std::vector<V>& vs) {
  std::string out = "[";
  for (std::size_t i = 0; i < vs.size(); ++i) out += (i ? "," : "") + describeValue(vs[i]);
  return out + "]";
}

// "ok <value> rest=<text> at=<Just (l,c)|Nothing>" or
// "fail rest=<text> at=<...> error=<showParseError>".
template <class V>
std::string describe(const ParseResult<char, V>& r) {
  if (r.parsed()) {
    const auto& p = r.asParsed();
    return "ok " + describeValue(p.tree) + " rest=" + stringTextForm(p.remaining.view()) +
           " at=" + optionalPositionTextForm(p.matchat);
  }
  const auto& f = r.asFailed();
  return "fail rest=" + stringTextForm(f.leftover.view()) + " at=" + optionalPositionTextForm(f.errorat) +
         " error=" + showParseError(f.error);
}

template <class V>
std::string run(const Parser<char, V>& p, const std::string& input) {
  auto text = annotateText(input);
  return describe(runParser(p, text.stream()));
}

}  // namespace zubrell::parser::testing
