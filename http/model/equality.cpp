/*
 * Decides equality and order of model values by small functions that build on one another: the
 * four version relations and the max and min all reduce to one three-way ordering, while lists are
 * settled by length first and then pairwise by the element's own rule. Nothing here changes or
 * keeps its arguments.
 */
#include "http/model/equality.hpp"

#include "toolkit/text.hpp"

namespace zubrell::http {

bool versionEquality(const Version& a, const Version& b) {
  return cmp(a.major, b.major) == 0 && cmp(a.minor, b.minor) == 0;
}

std::strong_ordering versionOrdering(const Version& a, const Version& b) {
  // GMP's cmp promises only the sign of its result, hence the tests against 0. Numbers, not
  // digits, are compared: 1.10 is greater than 1.9.
  const int major = cmp(a.major, b.major);
  if (major > 0) return std::strong_ordering::greater;
  if (major < 0) return std::strong_ordering::less;
  const int minor = cmp(a.minor, b.minor);
  if (minor > 0) return std::strong_ordering::greater;
  if (minor < 0) return std::strong_ordering::less;
  return std::strong_ordering::equal;
}

bool versionLess(const Version& a, const Version& b) { return versionOrdering(a, b) < 0; }
bool versionLessEqual(const Version& a, const Version& b) { return versionOrdering(a, b) <= 0; }
bool versionGreater(const Version& a, const Version& b) { return versionOrdering(a, b) > 0; }
bool versionGreaterEqual(const Version& a, const Version& b) { return versionOrdering(a, b) >= 0; }

// Returns a reference to an argument, so the result must not outlive a temporary passed in. On a
// tie this gives b and versionMin gives a.
const Version& versionMax(const Version& a, const Version& b) { return versionLessEqual(a, b) ? b : a; }
const Version& versionMin(const Version& a, const Version& b) { return versionLessEqual(a, b) ? a : b; }

bool parameterEquality(const Parameter& p, const Parameter& q) {
  return text::equalsIgnoringCase(p.attribute, q.attribute) && text::equalsIgnoringCase(p.value, q.value);
}

bool transferCodingEquality(const TransferCoding& s, const TransferCoding& t) {
  const auto* x = std::get_if<TransferExtension>(&s);
  const auto* y = std::get_if<TransferExtension>(&t);
  // Unless both are extensions, they are equal only when neither is one.
  if (x == nullptr || y == nullptr) return x == nullptr && y == nullptr;
  if (!text::equalsIgnoringCase(x->coding, y->coding)) return false;
  if (x->parameters.size() != y->parameters.size()) return false;
  // Position counts: the same parameters in another order compare unequal.
  for (std::size_t i = 0; i < x->parameters.size(); ++i)
    if (!parameterEquality(x->parameters[i], y->parameters[i])) return false;
  return true;
}

bool methodEquality(const Method& m, const Method& n) {
  if (m.index() != n.index()) return false;
  // The equal indices checked above guarantee that std::get on n cannot throw.
  if (const auto* x = std::get_if<ExtensionMethod>(&m))
    return stringEquality(x->token, std::get<ExtensionMethod>(n).token);
  return true;
}

bool stringEquality(std::string_view a, std::string_view b) { return a == b; }

bool stringListEquality(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!stringEquality(a[i], b[i])) return false;
  return true;
}

}  // namespace zubrell::http
