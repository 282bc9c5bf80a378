// Character classes of the URI grammar over the codes 0-255, as tables.
#pragma once

#include <array>
#include <string_view>

namespace zubrell::uri::chars {

using Table = std::array<bool, 256>;

constexpr Table fromString(std::string_view s) {
  Table t{};
  for (char c : s) t[static_cast<unsigned char>(c)] = true;
  return t;
}

constexpr Table unite(Table a, const Table& b) {
  for (int c = 0; c < 256; ++c) a[c] = a[c] || b[c];
  return a;
}

constexpr Table range(int lo, int hi) {
  Table t{};
  for (int c = lo; c <= hi; ++c) t[c] = true;
  return t;
}

// Letters: A-Z, a-z, 0xAA, 0xB5, 0xBA, 0xC0-0xD6, 0xD8-0xF6, 0xF8-0xFF.
inline constexpr Table alpha =
    unite(unite(unite(range('A', 'Z'), range('a', 'z')), unite(range(0xAA, 0xAA), range(0xB5, 0xB5))),
          unite(unite(range(0xBA, 0xBA), range(0xC0, 0xD6)), unite(range(0xD8, 0xF6), range(0xF8, 0xFF))));
// Lower case: a-z, 0xAA, 0xB5, 0xBA, 0xDF-0xF6, 0xF8-0xFF.
inline constexpr Table lowAlpha = unite(unite(range('a', 'z'), unite(range(0xAA, 0xAA), range(0xB5, 0xB5))),
                                        unite(range(0xBA, 0xBA), unite(range(0xDF, 0xF6), range(0xF8, 0xFF))));
// Upper case: A-Z, 0xC0-0xD6, 0xD8-0xDE.
inline constexpr Table upAlpha = unite(range('A', 'Z'), unite(range(0xC0, 0xD6), range(0xD8, 0xDE)));
inline constexpr Table digit = range('0', '9');
inline constexpr Table alphaNum = unite(alpha, digit);
inline constexpr Table hexDigit = unite(digit, unite(range('A', 'F'), range('a', 'f')));
// The symbols each class adds to its letters and digits, said once for the
// combinator rules (oneOfSymbols) and the tables the scans read.
inline constexpr std::string_view markSymbols = "-_.!~*'()";
inline constexpr std::string_view reservedSymbols = ";/?:@&=+$,";
inline constexpr std::string_view userInfoSymbols = ";:&=+$,";
inline constexpr std::string_view regNameSymbols = "$,;:@&=+";
inline constexpr std::string_view pcharSymbols = ":@&=+$,";
inline constexpr std::string_view opaqueFirstSymbols = ";?:@&=+$,";
inline constexpr std::string_view schemeSymbols = "+-.";
inline constexpr std::string_view relSegmentSymbols = ";@&=+$,";

inline constexpr Table mark = fromString(markSymbols);
inline constexpr Table unreserved = unite(alphaNum, mark);
inline constexpr Table reserved = fromString(reservedSymbols);

// Plain (unescaped) characters of the runs read by the composite rules.
inline constexpr Table uric = unite(reserved, unreserved);
inline constexpr Table userInfo = unite(unreserved, fromString(userInfoSymbols));
inline constexpr Table regName = unite(unreserved, fromString(regNameSymbols));
inline constexpr Table pchar = unite(unreserved, fromString(pcharSymbols));
inline constexpr Table segment = unite(pchar, fromString(";"));  // a segment with its parameters
inline constexpr Table opaqueFirst = unite(unreserved, fromString(opaqueFirstSymbols));
inline constexpr Table schemeRest = unite(alphaNum, fromString(schemeSymbols));
inline constexpr Table relSegment = unite(unreserved, fromString(relSegmentSymbols));
inline constexpr Table labelRest = unite(alphaNum, fromString("-"));

constexpr bool in(const Table& t, char c) { return t[static_cast<unsigned char>(c)]; }

constexpr int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// The character an escape "%" hi lo stands for.
constexpr char escapeValue(char hi, char lo) { return static_cast<char>(hexValue(hi) * 16 + hexValue(lo)); }

}  // namespace zubrell::uri::chars
