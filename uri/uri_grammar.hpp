// The URI grammar: parsers of URI references, absolute and relative URIs,
// authorities and hosts with ports, over a stream of characters.
//
// Every rule is a constant built once on first use (thread-safe) and shared;
// rules are pure and may run on any number of threads at once. Each rule
// reads a prefix of its input and leaves the rest as `remaining`.
//
// The five entry rules used by the request grammar are hostPortRule,
// authorityRule, absoluteUriRule, relativeUriRule and uriReferenceRule. They
// scan their input directly; where a scan declines they run the same rule
// built from the toolkit's combinators, so failures (leftover, errorat and the
// error tree) are exactly those of the combinator form. The remaining rules
// are the combinator building blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "toolkit/parser.hpp"
#include "toolkit/repetition.hpp"
#include "uri/uri_model.hpp"

namespace zubrell::uri {

template <class V>
using CharParser = parser::Parser<char, V>;

// ---- character classes (codes 0-255)
const CharParser<char>& alphaRule();     // letters, Latin-1 letters included
const CharParser<char>& lowAlphaRule();  // lower-case letters
const CharParser<char>& upAlphaRule();   // upper-case letters
const CharParser<char>& digitRule();     // 0-9
const CharParser<char>& alphaNumRule();
const CharParser<char>& hexDigitRule();
const CharParser<char>& markRule();  // - _ . ! ~ * ' ( )
const CharParser<char>& unreservedRule();
const CharParser<char>& reservedRule();  // ; / ? : @ & = + $ ,

// ---- composite rules
const CharParser<char>& escapedRule();  // "%" and two hex digits, decoded
const CharParser<char>& uricRule();
const CharParser<std::string>& queryRule();
const CharParser<std::string>& fragmentRule();
const CharParser<std::string>& domainLabelRule();
const CharParser<HostName>& hostNameRule();
const CharParser<IPv4Address>& ipv4AddressRule();
const CharParser<UriHost>& hostRule();
const CharParser<std::optional<std::int32_t>>& portRule();
const CharParser<HostPort>& hostPortRule();
const CharParser<std::string>& userInfoRule();
const CharParser<Server>& serverRule();
const CharParser<RegName>& regNameRule();
const CharParser<UriAuthority>& authorityRule();
const CharParser<char>& pcharRule();
const CharParser<std::string>& segmentRule();
const CharParser<std::vector<std::string>>& pathSegmentsRule();
const CharParser<AbsPath>& absPathRule();
const CharParser<NetPath>& netPathRule();
const CharParser<HierPart>& hierPartRule();
const CharParser<OpaquePart>& opaquePartRule();
const CharParser<std::string>& schemeRule();
const CharParser<Uri>& absoluteUriRule();  // always Absolute
const CharParser<std::string>& relSegmentRule();
const CharParser<RelPath>& relPathRule();
const CharParser<Uri>& relativeUriRule();            // always Relative
const CharParser<UriReference>& uriReferenceRule();  // never fails

// The path of an absolute URI: an absolute path (index 0) or an opaque part
// (index 1), or nothing.
using PathValue = std::variant<UriPath, HierPartValue>;
const CharParser<std::optional<PathValue>>& pathRule();

// A port's digit string (any length) as a decimal number reduced modulo
// 2^32 into a signed 32-bit integer; digits must hold only '0'-'9'.
std::int32_t reducePort(std::string_view digits);

namespace detail {
// The entry rules in their plain combinator form, without the direct scan.
// The scanned rules fall back on them; tests compare the two.
const CharParser<HostPort>& combinatorHostPortRule();
const CharParser<UriAuthority>& combinatorAuthorityRule();
const CharParser<Uri>& combinatorAbsoluteUriRule();
const CharParser<Uri>& combinatorRelativeUriRule();
const CharParser<UriReference>& combinatorUriReferenceRule();
}  // namespace detail

}  // namespace zubrell::uri
