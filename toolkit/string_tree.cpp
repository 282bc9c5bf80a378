/*
 * Writes labelled trees either as a bracketed term or as an indented layout. For the layout,
 * renderStringTree, layout and blockForm recurse down the tree, so children are laid out before
 * their parent is measured; each subtree then goes on one line if it fits the width.
 */
#include "toolkit/string_tree.hpp"

#include "toolkit/text_form.hpp"

namespace zubrell::text {

std::string stringTreeTextForm(int precedence, const StringTree& t) {
  std::string out = "StringTree " + parser::stringTextForm(t.label) + " [";
  for (std::size_t i = 0; i < t.children.size(); ++i) {
    if (i) out += ',';
    out += stringTreeTextForm(0, t.children[i]);
  }
  out += ']';
  // Children are asked for at precedence 0, since brackets and commas already delimit them.
  return precedence >= 11 ? "(" + out + ")" : out;
}

std::string treeIndent(std::int32_t level) {
  return "\n" + std::string(level <= 0 ? 0 : static_cast<std::size_t>(level) * 2, ' ');
}

namespace {

std::string blanks(std::int32_t level) {
  return std::string(level <= 0 ? 0 : static_cast<std::size_t>(level) * 2, ' ');
}

std::string layout(std::int32_t width, std::int32_t level, const StringTree& t);

std::string blockForm(std::int32_t width, std::int32_t level, const StringTree& t) {
  if (t.children.empty()) return blanks(level) + t.label;
  // No line feed is needed after the label: renderStringTree puts one before each child.
  return blanks(level) + "(" + t.label + renderStringTree(width, level + 1, t.children) + ")";
}

// The block form joined into one line.
std::string flatten(const std::string& block) {
  std::string out;
  std::size_t start = 0;
  bool firstLine = true;
  while (start <= block.size()) {
    std::size_t end = block.find('\n', start);
    if (end == std::string::npos) end = block.size();
    std::string_view line(block.data() + start, end - start);
    if (firstLine) {
      out.append(line);
      firstLine = false;
    } else {
      // Only later lines lose their indentation; the first keeps it, so it counts towards the
      // width.
      std::size_t i = 0;
      while (i < line.size() && line[i] == ' ') ++i;
      out += ' ';
      out.append(line.substr(i));
    }
    if (end == block.size()) break;
    start = end + 1;
    if (start == block.size()) break;  // a final line feed gives no empty line
  }
  return out;
}

std::string layout(std::int32_t width, std::int32_t level, const StringTree& t) {
  std::string block = blockForm(width, level, t);
  std::string flat = flatten(block);
  // Width 10 allows 9 characters: label a with child b at level 1 flattens to 7 and stays on one
  // line, but splits at width 7.
  if (flat.empty() || static_cast<long long>(flat.size()) <= static_cast<long long>(width) - 1) return flat;
  return block;
}

}  // namespace

std::string renderStringTree(std::int32_t width, std::int32_t level, const std::vector<StringTree>& trees) {
  std::string out;
  for (const auto& t : trees) {
    out += '\n';
    out += layout(width, level, t);
  }
  return out;
}

}  // namespace zubrell::text
