/*
 * Builds the messages that show where parsing stopped, and wraps a parser so that listed words are
 * refused.
 */
#include "toolkit/text.hpp"

#include <algorithm>

namespace zubrell::text {

std::string truncateText(std::int32_t n, std::string_view s) {
  // The dots come on top of n: with n = 3, "abcdef" gives "abc...", and n <= 0 leaves just the
  // dots of a non-empty s.
  const std::size_t k = n <= 0 ? 0 : static_cast<std::size_t>(n);
  if (s.size() <= k) return std::string(s);
  return std::string(s.substr(0, k)) + "...";
}

std::string spaces(std::int32_t n) { return n <= 0 ? std::string() : std::string(static_cast<std::size_t>(n), ' '); }

std::string positionText(const std::optional<Position>& p) {
  if (!p) return "[nowhere]";
  return "(" + std::to_string(p->line) + "," + std::to_string(p->column) + ")";
}

std::string parseErrorReport(const parser::TokenStream<char>& rest, std::string_view message) {
  // An empty rest has no position to point at; the report then shows none.
  const Position at = rest.empty() ? Position{0, 0} : rest.firstPos();
  const std::int32_t pad = at.column - 1;
  std::string out = "Parse error:\n------------\n";
  out += message;
  out += "\nat line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + "\n";
  out += spaces(pad) + "|\n";
  out += spaces(pad) + "V\n";
  // At column 5 four dots stand before the rest, so its first character falls under the V. The
  // test keeps a negative pad from turning into a huge count in the cast.
  if (pad > 0) out.append(static_cast<std::size_t>(pad), '.');
  out += rest.view(200);
  out += '\n';
  return out;
}

parser::Parser<char, std::string> rejectReserved(parser::Parser<char, std::string> p, std::vector<std::string> words) {
  using namespace parser;
  return Parser<char, std::string>::make([p = std::move(p), words = std::move(words)](const TokenStream<char>& s) {
    auto r = p(s);
    if (r.failed()) return r;
    const auto& v = r.asParsed().tree;
    if (std::find(words.begin(), words.end(), v) == words.end()) return r;
    // The failure carries s, the input p began at, not the input after the refused word.
    return ParseResult<char, std::string>(
        Failed<char>{s, r.asParsed().matchat, lazyError([&] { return Err(v + " is a reserved word"); })});
  });
}

}  // namespace zubrell::text
