// Folds: rendering URI values to text and the identity algebra.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uri/uri_fold.hpp"

namespace zubrell::uri {
namespace {

// Renders a complete reference; the tests of single parts call the matching fold with the same
// algebra.
std::string render(const UriReference& v) { return foldUriReference(uriRenderAlg(), v); }

TEST(UriRender, Table) {
  const UriHost h = HostName{"h"};
  struct Row {
    std::string rendered;
    std::string expected;
  };
  // An absent part and an empty one are rendered differently: a missing query, fragment or user
  // part writes nothing, while an empty one still writes its "?", "#" or "@". A path is the
  // exception, as no segments and one empty segment both give "/". Values are not checked or
  // normalised on the way: port -1 is written as ":-1", and the octet "010" keeps its zero.
  const std::vector<Row> rows = {
      {foldUriPath(uriRenderAlg(), AbsPath{}), "/"},
      {foldUriPath(uriRenderAlg(), AbsPath{{""}}), "/"},
      {foldUriPath(uriRenderAlg(), AbsPath{{"a", ""}}), "/a/"},
      {foldUriPath(uriRenderAlg(), AbsPath{{"", "", "x"}}), "///x"},
      {foldUriAuthority(uriRenderAlg(), Server{std::nullopt, HostPort{h, std::nullopt}}), "h"},
      {foldUriAuthority(uriRenderAlg(), Server{std::string(), HostPort{h, std::nullopt}}), "@h"},
      {foldUriAuthority(uriRenderAlg(), Server{"u:p", HostPort{h, 8080}}), "u:p@h:8080"},
      {foldUriAuthority(uriRenderAlg(), RegName{"r@x"}), "r@x"},
      {foldHostPort(uriRenderAlg(), HostPort{h, -1}), "h:-1"},
      {foldHostPort(uriRenderAlg(), HostPort{IPv4Address{"010", "0", "0", "1"}, std::nullopt}), "010.0.0.1"},
      {render(Reference{std::nullopt, std::nullopt}), ""},
      {render(Reference{std::nullopt, std::string()}), "#"},
      {render(Reference{Uri{Absolute{"s", HierPart{AbsPath{{"p"}}, std::string()}}}, std::nullopt}), "s:/p?"},
      {render(Reference{Uri{Relative{AbsPath{{"p"}}, std::string()}}, "f"}), "/p?#f"},
      {render(Reference{Uri{Absolute{"mailto", OpaquePart{"a@b"}}}, std::nullopt}), "mailto:a@b"},
      {foldUriPath(uriRenderAlg(), NetPath{RegName{"r"}, std::nullopt}), "//r"},
      {foldUriPath(uriRenderAlg(), NetPath{Server{std::nullopt, HostPort{h, 1}}, AbsPath{{"x"}}}), "//h:1/x"},
      {foldUriPath(uriRenderAlg(), RelPath{"a;b", AbsPath{{"c"}}}), "a;b/c"},
      {foldUriPath(uriRenderAlg(), RelPath{"a", std::nullopt}), "a"},
      // decoded characters are written as held, not escaped again
      {foldUriPath(uriRenderAlg(), AbsPath{{"c/d", "%", " "}}), "/c/d/%/ "},
  };
  // The texts were rendered while the table was built, so this loop only compares them.
  for (const auto& r : rows) EXPECT_EQ(r.rendered, r.expected);
}

TEST(UriIdentity, FoldGivesAnEqualValue) {
  const std::vector<UriReference> values = {
      Reference{std::nullopt, std::nullopt},
      Reference{
          Uri{Absolute{"s",
                       HierPart{NetPath{Server{"u", HostPort{HostName{"h"}, std::nullopt}}, AbsPath{{"a", ""}}}, "q"}}},
          "f"},
      Reference{Uri{Absolute{"s", OpaquePart{"x"}}}, std::nullopt},
      Reference{Uri{Relative{RelPath{"a", AbsPath{{"b"}}}, std::nullopt}}, std::string()},
      Reference{Uri{Relative{NetPath{RegName{"r"}, std::nullopt}, std::nullopt}}, std::nullopt},
      Reference{Uri{Relative{NetPath{Server{std::nullopt, HostPort{IPv4Address{"1", "2", "3", "4"}, -7}}, std::nullopt},
                             std::nullopt}},
                std::nullopt},
  };
  for (const auto& v : values) EXPECT_EQ(showUriReference(foldUriReference(uriIdentityAlg(), v)), showUriReference(v));
  const HostPort noPort{HostName{"h"}, std::nullopt};
  EXPECT_EQ(showHostPort(foldHostPort(uriIdentityAlg(), noPort)), "HostPort (HostName \"h\") Nothing");
}

TEST(CataAlg, SlotsReceiveFoldedPartsInOrder) {
  // A counting algebra: each slot records its name, so the order of the
  // calls shows that nested parts are folded before their constructor.
  using Trace = std::string;
  using TraceAlg = CataAlg<Trace, Trace, Trace, Trace, Trace, Trace, Trace>;
  auto opt = [](const std::optional<Trace>& t) { return t ? *t : std::string("-"); };
  auto optS = [](const std::optional<std::string>& s) { return s ? *s : std::string("-"); };
  const TraceAlg alg{
      [=](Trace p, const std::optional<std::string>& q) { return "HierPart(" + p + "," + optS(q) + ")"; },
      [](const std::string& o) { return "Opaque(" + o + ")"; },
      [=](const std::optional<std::string>& u, Trace hp) { return "Server(" + optS(u) + "," + hp + ")"; },
      [](const std::string& r) { return "RegName(" + r + ")"; },
      [](Trace h, const std::optional<std::int32_t>& p) {
        return "HostPort(" + h + "," + (p ? std::to_string(*p) : "-") + ")";
      },
      [](const std::string& n) { return "HostName(" + n + ")"; },
      [](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
        return "IPv4(" + a + b + c + d + ")";
      },
      [=](std::optional<Trace> u, const std::optional<std::string>& f) {
        return "Reference(" + opt(u) + "," + optS(f) + ")";
      },
      [](const std::string& s, Trace part) { return "Absolute(" + s + "," + part + ")"; },
      [=](Trace p, const std::optional<std::string>& q) { return "Relative(" + p + "," + optS(q) + ")"; },
      [=](Trace a, std::optional<Trace> p) { return "NetPath(" + a + "," + opt(p) + ")"; },
      [](const std::vector<std::string>& ss) { return "AbsPath(" + std::to_string(ss.size()) + ")"; },
      [=](const std::string& s, std::optional<Trace> p) { return "RelPath(" + s + "," + opt(p) + ")"; },
  };
  const UriReference v{
      Uri{Absolute{"s", HierPart{NetPath{Server{std::nullopt, HostPort{IPv4Address{"1", "2", "3", "4"}, 8}},
                                         AbsPath{{"a", "b"}}},
                                 std::nullopt}}},
      "f"};
  EXPECT_EQ(foldUriReference(alg, v),
            "Reference(Absolute(s,HierPart(NetPath(Server(-,HostPort(IPv4(1234),8)),AbsPath(2)),-)),f)");
  EXPECT_EQ(foldUri(alg, Relative{RelPath{"x", std::nullopt}, "q"}), "Relative(RelPath(x,-),q)");
  EXPECT_EQ(foldHierPartValue(alg, OpaquePart{"o"}), "Opaque(o)");
}

}  // namespace
}  // namespace zubrell::uri
