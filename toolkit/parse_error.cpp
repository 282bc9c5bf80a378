#include "toolkit/parse_error.hpp"

#include <cstddef>
#include <utility>

namespace zubrell::parser {

ParseError::~ParseError() {
  // Unlink children of nodes we own alone into a work list, so a deep tree
  // is freed with a loop instead of a recursion per level.
  if (!node_ || node_.use_count() != 1 || node_->children.empty()) return;
  std::vector<std::shared_ptr<Node>> pending;
  pending.push_back(std::move(node_));
  while (!pending.empty()) {
    std::shared_ptr<Node> n = std::move(pending.back());
    pending.pop_back();
    for (auto& child : n->children) {
      if (child.node_ && child.node_.use_count() == 1) pending.push_back(std::move(child.node_));
    }
    n->children.clear();
  }
}

ParseError ParseError::err(std::string message) {
  ParseError e;
  e.node_ = std::make_shared<Node>(Node{kErr, std::move(message), {}});
  return e;
}

ParseError ParseError::error(std::string label, ParseError cause) {
  ParseError e;
  std::vector<ParseError> children;
  children.push_back(std::move(cause));
  e.node_ = std::make_shared<Node>(Node{kError, std::move(label), std::move(children)});
  return e;
}

ParseError ParseError::errors(std::vector<ParseError> alternatives) {
  ParseError e;
  e.node_ = std::make_shared<Node>(Node{kErrors, {}, std::move(alternatives)});
  return e;
}

bool operator==(const ParseError& a, const ParseError& b) {
  std::vector<std::pair<const ParseError*, const ParseError*>> todo{{&a, &b}};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    if (x->isNull() || y->isNull()) {
      if (x->isNull() != y->isNull()) return false;
      continue;
    }
    if (x->index() != y->index() || x->message() != y->message()) return false;
    const auto& cx = x->alternatives();
    const auto& cy = y->alternatives();
    if (cx.size() != cy.size()) return false;
    for (std::size_t i = 0; i < cx.size(); ++i) todo.emplace_back(&cx[i], &cy[i]);
  }
  return true;
}

std::string indentText(int level) {
  return level <= 0 ? std::string() : std::string(static_cast<std::size_t>(level) * 3, ' ');
}

namespace {

// Streams the text of an error tree into out. An alternative after the first
// of an Errors node is written after "or " with its leading blanks removed;
// alternatives after the last one whose text is not empty are dropped with
// their "or " lines. raw counts the characters that the texts held before
// blanks were removed, which tells whether a text was empty.
class Renderer {
 public:
  std::string run(int level, const ParseError& e) {
    visit(level, e);
    while (!stack_.empty() || pendingVisit_.first) step();
    return std::move(out_);
  }

 private:
  struct Frame {
    const ParseError* node;
    int level;
    std::size_t next;       // next alternative to write
    std::size_t mark;       // out size after the last non-empty alternative
    std::size_t rawMark;    // raw count at mark
    bool stripMark;         // strip state at mark
    std::size_t rawBefore;  // raw count before the current alternative
  };

  void emit(const std::string& s) {
    raw_ += s.size();
    std::size_t i = 0;
    if (strip_) {
      while (i < s.size() && s[i] == ' ') ++i;
      if (i < s.size()) strip_ = false;
    }
    out_.append(s, i, std::string::npos);
  }

  void visit(int level, const ParseError& e) {
    if (e.isNull()) return;
    switch (e.index()) {
      case ParseError::kErr:
        emit(indentText(level) + e.message());
        return;
      case ParseError::kError:
        emit(indentText(level) + e.label() + ":\n");
        // Tail position: render the cause in place of a frame.
        pendingVisit_ = {&e.cause(), level + 1};
        return;
      default: {
        const auto& alts = e.alternatives();
        if (alts.empty()) return;
        stack_.push_back(Frame{&e, level, 1, 0, 0, false, 0});
        pendingVisit_ = {&alts[0], level};
        return;
      }
    }
  }

  void step() {
    if (pendingVisit_.first) {
      auto [node, level] = pendingVisit_;
      pendingVisit_ = {nullptr, 0};
      visit(level, *node);
      return;
    }
    Frame& f = stack_.back();
    const auto& alts = f.node->alternatives();
    if (f.next == 1) {
      // The first alternative is written.
      f.mark = out_.size();
      f.rawMark = raw_;
      f.stripMark = strip_;
    } else if (raw_ > f.rawBefore) {
      f.mark = out_.size();
      f.rawMark = raw_;
      f.stripMark = strip_;
    }
    if (f.next < alts.size()) {
      emit("\n" + indentText(f.level - 1) + "or ");
      strip_ = true;
      f.rawBefore = raw_;
      pendingVisit_ = {&alts[f.next], f.level};
      ++f.next;
      return;
    }
    out_.resize(f.mark);
    raw_ = f.rawMark;
    strip_ = f.stripMark;
    stack_.pop_back();
  }

  std::string out_;
  std::size_t raw_ = 0;
  bool strip_ = false;
  std::vector<Frame> stack_;
  std::pair<const ParseError*, int> pendingVisit_{nullptr, 0};
};

}  // namespace

std::string renderError(int level, const ParseError& e) {
  Renderer r;
  return r.run(level, e);
}

std::string showParseError(const ParseError& e) { return renderError(0, e); }

}  // namespace zubrell::parser
