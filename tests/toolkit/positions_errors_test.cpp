// Positions, streams, results, error trees and their text forms.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "test_support.hpp"

namespace zubrell::parser {
namespace {

using text::advancePosition;
using text::startPosition;

// Asks for each token's position by its index, rather than stepping through the stream, so the
// lookup itself is what gets tested.
std::string positionsOf(const TokenStream<char>& s) {
  std::string out;
  for (std::size_t k = 0; k < s.size(); ++k) out += positionTextForm(s.positionAt(k));
  return out;
}

// A line feed belongs to the line it ends, and the character after it starts the next line at
// column 1. A carriage return and a tab take one column each like other characters: in "a\r\nb"
// the feed is at (1,3) and 'b' at (2,1).
TEST(Annotate, LineFeedCarriageReturnAndTab) {
  struct Row {
    std::string text;
    std::string positions;
  } rows[] = {
      {"ab\ncd", "(1,1)(1,2)(1,3)(2,1)(2,2)"},
      {"a\r\nb", "(1,1)(1,2)(1,3)(2,1)"},
      {"\tx", "(1,1)(1,2)"},
      {"\n\n", "(1,1)(2,1)"},
      {"", ""},
  };
  for (const auto& row : rows) {
    auto indexed = annotateText(row.text);
    EXPECT_EQ(positionsOf(indexed.stream()), row.positions) << row.text;
    // A step that is not advancePosition stores positions; the result is the same.
    auto stored = annotate([](Position p, char c) { return advancePosition(p, c); }, startPosition, row.text);
    EXPECT_EQ(positionsOf(stored.stream()), row.positions) << row.text;
  }
}

TEST(Annotate, LongTextsKeepLinesAcrossBlocks) {
  std::string s;
  // Line lengths run from 0 to 149 and start over, which gives 73,000 characters in 1000 lines.
  // Empty lines and long ones both occur, and line starts fall at many different offsets.
  for (int i = 0; i < 1000; ++i) s += std::string(static_cast<std::size_t>(i % 150), 'x') + "\n";
  auto indexed = annotateText(s);
  auto stored = annotate([](Position p, char c) { return advancePosition(p, c); }, startPosition, s);
  for (std::size_t k = 0; k < s.size(); ++k)
    ASSERT_EQ(indexed.stream().positionAt(k), stored.stream().positionAt(k)) << k;
}

// A text of 4 GiB or more is indexed with 64-bit entries; they give the
// positions the 32-bit ones give, from any start (built here for a small
// text, which cannot be had of that size).
TEST(Annotate, WideLineIndexGivesTheSamePositions) {
  std::string s;
  // Every third line, beginning with the first, ends in "\r\n" and the others in "\n".
  for (int i = 0; i < 400; ++i) s += std::string(static_cast<std::size_t>(i * 7 % 130), 'x') + (i % 3 ? "\n" : "\r\n");
  // The second start checks that a start column shifts the first line only. That line holds just
  // "\r\n", so its characters are at (3,9) and (3,10), and the next one is at (4,1).
  for (const Position start : {startPosition, Position{3, 9}}) {
    detail::LineIndex narrow, wide;
    narrow.build(s, start);
    // The last argument forces the wide entries that a text this small would not get by itself.
    wide.build(s, start, true);
    // Makes sure the first index did choose narrow entries; otherwise the loop would compare the
    // wide form twice.
    ASSERT_FALSE(narrow.wide);
    auto stored = annotate([](Position p, char c) { return advancePosition(p, c); }, start, s);
    for (std::size_t k = 0; k < s.size(); ++k) {
      ASSERT_EQ(narrow.at(k), stored.stream().positionAt(k)) << k;
      ASSERT_EQ(wide.at(k), stored.stream().positionAt(k)) << k;
    }
  }
}

// Lines and columns stop at the largest 32-bit value rather than wrap: a
// text may hold more characters than that in one line, or more lines.
TEST(Annotate, LinesAndColumnsStopAtTheLargest32BitValue) {
  constexpr std::int32_t kLast = std::numeric_limits<std::int32_t>::max();
  // Close enough to the limit for a short text to reach it: 'a' is two columns below the last, 'c'
  // is at the last, and 'd' and the feed stay there. 'x' then opens the last possible line at
  // column 1, and 'y' after another feed is on that same line, again at column 1.
  const Position nearLast{kLast - 1, kLast - 2};
  const std::string text = "abcd\nx\ny";
  auto indexed = annotateText(text, nearLast);
  auto stored = annotate([](Position p, char c) { return advancePosition(p, c); }, nearLast, text);
  const std::string m = std::to_string(kLast), l = std::to_string(kLast - 1);
  const std::string want = "(" + l + "," + std::to_string(kLast - 2) + ")(" + l + "," + l + ")(" + l + "," + m + ")(" +
                           l + "," + m + ")(" + l + "," + m + ")(" + m + ",1)(" + m + ",2)(" + m + ",1)";
  EXPECT_EQ(positionsOf(indexed.stream()), want);
  EXPECT_EQ(positionsOf(stored.stream()), want);
  // The index's arithmetic for texts too large to build here: offsets and
  // line numbers past 2^31 and 2^32.
  const std::size_t two31 = std::size_t{1} << 31, two32 = std::size_t{1} << 32;
  struct Row {
    std::size_t line, offset;
    Position want;
  } rows[] = {
      {0, two31 - 2, {1, kLast}},         {0, two31 - 1, {1, kLast}}, {0, two32 + 5, {1, kLast}},
      {3, two31 - 3, {4, kLast - 1}},     {3, two32, {4, kLast}},     {two31, 0, {kLast, 1}},
      {two32 + 1, two32, {kLast, kLast}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(detail::positionInLine(startPosition, row.line, row.offset), row.want) << row.line << " " << row.offset;
}

TEST(Annotate, GenericTokensAndStart) {
  auto s = annotate(
      [](Position p, int) {
        return Position{p.line, p.column + 10};
      },
      Position{5, 7}, std::vector<int>{1, 2, 3});
  // The step adds 10 to the column for each token, so the third token is at 7 + 10 + 10 = 27.
  EXPECT_EQ(s.stream().positionAt(2), (Position{5, 27}));
  EXPECT_EQ(tokensOf(s.stream().rest()), (std::vector<int>{2, 3}));
  auto empty = annotateText("");
  // An empty text has no first position at all, not the start position.
  EXPECT_FALSE(firstPosition(empty.stream()).has_value());
  EXPECT_TRUE(tokensOf(empty.stream()).empty());
}

// A character form escapes the single quote and leaves the double quote alone. Bytes above 127
// show their unsigned decimal value, so 0xc8 gives \200 even where char is signed and the value is
// negative.
TEST(TextForms, Characters) {
  struct Row {
    char c;
    std::string form;
  } rows[] = {
      {'a', "'a'"},        {'"', "'\"'"},      {'\'', "'\\''"},     {'\\', "'\\\\'"},    {'\n', "'\\n'"},
      {'\r', "'\\r'"},     {'\t', "'\\t'"},    {'\a', "'\\a'"},     {'\b', "'\\b'"},     {'\v', "'\\v'"},
      {'\f', "'\\f'"},     {'\0', "'\\NUL'"},  {'\x06', "'\\ACK'"}, {'\x0e', "'\\SO'"},  {'\x0f', "'\\SI'"},
      {'\x1b', "'\\ESC'"}, {'\x1f', "'\\US'"}, {'\x7f', "'\\DEL'"}, {'\xc8', "'\\200'"}, {'\xff', "'\\255'"},
      {' ', "' '"},        {'~', "'~'"},
  };
  for (const auto& row : rows) EXPECT_EQ(charTextForm(row.c), row.form) << int(row.c);
}

// Here the double quote is escaped and the single one is not. An empty escape \& is put in where
// the next character would be read as part of the escape before it: \200 before '1', or \SO before
// 'H', which would read as \SOH. The inputs are split into two literals because a C++ \x escape
// takes in every hex digit that follows it.
TEST(TextForms, Strings) {
  struct Row {
    std::string s;
    std::string form;
  } rows[] = {
      {"", "\"\""},
      {"GET", "\"GET\""},
      {"a\"b'c", "\"a\\\"b'c\""},
      {"\xc8"
       "1",
       "\"\\200\\&1\""},
      {"\xc8"
       "a",
       "\"\\200a\""},
      {"\x0e"
       "H",
       "\"\\SO\\&H\""},
      {"\x0e"
       "h",
       "\"\\SOh\""},
      {"\x01"
       "2",
       "\"\\SOH2\""},
      {"\r\n", "\"\\r\\n\""},
      {"\\", "\"\\\\\""},
  };
  for (const auto& row : rows) EXPECT_EQ(stringTextForm(row.s), row.form) << row.form;
}

// The tree that symbol(c) gives when it meets the character at.
ParseError sym(char c, char at) { return Error("symbol " + charTextForm(c), Err("not expecting " + charTextForm(at))); }

// Each label indents what is below it by three spaces, but the "or" of a further alternative
// stands one level further out than the first alternative. Nested lists are flattened into one. An
// empty list prints nothing at the end, yet leaves a bare "or " between two others. Line breaks
// inside a message are not indented.
TEST(ShowParseError, Layout) {
  struct Row {
    ParseError e;
    std::string text;
  } rows[] = {
      {Err("need to match something"), "need to match something"},
      {Error("port", Errors({Err("a"), Err("b")})), "port:\n   a\nor b"},
      {Error("a", Error("b", Errors({Err("x"), Err("y")}))), "a:\n   b:\n      x\n   or y"},
      {Error("letter", Errors({sym('a', 'x'), Errors({sym('b', 'x'), Err("no matching alternative")})})),
       "letter:\n   symbol 'a':\n      not expecting 'x'\nor symbol 'b':\n      not expecting 'x'\n"
       "or no matching alternative"},
      {Errors({}), ""},
      {Errors({Err("only")}), "only"},
      {Errors({Err("a"), Errors({})}), "a"},
      {Errors({Err("a"), Errors({}), Err("b")}), "a\nor \nor b"},
      {Error("x", Errors({Err("a"), Err("")})), "x:\n   a\nor "},
      {Error("x", Errors({})), "x:\n"},
      {Errors({Err("a"), Err("two\nlines")}), "a\nor two\nlines"},
      {Error("top", Error("mid", Errors({Err("p"), Errors({Err("q"), Err("r")})}))),
       "top:\n   mid:\n      p\n   or q\n   or r"},
      {Errors({Error("l", Err("m")), Err("n")}), "l:\n   m\nor n"},
  };
  for (const auto& row : rows) EXPECT_EQ(showParseError(row.e), row.text) << row.text;
  EXPECT_EQ(renderError(2, Err("m")), "      m");
  EXPECT_EQ(indentText(-1), "");
  EXPECT_EQ(indentText(2), "      ");
}

TEST(ShowParseError, DeepTreesNeitherOverflowNorRecurse) {
  // Run with a small stack so a recursion per level would fail.
  std::thread t([] {
    ParseError chain = Err("bottom");
    // This chain is only built and destroyed. Its text is not asked for, since three more spaces a
    // level would come to about 1.5 million million characters.
    for (int i = 0; i < 1'000'000; ++i) chain = Error("l", std::move(chain));
    ParseError alts = Err("last");
    for (int i = 0; i < 1'000'000; ++i) alts = Errors({Err("a"), std::move(alts)});
    std::string text = showParseError(alts);
    // Each level adds "a\nor ", five characters, and the innermost adds the four of "last".
    EXPECT_EQ(text.size(), 1'000'000u * 5 + 4);
    EXPECT_EQ(text.substr(0, 8), "a\nor a\no");
    // Comparing the tree with itself puts equality under the same depth.
    EXPECT_TRUE(alts == alts);
  });
  t.join();
}

TEST(ParseResultText, FormsAndSelectors) {
  auto empty = annotateText("");
  ParseResult<char, std::string> ok(Parsed<char, std::string>{empty.stream(), std::nullopt, "v"});
  // Ignores the precedence, as a quoted string needs no parentheses at any level.
  auto valueForm = [](int, const std::string& v) { return stringTextForm(v); };
  EXPECT_EQ(parseResultTextForm(0, ok, charTextForm, valueForm),
            "Parsed {remaining = [], matchat = Nothing, tree = \"v\"}");
  // At precedence 11, that of a function argument, the record is put in parentheses; at 0 it is
  // not.
  EXPECT_EQ(parseResultTextForm(11, ok, charTextForm, valueForm),
            "(Parsed {remaining = [], matchat = Nothing, tree = \"v\"})");

  auto text = annotateText("a\nb");
  // The leftover starts at the second token, so it lists the feed at (1,2) and 'b' at (2,1).
  ParseResult<char, std::string> bad(
      Failed<char>{text.stream().rest(), Position{1, 2}, Error("x", Errors({Err("p"), Err("q")}))});
  EXPECT_EQ(parseResultTextForm(0, bad, charTextForm, valueForm),
            "Failed {leftover = [('\\n',(1,2)),('b',(2,1))], errorat = Just (1,2), error = x:\n   p\nor q}");

  // Asking a result for a field of the other kind throws, and the message names the field.
  struct Row {
    std::function<void()> call;
    std::string message;
  } rows[] = {
      {[&] { (void)remaining(bad); }, "No match in record selector Parser.remaining"},
      {[&] { (void)matchat(bad); }, "No match in record selector Parser.matchat"},
      {[&] { (void)tree(bad); }, "No match in record selector Parser.tree"},
      {[&] { (void)leftover(ok); }, "No match in record selector Parser.leftover"},
      {[&] { (void)errorat(ok); }, "No match in record selector Parser.errorat"},
      {[&] { (void)error(ok); }, "No match in record selector Parser.error"},
  };
  for (const auto& row : rows) {
    try {
      row.call();
      // Reached only when the selector returned, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no exception for " << row.message;
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.what(), row.message);
    }
  }
  EXPECT_EQ(tree(ok), "v");
  EXPECT_EQ(errorat(bad), (Position{1, 2}));
}

}  // namespace
}  // namespace zubrell::parser
