// The URI grammar: values, remaining input and exact failures of the entry
// rules, the letter classes, percent-decoding and the port reduction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/uri/uri_test_support.hpp"

namespace zubrell::uri {
namespace {

using testing::runRule;

// Runs grammar rules over literal inputs and compares one string per input, so a wrong value,
// unread rest or failure shows up as a text difference. The outcome helpers each tie one entry
// rule to the show function of its value type, and the tables pass their rows through them or
// through runRule. A success reads as the value, then " | rest " and the quoted unread text. A
// failure reads as "FAILED at", a position, the leftover and an indented error text. Rows share no
// state. Where one string is not enough, tests call runParser or reducePort directly.
struct Case {
  // Raw bytes, so Latin-1 codes such as \xe9 stand for one character each. A string built from a
  // literal ends at its first NUL byte, which is why a NUL can only be tested in escaped form
  // here.
  std::string input;
  std::string expected;  // testing::outcome of the rule on the input
};

// The lambda picks the one-argument showHostPort. An overload with a leading precedence number
// exists too, so the bare function name would be ambiguous; the other show helpers are wrapped for
// the same reason.
std::string hostPortOutcome(const std::string& in) {
  return runRule(hostPortRule(), in, [](const HostPort& v) { return showHostPort(v); });
}
std::string authorityOutcome(const std::string& in) {
  return runRule(authorityRule(), in, [](const UriAuthority& v) { return showUriAuthority(v); });
}
std::string absoluteOutcome(const std::string& in) {
  return runRule(absoluteUriRule(), in, [](const Uri& v) { return showUri(v); });
}
std::string relativeOutcome(const std::string& in) {
  return runRule(relativeUriRule(), in, [](const Uri& v) { return showUri(v); });
}
std::string referenceOutcome(const std::string& in) {
  return runRule(uriReferenceRule(), in, [](const UriReference& v) { return showUriReference(v); });
}

TEST(HostPortRule, HostsAndPorts) {
  const std::vector<Case> cases = {
      {"alpha.beta:8080", R"(HostPort (HostName "alpha.beta") (Just 8080) | rest "")"},
      {"alpha.beta", R"(HostPort (HostName "alpha.beta") Nothing | rest "")"},
      {"alpha.beta:", R"(HostPort (HostName "alpha.beta") Nothing | rest "")"},
      {"alpha.beta:x", R"(HostPort (HostName "alpha.beta") Nothing | rest "x")"},
      {"Alpha.Beta/x", R"(HostPort (HostName "Alpha.Beta") Nothing | rest "/x")"},
      {"10.0.0.1", R"(HostPort (IPv4Address "10" "0" "0" "1") Nothing | rest "")"},
      {"1.2.3.4.5", R"(HostPort (IPv4Address "1" "2" "3" "4") Nothing | rest ".5")"},
      {"1.2.3.4a", R"(HostPort (IPv4Address "1" "2" "3" "4") Nothing | rest "a")"},
      {"999.1.1.1:80", R"(HostPort (IPv4Address "999" "1" "1" "1") (Just 80) | rest "")"},
      {"010.0.0.1", R"(HostPort (IPv4Address "010" "0" "0" "1") Nothing | rest "")"},
      {"1.2.3.a4", R"(HostPort (HostName "1.2.3.a4") Nothing | rest "")"},
      {"ab.c-", R"(HostPort (HostName "ab") Nothing | rest "c-")"},
      {"alpha.", R"(HostPort (HostName "alpha") Nothing | rest "")"},
      {"alpha.:81", R"(HostPort (HostName "alpha") (Just 81) | rest "")"},
      {"a..b", R"(HostPort (HostName "a") Nothing | rest ".b")"},
      {"a-b--c.d", R"(HostPort (HostName "a-b--c.d") Nothing | rest "")"},
      {"caf\xe9.\xfcml", R"(HostPort (HostName "caf\233.\252ml") Nothing | rest "")"},
      {"a_b", R"(HostPort (HostName "a") Nothing | rest "_b")"},
      {"h%41", R"(HostPort (HostName "h") Nothing | rest "%41")"},
      // ports: leading zeros, wrap-around modulo 2^32
      {"h:00080", R"(HostPort (HostName "h") (Just 80) | rest "")"},
      {"h:4294967376", R"(HostPort (HostName "h") (Just 80) | rest "")"},
      {"h:2147483648", R"(HostPort (HostName "h") (Just (-2147483648)) | rest "")"},
      {"h:4294967295", R"(HostPort (HostName "h") (Just (-1)) | rest "")"},
      {"h:-1", R"(HostPort (HostName "h") Nothing | rest "-1")"},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the streamed input tells which row
  // failed.
  for (const auto& c : cases) EXPECT_EQ(hostPortOutcome(c.input), c.expected) << c.input;
}

TEST(HostPortRule, Failures) {
  const std::vector<Case> cases = {
      {"123",
       "FAILED at Nothing leftover \"\"\n"
       "host[:port]:\n"
       "   hostname:\n"
       "      top level domain cannot start with a digit\n"
       "or IP v4 address:\n"
       "      symbol '.':\n"
       "         unexpected empty input"},
      {"a-.b",
       "FAILED at Nothing leftover \".b\"\n"
       "host[:port]:\n"
       "   hostname:\n"
       "      domain label:\n"
       "         a domain label cannot end in '-'\n"
       "or IP v4 address:\n"
       "      digit"},
      {"1.2.-",
       "FAILED at Nothing leftover \"-\"\n"
       "host[:port]:\n"
       "   hostname:\n"
       "      top level domain cannot start with a digit\n"
       "or IP v4 address:\n"
       "      digit"},
      {"_x",
       "FAILED at Just (1,1) leftover \"_x\"\n"
       "host[:port]:\n"
       "   hostname:\n"
       "      domain label:\n"
       "         alpha-numeric character\n"
       "or IP v4 address:\n"
       "      digit"},
      {"",
       "FAILED at Nothing leftover \"\"\n"
       "host[:port]:\n"
       "   hostname:\n"
       "      domain label:\n"
       "         alpha-numeric character\n"
       "or IP v4 address:\n"
       "      digit"},
  };
  for (const auto& c : cases) EXPECT_EQ(hostPortOutcome(c.input), c.expected) << c.input;
}

// The server form is tried first and wins as soon as it matches a prefix. So "a!b" becomes host
// "a" with "!b" unread, although '!' is legal in a registry name. Only when no host can be read is
// the text taken again from its start as a registry name: "u@-x" has user info but no valid host
// after the '@', and ends up as one RegName. User info may be empty yet present: "@h" gives Just
// "", "h:81" gives Nothing. Escapes are decoded in both forms.
TEST(AuthorityRule, ServerOrRegistryName) {
  const std::vector<Case> cases = {
      {"u:pw@h:81", R"(Server (Just "u:pw") (HostPort (HostName "h") (Just 81)) | rest "")"},
      {"h:81", R"(Server Nothing (HostPort (HostName "h") (Just 81)) | rest "")"},
      {"@h", R"(Server (Just "") (HostPort (HostName "h") Nothing) | rest "")"},
      {"%41b@h", R"(Server (Just "Ab") (HostPort (HostName "h") Nothing) | rest "")"},
      {"a!b", R"(Server Nothing (HostPort (HostName "a") Nothing) | rest "!b")"},
      {"u@-x", R"(RegName "u@-x" | rest "")"},
      {"-x", R"(RegName "-x" | rest "")"},
      {"_%7e:@$", R"(RegName "_~:@$" | rest "")"},
  };
  for (const auto& c : cases) EXPECT_EQ(authorityOutcome(c.input), c.expected) << c.input;
}

// The full text pins the order and nesting of the alternatives as well as their wording.
// Reordering the choices inside the registry name rule breaks this test even if the same inputs
// are still accepted.
TEST(AuthorityRule, EmptyAuthorityFails) {
  EXPECT_EQ(authorityOutcome("/x"),
            "FAILED at Just (1,1) leftover \"/x\"\n"
            "authority:\n"
            "   server:\n"
            "      host[:port]:\n"
            "         hostname:\n"
            "            domain label:\n"
            "               alpha-numeric character\n"
            "      or IP v4 address:\n"
            "            digit\n"
            "or registry name:\n"
            "      alpha-numeric character\n"
            "   or mark characters [-, _, ., !, ~, *, ', (, )]\n"
            "   or escaped:\n"
            "         symbol '%':\n"
            "            not expecting '/'\n"
            "   or symbol '$':\n"
            "         not expecting '/'\n"
            "   or symbol ',':\n"
            "         not expecting '/'\n"
            "   or symbol ';':\n"
            "         not expecting '/'\n"
            "   or symbol ':':\n"
            "         not expecting '/'\n"
            "   or symbol '@':\n"
            "         not expecting '/'\n"
            "   or symbol '&':\n"
            "         not expecting '/'\n"
            "   or symbol '=':\n"
            "         not expecting '/'\n"
            "   or symbol '+':\n"
            "         not expecting '/'\n"
            "   or no matching alternative\n"
            "   or no matching alternative");
}

// Segments are split before escapes are decoded, so "%2F" adds a slash inside a segment and
// "/a;b/c%2Fd" has two segments, not three. Every '/' opens a segment, possibly empty: "/" gives
// one and "///x" gives three. An incomplete escape ends the path without an error and stays unread
// from its '%' on, as "/a%4g" shows. Semicolons remain part of the segment text.
TEST(AbsPathRule, SegmentsAndEscapes) {
  auto show = [](const AbsPath& v) { return showUriPath(UriPath(v)); };
  const std::vector<Case> cases = {
      {"/a;b/c%2Fd", R"(AbsPath ["a;b","c/d"] | rest "")"},
      {"/", R"(AbsPath [""] | rest "")"},
      {"/a/", R"(AbsPath ["a",""] | rest "")"},
      {"///x", R"(AbsPath ["","","x"] | rest "")"},
      {"/%41%4a%25%3B", R"(AbsPath ["AJ%;"] | rest "")"},
      {"/a%4g", R"(AbsPath ["a"] | rest "%4g")"},
      {"/a%4", R"(AbsPath ["a"] | rest "%4")"},
      {"/a;;b;/c?q", R"(AbsPath ["a;;b;","c"] | rest "?q")"},
      {"x", "FAILED at Just (1,1) leftover \"x\"\nabsolute path:\n   symbol '/':\n      not expecting 'x'"},
  };
  for (const auto& c : cases) EXPECT_EQ(runRule(absPathRule(), c.input, show), c.expected) << c.input;
}

TEST(AbsoluteUriRule, Forms) {
  const std::vector<Case> cases = {
      {"s://h/p?q",
       R"(Absolute "s" (HierPart (NetPath (Server Nothing (HostPort (HostName "h") Nothing)) (Just (AbsPath ["p"]))) (Just "q")) | rest "")"},
      {"s:///x", R"(Absolute "s" (HierPart (AbsPath ["","","x"]) Nothing) | rest "")"},
      {"s://", R"(Absolute "s" (HierPart (AbsPath ["",""]) Nothing) | rest "")"},
      {"s:a@b", R"(Absolute "s" (OpaquePart "a@b") | rest "")"},
      {"s:?", R"(Absolute "s" (OpaquePart "?") | rest "")"},
      {"s:%2Fx", R"(Absolute "s" (OpaquePart "/x") | rest "")"},
      {"S+1.-:/?", R"(Absolute "S+1.-" (HierPart (AbsPath [""]) (Just "")) | rest "")"},
      {"s:/a#f", R"(Absolute "s" (HierPart (AbsPath ["a"]) Nothing) | rest "#f")"},
      {"1x:", "FAILED at Just (1,1) leftover \"1x:\"\nabsolute URI:\n   scheme:\n      alphabetic character"},
      {"s/x", "FAILED at Just (1,2) leftover \"/x\"\nabsolute URI:\n   symbol ':':\n      not expecting '/'"},
      {"s:",
       "FAILED at Nothing leftover \"\"\n"
       "absolute URI:\n"
       "   hierarchical part:\n"
       "      network path:\n"
       "         match with \"//\" expected\n"
       "   or absolute path:\n"
       "         symbol '/':\n"
       "            unexpected empty input\n"
       "or opaque part"},
  };
  for (const auto& c : cases) EXPECT_EQ(absoluteOutcome(c.input), c.expected) << c.input;
}

TEST(RelativeUriRule, Forms) {
  const std::vector<Case> cases = {
      {"a/b?c", R"(Relative (RelPath "a" (Just (AbsPath ["b"]))) (Just "c") | rest "")"},
      {"a:b", R"(Relative (RelPath "a" Nothing) Nothing | rest ":b")"},
      {"//h:1?",
       R"(Relative (NetPath (Server Nothing (HostPort (HostName "h") (Just 1))) Nothing) (Just "") | rest "")"},
      {"//", R"(Relative (AbsPath ["",""]) Nothing | rest "")"},
      {"/x?a/b?c#d", R"(Relative (AbsPath ["x"]) (Just "a/b?c") | rest "#d")"},
      {"?q=%4", R"(FAILED at Just (1,1) leftover "?q=%4")"},
  };
  for (const auto& c : cases) {
    const std::string out = relativeOutcome(c.input);
    EXPECT_EQ(out.substr(0, out.find('\n')), c.expected) << c.input;
  }
}

// Empty input makes all three path forms fail, so their errors appear in the order they are tried.
// At the end of input a symbol reports "unexpected empty input" instead of naming a character,
// while character classes still report only their own name.
TEST(RelativeUriRule, FailureShape) {
  EXPECT_EQ(relativeOutcome(""),
            "FAILED at Nothing leftover \"\"\n"
            "relative URI:\n"
            "   network path:\n"
            "      match with \"//\" expected\n"
            "or absolute path:\n"
            "      symbol '/':\n"
            "         unexpected empty input\n"
            "or relative path:\n"
            "      relative segment:\n"
            "         alpha-numeric character\n"
            "      or mark characters [-, _, ., !, ~, *, ', (, )]\n"
            "      or escaped:\n"
            "            symbol '%':\n"
            "               unexpected empty input\n"
            "      or symbol ';':\n"
            "            unexpected empty input\n"
            "      or symbol '@':\n"
            "            unexpected empty input\n"
            "      or symbol '&':\n"
            "            unexpected empty input\n"
            "      or symbol '=':\n"
            "            unexpected empty input\n"
            "      or symbol '+':\n"
            "            unexpected empty input\n"
            "      or symbol '$':\n"
            "            unexpected empty input\n"
            "      or symbol ',':\n"
            "            unexpected empty input\n"
            "      or no matching alternative\n"
            "      or no matching alternative");
}

TEST(UriReferenceRule, Forms) {
  const std::vector<Case> cases = {
      {"s://h/p?q#f",
       R"(Reference (Just (Absolute "s" (HierPart (NetPath (Server Nothing (HostPort (HostName "h") Nothing)) (Just (AbsPath ["p"]))) (Just "q")))) (Just "f") | rest "")"},
      {"a:b", R"(Reference (Just (Absolute "a" (OpaquePart "b"))) Nothing | rest "")"},
      {"s:", R"(Reference (Just (Relative (RelPath "s" Nothing) Nothing)) Nothing | rest ":")"},
      {"", R"(Reference Nothing Nothing | rest "")"},
      {"?x", R"(Reference Nothing Nothing | rest "?x")"},
      {"#", R"(Reference Nothing (Just "") | rest "")"},
      {"#a#b", R"(Reference Nothing (Just "a") | rest "#b")"},
      {"x?%41#%2", R"(Reference (Just (Relative (RelPath "x" Nothing) (Just "A"))) (Just "") | rest "%2")"},
      {"/p q", R"(Reference (Just (Relative (AbsPath ["p"]) Nothing)) Nothing | rest " q")"},
  };
  for (const auto& c : cases) EXPECT_EQ(referenceOutcome(c.input), c.expected) << c.input;
}

TEST(UriReferenceRule, StartsOnTheGivenStream) {
  // Entry rules read from the middle of a larger text, as the request
  // grammar calls them, and report positions of that text.
  auto text = parser::annotateText("GET\nhttp://h:1/x HTTP/1.1");
  auto r = parser::runParser(uriReferenceRule(), text.stream().drop(4));
  // ASSERT, because the next lines read asParsed(), which only fits a successful result.
  ASSERT_TRUE(r.parsed());
  EXPECT_EQ(testing::restText(r.asParsed().remaining), R"(" HTTP/1.1")");
  EXPECT_FALSE(r.asParsed().matchat.has_value());
  auto f = parser::runParser(absoluteUriRule(), text.stream().drop(4 + 12));
  ASSERT_TRUE(f.failed());
  EXPECT_EQ(parser::optionalPositionTextForm(f.asFailed().errorat), "Just (2,13)");
}

// Which of the codes 0-255 a one-character rule accepts, as ranges "lo-hi".
std::string acceptedRanges(const CharParser<char>& rule) {
  std::string out;
  // An int, so that the loop can reach 256 and stop; a char could not hold that value.
  int c = 0;
  while (c < 256) {
    // The count-and-character constructor gives a string of length one even for code 0, where a C
    // string would be empty.
    std::string one(1, static_cast<char>(c));
    auto text = parser::annotateText(one);
    if (!parser::runParser(rule, text.stream()).parsed()) {
      ++c;
      continue;
    }
    int hi = c;
    for (;;) {
      // Ends the range at 255. Without this check code 256 would be cast down to character 0 and
      // tested again.
      if (hi + 1 >= 256) break;
      auto next = parser::annotateText(std::string(1, static_cast<char>(hi + 1)));
      if (!parser::runParser(rule, next.stream()).parsed()) break;
      ++hi;
    }
    if (!out.empty()) out += ' ';
    out += std::to_string(c) + "-" + std::to_string(hi);
    // Goes on after the range. For digits the scan enters at 48, extends hi to 57, appends "48-57"
    // and resumes at 58. A single code prints as a range with equal ends, such as "170-170".
    c = hi + 1;
  }
  return out;
}

// The letter classes follow Latin-1, not just ASCII. Codes 215 and 247, the multiplication and
// division signs, are the gaps inside the accented letters. The upper and lower ranges together
// make up the alpha ranges: 192-214 and 216-222 join 223-246 and 248-255. Hexadecimal digits
// remain ASCII.
TEST(CharacterClasses, AcceptedCodesAndFailures) {
  struct Row {
    // Points at the rule object that the accessor returns by reference, so it must outlive the
    // table.
    const CharParser<char>* rule;
    std::string accepted;
    // Only the start of the error text. The reserved class lists a long row of symbols, of which
    // two are enough here.
    std::string failure;  // on input "\x01"
  };
  const std::vector<Row> rows = {
      {&alphaRule(), "65-90 97-122 170-170 181-181 186-186 192-214 216-246 248-255", "alphabetic character"},
      {&lowAlphaRule(), "97-122 170-170 181-181 186-186 223-246 248-255", "lower-case character"},
      {&upAlphaRule(), "65-90 192-214 216-222", "upper-case character"},
      {&digitRule(), "48-57", "digit"},
      {&alphaNumRule(), "48-57 65-90 97-122 170-170 181-181 186-186 192-214 216-246 248-255",
       "alpha-numeric character"},
      {&hexDigitRule(), "48-57 65-70 97-102", "hexidecimal digit"},
      {&markRule(), "33-33 39-42 45-46 95-95 126-126", "mark characters [-, _, ., !, ~, *, ', (, )]"},
      {&reservedRule(), "36-36 38-38 43-44 47-47 58-59 61-61 63-64",
       "symbol ';':\n   not expecting '\\SOH'\nor symbol '/':\n   not expecting '\\SOH'"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(acceptedRanges(*row.rule), row.accepted) << row.failure;
    // Code 1 lies below every accepted range in the table, so one input makes all the rules fail.
    auto text = parser::annotateText("\x01");
    auto r = parser::runParser(*row.rule, text.stream());
    ASSERT_TRUE(r.failed());
    // Cuts the real text to the length of the expected one, which makes this a prefix comparison.
    EXPECT_EQ(parser::showParseError(r.asFailed().error).substr(0, row.failure.size()), row.failure);
    EXPECT_EQ(parser::optionalPositionTextForm(r.asFailed().errorat), "Just (1,1)");
  }
}

// The first digit is the high half: "%41" is 4 * 16 + 1 = 65, the letter A, and "%fF" is 255.
// Digits may mix cases, and "%00" decodes to a real NUL character. On "%4g" the position is that
// of the bad second digit, column 3, not that of the '%'.
TEST(EscapedRule, DecodesTwoHexDigits) {
  const std::vector<Case> cases = {
      {"%41", "'A' | rest \"\""},
      {"%fF", "'\\255' | rest \"\""},
      {"%00x", "'\\NUL' | rest \"x\""},
      {"%4g", "FAILED at Just (1,3) leftover \"g\"\nescaped:\n   hexidecimal digit"},
      {"41", "FAILED at Just (1,1) leftover \"41\"\nescaped:\n   symbol '%':\n      not expecting '4'"},
  };
  for (const auto& c : cases) EXPECT_EQ(runRule(escapedRule(), c.input, testing::showChar), c.expected) << c.input;
}

// The digits are reduced modulo 2^32 and read as a signed 32-bit number. So 4294967376 -
// 4294967296 gives 80, 2147483648 turns into the lowest negative value, and 4294967295 becomes -1.
// Length is no limit: leading zeros add nothing, and 2^64 is itself a multiple of 2^32. The lowest
// value is written as a subtraction because 2147483648 does not fit in an int.
TEST(PortRule, ReductionModulo2To32) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"0", 0},
      {"80", 80},
      {"00080", 80},
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},
      {"4294967295", -1},
      {"4294967376", 80},
      {"18446744073709551696", 80},  // 2^64 + 80
      {"000000000000000000000000000000000000000000443", 443},
  };
  for (const auto& [digits, value] : cases) EXPECT_EQ(reducePort(digits), value) << digits;
  auto show = [](const std::optional<std::int32_t>& p) { return p ? std::to_string(*p) : std::string("none"); };
  // Without digits the port rule succeeds with no value and consumes nothing. That differs from
  // 2^32 in the next check, which wraps to a port that is present and equal to 0.
  EXPECT_EQ(runRule(portRule(), "x", show), "none | rest \"x\"");
  EXPECT_EQ(runRule(portRule(), "4294967296:", show), "0 | rest \":\"");
}

// The tag tells the two kinds of result apart: index 0 holds a path and index 1 an opaque part. No
// scheme is split off here, so "a:b" is opaque as a whole. When neither kind matches, the rule
// still succeeds, with an empty optional and the input untouched.
TEST(PathRule, TaggedAlternatives) {
  auto show = [](const std::optional<PathValue>& v) -> std::string {
    // Must come first, since the lines below dereference the optional.
    if (!v) return "none";
    if (v->index() == 0) return "path " + showUriPath(std::get<0>(*v));
    return "opaque " + showHierPartValue(std::get<1>(*v));
  };
  const std::vector<Case> cases = {
      {"/a/b", R"(path AbsPath ["a","b"] | rest "")"},
      {"a:b", R"(opaque OpaquePart "a:b" | rest "")"},
      {"", R"(none | rest "")"},
      {"#", R"(none | rest "#")"},
  };
  for (const auto& c : cases) EXPECT_EQ(runRule(pathRule(), c.input, show), c.expected) << c.input;
}

// The check on the top label looks at the last label read and fails the whole name; it does not
// fall back to a shorter one. Thus "a.1b" fails instead of giving "a", with or without a trailing
// dot. A malformed label is different: in "a.b-.c" the name ends before it and "b-.c" stays
// unread.
TEST(InternalRules, HostNameChecksAndRepetitions) {
  auto name = [](const HostName& h) { return showUriHost(UriHost(h)); };
  const std::vector<Case> cases = {
      {"a.1b", "FAILED at Nothing leftover \"\"\nhostname:\n   top level domain cannot start with a digit"},
      {"a.1b.", "FAILED at Nothing leftover \"\"\nhostname:\n   top level domain cannot start with a digit"},
      {"a.b-.c", R"(HostName "a" | rest "b-.c")"},
  };
  for (const auto& c : cases) EXPECT_EQ(runRule(hostNameRule(), c.input, name), c.expected) << c.input;
  // 52 is the exact length of the expected text, including the three spaces of indentation. The
  // two must change together.
  EXPECT_EQ(runRule(regNameRule(), "/", [](const RegName& r) { return r.regName; }).substr(0, 52),
            "FAILED at Just (1,1) leftover \"/\"\nregistry name:\n   ");
  // A bad escape ends the repetition before its '%' and keeps what was read so far.
  EXPECT_EQ(runRule(userInfoRule(), "a%zz", testing::showString), R"("a" | rest "%zz")");
  EXPECT_EQ(runRule(queryRule(), "", testing::showString), R"("" | rest "")");
  EXPECT_EQ(runRule(segmentRule(), "a;b;c/d", testing::showString), R"("a;b;c" | rest "/d")");
  // A scheme takes no escapes, so it ends at the '%' even though "%41" would decode to a letter.
  EXPECT_EQ(runRule(schemeRule(), "h%41:", testing::showString), R"("h" | rest "%41:")");
}

}  // namespace
}  // namespace zubrell::uri
