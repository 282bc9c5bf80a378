// The directive lists of Cache-Control, Pragma and Expect. The rules are in
// LWS mode: white space may stand around "=" and ";" (and after a value),
// but not inside a directive name, a token or a quoted string. The header
// productions wrap them in commaList1.
#pragma once

#include <string>
#include <vector>

#include "http/grammar/building_blocks.hpp"
#include "http/model/model.hpp"

namespace zubrell::http {

// cacheRequestDirective | cacheResponseDirective | cacheExtension.
const CharParser<CacheDirective>& cacheDirective();
// no-cache, no-store, max-age=n, max-stale[=n], min-fresh=n, no-transform,
// only-if-cached (names compared ignoring case, prefixes match).
const CharParser<CacheDirective>& cacheRequestDirective();
// public, private[="names"], no-cache[="names"], no-store, no-transform,
// must-revalidate, proxy-revalidate, max-age=n, s-maxage=n.
const CharParser<CacheDirective>& cacheResponseDirective();
// token, then optional ("=", then token | quotedString).
const CharParser<CacheDirective>& cacheExtension();
// A double quote, 1#token, a double quote: the field names in order.
const CharParser<std::vector<std::string>>& quotedFieldNames();
// CI "no-cache" | token, then optional ("=", then token | quotedString).
const CharParser<PragmaDirective>& pragmaDirective();
// CI "100-continue" | token, then optional ("=", then token | quotedString,
// then many expectParam).
const CharParser<Expectation>& expectation();
// ";", then token, then optional ("=", then token | quotedString).
const CharParser<ExpectParam>& expectParam();

}  // namespace zubrell::http
