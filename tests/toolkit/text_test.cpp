// Text helpers and string trees.
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace zubrell::text {
namespace {

using parser::annotateText;

TEST(EqualsIgnoringCase, Table) {
  struct Row {
    std::string a, b;
    bool equal;
  } rows[] = {
      {"Content-Length", "content-length", true},
      {"abc", "abcd", false},
      {"", "", true},
      {"\xe9", "\xc9", true},  // é and É
      {"\xff", "Y", false},    // ÿ maps to a code above 255
      {"\xff", "\xff", true},
      {"\xdf", "\xdf", true},   // ß has no simple capital
      {"\xd7", "\xf7", false},  // × and ÷ are not letters
      {"\xb5", "\xb5", true},
      {"\xb5", "M", false},
      {"[", "{", false},
  };
  for (const auto& r : rows) EXPECT_EQ(equalsIgnoringCase(r.a, r.b), r.equal) << r.a << " / " << r.b;
  EXPECT_EQ(upperCase(0xff), char32_t{376});
  EXPECT_EQ(upperCase(0xb5), char32_t{924});
}

TEST(SmallBuilders, Table) {
  // The number counts the kept characters, not the result: a cut at 3 gives six characters with
  // the dots. A text that fits gets no dots, and a negative count acts as 0.
  EXPECT_EQ(truncateText(3, "abcdef"), "abc...");
  EXPECT_EQ(truncateText(3, "abc"), "abc");
  EXPECT_EQ(truncateText(0, "a"), "...");
  EXPECT_EQ(truncateText(-4, "a"), "...");
  EXPECT_EQ(truncateText(5, ""), "");
  EXPECT_EQ(spaces(-2), "");
  EXPECT_EQ(spaces(3), "   ");
  EXPECT_EQ(positionText(std::nullopt), "[nowhere]");
  EXPECT_EQ(positionText(Position{3, 7}), "(3,7)");
}

TEST(ParseErrorReport, PointsAtTheRest) {
  auto t = annotateText("ab\ncdef");
  // Dropping five characters leaves "ef" at (2,3). The two columns before it become two spaces
  // before the marker and two dots before the rest, so that the arrow stands above 'e'.
  EXPECT_EQ(parseErrorReport(t.stream().drop(5), "bad thing"),
            "Parse error:\n------------\nbad thing\nat line 2, column 3\n  |\n  V\n..ef\n");
  EXPECT_EQ(parseErrorReport(t.stream(), "m"), "Parse error:\n------------\nm\nat line 1, column 1\n|\nV\nab\ncdef\n");
  auto longText = annotateText(std::string(500, 'x'));
  auto report = parseErrorReport(longText.stream(), "m");
  // The last 202 characters are 200 of the 500 letters between two line breaks, so the quoted rest
  // is cut at 200.
  EXPECT_EQ(report.substr(report.size() - 202), "\n" + std::string(200, 'x') + "\n");
}

TEST(RejectReserved, CaseSensitive) {
  using parser::testing::run;
  // The range from 'A' to 'z' takes in both cases, so "get" is read as a word and passes only
  // because the list is compared exactly.
  auto word = parser::many1(parser::satisfy<char>([](char c) { return c >= 'A' && c <= 'z'; }));
  auto p = rejectReserved(word, {"GET", "PUT"});
  // A refused word is given back whole, and the position is the one the inner parser reported:
  // Nothing for many1, (1,1) for the literal below.
  EXPECT_EQ(run(p, "GET x"), "fail rest=\"GET x\" at=Nothing error=GET is a reserved word");
  EXPECT_EQ(run(p, "get x"), "ok \"get\" rest=\" x\" at=Nothing");
  auto single = rejectReserved(parser::literal("GET"), {"GET"});
  EXPECT_EQ(run(single, "GET"), "fail rest=\"GET\" at=Just (1,1) error=GET is a reserved word");
}

StringTree leaf(std::string l) { return {std::move(l), {}}; }

TEST(StringTrees, TextForm) {
  StringTree a{"a", {leaf("b"), leaf("c")}};
  EXPECT_EQ(stringTreeTextForm(0, a), "StringTree \"a\" [StringTree \"b\" [],StringTree \"c\" []]");
  EXPECT_EQ(stringTreeTextForm(11, leaf("x")), "(StringTree \"x\" [])");
  EXPECT_EQ(treeIndent(2), "\n    ");
  EXPECT_EQ(treeIndent(-1), "\n");
}

TEST(StringTrees, Rendering) {
  StringTree abc{"a", {leaf("b"), leaf("c")}};
  StringTree nested{"a", {StringTree{"b", {leaf("c")}}}};
  // "(a b c)" has 7 characters and stays on one line at width 8 but not at 7. A broken tree puts
  // each child on its own line, two spaces deeper per level. A line break inside a label becomes a
  // space in the one-line form; in the broken form it is kept, so "l2" starts at the left edge.
  struct Row {
    std::int32_t width;
    std::vector<StringTree> trees;
    std::string text;
  } rows[] = {
      {8, {abc}, "\n(a b c)"},
      {7, {abc}, "\n(a\n  b\n  c)"},
      {6, {nested}, "\n(a\n  (b\n    c))"},
      {80, {}, ""},
      {80, {leaf("x"), leaf("y")}, "\nx\ny"},
      {80, {leaf("")}, "\n"},
      {0, {abc}, "\n(a\n  b\n  c)"},
      {0, {leaf("")}, "\n"},
      {80, {StringTree{"a", {leaf("l1\nl2")}}}, "\n(a l1 l2)"},
      {3, {StringTree{"a", {leaf("l1\nl2")}}}, "\n(a\n  l1\nl2)"},
  };
  for (const auto& r : rows) EXPECT_EQ(renderStringTree(r.width, 0, r.trees), r.text) << r.text;
}

}  // namespace
}  // namespace zubrell::text
