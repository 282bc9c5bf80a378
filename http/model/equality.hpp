// The comparisons the model defines, and no others: version equality and
// ordering, parameter, transfer-coding and method equality, and exact
// equality of texts and of lists of texts. Headers, messages, media types,
// dates and URI fields are never compared.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "http/model/model.hpp"

namespace zubrell::http {

// major, then minor, as integers.
bool versionEquality(const Version& a, const Version& b);
// Lexicographic on (major, minor).
std::strong_ordering versionOrdering(const Version& a, const Version& b);
bool versionLess(const Version& a, const Version& b);
bool versionLessEqual(const Version& a, const Version& b);
bool versionGreater(const Version& a, const Version& b);
bool versionGreaterEqual(const Version& a, const Version& b);
// b when a <= b, else a.
const Version& versionMax(const Version& a, const Version& b);
// a when a <= b, else b.
const Version& versionMin(const Version& a, const Version& b);

// The same equality and ordering as operators.
inline bool operator==(const Version& a, const Version& b) { return versionEquality(a, b); }
inline std::strong_ordering operator<=>(const Version& a, const Version& b) { return versionOrdering(a, b); }

// Attributes, then values, both ignoring letter case.
bool parameterEquality(const Parameter& p, const Parameter& q);
// Chunked equals Chunked; two extensions equal when their codings match
// ignoring case and their parameter lists match element by element.
bool transferCodingEquality(const TransferCoding& s, const TransferCoding& t);
// Same constructor; ExtensionMethod tokens compared exactly.
bool methodEquality(const Method& m, const Method& n);
// Same length and the same character codes everywhere.
bool stringEquality(std::string_view a, std::string_view b);
bool stringListEquality(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace zubrell::http
