// Text helpers for parsers over characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/parser.hpp"

namespace zubrell::text {

using parser::Position;

// The simple upper-case mapping over codes 0-255 (255 maps to 376, 181 to 924).
char32_t upperCase(unsigned char c);

// Same length and equal upper-case forms at every place.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// s, or its first n characters and "..." when it is longer.
std::string truncateText(std::int32_t n, std::string_view s);
std::string spaces(std::int32_t n);
// "[nowhere]" or "(line,column)".
std::string positionText(const std::optional<Position>& p);

// A report that points at the first position of rest (which must not be empty).
std::string parseErrorReport(const parser::TokenStream<char>& rest, std::string_view message);

// p, turning a value equal to one of words into the failure "v is a reserved word".
parser::Parser<char, std::string> rejectReserved(parser::Parser<char, std::string> p,
                                                 std::vector<std::string> words);

}  // namespace zubrell::text
