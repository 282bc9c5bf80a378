// The error tree of a failed parse and its text form.
//
// A ParseError is a shared, immutable tree. Trees can be a million levels
// deep (nested comments), so neither their destruction nor their rendering
// recurses.
//
// During the fast pass of runParser no trees are built: combinators then
// produce the empty handle (see errorsWanted), and the tree of a final
// failure comes from a second, diagnostic run of the same parser.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zubrell::parser {

class ParseError {
 public:
  enum Tag { kErr = 0, kError = 1, kErrors = 2 };

  ParseError() = default;  // the empty handle of the fast pass
  ParseError(const ParseError&) = default;
  ParseError(ParseError&&) noexcept = default;
  ParseError& operator=(const ParseError& other) {
    ParseError copy(other);
    swap(copy);
    return *this;
  }
  ParseError& operator=(ParseError&& other) noexcept {
    ParseError moved(std::move(other));
    swap(moved);
    return *this;
  }
  ~ParseError();

  static ParseError err(std::string message);
  static ParseError error(std::string label, ParseError cause);
  static ParseError errors(std::vector<ParseError> alternatives);

  bool isNull() const { return !node_; }
  // The constructor's tag: 0 Err, 1 Error, 2 Errors.
  int index() const { return node_->tag; }
  const std::string& message() const { return node_->text; }                       // Err
  const std::string& label() const { return node_->text; }                         // Error
  const ParseError& cause() const { return node_->children.front(); }              // Error
  const std::vector<ParseError>& alternatives() const { return node_->children; }  // Errors

  void swap(ParseError& o) noexcept { node_.swap(o.node_); }

 private:
  struct Node {
    Tag tag;
    std::string text;
    std::vector<ParseError> children;
  };
  std::shared_ptr<Node> node_;
};

inline ParseError Err(std::string message) { return ParseError::err(std::move(message)); }
inline ParseError Error(std::string label, ParseError cause) {
  return ParseError::error(std::move(label), std::move(cause));
}
inline ParseError Errors(std::vector<ParseError> alternatives) { return ParseError::errors(std::move(alternatives)); }

// Structural equality (iterative).
bool operator==(const ParseError& a, const ParseError& b);

// Three blanks per level; empty for a level of 0 or less.
std::string indentText(int level);
std::string renderError(int level, const ParseError& e);
// renderError at level 0: the text the server logs after "Bad request: ".
std::string showParseError(const ParseError& e);

// Whether the running pass builds error trees. Custom parsers that format a
// message build it only when this holds, for example with lazyError.
namespace detail {
inline thread_local bool fastPass = false;
}
inline bool errorsWanted() { return !detail::fastPass; }

template <class F>
ParseError lazyError(F&& make) {
  if (detail::fastPass) return ParseError();
  return make();
}
inline ParseError lazyErr(const char* message) {
  if (detail::fastPass) return ParseError();
  return Err(message);
}

}  // namespace zubrell::parser
