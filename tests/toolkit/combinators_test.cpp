// Core combinators, literals and repetitions: every case gives the exact
// value, remaining input, matchat, leftover, errorat and error text.
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace zubrell::parser {
namespace {

using testing::run;
using P = Parser<char, char>;
using S = Parser<char, std::string>;

// A predicate on one token, which lets repetitions treat the parser as a class of tokens.
// slowDigit accepts the same characters without being such a class.
const P digit = satisfy<char>([](char c) { return c >= '0' && c <= '9'; });
const P letter = satisfy<char>([](char c) { return c >= 'a' && c <= 'z'; });
// A parser that is not a one-token class, so repetitions take their general path.
const P slowDigit = mapValue(digit, [](char c) { return c; });

// One case of a table. The parser is hidden behind a function from input to text, so parsers with
// different value types can stand in the same table.
struct Row {
  std::string name;
  std::function<std::string(const std::string&)> parse;
  std::string input;
  std::string expected;
};

// Turns a parser into the function a Row holds. The lambda keeps its own copy of the parser, so
// the temporary built inside a table row may go away before the row is run.
template <class V>
std::function<std::string(const std::string&)> with(Parser<char, V> p) {
  return [p](const std::string& in) { return run(p, in); };
}

// Uses EXPECT, not ASSERT, so a failing row is reported with its name and input and the remaining
// rows still run.
void check(const std::vector<Row>& rows) {
  for (const auto& row : rows) EXPECT_EQ(row.parse(row.input), row.expected) << row.name << " on " << row.input;
}

// In the expected texts, "at" is matchat for a success and errorat for a failure, and it is
// Nothing where no token was there to point at. The two exclusions differ: anyExcept(symbol('a'))
// on "ab" fails with "b" left and no position, while except gives back all of "ab" and points at
// (1,1). On empty input except reports the matched exception, not nextToken's own error, so the
// exception is what decides.
TEST(Core, Primitives) {
  check({
      {"succeed", with(succeed<char, char>('v')), "ab", "ok 'v' rest=\"ab\" at=Nothing"},
      {"failWith", with(failWith<char, char>("boom")), "ab", "fail rest=\"ab\" at=Nothing error=boom"},
      {"nextToken", with(nextToken<char>()), "ab", "ok 'a' rest=\"b\" at=Just (1,1)"},
      {"nextToken empty", with(nextToken<char>()), "", "fail rest=\"\" at=Nothing error=need to match something"},
      {"satisfy", with(digit), "7x", "ok '7' rest=\"x\" at=Just (1,1)"},
      {"satisfy refused", with(digit), "x7", "fail rest=\"x7\" at=Just (1,1) error=not expecting 'x'"},
      {"satisfy empty", with(digit), "", "fail rest=\"\" at=Nothing error=unexpected empty input"},
      {"endOfInput", with(endOfInput<char>()), "", "ok () rest=\"\" at=Nothing"},
      {"endOfInput extra", with(endOfInput<char>()), "\nx",
       "fail rest=\"\\nx\" at=Just (1,1) error=extra input at end: '\\n'"},
      {"symbol", with(symbol('a')), "ab", "ok 'a' rest=\"b\" at=Just (1,1)"},
      {"symbol refused", with(symbol('a')), "x",
       "fail rest=\"x\" at=Just (1,1) error=symbol 'a':\n   not expecting 'x'"},
      {"symbol empty", with(symbol('a')), "", "fail rest=\"\" at=Nothing error=symbol 'a':\n   unexpected empty input"},
      {"symbol quote", with(symbol('\'')), "x",
       "fail rest=\"x\" at=Just (1,1) error=symbol '\\'':\n   not expecting 'x'"},
      {"oneOfSymbols", with(oneOfSymbols("ab")), "x",
       "fail rest=\"x\" at=Just (1,1) error=symbol 'a':\n"
       "   not expecting 'x'\nor symbol 'b':\n   not expecting 'x'\n"
       "or no matching alternative"},
      {"anyExcept", with(anyExcept(symbol('x'))), "ab", "ok 'a' rest=\"b\" at=Just (1,1)"},
      {"anyExcept matched", with(anyExcept(symbol('a'))), "ab", "fail rest=\"b\" at=Nothing error=unwanted match"},
      {"anyExcept empty", with(anyExcept(symbol('a'))), "", "fail rest=\"\" at=Nothing error=cannot match nothing"},
      {"except", with(except(nextToken<char>(), symbol('x'))), "ab", "ok 'a' rest=\"b\" at=Just (1,1)"},
      {"except matched", with(except(nextToken<char>(), symbol('a'))), "ab",
       "fail rest=\"ab\" at=Just (1,1) error=exception matched"},
      {"except empty", with(except(nextToken<char>(), succeed<char, char>('x'))), "",
       "fail rest=\"\" at=Nothing error=exception matched"},
  });
}

// When both alternatives fail, the messages are joined with "or", but leftover and position are
// the first one's: in "orElse p deep" the first parser stops at (1,3) and the second at (1,1), and
// (1,3) is reported. In a sequence the failing part's position and leftover come through, so input
// read before it is not given back. optional does give it back: on "abx" it succeeds with Nothing
// and the whole input remains. label keeps the inner error below its name, whereas replaceError
// drops it.
TEST(Core, SequencingAndAlternatives) {
  // A literal fails as a whole: on "abx" two characters agree, yet the error points at (1,1) and
  // nothing counts as read.
  const S abc = literal("abc");
  // Begins with the same letter as abc, so in "choice second" the next alternative has to start
  // again at the 'a' after this one has failed.
  const S ax = literal("ax");
  check({
      {"bind", with(bind(letter, [](char c) { return succeed<char, std::string>(std::string(2, c)); })), "ab",
       "ok \"aa\" rest=\"b\" at=Nothing"},
      {"then keeps q's matchat", with(then(letter, letter)), "abc", "ok 'b' rest=\"c\" at=Just (1,2)"},
      {"then fails at q", with(then(letter, digit)), "ab", "fail rest=\"b\" at=Just (1,2) error=not expecting 'b'"},
      {"orElse first", with(orElse(letter, digit)), "a", "ok 'a' rest=\"\" at=Just (1,1)"},
      {"orElse keeps p's leftover", with(orElse(abc, failWith<char, std::string>("q"))), "abx",
       "fail rest=\"abx\" at=Just (1,1) error=match with \"abc\" expected\nor q"},
      {"orElse p deep", with(orElse(then(then(letter, letter), digit), digit)), "abc",
       "fail rest=\"c\" at=Just (1,3) error=not expecting 'c'\nor not expecting 'a'"},
      {"choice one", with(choice<char, std::string>({ax})), "b",
       "fail rest=\"b\" at=Just (1,1) error=match with \"ax\" expected\nor no matching alternative"},
      {"choice empty", with(choice<char, char>({})), "b", "fail rest=\"b\" at=Nothing error=no matching alternative"},
      {"choice second", with(choice<char, std::string>({ax, abc, failWith<char, std::string>("never")})), "abc",
       "ok \"abc\" rest=\"\" at=Just (1,1)"},
      {"optional", with(optional(letter)), "a1", "ok Just 'a' rest=\"1\" at=Just (1,1)"},
      {"optional fails after reading", with(optional(abc)), "abx", "ok Nothing rest=\"abx\" at=Nothing"},
      {"label", with(label(letter, "word")), "1", "fail rest=\"1\" at=Just (1,1) error=word:\n   not expecting '1'"},
      {"label success", with(label(letter, "word")), "a", "ok 'a' rest=\"\" at=Just (1,1)"},
      {"replaceError", with(replaceError(letter, "no letter")), "1", "fail rest=\"1\" at=Just (1,1) error=no letter"},
      {"mapWithPosition",
       with(mapWithPosition(letter, [](const std::optional<Position>& p,
                                       char c) { return std::string(1, c) + optionalPositionTextForm(p); })),
       "a", "ok \"aJust (1,1)\" rest=\"\" at=Just (1,1)"},
      {"seq",
       with(seq(
           [](char a, char b) {
             // The braces matter: they make a string of the two characters. With parentheses,
             // std::string(a, b) would take 'a' as a count and give 97 copies of '1'.
             return std::string{a, b};
           },
           letter, digit)),
       "a1x", "ok \"a1\" rest=\"x\" at=Nothing"},
      {"seq failure",
       with(seq(
           [](char a, char b) {
             // Has no part in the expected result, as the second parser refuses 'b' and that
             // parser's failure is the result.
             return std::string{a, b};
           },
           letter, digit)),
       "ab", "fail rest=\"b\" at=Just (1,2) error=not expecting 'b'"},
  });
}

// A fail from this interface is not an ordinary parse failure: it leaves the run as an exception,
// so no alternative error text is compared here.
TEST(Core, FailOfTheSequencingInterfaceIsAProgramError) {
  // Building the parser must not throw. Only running it may, since this line stands outside
  // EXPECT_THROW and an exception here would fail the test.
  auto p = parserSequencing<char>.fail<char>("bad rule");
  auto text = annotateText("x");
  EXPECT_THROW(runParser(p, text.stream()), ProgramError);
}

// A literal that matches nothing still succeeds: the empty one gives the position of the next
// token, or Nothing when the input is empty. choiceOfLiterals takes the first literal in list
// order and not the longest, so {"a", "ab"} on "ab" gives "a" and leaves "b". Its own message
// comes after those of the literals, and stands alone, without a position, for an empty list.
TEST(Literals, Matching) {
  // The comparison decides only whether the input matches. The value is the spelling given here,
  // so "HOST:" yields "Host".
  auto ci =
      literalBy<char>([](std::string_view a, std::string_view b) { return text::equalsIgnoringCase(a, b); }, "Host");
  check({
      {"literal short input", with(literal("GET")), "GE",
       "fail rest=\"GE\" at=Just (1,1) error=match with \"GET\" expected"},
      {"literal", with(literal("GET")), "GET /", "ok \"GET\" rest=\" /\" at=Just (1,1)"},
      {"literalBy gives the literal", with(ci), "HOST:", "ok \"Host\" rest=\":\" at=Just (1,1)"},
      {"empty literal", with(literal("")), "x", "ok \"\" rest=\"x\" at=Just (1,1)"},
      {"empty literal, empty input", with(literal("")), "", "ok \"\" rest=\"\" at=Nothing"},
      {"choiceOfLiterals first wins", with(choiceOfLiterals("m", {"a", "ab"})), "ab",
       "ok \"a\" rest=\"b\" at=Just (1,1)"},
      {"choiceOfLiterals none", with(choiceOfLiterals("bad word", {"a", "b"})), "x",
       "fail rest=\"x\" at=Just (1,1) error=match with \"a\" expected\nor match with \"b\" expected\nor bad word"},
      {"choiceOfLiterals empty", with(choiceOfLiterals("m", {})), "x", "fail rest=\"x\" at=Nothing error=m"},
  });
}

// A run with no items gives the position of the token it stopped at, one with items gives Nothing.
// between reads as many items as there are and checks the count afterwards: with bounds 1 and 3,
// "12345x" fails with only "x" left, not "45x". The same holds for negative bounds, where the '1'
// is read before the count is refused. manyExcept stops in front of the token its parser accepts
// and leaves it unread.
TEST(Repetitions, TableAndGeneralPathsAgree) {
  // Every case runs with the one-token digit parser and with a mapped one
  // that takes the general path; both must give the same result.
  struct Case {
    std::string name;
    // Takes the parser as an argument, so that a row can be run once with each kind of digit
    // parser.
    std::function<std::string(P, const std::string&)> parse;
    std::string input;
    // One text for both runs. This also requires mapValue to pass on the error and position of the
    // parser it wraps unchanged.
    std::string expected;
  } cases[] = {
      {"many none", [](P p, auto in) { return run(many(p), in); }, "x", "ok \"\" rest=\"x\" at=Just (1,1)"},
      {"many empty input", [](P p, auto in) { return run(many(p), in); }, "", "ok \"\" rest=\"\" at=Nothing"},
      {"many some", [](P p, auto in) { return run(many(p), in); }, "12x", "ok \"12\" rest=\"x\" at=Nothing"},
      {"many1 none", [](P p, auto in) { return run(many1(p), in); }, "x",
       "fail rest=\"x\" at=Just (1,1) error=not expecting 'x'"},
      {"many1 some", [](P p, auto in) { return run(many1(p), in); }, "123", "ok \"123\" rest=\"\" at=Nothing"},
      {"between too many", [](P p, auto in) { return run(between(1, 3, p), in); }, "12345x",
       "fail rest=\"x\" at=Nothing error=need between 1 and 3 instances"},
      {"between none", [](P p, auto in) { return run(between(1, 3, p), in); }, "x",
       "fail rest=\"x\" at=Just (1,1) error=need between 1 and 3 instances"},
      {"between zero allowed", [](P p, auto in) { return run(between(0, 3, p), in); }, "x",
       "ok \"\" rest=\"x\" at=Just (1,1)"},
      {"between negative bound", [](P p, auto in) { return run(between(-2, -1, p), in); }, "1",
       "fail rest=\"\" at=Nothing error=need between -2 and -1 instances"},
      {"manyExcept", [](P p, auto in) { return run(manyExcept(p), in); }, "ab1c", "ok \"ab\" rest=\"1c\" at=Nothing"},
      {"manyExcept never stops", [](P p, auto in) { return run(manyExcept(p), in); }, "abc",
       "ok \"abc\" rest=\"\" at=Nothing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.parse(digit, c.input), c.expected) << c.name << " (class)";
    EXPECT_EQ(c.parse(slowDigit, c.input), c.expected) << c.name << " (general)";
  }
}

// separatedBy needs a first item, and gives back a separator that no item follows: "a,b," leaves
// ",". manyWhile tests its second parser before each item and does not consume what that matches,
// so ";c" gives an empty value although nextToken would take the ';'. Unlike many, it fails when
// an item fails before the stop is reached, as "a1;" does at the '1'.
TEST(Repetitions, StructuredOnes) {
  check({
      {"separatedBy", with(separatedBy(symbol(','), letter)), "a,b,", "ok \"ab\" rest=\",\" at=Nothing"},
      {"separatedBy first fails", with(separatedBy(symbol(','), letter)), ",a",
       "fail rest=\",a\" at=Just (1,1) error=not expecting ','"},
      {"bracketed", with(bracketed(symbol('('), symbol(')'), many(letter))), "(ab)c",
       "ok \"ab\" rest=\"c\" at=Nothing"},
      {"bracketed unclosed", with(bracketed(symbol('('), symbol(')'), many(letter))), "(ab",
       "fail rest=\"\" at=Nothing error=symbol ')':\n   unexpected empty input"},
      {"consSequence", with(consSequence(letter, many(digit))), "a12", "ok \"a12\" rest=\"\" at=Nothing"},
      {"manyWhile", with(manyWhile(nextToken<char>(), symbol(';'))), "ab;c", "ok \"ab\" rest=\";c\" at=Nothing"},
      {"manyWhile stops at once", with(manyWhile(nextToken<char>(), symbol(';'))), ";c",
       "ok \"\" rest=\";c\" at=Just (1,1)"},
      {"manyWhile item fails", with(manyWhile(letter, symbol(';'))), "a1;",
       "fail rest=\"1;\" at=Just (1,2) error=not expecting '1'"},
  });
}

// With two million items, a call nested for each item would exhaust an ordinary stack. The general
// path is run through many, the one-token class through between.
TEST(Repetitions, LongInputsIterate) {
  const std::string input(2'000'000, '7');
  EXPECT_EQ(run(many(slowDigit), input), "ok \"" + input + "\" rest=\"\" at=Nothing");
  // The input holds exactly as many digits as the upper bound allows, so the bound has to be
  // inclusive. Only the start of the text is compared, which is enough to tell success from
  // failure.
  EXPECT_EQ(run(between(0, 2'000'000, digit), input).substr(0, 4), "ok \"");
}

TEST(FastPass, SameResultAsAFullRun) {
  // runParser runs without error trees first; a raw run builds them always.
  auto p = label(choice<char, std::string>(
                     {literal("GET"), literal("PUT"), mapValue(many1(digit), [](std::string s) { return s; })}),
                 "method");
  // Two inputs succeed and two fail. "12" goes through the mapped alternative, and "POST" shares
  // its first letter with "PUT" before it is refused. The failing ones matter most, as their error
  // text must come out the same both ways.
  for (std::string in : {"GET", "POST", "12", "x"}) {
    auto text = annotateText(in);
    // Calling p directly on the stream is the raw run, while run goes through runParser.
    EXPECT_EQ(testing::describe(p(text.stream())), run(p, in)) << in;
  }
}

}  // namespace
}  // namespace zubrell::parser
