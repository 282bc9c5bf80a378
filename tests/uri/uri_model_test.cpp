// The URI model: host equalities and canonical text forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uri/uri_model.hpp"

namespace zubrell::uri {
namespace {

// Rows go through uriHostEquality and, negated, through operator!=, so the function and the
// operator cannot drift apart. They fix three rules: names compare without regard to letter case,
// address parts compare as digit text, and a name does not equal an address even when both spell
// 1.2.3.4.
TEST(UriHostEquality, Table) {
  struct Row {
    UriHost a;
    UriHost b;
    bool equal;
  };
  // Names hold single Latin-1 bytes. 0xE9 and 0xC9 differ only in case and match, while the
  // capital of 0xB5 is U+039C, outside the byte range, so it must not match the letter M that it
  // resembles.
  const std::vector<Row> rows = {
      {HostName{"Example.ORG"}, HostName{"example.org"}, true},
      {HostName{"caf\xe9"}, HostName{"CAF\xc9"}, true},  // Latin-1 letters pair up
      {HostName{"\xff"}, HostName{"\xff"}, true},
      {HostName{"\xff"}, HostName{"Y"}, false},  // 0xFF upper-cases beyond 255
      {HostName{"\xb5"}, HostName{"M"}, false},
      {HostName{"ab"}, HostName{"abc"}, false},
      {IPv4Address{"10", "0", "0", "1"}, IPv4Address{"10", "0", "0", "1"}, true},
      {IPv4Address{"10", "0", "0", "1"}, IPv4Address{"010", "0", "0", "1"}, false},
      {IPv4Address{"1", "2", "3", "4"}, IPv4Address{"1", "2", "3", "5"}, false},
      {HostName{"1.2.3.4"}, IPv4Address{"1", "2", "3", "4"}, false},
      {IPv4Address{"1", "2", "3", "4"}, HostName{"1.2.3.4"}, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(uriHostEquality(r.a, r.b), r.equal) << showUriHost(r.a) << " vs " << showUriHost(r.b);
    EXPECT_EQ(r.a != r.b, !r.equal);
  }
}

TEST(HostPortEquality, Table) {
  struct Row {
    HostPort a;
    HostPort b;
    bool equal;
  };
  // The port takes part as an optional: absent equals absent but not 80, as no default port is
  // filled in. Ports are signed, so -1 is an ordinary value here.
  const std::vector<Row> rows = {
      {{HostName{"h"}, std::nullopt}, {HostName{"H"}, std::nullopt}, true},
      {{HostName{"h"}, std::nullopt}, {HostName{"h"}, 80}, false},
      {{HostName{"h"}, 80}, {HostName{"h"}, 80}, true},
      {{HostName{"h"}, 80}, {HostName{"h"}, 81}, false},
      {{HostName{"h"}, 80}, {HostName{"g"}, 80}, false},
      {{IPv4Address{"1", "2", "3", "4"}, -1}, {IPv4Address{"1", "2", "3", "4"}, -1}, true},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(hostPortEquality(r.a, r.b), r.equal) << showHostPort(r.a) << " vs " << showHostPort(r.b);
    EXPECT_EQ(r.a == r.b, r.equal);
  }
}

TEST(TextForms, Table) {
  const HostPort hp{HostName{"example"}, 8080};
  const UriPath abs = AbsPath{{"a", "", "b\"c"}};
  // The leading zero in "010" must survive into the text form, and the port -5 must come out in
  // its own parentheses, as Just (-5).
  const UriPath net = NetPath{Server{std::nullopt, HostPort{IPv4Address{"010", "0", "0", "1"}, -5}}, abs};
  // An empty query is not an absent one: the empty string prints as Just "", std::nullopt as
  // Nothing.
  const Uri absolute = Absolute{"s", HierPart{net, std::string()}};
  const Uri relative = Relative{RelPath{"a;b", AbsPath{{""}}}, std::nullopt};
  struct Row {
    std::string shown;
    std::string expected;
  };
  // The optional first argument is the precedence of the surroundings: 11 adds outer parentheses,
  // 10 does not. The RegName literal is split because \xe91 would be read as one escape; in the
  // expected text \& likewise keeps the 1 apart from 233, the decimal code of 0xE9.
  const std::vector<Row> rows = {
      {showHostPort(0, hp), R"(HostPort (HostName "example") (Just 8080))"},
      {showHostPort(11, hp), R"((HostPort (HostName "example") (Just 8080)))"},
      {showHostPort(10, hp), R"(HostPort (HostName "example") (Just 8080))"},
      {showUriPath(AbsPath{{""}}), R"(AbsPath [""])"},
      {showUriPath(AbsPath{}), R"(AbsPath [])"},
      {showUriPath(abs), R"(AbsPath ["a","","b\"c"])"},
      {showUriAuthority(Server{std::nullopt, hp}), R"(Server Nothing (HostPort (HostName "example") (Just 8080)))"},
      {showUriAuthority(11, RegName{"r\xe9"
                                    "1"}),
       R"((RegName "r\233\&1"))"},
      {showUriPath(net),
       R"(NetPath (Server Nothing (HostPort (IPv4Address "010" "0" "0" "1") (Just (-5)))) (Just (AbsPath ["a","","b\"c"])))"},
      {showUri(absolute),
       R"(Absolute "s" (HierPart (NetPath (Server Nothing (HostPort (IPv4Address "010" "0" "0" "1") (Just (-5)))) (Just (AbsPath ["a","","b\"c"]))) (Just "")))"},
      {showUri(11, relative), R"((Relative (RelPath "a;b" (Just (AbsPath [""]))) Nothing))"},
      {showHierPartValue(OpaquePart{"x\n"}), R"(OpaquePart "x\n")"},
      {showUriReference(Reference{std::nullopt, std::nullopt}), "Reference Nothing Nothing"},
      {showUriReference(11, Reference{relative, "f"}),
       R"((Reference (Just (Relative (RelPath "a;b" (Just (AbsPath [""]))) Nothing)) (Just "f")))"},
      {showUriHostList({HostName{"a"}, IPv4Address{"1", "2", "3", "4"}}),
       R"([HostName "a",IPv4Address "1" "2" "3" "4"])"},
      {showHostPortList({}), "[]"},
      {showUriPathList({AbsPath{{"x"}}}), R"([AbsPath ["x"]])"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.shown, r.expected);
}

// index() gives the position of the alternative held, so reordering a variant's alternatives
// breaks these checks.
TEST(Model, ConstructorTags) {
  EXPECT_EQ(UriPath(RelPath{"a", std::nullopt}).index(), 2u);
  EXPECT_EQ(UriAuthority(RegName{"r"}).index(), 1u);
  EXPECT_EQ(Uri(Relative{AbsPath{}, std::nullopt}).index(), 1u);
  EXPECT_EQ(HierPartValue(OpaquePart{"o"}).index(), 1u);
  EXPECT_EQ(UriHost(IPv4Address{}).index(), 1u);
  EXPECT_EQ(HostPort{}.index(), 0u);
  EXPECT_EQ(Reference{}.index(), 0u);
}

}  // namespace
}  // namespace zubrell::uri
