// The URI grammar built from the toolkit's combinators, one rule per
// production: here the character classes, escapes, queries and fragments.
// Hosts, ports and authorities are in uri_authority.cpp, segments and paths
// in uri_paths.cpp, schemes, URIs and references in uri_references.cpp; each
// file holds the direct scans of its rules under them (uri_scan.hpp).
#include "uri/uri_grammar.hpp"

#include "uri/uri_chars.hpp"

namespace zubrell::uri {

using namespace parser;

namespace {

CharParser<char> classRule(const chars::Table& t) {
  return satisfy<char>([&t](char c) { return chars::in(t, c); });
}

}  // namespace

// ---- character classes

const CharParser<char>& alphaRule() {
  static const auto p = replaceError(classRule(chars::alpha), "alphabetic character");
  return p;
}
const CharParser<char>& lowAlphaRule() {
  static const auto p = replaceError(classRule(chars::lowAlpha), "lower-case character");
  return p;
}
const CharParser<char>& upAlphaRule() {
  static const auto p = replaceError(classRule(chars::upAlpha), "upper-case character");
  return p;
}
const CharParser<char>& digitRule() {
  static const auto p = replaceError(classRule(chars::digit), "digit");
  return p;
}
const CharParser<char>& alphaNumRule() {
  static const auto p = replaceError(orElse(alphaRule(), digitRule()), "alpha-numeric character");
  return p;
}
const CharParser<char>& hexDigitRule() {
  static const auto p = replaceError(classRule(chars::hexDigit), "hexidecimal digit");
  return p;
}
const CharParser<char>& markRule() {
  static const auto p = replaceError(oneOfSymbols(chars::markSymbols), "mark characters [-, _, ., !, ~, *, ', (, )]");
  return p;
}
const CharParser<char>& unreservedRule() {
  static const auto p = orElse(alphaNumRule(), markRule());
  return p;
}
const CharParser<char>& reservedRule() {
  static const auto p = oneOfSymbols(chars::reservedSymbols);
  return p;
}

// ---- composite rules

// Its scan, and the scan of the runs of characters and escapes that most
// rules read, is a step of the URI scans (escape and run in uri_scan.hpp),
// so that every scan has it inline.
const CharParser<char>& escapedRule() {
  static const auto p = label(seq([](char, char hi, char lo) { return chars::escapeValue(hi, lo); }, symbol('%'),
                                  hexDigitRule(), hexDigitRule()),
                              "escaped");
  return p;
}

const CharParser<char>& uricRule() {
  static const auto p = orElse(reservedRule(), orElse(unreservedRule(), escapedRule()));
  return p;
}

const CharParser<std::string>& queryRule() {
  static const auto p = replaceError(many(uricRule()), "query");
  return p;
}

const CharParser<std::string>& fragmentRule() {
  static const auto p = many(uricRule());
  return p;
}

}  // namespace zubrell::uri
