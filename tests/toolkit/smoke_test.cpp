/*
 * Builds parsers from the toolkit's header alone, so that a combinator whose templates no longer
 * fit together stops the build. A few of them are then run on "GET / x", to check a value, a
 * labelled error text and a refused reserved word. The others are only constructed and marked as
 * used.
 */
#include <gtest/gtest.h>

#include "toolkit/toolkit.hpp"

using namespace zubrell::parser;

TEST(Smoke, Compiles) {
  auto text = annotateText("GET / x");
  auto p = many1(satisfy<char>([](char c) { return c >= 'A' && c <= 'Z'; }));
  auto r = runParser(p, text.stream());
  ASSERT_TRUE(r.parsed());
  EXPECT_EQ(tree(r), "GET");
  auto q = seq([](std::string a, char b) { return a + b; }, literal("GET"), symbol(' '));
  EXPECT_TRUE(runParser(q, text.stream()).parsed());
  auto c = choice<char, char>({symbol('a'), symbol('b')});
  auto rc = runParser(label(c, "letter"), text.stream());
  EXPECT_EQ(showParseError(error(rc)), "letter:\n   symbol 'a':\n      not expecting 'G'\nor symbol 'b':\n      not expecting 'G'\nor no matching alternative");
  auto b = between(1, 3, satisfy<char>([](char) { return true; }));
  auto o = optional(literal("x"));
  auto e = except(nextToken<char>(), symbol('x'));
  auto m = manyExcept(symbol(' '));
  auto w = manyWhile(nextToken<char>(), symbol(' '));
  auto sb = separatedBy(symbol(','), nextToken<char>());
  auto br = bracketed(symbol('('), symbol(')'), many(nextToken<char>()));
  auto bi = bind(literal("G"), [](std::string) { return literal("E"); });
  // The literal itself matches the input, so the failure checked below can come only from the
  // reserved list.
  auto rr = zubrell::text::rejectReserved(literal("GET"), {"GET"});
  (void)b; (void)o; (void)e; (void)m; (void)w; (void)sb; (void)br; (void)bi; (void)rr;
  EXPECT_TRUE(runParser(rr, text.stream()).failed());
}
