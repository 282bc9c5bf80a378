#include "toolkit/token_stream.hpp"

namespace zubrell::parser {

std::string positionTextForm(const Position& p) {
  return "(" + std::to_string(p.line) + "," + std::to_string(p.column) + ")";
}

std::string optionalPositionTextForm(const std::optional<Position>& p) {
  return p ? "Just " + positionTextForm(*p) : "Nothing";
}

namespace detail {

void LineIndex::build(std::string_view text, Position startAt) {
  start = startAt;
  lineStarts.assign(1, 0);
  blockLine.assign(text.size() / 64 + 1, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((i & 63) == 0) blockLine[i >> 6] = static_cast<std::uint32_t>(lineStarts.size() - 1);
    if (text[i] == '\n') lineStarts.push_back(static_cast<std::uint32_t>(i + 1));
  }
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
