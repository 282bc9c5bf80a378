// Shared by the value-grammar tests: one line of text for what a rule makes
// of an input, and a header production built the way the header chains
// build theirs.
#pragma once

#include <string>

#include "http/grammar/building_blocks.hpp"
#include "http/model/text_form.hpp"

namespace zubrell::http::testing {

// "<value text form> rest <unread text>" or "fails at <errorat>: <error text>".
template <class V>
std::string outcome(const CharParser<V>& p, const std::string& input) {
  const auto text = parser::annotateText(input);
  const auto r = runCharParser(p, text.stream());
  if (r.parsed()) return textForm(r.asParsed().tree) + " rest " + parser::stringTextForm(r.asParsed().remaining.view());
  return "fails at " + parser::optionalPositionTextForm(r.asFailed().errorat) + ": " +
         parser::showParseError(r.asFailed().error);
}

// headerField (name), then the value; gives the header.
template <class Ctor, class V>
CharParser<Header> production(const char* name, CharParser<V> value) {
  return lwsSeq([](std::string&&, V&& v) { return Header(Ctor{std::move(v)}); }, headerField(name), std::move(value));
}

}  // namespace zubrell::http::testing
