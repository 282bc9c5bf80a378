// Cache-Control, Pragma and Expect values: a table of header line and
// outcome (the header's text form and the unread rest, or the failure).
// Each line is read as a production reads it: the name, ":", the value.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "http/grammar/directives.hpp"
#include "http/grammar/header_values.hpp"
#include "http/model/text_form.hpp"
#include "value_outcome.hpp"

namespace zubrell::http {
namespace {

using testing::outcome;
using testing::production;

// The production of the header named at the start of the line.
const CharParser<Header>& productionFor(const std::string& line) {
  static const std::map<std::string, CharParser<Header>> productions = {
      {"Cache-Control", production<CacheControl>("Cache-Control", commaList1(cacheDirective()))},
      {"Pragma", production<Pragma>("Pragma", commaList1(pragmaDirective()))},
      {"Expect", production<Expect>("Expect", commaList1(expectation()))},
  };
  return productions.at(line.substr(0, line.find(':')));
}

struct Row {
  std::string line;
  std::string expected;
};

const std::vector<Row> kLines = {
    // Cache-Control
    {"Cache-Control: no-cache", R"~(CacheControl [NoCache []] rest "")~"},
    {"Cache-Control: No-Store, max-age=0", R"~(CacheControl [NoStore,MaxAge 0] rest "")~"},
    {"Cache-Control: max-stale", R"~(CacheControl [MaxStale Nothing] rest "")~"},
    {"Cache-Control: max-stale=10", R"~(CacheControl [MaxStale (Just 10)] rest "")~"},
    {"Cache-Control: min-fresh=3, no-transform, only-if-cached",
     R"~(CacheControl [MinFresh 3,NoTransform,OnlyIfCached] rest "")~"},
    {"Cache-Control: public, private=\"a, b\", must-revalidate, s-maxage=60",
     R"~(CacheControl [Public,Private ["a","b"],MustRevalidate,SMaxAge 60] rest "")~"},
    {"Cache-Control: private", R"~(CacheControl [Private []] rest "")~"},
    {"Cache-Control: proxy-revalidate", R"~(CacheControl [ProxyRevalidate] rest "")~"},
    {"Cache-Control: community=\"x\"", R"~(CacheControl [CacheExtension "community" (Just "\"x\"")] rest "")~"},
    {"Cache-Control: max-age = 5", R"~(CacheControl [MaxAge 5] rest "")~"},
    {"Cache-Control: max-age", R"~(CacheControl [CacheExtension "max-age" Nothing] rest "")~"},
    {"Cache-Control: max-age=abc", R"~(CacheControl [CacheExtension "max-age" (Just "abc")] rest "")~"},
    {"Cache-Control: no-cache=\"a\"", R"~(CacheControl [NoCache []] rest "=\"a\"")~"},
    {"Cache-Control: no-cachex", R"~(CacheControl [NoCache []] rest "x")~"},
    // the number and its directive each skip one fold
    {"Cache-Control: max-age=5\r\n \r\n ,x", R"~(CacheControl [MaxAge 5,CacheExtension "x" Nothing] rest "")~"},
    {"Cache-Control: private=\"a\"\r\n \r\n \r\n ,x", R"~(CacheControl [Private ["a"]] rest ",x")~"},
    {"Cache-Control:", "fails at Nothing: wrong number of elements"},
    {"Cache-Control: ,", "fails at Nothing: wrong number of elements"},
    // Pragma
    {"Pragma: no-cache", R"~(Pragma [NoCachePragma] rest "")~"},
    {"Pragma: foo=bar, NO-CACHE", R"~(Pragma [ExtensionPragma "foo" (Just "bar"),NoCachePragma] rest "")~"},
    {"Pragma: foo = \"b a\"", R"~(Pragma [ExtensionPragma "foo" (Just "\"b a\"")] rest "")~"},
    {"Pragma:", "fails at Nothing: wrong number of elements"},
    // Expect
    {"Expect: 100-continue", R"~(Expect [Expectation100Continue] rest "")~"},
    {"Expect: 100-Continue", R"~(Expect [Expectation100Continue] rest "")~"},
    {"Expect: 100-continued", R"~(Expect [Expectation100Continue] rest "d")~"},
    {"Expect: foo=bar;a;b=\"c\"",
     R"~(Expect [ExpectationExtension "foo" (Just ("bar",[ExpectParam "a" Nothing,ExpectParam "b" (Just "\"c\"")]))] rest "")~"},
    {"Expect: foo = bar ; a = 1",
     R"~(Expect [ExpectationExtension "foo" (Just ("bar",[ExpectParam "a" (Just "1")]))] rest "")~"},
    {"Expect: foo", R"~(Expect [ExpectationExtension "foo" Nothing] rest "")~"},
    {"Expect: foo;a", R"~(Expect [ExpectationExtension "foo" Nothing] rest ";a")~"},
    {"Expect:", "fails at Nothing: wrong number of elements"},
};

TEST(Directives, HeaderLineTable) {
  for (const auto& row : kLines) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(outcome(productionFor(row.line), row.line), row.expected);
  }
}

TEST(Directives, RulesOnTheirOwn) {
  EXPECT_EQ(outcome(quotedFieldNames(), "\" a ,b \"x"), R"~(["a","b"] rest "x")~");
  EXPECT_EQ(outcome(quotedFieldNames(), "\"\""), "fails at Nothing: wrong number of elements");
  EXPECT_EQ(outcome(expectParam(), "a"), "fails at Just (1,1): symbol ';':\n   not expecting 'a'");
  EXPECT_EQ(outcome(cacheExtension(), ";"), "fails at Nothing: unwanted match");
  // a response directive the request set does not have
  EXPECT_EQ(outcome(cacheResponseDirective(), "no-cache=\"a\""), R"~(NoCache ["a"] rest "")~");
  EXPECT_EQ(outcome(cacheRequestDirective(), "public"),
            "fails at Just (1,1): match with \"no-cache\" expected\nor match with \"no-store\" expected\n"
            "or match with \"max-age\" expected\nor match with \"max-stale\" expected\n"
            "or match with \"min-fresh\" expected\nor match with \"no-transform\" expected\n"
            "or match with \"only-if-cached\" expected\nor no matching alternative");
}

// A list holds room for what it has read: the field names of each
// private="a" of a long Cache-Control line are sized for their one name, not
// for the commas of the outer list that follow on the line.
TEST(Directives, NestedListsHoldRoomForTheirOwnItemsOnly) {
  std::string line = "Cache-Control: private=\"a\"";
  for (int i = 0; i < 200; ++i) line += ", private=\"a\"";
  const auto text = parser::annotateText(line);
  const auto r = runCharParser(cacheControlHeader(), text.stream());
  ASSERT_TRUE(r.parsed());
  const auto& directives = std::get<CacheControl>(r.asParsed().tree).directives;
  ASSERT_EQ(directives.size(), 201u);
  EXPECT_LE(directives.capacity(), 2 * directives.size());
  for (const auto& d : directives) {
    const auto& names = std::get<Private>(d).fieldnames;
    EXPECT_EQ(names.size(), 1u);
    EXPECT_LE(names.capacity(), 2 * names.size());
  }
}

}  // namespace
}  // namespace zubrell::http
