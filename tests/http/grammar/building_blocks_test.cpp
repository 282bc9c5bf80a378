// The grammar building blocks: a table of rule, input and outcome, the
// hand-written rules against their combinator definitions over every short
// input, the LWS sequencing skips, and a million nested parentheses.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "http/grammar/building_blocks.hpp"
#include "http/model/text_form.hpp"

namespace zubrell::http {
namespace {

using parser::List;

// The form overloads turn a parsed value into text, so one string comparison covers values of
// different types. Strings and characters come out quoted and escaped, which tells a blank from
// nothing at all. These overloads for library types must stay above the templates below: a call
// with a std::string inside the vector template finds only what is declared before it, as argument
// lookup searches namespace std.
std::string form(const std::string& s) { return parser::stringTextForm(s); }
std::string form(char c) { return parser::charTextForm(c); }
// Prints the GMP integer in full, so a number too long for 64 bits, such as
// 123456789012345678901234567890, is compared digit by digit.
std::string form(const mpz_class& n) { return n.get_str(); }
std::string form(std::int32_t n) { return std::to_string(n); }
template <class T>
requires isModelType<T> std::string form(const T& v) { return textForm(v); }
template <class V>
std::string form(const std::vector<V>& vs) {
  // Separators go before each element but the first: a and b give ["a","b"], and an empty vector
  // gives [].
  std::string out = "[";
  for (std::size_t i = 0; i < vs.size(); ++i) out += (i ? "," : "") + form(vs[i]);
  return out + "]";
}
template <class V>
std::string form(const std::optional<V>& v) {
  // The Just and Nothing words keep an optional rule that matched apart from one that read nothing
  // and still succeeded.
  return v ? "Just " + form(*v) : "Nothing";
}

// "<value> rest <unread text>" or "fails at <errorat>: <error text>".
template <class V>
std::string outcome(const CharParser<V>& p, const std::string& input) {
  const auto text = parser::annotateText(input);
  const auto r = runCharParser(p, text.stream());
  // The unread text is part of the outcome, so a row fixes how far a rule reads as well as its
  // value: DIGIT on 7x gives '7' rest "x".
  if (r.parsed()) return form(r.asParsed().tree) + " rest " + form(std::string(r.asParsed().remaining.view()));
  // The position prints as Just (line,column), counted from 1, or as Nothing when the error has
  // none, as when the input ends too early.
  return "fails at " + parser::optionalPositionTextForm(r.asFailed().errorat) + ": " +
         parser::showParseError(r.asFailed().error);
}

using Runner = std::function<std::string(const std::string&)>;
// Hides the value type V behind a string function, so that rules yielding characters, strings,
// numbers and lists fit in one map. The lambda holds its own copy of the parser.
template <class V>
Runner runner(CharParser<V> p) {
  return [p](const std::string& in) { return outcome(p, in); };
}

// Built on the first call and then shared by all rows. The keys are free text that must match the
// rule column of kRows letter for letter.
const std::map<std::string, Runner>& rules() {
  static const std::map<std::string, Runner> m = {
      {"CRLF", runner(CRLF())},
      {"lws", runner(lws())},
      {"optional lws", runner(charOptional(lws()))},
      {"CTL", runner(CTL())},
      {"separator", runner(separator())},
      {"token", runner(token())},
      {"DIGIT", runner(DIGIT())},
      {"HEX", runner(HEX())},
      {"ALPHA", runner(ALPHA())},
      {"textChar", runner(textChar())},
      {"quotedString", runner(quotedString())},
      {"comment", runner(comment())},
      {"number", runner(number())},
      {"nDigits 2", runner(nDigits(2))},
      {"literal GET", runner(literal("GET"))},
      {"literalIgnoringCase HTTP", runner(literalIgnoringCase("HTTP"))},
      {"1# token", runner(commaList1(token()))},
      {"# token", runner(commaList<std::string>(std::nullopt, std::nullopt, token()))},
      {"#2 token", runner(commaList<std::string>(std::nullopt, 2, token()))},
      {"headerField Content-Type", runner(headerField("Content-Type"))},
      {"headerField Accept", runner(headerField("Accept"))},
      {"method", runner(method())},
  };
  return m;
}

// One table line; expected is the complete text that outcome returns, error messages and their
// order included.
struct Row {
  std::string rule;
  std::string input;
  std::string expected;
};

// The raw strings need the ~ delimiter because expected texts such as "(a b)" contain a
// parenthesis followed by a quote, which would end a plain raw string. The input with \xe9 is
// split before c, since a hex escape takes in all hex digits that follow it. Escapes in the
// expected texts are decimal: byte \xd9 shows as \217. A backslash does not protect a quote or
// parenthesis here, so (a\)b) ends at its first closing parenthesis and leaves b) unread.
const std::vector<Row> kRows = {
    // line ends and white space
    {"CRLF", "\r\nx", R"~("\r\n" rest "x")~"},
    {"CRLF", "\n", "fails at Just (1,1): symbol '\\r':\n   not expecting '\\n'"},
    {"lws", "\r\n  x", R"~(' ' rest "x")~"},
    {"lws", "\t \tx", R"~(' ' rest "x")~"},
    {"lws", "\r\nH", "fails at Just (2,1): symbol ' ':\n   not expecting 'H'\nor symbol '\\t':\n   not expecting 'H'"},
    {"lws", "",
     "fails at Nothing: symbol ' ':\n   unexpected empty input\nor symbol '\\t':\n   unexpected empty input"},
    {"optional lws", "\r\nH", R"~(Nothing rest "\r\nH")~"},
    {"optional lws", "\r\n\r\n x", R"~(Nothing rest "\r\n\r\n x")~"},
    // classes
    {"CTL", "\x7f", R"~('\DEL' rest "")~"},
    {"CTL", "\x1f", R"~('\US' rest "")~"},
    {"CTL", "a", "fails at Just (1,1): not expecting 'a'\nor symbol '\\DEL':\n   not expecting 'a'"},
    {"separator", "{", R"~('{' rest "")~"},
    {"separator", "\t", R"~('\t' rest "")~"},
    {"DIGIT", "7x", R"~('7' rest "x")~"},
    {"DIGIT", "x", "fails at Just (1,1): not expecting 'x'"},
    {"DIGIT", "\xd9", "fails at Just (1,1): not expecting '\\217'"},
    {"DIGIT", "", "fails at Nothing: unexpected empty input"},
    {"HEX", "F", R"~('F' rest "")~"},
    {"HEX", "g", "fails at Just (1,1): not expecting 'g'"},
    {"ALPHA", "\xaa", R"~('\170' rest "")~"},
    {"ALPHA", "\xde", R"~('\222' rest "")~"},
    {"ALPHA", "\xd7", "fails at Just (1,1): not expecting '\\215'\nor not expecting '\\215'"},
    {"textChar", " ", "fails at Nothing: unwanted match"},
    {"textChar", "\x80", R"~('\128' rest "")~"},
    // tokens
    {"token", "abc;d", R"~("abc" rest ";d")~"},
    {"token",
     "ab\xe9"
     "c",
     R"~("ab\233c" rest "")~"},
    {"token", " abc", "fails at Nothing: unwanted match"},
    {"token", "", "fails at Nothing: cannot match nothing"},
    // quoted strings
    {"quotedString", "\"a  b\"", R"~("\"a b\"" rest "")~"},
    {"quotedString", "\"a\r\n\tb\"c", R"~("\"a b\"" rest "c")~"},
    {"quotedString", "\"a\\\"b\"", R"~("\"a\\\"" rest "b\"")~"},
    {"quotedString", "\"\"", R"~("\"\"" rest "")~"},
    {"quotedString", "\"ab", "fails at Nothing: symbol '\"':\n   unexpected empty input"},
    {"quotedString", "\"a\x01\"", "fails at Just (1,3): symbol '\"':\n   not expecting '\\SOH'"},
    {"quotedString", "a\"", "fails at Just (1,1): symbol '\"':\n   not expecting 'a'"},
    // comments
    {"comment", "(a (b) c)", R"~("(a (b) c)" rest "")~"},
    {"comment", "(a\r\n b)x", R"~("(a b)" rest "x")~"},
    {"comment", "(a\\)b)", R"~("(a\\)" rest "b)")~"},
    {"comment", "(a", "fails at Nothing: symbol ')':\n   unexpected empty input"},
    {"comment", "((a)", "fails at Nothing: symbol ')':\n   unexpected empty input"},
    {"comment", "(x(a", "fails at Just (1,3): symbol ')':\n   not expecting '('"},
    {"comment", "(x(a)((b)\r\n)", "fails at Just (1,6): symbol ')':\n   not expecting '('"},
    {"comment", "(a\r\nb)", "fails at Just (1,3): symbol ')':\n   not expecting '\\r'"},
    // numbers
    {"number", "007 x", R"~(7 rest "x")~"},
    {"number", "123456789012345678901234567890", R"~(123456789012345678901234567890 rest "")~"},
    {"number", "-1", "fails at Just (1,1): not expecting '-'"},
    {"nDigits 2", "12:", R"~(12 rest ":")~"},
    {"nDigits 2", "123", "fails at Nothing: need between 2 and 2 instances"},
    {"nDigits 2", "1:", "fails at Nothing: need between 2 and 2 instances"},
    {"nDigits 2", ":", "fails at Just (1,1): need between 2 and 2 instances"},
    // literals
    {"literal GET", "GE", "fails at Just (1,1): match with \"GET\" expected"},
    {"literal GET", "get", "fails at Just (1,1): match with \"GET\" expected"},
    {"literalIgnoringCase HTTP", "http/1.1", R"~("HTTP" rest "/1.1")~"},
    // lists
    {"1# token", "a, b", R"~(["a","b"] rest "")~"},
    {"1# token", ",a,,b,", R"~(["a","b"] rest "")~"},
    {"1# token", " a ,\r\n b ;", R"~(["a","b"] rest ";")~"},
    {"1# token", "", "fails at Nothing: wrong number of elements"},
    {"1# token", " , ;", "fails at Nothing: wrong number of elements"},
    {"# token", "", R"~([] rest "")~"},
    {"# token", ";", R"~([] rest ";")~"},
    {"#2 token", "a,b,c x", "fails at Nothing: wrong number of elements"},
    // header names
    {"headerField Content-Type", "content-TYPE: x", R"~("Content-Type" rest "x")~"},
    {"headerField Content-Type", "CONTENT-TYPE:", R"~("Content-Type" rest "")~"},
    {"headerField Content-Type", "Content-Type :", "fails at Just (1,13): symbol ':':\n   not expecting ' '"},
    {"headerField Content-Type", "Content-Typ", "fails at Just (1,1): match with \"Content-Type\" expected"},
    {"headerField Accept", "Accept-Charset: x", "fails at Just (1,7): symbol ':':\n   not expecting '-'"},
    {"headerField Accept", "Accept", "fails at Nothing: symbol ':':\n   unexpected empty input"},
    // methods
    {"method", "GET ", R"~(GET rest " ")~"},
    {"method", "get ", R"~(ExtensionMethod "get" rest " ")~"},
    {"method", "GETX ", R"~(GET rest "X ")~"},
    {"method", "HEADER", R"~(HEAD rest "ER")~"},
    {"method", "PATCH ", R"~(ExtensionMethod "PATCH" rest " ")~"},
    {"method", "CONNECT", R"~(CONNECT rest "")~"},
    {"method", " GET",
     "fails at Just (1,1): match with \"OPTIONS\" expected\nor match with \"GET\" expected\n"
     "or match with \"HEAD\" expected\nor match with \"POST\" expected\nor match with \"PUT\" expected\n"
     "or match with \"DELETE\" expected\nor match with \"TRACE\" expected\n"
     "or match with \"CONNECT\" expected\nor unwanted match\nor no matching alternative"},
    {"method", "",
     "fails at Nothing: match with \"OPTIONS\" expected\nor match with \"GET\" expected\n"
     "or match with \"HEAD\" expected\nor match with \"POST\" expected\nor match with \"PUT\" expected\n"
     "or match with \"DELETE\" expected\nor match with \"TRACE\" expected\n"
     "or match with \"CONNECT\" expected\nor cannot match nothing\nor no matching alternative"},
};

TEST(BuildingBlocks, RuleTable) {
  for (const auto& row : kRows) {
    // Uses the escaped form of the input, so that control characters and line ends are readable in
    // a failure message.
    SCOPED_TRACE(row.rule + " on " + form(row.input));
    // The lookup throws for a rule name missing from the map, which fails the test and leaves the
    // later rows unchecked.
    EXPECT_EQ(rules().at(row.rule)(row.input), row.expected);
  }
}

// --- hand-written rules against their combinator definitions ---------------

std::string describeFully(const CharResult<std::string>& r) {
  // Unlike outcome, this adds the offset of the rest and the match position, so two parsers with
  // equal values but different bookkeeping still compare as different.
  if (r.parsed())
    return "ok " + form(r.asParsed().tree) + " @" + std::to_string(r.asParsed().remaining.offset()) + " " +
           parser::optionalPositionTextForm(r.asParsed().matchat);
  // The leftover offset is compared too, because a failed parser also reports where it left the
  // input.
  return "fail @" + std::to_string(r.asFailed().leftover.offset()) + " " +
         parser::optionalPositionTextForm(r.asFailed().errorat) + " " + parser::showParseError(r.asFailed().error);
}
template <class V>
CharParser<std::string> asString(CharParser<V> p) {
  // Brings both parsers under comparison to one result type, so describeFully needs no template.
  // The mapping changes the value only, and both sides go through it alike.
  return parser::mapValue(std::move(p), [](V v) {
    // The choice has to be made at compile time, as building a string from a count and v does not
    // compile for a list. A character stays bare here, and describeFully quotes it later.
    if constexpr (std::is_same_v<V, char>)
      return std::string(1, v);
    else
      return form(v);
  });
}

// Compares two parsers on one input: in the diagnostic pass (error trees
// included, structurally) and in the fast pass (outcome and positions).
template <class V>
void expectSame(const CharParser<V>& a, const CharParser<V>& b, const std::string& input) {
  // Both parsers read the same annotated text, so their offsets and positions are directly
  // comparable.
  const auto text = parser::annotateText(input);
  const auto ra = a(text.stream());
  const auto rb = b(text.stream());
  // An ASSERT returns from this helper only; the caller goes on with its next input. Past this
  // line both results are known to have the same outcome, since the descriptions start with ok or
  // fail.
  ASSERT_EQ(describeFully(asString(a)(text.stream())), describeFully(asString(b)(text.stream()))) << form(input);
  if (ra.failed()) {
    // Two different error trees could print the same text, so the trees themselves are compared as
    // well. Reading the failure of rb relies on the assertion above.
    ASSERT_TRUE(ra.asFailed().error == rb.asFailed().error) << form(input);
  }
  // The scope object lasts until the function returns, so the diagnostic comparisons have to come
  // before it.
  parser::FastPassScope fast;
  const auto fa = asString(a)(text.stream());
  const auto fb = asString(b)(text.stream());
  // Must come before the offset checks, which read fb as the same kind of result as fa.
  ASSERT_EQ(fa.parsed(), fb.parsed()) << form(input);
  if (fa.parsed())
    ASSERT_EQ(fa.asParsed().remaining.offset(), fb.asParsed().remaining.offset()) << form(input);
  else
    ASSERT_EQ(fa.asFailed().leftover.offset(), fb.asFailed().leftover.offset()) << form(input);
}

// Every string up to maxLength over the alphabet, then random longer ones.
void forInputs(const std::string& alphabet, std::size_t maxLength, const std::function<void(const std::string&)>& f) {
  // Holds the strings of the previous length, starting from the empty one. Each round appends
  // every character to each of them, so the count grows by the alphabet size: ten characters and
  // length 4 give 1 + 10 + 100 + 1000 + 10000 = 11111 inputs.
  std::vector<std::string> level = {""};
  f("");
  for (std::size_t n = 1; n <= maxLength; ++n) {
    std::vector<std::string> next;
    for (const auto& s : level)
      for (char c : alphabet) next.push_back(s + c);
    // The strings are run before they are moved into level, as next is not usable afterwards.
    for (const auto& s : next) f(s);
    level = std::move(next);
  }
  // The fixed seed gives the same 3000 strings on every run, so a failure can be repeated.
  std::mt19937 rng(5);
  for (int k = 0; k < 3000; ++k) {
    // Lengths run from 5 to 44. The blanks are placeholders that the next loop overwrites.
    std::string s(5 + rng() % 40, ' ');
    for (auto& c : s) c = alphabet[rng() % alphabet.size()];
    f(s);
  }
}

const CharParser<char>& refLws() {
  // One optional line end, then at least one blank or tab, and the whole run yields a single
  // blank. A line end with no blank after it therefore does not match.
  static const auto p = parser::seq([](std::optional<std::string>, std::string) { return ' '; }, charOptional(CRLF()),
                                    charMany1(charOrElse(SP(), HT())));
  return p;
}
const CharParser<char>& refTextChar() {
  // Control characters already cover tab, CR and LF; the white space rule adds the plain blank to
  // what is refused.
  static const auto p = charAnyExcept(charOrElse(CTL(), refLws()));
  return p;
}
const CharParser<char>& refCtext() {
  // Both parentheses are left out, so that nested comments and the closing parenthesis are seen by
  // the comment rule and not swallowed as text.
  static const auto p = charExcept(refTextChar(), parser::oneOfSymbols("()"));
  return p;
}
const CharParser<std::string>& refQdtext() {
  // Only the quote is taken out of the text characters. A backslash remains ordinary text, which
  // is why the alphabet below includes it.
  static const auto p = charMany1(charExcept(refTextChar(), charSymbol('"')));
  return p;
}

TEST(BuildingBlocks, HandWrittenRulesMatchTheirDefinitions) {
  // The length 10 is the number of characters in the literal and must change with it: a smaller
  // number drops characters from the end, and 11 would add the terminating zero.
  const std::string alphabet = std::string("()a\" \t\r\n\x01\\", 10);
  forInputs(alphabet, 4, [&](const std::string& in) {
    expectSame(lws(), refLws(), in);
    expectSame(textChar(), refTextChar(), in);
    expectSame(ctext(), refCtext(), in);
    expectSame(qdtext(), refQdtext(), in);
    expectSame(quotedString(), detail::quotedStringDefinition(), in);
    expectSame(comment(), detail::commentDefinition(), in);
  });
  // A second round with fewer kinds of character and greater length reaches deeper nesting, such
  // as ((())). The opening parenthesis is listed twice, which makes it twice as likely in the
  // random strings.
  forInputs("(() \r\nx", 6, [&](const std::string& in) { expectSame(comment(), detail::commentDefinition(), in); });
}

TEST(BuildingBlocks, HeaderFieldMatchesItsDefinition) {
  // The value is the spelling given to the rule and not the one read, so both sides must yield Ab
  // for an input such as aB:x.
  const auto ref = parser::seq([](std::string, char, std::optional<char>) { return std::string("Ab"); },
                               literalIgnoringCase("Ab"), charSymbol(':'), charOptional(refLws()));
  // The alphabet holds a and B but neither A nor b, so an input can match only by ignoring case.
  forInputs("aB:\r\n x", 6, [&](const std::string& in) { expectSame(headerField("Ab"), ref, in); });
}

// The list rule written with the toolkit's combinators.
CharParser<List<std::string>> refCommaList(std::optional<std::int32_t> minimum, std::optional<std::int32_t> maximum,
                                           CharParser<std::string> element) {
  using Items = List<std::optional<std::string>>;
  const auto skip = charOptional(refLws());
  // The skip on both sides belongs to the comma, so white space around a separator never reaches
  // the element parser.
  const auto comma =
      parser::seq([](std::optional<char>, char, std::optional<char>) { return ','; }, skip, charSymbol(','), skip);
  const auto items = parser::seq(
      [](std::optional<char>, std::optional<std::string> first, Items rest, std::optional<char>) {
        // The first element is parsed apart from the ones that follow a comma, so it is put back
        // in front to keep the input order.
        rest.insert(rest.begin(), std::move(first));
        return rest;
      },
      skip, charOptional(element), charMany(parser::then(comma, charOptional(element))), skip);
  return parser::bind(items, [minimum, maximum](Items all) {
    List<std::string> present;
    for (auto& i : all)
      if (i) present.push_back(std::move(*i));
    // Only elements that are present count towards the bounds; empty places between commas do not.
    const auto k = static_cast<std::int32_t>(present.size());
    // Both bounds are inclusive and are tested after the whole list is read. With a maximum of 2,
    // a,b,c fails instead of stopping after b.
    if ((maximum && k > *maximum) || (minimum && k < *minimum))
      return charFailWith<List<std::string>>("wrong number of elements");
    // lwsReturn skips optional white space once more, after the skip that already ends items. A
    // plain return would stop one fold earlier on some inputs.
    return lwsReturn(std::move(present));
  });
}

// The pair with bounds 1 and 2 exercises both count failures; the unbounded pair covers the empty
// list, which succeeds.
TEST(BuildingBlocks, CommaListMatchesItsDefinition) {
  const auto bounded = commaList<std::string>(1, 2, token());
  const auto refBounded = refCommaList(1, 2, token());
  const auto any = commaList<std::string>(std::nullopt, std::nullopt, token());
  const auto refAny = refCommaList(std::nullopt, std::nullopt, token());
  forInputs("a, \r\n;", 5, [&](const std::string& in) {
    expectSame(bounded, refBounded, in);
    expectSame(any, refAny, in);
  });
}

// --- LWS sequencing: where the optional white space is skipped ---------------

TEST(BuildingBlocks, LwsSequencingSkipsAfterEveryStep) {
  const auto pair = [](char a, char b) { return std::string{a, b}; };
  // Trace of the first input: a is read, the fold before b is skipped, b is read, and the fold
  // before c is skipped ahead of the result.
  const auto ab = lwsSeq(pair, charSymbol('a'), charSymbol('b'));
  // one skip between the steps and one before the final return
  EXPECT_EQ(outcome(ab, "a\r\n b\r\n\tc"), R"~("ab" rest "c")~");
  // each skip takes one fold only
  EXPECT_EQ(outcome(ab, "a\r\n \r\n b"), "fails at Just (2,2): symbol 'b':\n   not expecting '\\r'");
  // A line end followed by c is not white space in this grammar, so the last skip takes nothing
  // and the line end stays unread.
  EXPECT_EQ(outcome(ab, "ab\r\nc"), R"~("ab" rest "\r\nc")~");
  // The same sequence spelled with nested binds, which must skip in the same places as lwsSeq.
  const auto bound = lwsBind(charSymbol('a'), [](char a) {
    return lwsBind(charSymbol('b'), [a](char b) { return lwsReturn(std::string{a, b}); });
  });
  // Two blanks in a row are one piece of white space, so a single skip takes both.
  EXPECT_EQ(outcome(bound, "a b  c"), R"~("ab" rest "c")~");
  EXPECT_EQ(outcome(bound, "a\r\n \r\n b"), "fails at Just (2,2): symbol 'b':\n   not expecting '\\r'");
  // lwsThen skips between its parts, not after the second
  EXPECT_EQ(outcome(lwsThen(charSymbol('a'), charSymbol('b')), "a b c"), R"~('b' rest " c")~");
  // Mapping skips after its step as well, so the blanks before x are gone from the rest.
  EXPECT_EQ(outcome(lwsMap([](char c) { return std::string(2, c); }, charSymbol('a')), "a  x"), R"~("aa" rest "x")~");
  // number skips after its digits itself, so a rule step after it skips again
  const auto numberThenSemicolon = lwsSeq([](mpz_class n, char) { return n; }, number(), charSymbol(';'));
  // The number takes the first fold and lwsSeq takes the second, which leaves the semicolon next.
  EXPECT_EQ(outcome(numberThenSemicolon, "5\r\n \r\n ;"), R"~(5 rest "")~");
  EXPECT_EQ(outcome(parser::seq([](mpz_class n, char) { return n; }, number(), charSymbol(';')), "5\r\n \r\n ;"),
            "fails at Just (2,2): symbol ';':\n   not expecting '\\r'");
}

// --- nesting depth -------------------------------------------------------------

// Runs f on a thread with an 8 MiB stack.
void onEightMiBStack(const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 8 MiB is 8388608 bytes, about eight for each of a million nesting levels. A parser that used
  // one call frame per parenthesis would overflow it, whatever stack limit the main thread has.
  pthread_attr_setstacksize(&attr, 8u << 20);
  // A lambda without captures converts to the plain function pointer that pthread_create takes;
  // the callable itself travels through the void pointer.
  auto call = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, &attr, call, const_cast<std::function<void()>*>(&f)), 0);
  // Waiting here keeps f and the variables it captures by reference alive while the thread runs,
  // and makes its results visible to the caller.
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(BuildingBlocks, CommentsNestAMillionDeep) {
  constexpr std::size_t kDepth = 1000000;
  // Filled on the other thread and checked after it has ended. If the thread cannot start they
  // stay empty, and the expectations below fail.
  std::string closed, unclosed, tail;
  onEightMiBStack([&] {
    const auto closedText = parser::annotateText(std::string(kDepth, '(') + std::string(kDepth, ')') + "x");
    const auto ok = runCharParser(comment(), closedText.stream());
    // Only the length of the tree is kept, so that a failure does not print two million
    // characters.
    closed = ok.parsed()
                 ? std::to_string(ok.asParsed().tree.size()) + " " + form(std::string(ok.asParsed().remaining.view()))
                 : "failed";
    const auto openText = parser::annotateText(std::string(kDepth, '('));
    const auto bad = runCharParser(comment(), openText.stream());
    unclosed = bad.failed() ? parser::optionalPositionTextForm(bad.asFailed().errorat) + " " +
                                  parser::showParseError(bad.asFailed().error)
                            : "parsed";
    // One closing parenthesis short, so only the outermost comment is left open.
    const auto lastText = parser::annotateText(std::string(kDepth, '(') + std::string(kDepth - 1, ')'));
    const auto last = runCharParser(comment(), lastText.stream());
    tail = last.failed() ? parser::optionalPositionTextForm(last.asFailed().errorat) + " " +
                               parser::showParseError(last.asFailed().error)
                         : "parsed";
  });
  EXPECT_EQ(closed, std::to_string(2 * kDepth) + " \"x\"");
  // The reported place is the second parenthesis: the outermost comment could not read a nested
  // one there and asked for its own end instead.
  EXPECT_EQ(unclosed, "Just (1,2) symbol ')':\n   not expecting '('");
  // Here the nested comments are complete and the outermost one runs out of input, so the error
  // has no position.
  EXPECT_EQ(tail, "Nothing symbol ')':\n   unexpected empty input");
}

}  // namespace
}  // namespace zubrell::http
