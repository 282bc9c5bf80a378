// Media types and ranges, parameters, quality values, language tags and
// ranges, and the content, transfer and TE codings. The rules are in LWS
// mode: white space may stand around ";", "=" and "/" (and after a value),
// but not inside a token, a quoted string, a literal or a letter run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/grammar/building_blocks.hpp"
#include "http/model/model.hpp"

namespace zubrell::http {

// token, then "=", then token | quotedString; gives Parameter.
const CharParser<Parameter>& parameter();
// parameter, refused ("exception matched") where a CI "q" starts the
// attribute: no attribute beginning with q or Q is read.
const CharParser<Parameter>& mediaRangeParameter();
// token, then "/", then token, then many (";", then parameter).
const CharParser<MediaType>& mediaType();
// CI "*/*" | token "/" "*" | token "/" token, then many (";", then
// mediaRangeParameter) as the parameters of the chosen constructor.
const CharParser<MediaRange>& mediaRange();
// ";", then "q" (lower case only), then "=", then qvalue, then many (";",
// then acceptExtension).
const CharParser<AcceptParam>& acceptParams();
// The value of Accept: # (mediaRange, then optional acceptParams), with no
// bounds on the number of items.
using AcceptItems = std::vector<std::pair<MediaRange, std::optional<AcceptParam>>>;
const CharParser<AcceptItems>& acceptValue();
// token, then optional ("=", then token | quotedString).
const CharParser<AcceptExtension>& acceptExtension();
// "0" with up to three decimals, or "1" with up to three zeros. The
// decimals are folded in single precision from the last digit to the
// first: v = (digit + v) / 10.
const CharParser<QValue>& qvalue();
// between 1 and 8 ALPHA, then many ("-", then between 1 and 8 ALPHA).
const CharParser<LanguageTag>& languageTag();
// The same grammar; gives the parts in order, the primary part first.
const CharParser<std::vector<std::string>>& languageRange();
// CI gzip, x-gzip, compress, x-compress, deflate, identity, pack200-gzip,
// else a token as ContentOtherCoding.
const CharParser<ContentCoding>& contentCoding();
// token, then many (";", then parameter); gives TransferExtension.
const CharParser<TransferCoding>& transferExtension();
// CI "chunked" | transferExtension.
const CharParser<TransferCoding>& transferCoding();
// CI "trailers" | token, then many (";", then mediaRangeParameter), then
// optional acceptParams.
const CharParser<TCoding>& tCoding();

namespace detail {
// optional (";", then "q", then "=", then qvalue).
const CharParser<std::optional<QValue>>& optionalQuality();
// The combinator definitions of mediaRange, qvalue, acceptParams,
// optionalQuality, languageRange and contentCoding. The public rules give
// the same results; they read the text directly and run these wherever
// their scans decline.
const CharParser<MediaRange>& mediaRangeDefinition();
const CharParser<QValue>& qvalueDefinition();
const CharParser<AcceptParam>& acceptParamsDefinition();
const CharParser<std::optional<QValue>>& optionalQualityDefinition();
const CharParser<std::vector<std::string>>& languageRangeDefinition();
const CharParser<ContentCoding>& contentCodingDefinition();
// The combinator definition of acceptValue, whose scan reads the list and
// the white space around its items directly and runs the scans of
// mediaRange and acceptParams for the items.
const CharParser<AcceptItems>& acceptValueDefinition();
}  // namespace detail

// headerField (name), then 1# (element, then optional (";", then "q", then
// "=", then qvalue)); gives the list of pairs (element value, quality).
template <class V>
CharParser<std::vector<std::pair<V, std::optional<QValue>>>> qualityList(std::string_view name, CharParser<V> element) {
  using Item = std::pair<V, std::optional<QValue>>;
  auto item = lwsSeq([](V&& v, std::optional<QValue>&& q) { return Item(std::move(v), std::move(q)); },
                     std::move(element), detail::optionalQuality());
  return lwsSeq([](std::string&&, std::vector<Item>&& items) { return std::move(items); },
                headerField(std::string(name)), commaList1(std::move(item)));
}

}  // namespace zubrell::http
