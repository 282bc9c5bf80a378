// Positions and the annotated token stream.
//
// An annotated text owns its tokens and their positions once; a TokenStream
// is a cheap view (storage pointer and index) into it, like std::string_view.
// Every stream a parser returns is a suffix of the stream it was given, so
// no step ever copies the rest of the input. The AnnotatedText must outlive
// every stream and result taken from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zubrell::parser {

struct Position {
  std::int32_t line = 1;
  std::int32_t column = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

// "(3,7)"
std::string positionTextForm(const Position& p);
// "Just (3,7)" or "Nothing"
std::string optionalPositionTextForm(const std::optional<Position>& p);

// A sequence of tokens; for characters a std::string.
template <class T>
using Tokens = std::conditional_t<std::is_same_v<T, char>, std::string, std::vector<T>>;
// A read-only run of tokens; for characters a std::string_view.
template <class T>
using TokenView = std::conditional_t<std::is_same_v<T, char>, std::string_view, std::span<const T>>;
// The list a repetition collects; a list of characters is a std::string.
template <class V>
using List = std::conditional_t<std::is_same_v<V, char>, std::string, std::vector<V>>;

}  // namespace zubrell::parser

namespace zubrell::text {

inline constexpr parser::Position startPosition{1, 1};

// A line feed moves to column 1 of the next line; every other character one
// column on. A line or column stops at the largest 32-bit value: a text may
// be longer than that, and a position that wrapped would point backwards.
inline parser::Position advancePosition(parser::Position p, char c) {
  constexpr std::int32_t kLast = std::numeric_limits<std::int32_t>::max();
  if (c == '\n') return {p.line == kLast ? kLast : p.line + 1, 1};
  return {p.line, p.column == kLast ? kLast : p.column + 1};
}

}  // namespace zubrell::text

namespace zubrell::parser {

namespace detail {

// The position of the character offset characters into line `line` (both
// counted from 0) of a text that starts at start, as advancePosition steps
// to it: computed in 64 bits, each part stopping at the largest 32-bit value
// as advancePosition does.
inline Position positionInLine(Position start, std::size_t line, std::size_t offset) {
  constexpr std::int64_t kLast = std::numeric_limits<std::int32_t>::max();
  const auto clamp = [](std::int64_t from, std::size_t steps) {
    if (steps >= static_cast<std::uint64_t>(kLast - from)) return static_cast<std::int32_t>(kLast);
    return static_cast<std::int32_t>(from + static_cast<std::int64_t>(steps));
  };
  if (line == 0) return {start.line, clamp(start.column, offset)};
  return {clamp(start.line, line), clamp(1, offset)};
}

// The start of every line of a text, and for every block of 64 characters
// the line it starts in, in entries of type Index (wide enough for the
// text's size).
template <class Index>
struct LineTable {
  std::vector<Index> lineStarts;  // index of the first character of each line
  std::vector<Index> blockLine;   // line of the character at index 64*k

  void build(std::string_view text);
  // The line of character i and its offset in that line, both from 0.
  std::pair<std::size_t, std::size_t> find(std::size_t i) const {
    std::size_t line = blockLine[i >> 6];
    while (line + 1 < lineStarts.size() && lineStarts[line + 1] <= i) ++line;
    return {line, i - lineStarts[line]};
  }
};

// Positions of a character text annotated with advancePosition, without a
// stored position per character. The entries are 32 bits wide for a text
// under 4 GiB, and 64 bits for a larger one, chosen once when it is built,
// so that only a text that needs them pays for the wide ones.
struct LineIndex {
  Position start;
  bool wide = false;
  LineTable<std::uint32_t> narrowTable;  // used unless wide
  LineTable<std::uint64_t> wideTable;    // used when wide

  void build(std::string_view text, Position startAt) {
    build(text, startAt, text.size() > std::numeric_limits<std::uint32_t>::max());
  }
  // wideEntries: 64-bit entries, which a text of 4 GiB or more needs.
  void build(std::string_view text, Position startAt, bool wideEntries);
  Position at(std::size_t i) const {
    const auto [line, offset] = wide ? wideTable.find(i) : narrowTable.find(i);
    return positionInLine(start, line, offset);
  }
};

}  // namespace detail

template <class T>
struct StreamStorage {
  Tokens<T> tokens;
  std::vector<Position> positions;  // one per token, unless lines is used
  bool indexed = false;             // positions come from lines
  detail::LineIndex lines;

  Position positionAt(std::size_t i) const { return indexed ? lines.at(i) : positions[i]; }
};

template <class T>
class TokenStream {
 public:
  TokenStream() = default;
  TokenStream(const StreamStorage<T>* storage, std::size_t index) : s_(storage), i_(index) {}

  std::size_t size() const { return s_ ? s_->tokens.size() - i_ : 0; }
  bool empty() const { return size() == 0; }
  // The k-th token of the stream (k < size()).
  const T& operator[](std::size_t k) const { return s_->tokens[i_ + k]; }
  const T& first() const { return s_->tokens[i_]; }
  Position firstPos() const { return s_->positionAt(i_); }
  Position positionAt(std::size_t k) const { return s_->positionAt(i_ + k); }
  std::optional<Position> firstPosition() const {
    if (empty()) return std::nullopt;
    return firstPos();
  }
  TokenStream rest() const { return {s_, i_ + 1}; }
  TokenStream drop(std::size_t n) const { return {s_, i_ + (n < size() ? n : size())}; }
  // The first n tokens (fewer when the stream is shorter), without copying.
  TokenView<T> view(std::size_t n = static_cast<std::size_t>(-1)) const {
    if (!s_) return {};
    const std::size_t k = n < size() ? n : size();
    return TokenView<T>(s_->tokens.data() + i_, k);
  }
  // Offset of the stream's first token within the annotated text.
  std::size_t offset() const { return i_; }
  const StreamStorage<T>* storage() const { return s_; }

 private:
  const StreamStorage<T>* s_ = nullptr;
  std::size_t i_ = 0;
};

// Owns an annotated token sequence; converts to the stream of all of it.
template <class T>
class AnnotatedText {
 public:
  explicit AnnotatedText(std::shared_ptr<const StreamStorage<T>> s) : s_(std::move(s)) {}
  TokenStream<T> stream() const { return {s_.get(), 0}; }
  operator TokenStream<T>() const { return stream(); }  // NOLINT: a view of the whole text
  std::size_t size() const { return s_->tokens.size(); }

 private:
  std::shared_ptr<const StreamStorage<T>> s_;
};

// Pairs each token with its position: the first with start, each later one
// with step(position of the token before, token before).
template <class Step, class T>
AnnotatedText<T> annotate(Step step, Position start, const std::vector<T>& tokens) {
  auto s = std::make_shared<StreamStorage<T>>();
  s->tokens.assign(tokens.begin(), tokens.end());
  s->positions.reserve(tokens.size());
  Position p = start;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) p = step(p, tokens[i - 1]);
    s->positions.push_back(p);
  }
  return AnnotatedText<T>(std::move(s));
}

// Characters annotated with advancePosition: positions are computed from a
// line index rather than stored per character.
AnnotatedText<char> annotateText(std::string text, Position start = text::startPosition);

// The character instance: with text::advancePosition as its step it uses the
// line index; any other step stores a position per character.
template <class Step>
AnnotatedText<char> annotate(Step step, Position start, std::string text) {
  if constexpr (std::is_convertible_v<Step, Position (*)(Position, char)>) {
    if (static_cast<Position (*)(Position, char)>(step) == &text::advancePosition)
      return annotateText(std::move(text), start);
  }
  auto s = std::make_shared<StreamStorage<char>>();
  s->positions.reserve(text.size());
  Position p = start;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0) p = step(p, text[i - 1]);
    s->positions.push_back(p);
  }
  s->tokens = std::move(text);
  return AnnotatedText<char>(std::move(s));
}

template <class T>
std::optional<Position> firstPosition(const TokenStream<T>& s) {
  return s.firstPosition();
}

template <class T>
Tokens<T> tokensOf(const TokenStream<T>& s) {
  auto v = s.view();
  return Tokens<T>(v.begin(), v.end());
}

}  // namespace zubrell::parser
