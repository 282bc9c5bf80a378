// A labelled tree of strings with its text form and a width-aware printer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zubrell::text {

struct StringTree {
  std::string label;
  std::vector<StringTree> children;
};

std::string stringTreeTextForm(int precedence, const StringTree& t);
// A line end and two blanks per level.
std::string treeIndent(std::int32_t level);
// Each tree on a new line: on one line when it fits in width, else broken
// after its label with each child two blanks deeper.
std::string renderStringTree(std::int32_t width, std::int32_t level, const std::vector<StringTree>& trees);

}  // namespace zubrell::text
