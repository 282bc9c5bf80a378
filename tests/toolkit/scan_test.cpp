// Scanned rules: a scan's success stands in both passes, and where it
// declines the definition gives the result, error tree included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.hpp"
#include "toolkit/scan.hpp"

namespace zubrell::parser {
namespace {

using testing::run;

struct ScanLog {
  int runs = 0;
  int withErrorTrees = 0;
};

// Digits, "0" for none. The scan reads the same, but declines where there
// are none and, as a scan not sure of its result, at a '7'.
Parser<char, std::string> digitsRule(ScanLog& log) {
  const auto digit = satisfy<char>([](char c) { return c >= '0' && c <= '9'; });
  const auto definition = label(many1(digit), "digits");
  return scannedOr(definition, [&log](Scanner& sc, std::string& value) {
    ++log.runs;
    log.withErrorTrees += errorsWanted();
    const char* from = sc.p;
    while (sc.p != sc.end && *sc.p >= '0' && *sc.p <= '9') {
      if (*sc.p == '7') return false;
      ++sc.p;
    }
    value.assign(from, sc.p);
    return sc.p != from;
  });
}

TEST(Scanned, DefinitionWhereTheScanDeclines) {
  struct Row {
    std::string input, expected;
    int scanRuns;  // in runParser: once a pass
  };
  const std::vector<Row> rows = {
      {"12x", "ok \"12\" rest=\"x\" at=Nothing", 1},
      {"172", "ok \"172\" rest=\"\" at=Nothing", 1},
      {"x", "fail rest=\"x\" at=Just (1,1) error=digits:\n   not expecting 'x'", 2},
      {"", "fail rest=\"\" at=Nothing error=digits:\n   unexpected empty input", 2},
  };
  for (const auto& row : rows) {
    ScanLog log;
    EXPECT_EQ(run(digitsRule(log), row.input), row.expected) << row.input;
    EXPECT_EQ(log.runs, row.scanRuns) << row.input;
    // What a scan runs never builds error trees, even in the diagnostic pass.
    EXPECT_EQ(log.withErrorTrees, 0) << row.input;
  }
}

TEST(Scanned, DefinitionsOnlyScopeLeavesTheScanOut) {
  ScanLog log;
  const auto rule = digitsRule(log);
  {
    DefinitionsOnlyScope definitions;
    EXPECT_EQ(run(rule, "12x"), "ok \"12\" rest=\"x\" at=Nothing");
    EXPECT_EQ(run(rule, "x"), "fail rest=\"x\" at=Just (1,1) error=digits:\n   not expecting 'x'");
  }
  EXPECT_EQ(log.runs, 0);
  EXPECT_EQ(run(rule, "12x"), "ok \"12\" rest=\"x\" at=Nothing");
  EXPECT_EQ(log.runs, 1);
}

// Inside a scan: attempt puts the cursor back where its step declines, so
// that the next alternative starts where this one did; parse moves past a
// rule only where the rule succeeds. Each row starts at index 2.
TEST(Scanner, StepsMoveOnlyPastWhatSucceeds) {
  const auto digits = many1(satisfy<char>([](char c) { return c >= '0' && c <= '9'; }));
  // Digits, then a 'c': a step that moves before it declines.
  const auto digitsThenC = [](Scanner& sc, std::string& value) {
    const char* from = sc.p;
    while (sc.p != sc.end && *sc.p >= '0' && *sc.p <= '9') ++sc.p;
    value.assign(from, sc.p);
    if (!sc.at('c')) return false;
    ++sc.p;
    return true;
  };
  struct Row {
    std::string input;
    bool attempted;
    std::size_t cursorAfterAttempt;
    bool parsed;  // digits at index 2
    std::size_t indexAfterParse;
  };
  const std::vector<Row> rows = {
      {"ab12cd", true, 5, true, 4},
      {"ab12xd", false, 2, true, 4},
      {"abxd", false, 2, false, 2},
      {"ab", false, 2, false, 2},
  };
  for (const auto& row : rows) {
    const auto text = annotateText(row.input);
    Scanner sc(text.stream());
    sc.seek(2);
    std::string value;
    EXPECT_EQ(sc.attempt(digitsThenC, value), row.attempted) << row.input;
    EXPECT_EQ(sc.consumed(), row.cursorAfterAttempt) << row.input;

    std::size_t i = 2;
    std::string digitsRead = "none";
    EXPECT_EQ(sc.fromStart.parse(digits, i, digitsRead), row.parsed) << row.input;
    EXPECT_EQ(i, row.indexAfterParse) << row.input;
    EXPECT_EQ(digitsRead, row.parsed ? "12" : "none") << row.input;

    // At the cursor, with the value given to a function.
    sc.seek(2);
    std::string given = "none";
    EXPECT_EQ(sc.parse(digits, [&given](std::string&& d) { given = d; }), row.parsed) << row.input;
    EXPECT_EQ(sc.consumed(), row.indexAfterParse) << row.input;
    EXPECT_EQ(given, row.parsed ? "12" : "none") << row.input;
  }
}

}  // namespace
}  // namespace zubrell::parser
