// The model's comparisons: versions (equality and ordering), parameters and
// transfer codings (ignoring letter case), methods and texts (exact).
#include "http/model/equality.hpp"

#include <gtest/gtest.h>

#include "http/model/text_form.hpp"

namespace zubrell::http {
namespace {

// Gives the word used in the version table, so that an expected ordering can be written as text
// and a failed check prints a readable word. What is neither below nor above zero is "equal".
const char* orderingName(std::strong_ordering o) {
  if (o < 0) return "less";
  if (o > 0) return "greater";
  return "equal";
}

// One expected word per row drives eight checks: the three-way ordering, both spellings of
// equality and of less-than, and the three remaining comparisons. A row can therefore not pass if
// two of the functions disagree about it.
TEST(VersionOrdering, Table) {
  struct Case {
    Version a;
    Version b;
    const char* ordering;
  };
  // The larger major number wins whatever the minor numbers are, so 2.0 is above 1.99. Minor
  // numbers compare as whole numbers, so 1.10 is above 1.9. The explicit base 10 matters for
  // "010": GMP's default base detection would take the leading zero as octal and give 8.
  const Case cases[] = {
      {{1, 1}, {1, 1}, "equal"},
      {{0, 9}, {1, 0}, "less"},
      {{1, 10}, {1, 9}, "greater"},
      {{2, 0}, {1, 99}, "greater"},
      {{1, 0}, {1, 1}, "less"},
      // Numbers of any size; "HTTP/01.010" reads as major 1, minor 10.
      {{mpz_class("100000000000000000000"), 0}, {mpz_class("99999999999999999999"), 5}, "greater"},
      {{1, mpz_class("010", 10)}, {1, 10}, "equal"},
  };
  for (const auto& c : cases) {
    const auto label = textForm(c.a) + " vs " + textForm(c.b);
    // Held as a std::string so that the == and != below compare characters; on two const char
    // pointers they would compare addresses.
    const std::string expected = c.ordering;
    EXPECT_EQ(orderingName(versionOrdering(c.a, c.b)), expected) << label;
    EXPECT_EQ(versionEquality(c.a, c.b), expected == "equal") << label;
    EXPECT_EQ(c.a == c.b, expected == "equal") << label;
    EXPECT_EQ(versionLess(c.a, c.b), expected == "less") << label;
    EXPECT_EQ(c.a < c.b, expected == "less") << label;
    // Each inclusive comparison is the negation of the opposite strict one: 1.0 against 1.1 is
    // "less", so less-or-equal must hold and greater-or-equal must not.
    EXPECT_EQ(versionLessEqual(c.a, c.b), expected != "greater") << label;
    EXPECT_EQ(versionGreater(c.a, c.b), expected == "greater") << label;
    EXPECT_EQ(versionGreaterEqual(c.a, c.b), expected != "less") << label;
  }
}

TEST(VersionOrdering, LargerAndSmaller) {
  const Version v10{1, 0};
  const Version v11{1, 1};
  // Addresses are compared, not values, so the functions must return a reference to one of their
  // arguments rather than a copy.
  EXPECT_EQ(&versionMax(v10, v11), &v11);
  EXPECT_EQ(&versionMax(v11, v10), &v11);
  EXPECT_EQ(&versionMin(v10, v11), &v10);
  EXPECT_EQ(&versionMin(v11, v10), &v10);
  // Equal versions: the larger is the second, the smaller the first.
  const Version w11{1, 1};
  // w11 has the same value as v11, so only the address can show which argument was chosen.
  EXPECT_EQ(&versionMax(v11, w11), &w11);
  EXPECT_EQ(&versionMin(v11, w11), &v11);
}

TEST(ParameterEquality, IgnoresLetterCaseOfBothFields) {
  struct Case {
    Parameter p;
    Parameter q;
    bool equal;
  };
  // In Latin-1 the bytes e9 and c9 are the small and capital form of one accented letter.
  // Quotation marks are part of the value, so 1 and "1" differ, and a name that is only a prefix
  // of the other does not match.
  const Case cases[] = {
      {{"charset", "utf-8"}, {"charset", "utf-8"}, true},   {{"Charset", "UTF-8"}, {"cHARSET", "utf-8"}, true},
      {{"q", "\xe9t\xe9"}, {"Q", "\xc9T\xc9"}, true},  // Latin-1 letters fold too
      {{"charset", "utf-8"}, {"charset", "utf-16"}, false}, {{"charset", "utf-8"}, {"charsets", "utf-8"}, false},
      {{"level", "1"}, {"level", "\"1\""}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parameterEquality(c.p, c.q), c.equal) << textForm(c.p) << " vs " << textForm(c.q);
}

TEST(TransferCodingEquality, Table) {
  const Parameter a{"a", "1"};
  const Parameter b{"b", "2"};
  struct Case {
    TransferCoding s;
    TransferCoding t;
    bool equal;
  };
  // The constructor counts before any name: Chunked never equals an extension spelled "chunked",
  // whichever side it is on. Names and parameters ignore letter case, but parameters are compared
  // in order and in number, with the longer list tried on each side.
  const Case cases[] = {
      {Chunked{}, Chunked{}, true},
      {Chunked{}, TransferExtension{"chunked", {}}, false},
      {TransferExtension{"chunked", {}}, Chunked{}, false},
      {TransferExtension{"GZip", {}}, TransferExtension{"gzip", {}}, true},
      {TransferExtension{"gzip", {}}, TransferExtension{"deflate", {}}, false},
      {TransferExtension{"x", {a, b}}, TransferExtension{"X", {Parameter{"A", "1"}, b}}, true},
      {TransferExtension{"x", {a, b}}, TransferExtension{"x", {b, a}}, false},
      {TransferExtension{"x", {a, a}}, TransferExtension{"x", {a, Parameter{"A", "1"}}}, true},
      {TransferExtension{"x", {a}}, TransferExtension{"x", {a, b}}, false},
      {TransferExtension{"x", {a, b}}, TransferExtension{"x", {a}}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(transferCodingEquality(c.s, c.t), c.equal) << textForm(c.s) << " vs " << textForm(c.t);
}

TEST(MethodEquality, Table) {
  struct Case {
    Method m;
    Method n;
    bool equal;
  };
  // A known method differs from an extension method with the same spelling, and extension names
  // keep their letter case.
  const Case cases[] = {
      {GET{}, GET{}, true},
      {CONNECT{}, CONNECT{}, true},
      {GET{}, HEAD{}, false},
      {GET{}, ExtensionMethod{"GET"}, false},
      {ExtensionMethod{"get"}, GET{}, false},
      {ExtensionMethod{"PATCH"}, ExtensionMethod{"PATCH"}, true},
      {ExtensionMethod{"PATCH"}, ExtensionMethod{"patch"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(methodEquality(c.m, c.n), c.equal) << textForm(c.m) << " vs " << textForm(c.n);
}

TEST(StringEquality, ExactCharacterCodes) {
  EXPECT_TRUE(stringEquality("04", "04"));
  EXPECT_TRUE(stringEquality("", ""));
  EXPECT_FALSE(stringEquality("ab", "AB"));
  EXPECT_FALSE(stringEquality("a", "a "));
  // The length 3 is given because construction from a plain literal stops at the zero byte. Both
  // texts of the next check would then be just "a" and compare equal.
  EXPECT_TRUE(stringEquality(std::string("a\0b", 3), std::string("a\0b", 3)));
  EXPECT_FALSE(stringEquality(std::string("a\0b", 3), std::string("a\0c", 3)));
}

TEST(StringListEquality, Table) {
  using Texts = std::vector<std::string>;
  struct Case {
    Texts a;
    Texts b;
    bool equal;
  };
  // A list holding one empty text is not an empty list, and a list that is only the start of the
  // other is not equal to it.
  const Case cases[] = {
      {{}, {}, true},
      {{""}, {}, false},
      {{}, {""}, false},
      {{"a", "b"}, {"a", "b"}, true},
      {{"a", "b"}, {"b", "a"}, false},
      {{"Accept"}, {"accept"}, false},
      {{"a"}, {"a", "b"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stringListEquality(c.a, c.b), c.equal) << textForm(c.a) << " vs " << textForm(c.b);
}

}  // namespace
}  // namespace zubrell::http
