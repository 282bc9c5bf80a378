// Properties over generated inputs:
// - rendering a parsed URI reference gives back the text read, but for the
//   host's trailing dot, the port's leading zeros and wrap-around, and an
//   empty port; folding with the identity algebra gives an equal value;
// - the scanning entry rules give exactly the results (value, remaining,
//   matchat, leftover, errorat, error text) of their combinator forms.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/uri/uri_test_support.hpp"

namespace zubrell::uri {
namespace {

// Builds the input and its expected rendering side by side. both() appends a piece to the two
// strings alike; host() and port() also write to them separately, where parsing drops or changes
// something.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  struct Sample {
    std::string text;      // the input
    std::string rendered;  // what rendering the parsed value must give
  };

  Sample reference() {
    Sample s;
    // pick(8) gives 0 to 7, and 7 lands in default, so absolute URIs with an authority come up
    // twice as often as the other forms.
    switch (pick(8)) {
      case 0:
        absoluteNet(s);
        break;
      case 1:
        absoluteAbs(s);
        break;
      case 2:
        absoluteOpaque(s);
        break;
      case 3:
        relativeNet(s);
        break;
      case 4:
        both(s, absPathNonNet());
        query(s);
        break;
      case 5:
        relativeRel(s);
        break;
      case 6:
        break;  // fragment alone, or nothing
      default:
        absoluteNet(s);
        break;
    }
    if (pick(2)) both(s, "#" + run(uric_, 8));
    return s;
  }

 private:
  // Both ends of the distribution are included, so pick(n) gives 0 to n - 1 and needs n >= 1;
  // from() therefore needs a string that is not empty.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  char from(const std::string& chars) { return chars[static_cast<std::size_t>(pick(static_cast<int>(chars.size())))]; }
  // Gives 0 to max characters, so callers that need at least one put a from() in front.
  std::string run(const std::string& chars, int max) {
    std::string out;
    for (int k = pick(max + 1); k > 0; --k) out += from(chars);
    return out;
  }
  static void both(Sample& s, const std::string& t) {
    s.text += t;
    s.rendered += t;
  }

  std::string label() {
    std::string l(1, from(alnum_));
    l += run(alnum_ + "--", 5);
    // A label must not end in a hyphen, so "a-" gets one more letter or digit.
    if (l.back() == '-') l += from(alnum_);
    return l;
  }
  void host(Sample& s) {
    if (pick(4) == 0) {
      // The first part is up to three digits and a 0, such as "0070". Values past 255 occur too,
      // since the parts are kept as digit text.
      std::string a = run(digits_, 3) + "0";
      for (int i = 0; i < 3; ++i) a += "." + std::string(1, from(digits_)) + run(digits_, 3);
      both(s, a);
      return;
    }
    std::string name;
    for (int k = pick(3); k > 0; --k) name += label() + ".";
    // The last label starts with a letter, which keeps the name from reading as an IPv4 address.
    std::string last(1, from(alpha_));
    last += run(alnum_ + "-", 4);
    if (last.back() == '-') last += 'x';
    name += last;
    both(s, name);
    if (pick(4) == 0) s.text += '.';  // a trailing dot is not part of the name
  }
  void port(Sample& s) {
    // Port numbers wrap to signed 32 bits: 4294967376 is 2^32 + 80 and renders as 80, while
    // 2147483648 becomes -2147483648. The empty entry puts a bare colon in the input, which
    // rendering drops.
    static const std::vector<std::pair<std::string, std::string>> ports = {
        {"80", ":80"},
        {"0080", ":80"},
        {"", ""},
        {"4294967376", ":80"},
        {"2147483648", ":-2147483648"},
        {"65535", ":65535"},
        {"000", ":0"},
        {"4294967295", ":-1"},
    };
    if (pick(2)) return;
    const auto& [text, rendered] = ports[static_cast<std::size_t>(pick(static_cast<int>(ports.size())))];
    s.text += ":" + text;
    s.rendered += rendered;
  }
  void authority(Sample& s) {
    if (pick(6) == 0) {  // a registry name: no host can start it
      // The rest leaves out '@', which would turn what stands before it into user information.
      both(s, std::string(1, from("-_!~*'()$,;=+")) + run(unreserved_ + "$,;:&=+", 6));
      return;
    }
    if (pick(2)) both(s, run(unreserved_ + ";:&=+$,", 6) + "@");
    host(s);
    port(s);
  }
  std::string segments(int max) {
    std::string out;
    for (int k = pick(max + 1); k > 0; --k) out += "/" + run(pchar_ + ";", 5);
    return out;
  }
  // The character after the first slash is never another slash, as "//" would start an authority
  // instead.
  std::string absPathNonNet() {
    if (pick(4) == 0) return "/";
    return "/" + std::string(1, from(pchar_)) + run(pchar_ + ";", 4) + segments(3);
  }
  void query(Sample& s) {
    if (pick(2)) both(s, "?" + run(uric_, 8));
  }
  std::string scheme() { return std::string(1, from(alpha_)) + run(alnum_ + "+-.", 4) + ":"; }
  void absoluteNet(Sample& s) {
    both(s, scheme() + "//");
    authority(s);
    both(s, segments(3));
    query(s);
  }
  void absoluteAbs(Sample& s) {
    both(s, scheme() + absPathNonNet());
    query(s);
  }
  // opaqueFirst_ has no '/', since a slash after the scheme starts a hierarchical part.
  void absoluteOpaque(Sample& s) { both(s, scheme() + std::string(1, from(opaqueFirst_)) + run(uric_, 8)); }
  void relativeNet(Sample& s) {
    both(s, "//");
    authority(s);
    both(s, segments(3));
    query(s);
  }
  void relativeRel(Sample& s) {
    // relSegment_ has no ':', or a first segment such as "ab:c" would read as a scheme.
    both(s, std::string(1, from(relSegment_)) + run(relSegment_, 5) + segments(3));
    query(s);
  }

  std::mt19937 rng_;
  // Members are initialised in declaration order, and later sets are built from earlier ones, so
  // this order must stay.
  const std::string digits_ = "0123456789";
  const std::string alpha_ = "abcxyzABCXYZ\xe9\xc9\xaa\xff";
  const std::string alnum_ = alpha_ + digits_;
  const std::string mark_ = "-_.!~*'()";
  const std::string unreserved_ = alnum_ + mark_;
  const std::string pchar_ = unreserved_ + ":@&=+$,";
  const std::string uric_ = unreserved_ + ";/?:@&=+$,";
  const std::string opaqueFirst_ = unreserved_ + ";?:@&=+$,";
  const std::string relSegment_ = unreserved_ + ";@&=+$,";
};

TEST(UriRoundTrip, RenderingGivesBackTheText) {
  Generator gen(20261221);
  for (int i = 0; i < 4000; ++i) {
    const auto sample = gen.reference();
    // text must stay alive while r is used, because the streams in r refer to it.
    auto text = parser::annotateText(sample.text);
    auto r = parser::runParser(uriReferenceRule(), text.stream());
    ASSERT_TRUE(r.parsed());
    const auto& ok = r.asParsed();
    // A rule may succeed on a prefix, so success alone does not show that the whole sample was
    // read.
    ASSERT_TRUE(ok.remaining.empty()) << sample.text << " left " << testing::restText(ok.remaining);
    EXPECT_EQ(foldUriReference(uriRenderAlg(), ok.tree), sample.rendered) << sample.text;
    EXPECT_EQ(showUriReference(foldUriReference(uriIdentityAlg(), ok.tree)), showUriReference(ok.tree));
  }
}

// Both rules on one input, described with matchat included.
template <class V, class Show>
std::string fullOutcome(const CharParser<V>& p, const parser::TokenStream<char>& s, Show show) {
  auto r = parser::runParser(p, s);
  // A failure has no matchat, so nothing is added for it.
  std::string at = r.parsed() ? " matchat " + parser::optionalPositionTextForm(r.asParsed().matchat) : "";
  return testing::outcome(r, show) + at;
}

template <class V, class Show>
void expectSameAsCombinators(const CharParser<V>& fast, const CharParser<V>& reference,
                             const std::vector<std::string>& inputs, Show show) {
  for (const auto& in : inputs) {
    auto text = parser::annotateText("\n" + in);  // positions past the first line
    const auto s = text.stream().drop(1);
    // A mismatch returns from this helper only; the calling test goes on with the next pair of
    // rules.
    ASSERT_EQ(fullOutcome(fast, s, show), fullOutcome(reference, s, show)) << "input " << parser::stringTextForm(in);
  }
}

TEST(UriEntryRules, ScannersAgreeWithCombinatorForms) {
  std::mt19937 rng(7);
  // Mixing '%' with hex digits such as 4 and F yields both whole and broken escapes.
  const std::string alphabet = "aZ9\xe9\xff-._~!*'();/?:@&=+$,#%4fF []\x01";
  std::vector<std::string> inputs = {"",      "%",        "%4", "%4g",  "//", "///", "s:", "s://", "s:///", "a.1",
                                     "1.2.3", "1.2.3.4.", "a-", "a-.b", "@",  "@:",  "u@", "u@@h", "h:",    "h:0x"};
  for (int i = 0; i < 4000; ++i) {
    std::string in;
    for (int k = std::uniform_int_distribution<int>(0, 12)(rng); k > 0; --k)
      in += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
    inputs.push_back(in);
  }
  Generator gen(99);
  for (int i = 0; i < 1000; ++i) inputs.push_back(gen.reference().text);
  // Generated references also serve, cut after their scheme or "//".
  for (int i = 0; i < 500; ++i) {
    const auto t = gen.reference().text;
    if (auto k = t.find("//"); k != std::string::npos) inputs.push_back(t.substr(k + 2));
  }

  expectSameAsCombinators(hostPortRule(), detail::combinatorHostPortRule(), inputs,
                          [](const HostPort& v) { return showHostPort(v); });
  expectSameAsCombinators(authorityRule(), detail::combinatorAuthorityRule(), inputs,
                          [](const UriAuthority& v) { return showUriAuthority(v); });
  expectSameAsCombinators(absoluteUriRule(), detail::combinatorAbsoluteUriRule(), inputs,
                          [](const Uri& v) { return showUri(v); });
  expectSameAsCombinators(relativeUriRule(), detail::combinatorRelativeUriRule(), inputs,
                          [](const Uri& v) { return showUri(v); });
  expectSameAsCombinators(uriReferenceRule(), detail::combinatorUriReferenceRule(), inputs,
                          [](const UriReference& v) { return showUriReference(v); });
}

}  // namespace
}  // namespace zubrell::uri
