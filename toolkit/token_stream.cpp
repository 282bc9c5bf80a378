#include "toolkit/token_stream.hpp"

#include <algorithm>
#include <cstring>

namespace zubrell::parser {

std::string positionTextForm(const Position& p) {
  return "(" + std::to_string(p.line) + "," + std::to_string(p.column) + ")";
}

std::string optionalPositionTextForm(const std::optional<Position>& p) {
  return p ? "Just " + positionTextForm(*p) : "Nothing";
}

namespace detail {

template <class Index>
void LineTable<Index>::build(std::string_view text) {
  // Room for a line per 32 characters up front: a request text of a few
  // lines then fills its index without regrowing it.
  lineStarts.clear();
  lineStarts.reserve(std::min<std::size_t>(text.size() / 32 + 2, 4096));
  lineStarts.push_back(0);
  blockLine.assign(text.size() / 64 + 1, 0);
  // Line feeds are found with memchr; each block of 64 characters records
  // the line it starts in.
  const char* const base = text.data();
  const std::size_t n = text.size();
  std::size_t block = 0;
  std::size_t from = 0;
  while (from < n) {
    const void* hit = std::memchr(base + from, '\n', n - from);
    const std::size_t at = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : n;
    // Blocks that start at or before the line feed lie in the current line.
    const auto line = static_cast<Index>(lineStarts.size() - 1);
    for (; block * 64 <= at && block * 64 < n; ++block) blockLine[block] = line;
    if (!hit) break;
    lineStarts.push_back(static_cast<Index>(at + 1));
    from = at + 1;
  }
}

template struct LineTable<std::uint32_t>;
template struct LineTable<std::uint64_t>;

void LineIndex::build(std::string_view text, Position startAt, bool wideEntries) {
  start = startAt;
  wide = wideEntries;
  if (wide)
    wideTable.build(text);
  else
    narrowTable.build(text);
}

}  // namespace detail

AnnotatedText<char> annotateText(std::string text, Position start) {
  auto s = std::make_shared<StreamStorage<char>>();
  s->indexed = true;
  s->lines.build(text, start);
  s->tokens = std::move(text);
  return AnnotatedText<char>(std::move(s));
}

}  // namespace zubrell::parser
