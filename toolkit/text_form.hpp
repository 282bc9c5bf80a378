// Canonical text forms of a character and of a string, with backslash
// escapes. Every failure message and model text form embeds them.
#pragma once

#include <string>
#include <string_view>

namespace zubrell::parser {

// 'a', '\n', '\200', '\'' (the single quote as quote, backslash, quote, quote).
std::string charTextForm(char c);

// "..." with the double quote escaped and "\&" between a decimal escape and
// a following digit (or \SO and a following H).
std::string stringTextForm(std::string_view s);

// Appends the escape of one character (as inside either form) to out.
void appendCharEscape(std::string& out, unsigned char c);

}  // namespace zubrell::parser
