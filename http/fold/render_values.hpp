// Wire text of the values inside header lines: codings, parameters, media
// types and ranges, quality values, language and entity tags, cache and
// pragma directives, expectations, byte ranges, Retry-After and If-Range
// values, TE codings, Via items and warning values.
//
// As with the message renderers, each function takes one constructor's
// fields with the model-valued ones already rendered to text. Texts held by
// the model (tokens, quoted strings with their quotes, comments with their
// parentheses) are written exactly as held.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/model/model.hpp"
#include "uri/uri_model.hpp"

namespace zubrell::http {

// Content codings and transfer codings. The words of the codings,
// "trailers", "100-continue", the cache directives' names and the pragma
// "no-cache" are their constructors' wire words (wireWord<Chunked>,
// model.hpp), which the grammar reads.
std::string renderContentOtherCoding(const std::string& coding);
// coding, then ";" and each parameter's text.
std::string renderTransferExtension(const std::string& coding, const std::vector<std::string>& parameters);
// attribute "=" value
std::string renderParameter(const std::string& attribute, const std::string& value);

// Media types and ranges, accept parameters and extensions.
std::string renderMediaType(const std::string& type, const std::string& subtype,
                            const std::vector<std::string>& parameters);
std::string renderAllMediaTypes(const std::vector<std::string>& parameters);
std::string renderAllMediaSubTypes(const std::string& type, const std::vector<std::string>& parameters);
std::string renderMediaRange(const std::string& type, const std::string& subtype,
                             const std::vector<std::string>& parameters);
// ";q=" quality, then the extensions' texts.
std::string renderAcceptParam(const std::string& quality, const std::vector<std::string>& extensions);
std::string renderAcceptExtension(const std::string& name, const std::optional<std::string>& value);

// The weight times 1000 in single precision, rounded half to even, written as
// its thousands digit, ".", then up to three decimals without trailing zeros
// after the first: 1 gives "1.0", 0.25 gives "0.25", 0.001 gives "0.001".
std::string renderQValue(float weight);

// primarytag, then "-" and each subtag.
std::string renderLanguageTag(const std::string& primaryTag, const std::vector<std::string>& subtags);
// "W/" when weak, then the quoted tag as held.
std::string renderEntityTag(bool weak, const std::string& opaqueTag);

// Cache directives. The field names of no-cache and private are joined by
// ", " inside double quotes.
std::string renderNoCache(const std::vector<std::string>& fieldNames);
std::string renderMaxAge(const mpz_class& seconds);
std::string renderMaxStale(const std::optional<mpz_class>& seconds);
std::string renderMinFresh(const mpz_class& seconds);
std::string renderPrivate(const std::vector<std::string>& fieldNames);
std::string renderSMaxAge(const mpz_class& seconds);
std::string renderCacheExtension(const std::string& name, const std::optional<std::string>& value);

// Expectations and pragma directives.
// name; when the pair is present "=", its value, one blank and the
// parameters' texts (the blank is written even without parameters).
std::string renderExpectationExtension(const std::string& name,
                                       const std::optional<std::pair<std::string, std::vector<std::string>>>& value);
std::string renderExpectParam(const std::string& name, const std::optional<std::string>& value);
std::string renderExtensionPragma(const std::string& name, const std::optional<std::string>& value);

// If-Range values, byte ranges, Retry-After values and TE codings.
std::string renderIfRangeEntityTag(const std::string& entityTag);
std::string renderIfRangeDate(const CalendarTime& date);
// "bytes=" and the ranges joined by ",".
std::string renderByteRangesSpecifier(const std::vector<std::string>& ranges);
std::string renderByteRangeSpec(const mpz_class& firstByte, const std::optional<mpz_class>& lastByte);
std::string renderSuffixByteRangeSpec(const mpz_class& suffixLength);
std::string renderRetryAfterDate(const CalendarTime& date);
std::string renderRetryAfterDelay(const mpz_class& seconds);
std::string renderExtensionTCoding(const std::string& coding, const std::optional<std::string>& acceptParams);

// Via items: [name "/"] version SP received-by [comment], the comment
// directly after the received-by text.
std::string renderViaDetails(const std::pair<std::optional<std::string>, std::string>& protocol,
                             const std::string& receivedBy, const std::optional<std::string>& comment);
std::string renderReceivedByHost(const uri::HostPort& hostPort);
std::string renderReceivedByPseudonym(const std::string& pseudonym);

// Warning values: code SP agent SP text [SP DQUOTE date DQUOTE].
std::string renderWarningValue(const std::string& warnCode, const std::string& warnAgent, const std::string& warnText,
                               const std::optional<CalendarTime>& warnDate);
std::string renderWarnAgentHost(const uri::HostPort& hostPort);
std::string renderWarnAgentPseudonym(const std::string& pseudonym);

}  // namespace zubrell::http
