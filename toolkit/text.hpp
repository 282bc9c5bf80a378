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
constexpr char32_t upperCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 224 && c <= 254 && c != 247) return c - 32;
  if (c == 255) return 376;
  if (c == 181) return 924;
  return c;
}

namespace detail {
struct UpperCaseTable {
  char32_t of[256] = {};
  constexpr UpperCaseTable() {
    for (int c = 0; c < 256; ++c) of[c] = upperCase(static_cast<unsigned char>(c));
  }
};
inline constexpr UpperCaseTable upperCaseTable{};
}  // namespace detail

// Same length and equal upper-case forms at every place. Header names are
// compared with it dozens of times a request, so it is inline.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y && detail::upperCaseTable.of[x] != detail::upperCaseTable.of[y]) return false;
  }
  return true;
}

// s, or its first n characters and "..." when it is longer.
std::string truncateText(std::int32_t n, std::string_view s);
std::string spaces(std::int32_t n);
// "[nowhere]" or "(line,column)".
std::string positionText(const std::optional<Position>& p);

// A report that points at the first position of rest (which must not be empty).
std::string parseErrorReport(const parser::TokenStream<char>& rest, std::string_view message);

// p, turning a value equal to one of words into the failure "v is a reserved word".
parser::Parser<char, std::string> rejectReserved(parser::Parser<char, std::string> p, std::vector<std::string> words);

}  // namespace zubrell::text
