/*
 * Writes each kind of header as one line of text, from fields whose nested values are mostly
 * strings already. Nearly every renderer here is a thin choice of a header name and a value form:
 * comma list, decimal number, date, URI, star or list, or ready text. Those forms are small
 * helpers that end in headerPrefix, which puts the name in front. The exception is the extension
 * header, which sets its own separator. The functions keep no state between calls apart from three
 * constant closures for the quality lists, and they leave the line end to the caller.
 */
#include "http/fold/render_headers.hpp"

#include "uri/uri_fold.hpp"

namespace zubrell::http {

namespace {

// Separators go between elements, not around them, and an empty element still gets its separator:
// "" and "a" joined by "," give ",a". The reserved size counts one separator per element, so it is
// one separator more than needed; it only has to be large enough to avoid regrowth.
std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
  std::size_t size = 0;
  for (const std::string& t : texts) size += t.size() + separator.size();
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += separator;
    out += texts[i];
  }
  return out;
}

// An empty list still gives a header line, made of the name and ": " with nothing after it.
std::string commaHeader(std::string_view name, const std::vector<std::string>& texts) {
  return headerPrefix(name, renderCommaList(texts));
}

// The number has arbitrary precision, so large lengths and ages are written in full, with no
// rounding or overflow.
std::string numberHeader(std::string_view name, const mpz_class& n) { return headerPrefix(name, n.get_str(10)); }

std::string dateHeader(std::string_view name, const CalendarTime& date) {
  return headerPrefix(name, renderHttpDate(date));
}

// Uses the URI library's own render algebra, the same one that writes the request target, so a URI
// has the same form in both places.
std::string uriHeader(std::string_view name, const uri::Uri& location) {
  return headerPrefix(name, uri::foldUri(uri::uriRenderAlg(), location));
}

// Star and an empty list stay distinct: Star gives "*", while Specific with no elements gives an
// empty value after the prefix.
std::string starOrCommaHeader(std::string_view name, const StarOr<std::vector<std::string>>& value) {
  return headerPrefix(name, renderStarOr(renderCommaList, value));
}

// The identity, passed to renderStarOr where the payload is already text and needs no further
// rendering.
std::string asHeld(const std::string& text) { return text; }

// Two decimal digits below 10, else the decimal text.
void appendTwoDigits(std::string& out, std::int32_t n) {
  // So 6 gives "06" and 49 gives "49". A value of three digits is written whole, not cut to two.
  if (n < 10) out += '0';
  out += std::to_string(n);
}

}  // namespace

// Both views are copied into the result before the call returns, so a caller may pass a temporary,
// as commaHeader does with the joined list.
std::string headerPrefix(std::string_view name, std::string_view value) {
  std::string out;
  out.reserve(name.size() + 2 + value.size());
  out += name;
  out += ": ";
  out += value;
  return out;
}

std::string renderCommaList(const std::vector<std::string>& texts) { return joined(texts, ","); }

std::string renderProductList(const std::vector<std::string>& texts) { return joined(texts, " "); }

std::string renderLanguageRange(const std::vector<std::string>& parts) { return joined(parts, "-"); }

// The weekday comes from its own field and is not worked out from day, month and year, so the
// caller must keep them consistent. No time zone is converted either: "GMT" is a fixed ending, and
// the fields must already hold that time.
std::string renderHttpDate(const CalendarTime& date) {
  std::string out;
  // The length of the usual form: 16 characters up to the year's last digit, a blank, 8 for the
  // time and 4 for " GMT". This is only a hint, since a longer year makes the string grow.
  out.reserve(29);
  out += shortWeekdayName(date.ctWDay);
  out += ", ";
  appendTwoDigits(out, date.ctDay);
  out += ' ';
  out += shortMonthName(date.ctMonth);
  out += ' ';
  // The year is not padded, unlike the day and the time fields.
  out += std::to_string(date.ctYear);
  out += ' ';
  appendTwoDigits(out, date.ctHour);
  out += ':';
  appendTwoDigits(out, date.ctMin);
  out += ':';
  appendTwoDigits(out, date.ctSec);
  out += " GMT";
  return out;
}

std::string renderAccept(const std::vector<std::pair<std::string, std::optional<std::string>>>& items) {
  std::string value;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) value += ',';
    value += items[i].first;
    // Nothing is put between the two texts, so the parameters must bring their own ";". The items
    // "text/html" without parameters and "text/plain" with ";q=0.5" give
    // "text/html,text/plain;q=0.5". The quality lists below differ: there the second text is the
    // bare quality and ";q=" is added for it.
    if (items[i].second) value += *items[i].second;
  }
  return headerPrefix(headerName<Accept>, value);
}

std::string renderAcceptCharset(const std::vector<std::pair<StarOr<std::string>, std::optional<std::string>>>& items) {
  // The closure is built once and keeps the name as a view, so the name must refer to storage that
  // lives as long as the program. For "utf-8" with quality "0.8" followed by Star without one, the
  // value is "utf-8;q=0.8,*".
  static const auto render = renderQualityList(headerName<AcceptCharset>,
                                               [](const StarOr<std::string>& v) { return renderStarOr(asHeld, v); });
  return render(items);
}

std::string renderAcceptEncoding(const std::vector<std::pair<StarOr<std::string>, std::optional<std::string>>>& items) {
  static const auto render = renderQualityList(headerName<AcceptEncoding>,
                                               [](const StarOr<std::string>& v) { return renderStarOr(asHeld, v); });
  return render(items);
}

std::string renderAcceptLanguage(
    const std::vector<std::pair<StarOr<std::vector<std::string>>, std::optional<std::string>>>& items) {
  // An item here is a list of parts rather than one string, so each range is joined by "-" before
  // its quality is added: the parts "en" and "gb" with "0.7" give "en-gb;q=0.7".
  static const auto render =
      renderQualityList(headerName<AcceptLanguage>,
                        [](const StarOr<std::vector<std::string>>& v) { return renderStarOr(renderLanguageRange, v); });
  return render(items);
}

std::string renderAcceptRanges(const std::vector<std::string>& rangeUnits) {
  return commaHeader(headerName<AcceptRanges>, rangeUnits);
}

std::string renderAge(const mpz_class& seconds) { return numberHeader(headerName<Age>, seconds); }

std::string renderAllow(const std::vector<std::string>& methods) { return commaHeader(headerName<Allow>, methods); }

std::string renderCacheControl(const std::vector<std::string>& directives) {
  return commaHeader(headerName<CacheControl>, directives);
}

std::string renderConnection(const std::vector<std::string>& tokens) {
  return commaHeader(headerName<Connection>, tokens);
}

std::string renderContentEncoding(const std::vector<std::string>& codings) {
  return commaHeader(headerName<ContentEncoding>, codings);
}

std::string renderContentLanguage(const std::vector<std::string>& languageTags) {
  return commaHeader(headerName<ContentLanguage>, languageTags);
}

std::string renderContentLength(const mpz_class& length) { return numberHeader(headerName<ContentLength>, length); }

std::string renderContentLocation(const uri::Uri& location) { return uriHeader(headerName<ContentLocation>, location); }

std::string renderContentRange(const std::string& unit, const StarOr<std::pair<mpz_class, mpz_class>>& range,
                               const StarOr<mpz_class>& instanceLength) {
  std::string value = unit;
  value += ' ';
  value += renderStarOr(
      [](const std::pair<mpz_class, mpz_class>& r) { return r.first.get_str(10) + "-" + r.second.get_str(10); }, range);
  value += '/';
  value += renderStarOr([](const mpz_class& n) { return n.get_str(10); }, instanceLength);
  return headerPrefix(headerName<ContentRange>, value);
}

std::string renderContentType(const std::string& mediaType) { return headerPrefix(headerName<ContentType>, mediaType); }

std::string renderDate(const CalendarTime& date) { return dateHeader(headerName<Date>, date); }

std::string renderETag(const std::string& entityTag) { return headerPrefix(headerName<ETag>, entityTag); }

std::string renderExpect(const std::vector<std::string>& expectations) {
  return commaHeader(headerName<Expect>, expectations);
}

std::string renderExpires(const CalendarTime& date) { return dateHeader(headerName<Expires>, date); }

std::string renderHost(const uri::HostPort& hostPort) {
  return headerPrefix(headerName<Host>, uri::foldHostPort(uri::uriRenderAlg(), hostPort));
}

std::string renderIfMatch(const StarOr<std::vector<std::string>>& entityTags) {
  return starOrCommaHeader(headerName<IfMatch>, entityTags);
}

std::string renderIfModifiedSince(const CalendarTime& date) { return dateHeader(headerName<IfModifiedSince>, date); }

std::string renderIfNoneMatch(const StarOr<std::vector<std::string>>& entityTags) {
  return starOrCommaHeader(headerName<IfNoneMatch>, entityTags);
}

// The value is either an entity tag or a date, but that choice was made by the slots for its two
// forms, so only text arrives here. Retry-After works the same way with its date and delay.
std::string renderIfRange(const std::string& value) { return headerPrefix(headerName<IfRange>, value); }

std::string renderIfUnmodifiedSince(const CalendarTime& date) {
  return dateHeader(headerName<IfUnmodifiedSince>, date);
}

std::string renderLastModified(const CalendarTime& date) { return dateHeader(headerName<LastModified>, date); }

std::string renderLocation(const uri::Uri& location) { return uriHeader(headerName<Location>, location); }

std::string renderMaxForwards(const mpz_class& count) { return numberHeader(headerName<MaxForwards>, count); }

std::string renderPragma(const std::vector<std::string>& directives) {
  return commaHeader(headerName<Pragma>, directives);
}

std::string renderRange(const std::string& ranges) { return headerPrefix(headerName<Range>, ranges); }

std::string renderReferer(const uri::Uri& location) { return uriHeader(headerName<Referer>, location); }

std::string renderRetryAfter(const std::string& value) { return headerPrefix(headerName<RetryAfter>, value); }

// Products are separated by a blank here and in User-Agent, whereas Upgrade joins its products
// with commas.
std::string renderServer(const std::vector<std::string>& products) {
  return headerPrefix(headerName<Server>, renderProductList(products));
}

std::string renderTE(const std::vector<std::string>& codings) { return commaHeader(headerName<TE>, codings); }

std::string renderTrailer(const std::vector<std::string>& fieldNames) {
  return commaHeader(headerName<Trailer>, fieldNames);
}

std::string renderTransferEncoding(const std::vector<std::string>& codings) {
  return commaHeader(headerName<TransferEncoding>, codings);
}

std::string renderUpgrade(const std::vector<std::string>& products) {
  return commaHeader(headerName<Upgrade>, products);
}

std::string renderUserAgent(const std::vector<std::string>& products) {
  return headerPrefix(headerName<UserAgent>, renderProductList(products));
}

std::string renderVary(const StarOr<std::vector<std::string>>& fieldNames) {
  return starOrCommaHeader(headerName<Vary>, fieldNames);
}

std::string renderVia(const std::vector<std::string>& items) { return commaHeader(headerName<Via>, items); }

std::string renderWarning(const std::vector<std::string>& items) { return commaHeader(headerName<Warning>, items); }

// Unlike headerPrefix, no blank follows the colon, so any blank has to be part of the value:
// "X-Id" with " 7" gives "X-Id: 7", and with "7" it gives "X-Id:7".
std::string renderExtensionHeader(const std::string& name, const std::string& value) {
  std::string out;
  out.reserve(name.size() + 1 + value.size());
  out += name;
  out += ':';
  out += value;
  return out;
}

}  // namespace zubrell::http
