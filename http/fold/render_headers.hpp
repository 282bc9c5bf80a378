// Wire text of header lines: one renderer per header constructor, the
// helpers they share (name prefix, comma list, quality list, star-or form,
// language range) and the HTTP-date writer.
//
// A header renderer takes its constructor's fields with the model-valued
// parts already rendered to text and returns the header line without its
// line end; the message renderer appends CRLF after every header. Lists are
// joined by "," alone (no blank); nothing is quoted, escaped or checked.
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

// ---------------------------------------------------------------- shared pieces

// name ": " value
std::string headerPrefix(std::string_view name, std::string_view value);
// The texts joined by "," with no blank; an empty list gives "".
std::string renderCommaList(const std::vector<std::string>& texts);
// The texts joined by one blank (Server, User-Agent).
std::string renderProductList(const std::vector<std::string>& texts);
// The language range's parts joined by "-".
std::string renderLanguageRange(const std::vector<std::string>& parts);

// "*" for Star, f of the payload for Specific.
template <class T, class F>
std::string renderStarOr(F&& f, const StarOr<T>& value) {
  if (const auto* specific = std::get_if<Specific<T>>(&value)) return f(specific->value);
  return "*";
}

// The header renderer of a quality list: name ": " and the items joined by
// ",", each item written as f(value), then ";q=" and the quality's text when
// one is present.
template <class F>
auto renderQualityList(std::string_view name, F f) {
  return [name, f](const auto& items) {
    std::string value;
    bool first = true;
    for (const auto& [item, quality] : items) {
      if (!first) value += ',';
      first = false;
      value += f(item);
      if (quality) {
        value += ";q=";
        value += *quality;
      }
    }
    return headerPrefix(name, value);
  };
}

// RFC 1123 date: "Sun, 06 Nov 1994 08:49:37 GMT", the fields written as held.
std::string renderHttpDate(const CalendarTime& date);

// ---------------------------------------------------------------- the 48 headers

// Accept items: the media range's text directly followed by the accept
// parameters' text when present.
std::string renderAccept(const std::vector<std::pair<std::string, std::optional<std::string>>>& items);
std::string renderAcceptCharset(const std::vector<std::pair<StarOr<std::string>, std::optional<std::string>>>& items);
std::string renderAcceptEncoding(const std::vector<std::pair<StarOr<std::string>, std::optional<std::string>>>& items);
std::string renderAcceptLanguage(
    const std::vector<std::pair<StarOr<std::vector<std::string>>, std::optional<std::string>>>& items);
std::string renderAcceptRanges(const std::vector<std::string>& rangeUnits);
std::string renderAge(const mpz_class& seconds);
std::string renderAllow(const std::vector<std::string>& methods);
inline constexpr std::string_view authorizationText = "TODO: cannot parse credentials";
std::string renderCacheControl(const std::vector<std::string>& directives);
std::string renderConnection(const std::vector<std::string>& tokens);
std::string renderContentEncoding(const std::vector<std::string>& codings);
std::string renderContentLanguage(const std::vector<std::string>& languageTags);
std::string renderContentLength(const mpz_class& length);
std::string renderContentLocation(const uri::Uri& location);
inline constexpr std::string_view contentMD5Text = "TODO: md5 digest not supported";
// unit SP range "/" length, "*" for a Star range or length.
std::string renderContentRange(const std::string& unit, const StarOr<std::pair<mpz_class, mpz_class>>& range,
                               const StarOr<mpz_class>& instanceLength);
std::string renderContentType(const std::string& mediaType);
std::string renderDate(const CalendarTime& date);
std::string renderETag(const std::string& entityTag);
std::string renderExpect(const std::vector<std::string>& expectations);
std::string renderExpires(const CalendarTime& date);
inline constexpr std::string_view fromText = "TODO: implement mailbox";
std::string renderHost(const uri::HostPort& hostPort);
std::string renderIfMatch(const StarOr<std::vector<std::string>>& entityTags);
std::string renderIfModifiedSince(const CalendarTime& date);
std::string renderIfNoneMatch(const StarOr<std::vector<std::string>>& entityTags);
std::string renderIfRange(const std::string& value);
std::string renderIfUnmodifiedSince(const CalendarTime& date);
std::string renderLastModified(const CalendarTime& date);
std::string renderLocation(const uri::Uri& location);
std::string renderMaxForwards(const mpz_class& count);
std::string renderPragma(const std::vector<std::string>& directives);
inline constexpr std::string_view proxyAuthenticateText = "TODO: implement challenge";
inline constexpr std::string_view proxyAuthorizationText = "TODO: implement credentials";
std::string renderRange(const std::string& ranges);
std::string renderReferer(const uri::Uri& location);
std::string renderRetryAfter(const std::string& value);
std::string renderServer(const std::vector<std::string>& products);
std::string renderTE(const std::vector<std::string>& codings);
std::string renderTrailer(const std::vector<std::string>& fieldNames);
std::string renderTransferEncoding(const std::vector<std::string>& codings);
std::string renderUpgrade(const std::vector<std::string>& products);
std::string renderUserAgent(const std::vector<std::string>& products);
std::string renderVary(const StarOr<std::vector<std::string>>& fieldNames);
std::string renderVia(const std::vector<std::string>& items);
std::string renderWarning(const std::vector<std::string>& items);
inline constexpr std::string_view wwwAuthenticateText = "TODO: implement challenge";
// name ":" value, with no blank.
std::string renderExtensionHeader(const std::string& name, const std::string& value);

}  // namespace zubrell::http
