/*
 * Builds the text of single header values by joining pieces in wire order. A value that contains
 * others takes them as finished text, so inner values must be rendered first: a weight becomes the
 * quality text, which goes into the accept parameters, which follow a TE coding. Pieces passed in
 * are copied unchanged, with no escaping or syntax check, and no state is kept between calls.
 * Shapes that recur, such as parameter lists and optional values, are written by the helpers in
 * the unnamed namespace, while dates, hosts and comma lists are passed on to other renderers.
 */
#include "http/fold/render_values.hpp"

#include <cmath>
#include <cstdint>

#include "http/fold/render_headers.hpp"
#include "uri/uri_fold.hpp"

namespace zubrell::http {

namespace {

// The ";" goes before the first parameter too, so the result can directly follow any text: "a=1"
// and "b=2" append ";a=1;b=2", and an empty list appends nothing.
void appendParameters(std::string& out, const std::vector<std::string>& parameters) {
  for (const std::string& p : parameters) {
    out += ';';
    out += p;
  }
}

// An absent value and an empty one differ: the first appends nothing, the second a bare "=".
void appendOptionalValue(std::string& out, const std::optional<std::string>& value) {
  if (value) {
    out += '=';
    out += *value;
  }
}

// The prefix is the one difference between the callers: ";" for extensions and parameters that
// follow other text, "" for directives that stand alone.
std::string nameAndOptionalValue(std::string_view prefix, const std::string& name,
                                 const std::optional<std::string>& value) {
  std::string out(prefix);
  out += name;
  appendOptionalValue(out, value);
  return out;
}

std::string directiveWithFieldNames(std::string_view directive, const std::vector<std::string>& fieldNames) {
  std::string out(directive);
  // Without names the directive stands bare, with neither "=" nor quotes.
  if (!fieldNames.empty()) {
    out += "=\"";
    for (std::size_t i = 0; i < fieldNames.size(); ++i) {
      if (i > 0) out += ", ";
      out += fieldNames[i];
    }
    out += '"';
  }
  return out;
}

// The prefix, the separator and n in decimal.
std::string prefixedNumber(std::string_view prefix, std::string_view separator, const mpz_class& n) {
  std::string out(prefix);
  out += separator;
  out += n.get_str(10);
  return out;
}

// The rounded weight times 1000: the nearest integer, a tie going to the even
// neighbour, computed without depending on the floating-point rounding mode.
float roundHalfEven(float x) {
  // The comparison is negated so that NaN, for which it is false, also returns here unchanged.
  if (!(std::fabs(x) < 8388608.0f)) return x;  // 2^23 and above: already whole
  // floor goes towards minus infinity, so the fraction is not negative for a negative x either:
  // -2.25 splits into -3 and 0.75 and rounds to -2.
  float below = std::floor(x);
  float fraction = x - below;  // exact below 2^23
  if (fraction > 0.5f) return below + 1.0f;
  if (fraction < 0.5f) return below;
  // A tie: 2.5 gives 2 and 3.5 gives 4. fmod keeps the sign of below, so an odd negative gives -1,
  // still unequal to 0: -2.5 has below -3 and gives -2.
  return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

}  // namespace

std::string renderContentOtherCoding(const std::string& coding) { return coding; }

std::string renderTransferExtension(const std::string& coding, const std::vector<std::string>& parameters) {
  std::string out = coding;
  appendParameters(out, parameters);
  return out;
}

std::string renderParameter(const std::string& attribute, const std::string& value) {
  std::string out = attribute;
  out += '=';
  out += value;
  return out;
}

std::string renderMediaType(const std::string& type, const std::string& subtype,
                            const std::vector<std::string>& parameters) {
  std::string out = type;
  out += '/';
  out += subtype;
  appendParameters(out, parameters);
  return out;
}

std::string renderAllMediaTypes(const std::vector<std::string>& parameters) {
  std::string out = "*/*";
  appendParameters(out, parameters);
  return out;
}

std::string renderAllMediaSubTypes(const std::string& type, const std::vector<std::string>& parameters) {
  std::string out = type;
  out += "/*";
  appendParameters(out, parameters);
  return out;
}

std::string renderMediaRange(const std::string& type, const std::string& subtype,
                             const std::vector<std::string>& parameters) {
  // A range that names both type and subtype has the same text as a media type, so a change to
  // renderMediaType changes ranges as well.
  return renderMediaType(type, subtype, parameters);
}

std::string renderAcceptParam(const std::string& quality, const std::vector<std::string>& extensions) {
  std::string out = ";q=";
  out += quality;
  // No separator is written because renderAcceptExtension starts its text with ";": quality "0.5"
  // and extension ";a=b" give ";q=0.5;a=b".
  for (const std::string& e : extensions) out += e;
  return out;
}

std::string renderAcceptExtension(const std::string& name, const std::optional<std::string>& value) {
  return nameAndOptionalValue(";", name, value);
}

std::string renderQValue(float weight) {
  const float scaled = weight * 1000.0f;  // in single precision
  // NaN, an infinity or a product that overflows float counts as 0 and gives "0.0". This must come
  // before the conversions to integer below, which are not defined for such values.
  const float rounded = std::isfinite(scaled) ? roundHalfEven(scaled) : 0.0f;
  // The four digits from the units up, by floored division, so that each
  // digit lies in 0-9 whatever the sign.
  int digit[4];
  // Below 1e18 the value fits in 64 bits, so the cast is defined; larger values take the GMP
  // branch.
  if (std::fabs(rounded) < 1e18f) {
    std::int64_t n = static_cast<std::int64_t>(rounded);
    for (int& d : digit) {
      std::int64_t r = n % 10;
      // The remainder takes the sign of n in C++. For n = -1 it is -1, raised to 9; subtracting it
      // makes the division exact, and n becomes (-1 - 9) / 10 = -1.
      if (r < 0) r += 10;
      d = static_cast<int>(r);
      n = (n - r) / 10;
    }
  } else {
    mpz_class n(static_cast<double>(rounded));  // exact: the value is whole
    for (int& d : digit) {
      mpz_class r;
      // The floored form gives a remainder of 0-9 for a negative n too, matching the branch above;
      // n is both the dividend and the quotient.
      mpz_fdiv_qr_ui(n.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t(), 10);
      d = static_cast<int>(r.get_si());
    }
  }
  // digit[0] is the units of the scaled value, hence the third decimal of the weight. For 0.25 the
  // scaled value is 250 and the digits are 0, 5, 2, 0. Digits above the thousands are not written.
  const int d3 = digit[0], d2 = digit[1], d1 = digit[2], d0 = digit[3];
  std::string out;
  out += static_cast<char>('0' + d0);
  out += '.';
  out += static_cast<char>('0' + d1);
  // A zero second decimal must stay when a third follows: 105 gives "0.105", not "0.15".
  if (d2 != 0 || d3 != 0) out += static_cast<char>('0' + d2);
  if (d3 != 0) out += static_cast<char>('0' + d3);
  return out;
}

std::string renderLanguageTag(const std::string& primaryTag, const std::vector<std::string>& subtags) {
  std::string out = primaryTag;
  for (const std::string& s : subtags) {
    out += '-';
    out += s;
  }
  return out;
}

std::string renderEntityTag(bool weak, const std::string& opaqueTag) { return weak ? "W/" + opaqueTag : opaqueTag; }

std::string renderNoCache(const std::vector<std::string>& fieldNames) {
  return directiveWithFieldNames(wireWord<NoCache>, fieldNames);
}

std::string renderMaxAge(const mpz_class& seconds) { return prefixedNumber(wireWord<MaxAge>, "=", seconds); }

std::string renderMaxStale(const std::optional<mpz_class>& seconds) {
  // No seconds gives the bare word, which is distinct from zero seconds, written with "=0".
  return seconds ? prefixedNumber(wireWord<MaxStale>, "=", *seconds) : std::string(wireWord<MaxStale>);
}

std::string renderMinFresh(const mpz_class& seconds) { return prefixedNumber(wireWord<MinFresh>, "=", seconds); }

std::string renderPrivate(const std::vector<std::string>& fieldNames) {
  return directiveWithFieldNames(wireWord<Private>, fieldNames);
}

std::string renderSMaxAge(const mpz_class& seconds) { return prefixedNumber(wireWord<SMaxAge>, "=", seconds); }

std::string renderCacheExtension(const std::string& name, const std::optional<std::string>& value) {
  return nameAndOptionalValue("", name, value);
}

std::string renderExpectationExtension(const std::string& name,
                                       const std::optional<std::pair<std::string, std::vector<std::string>>>& value) {
  std::string out = name;
  if (value) {
    out += '=';
    out += value->first;
    out += ' ';
    // renderExpectParam starts its text with ";", so the parameters need no separator: name "a",
    // value "b" and parameter ";c=d" give "a=b ;c=d".
    for (const std::string& p : value->second) out += p;
  }
  return out;
}

std::string renderExpectParam(const std::string& name, const std::optional<std::string>& value) {
  return nameAndOptionalValue(";", name, value);
}

std::string renderExtensionPragma(const std::string& name, const std::optional<std::string>& value) {
  return nameAndOptionalValue("", name, value);
}

std::string renderIfRangeEntityTag(const std::string& entityTag) { return entityTag; }

std::string renderIfRangeDate(const CalendarTime& date) { return renderHttpDate(date); }

std::string renderByteRangesSpecifier(const std::vector<std::string>& ranges) {
  std::string out = "bytes=";
  out += renderCommaList(ranges);
  return out;
}

// Without a last byte the "-" still ends the text: 500 alone gives "500-", while 0 and 499 give
// "0-499". The order of the two numbers is not checked.
std::string renderByteRangeSpec(const mpz_class& firstByte, const std::optional<mpz_class>& lastByte) {
  std::string out = firstByte.get_str(10);
  out += '-';
  if (lastByte) out += lastByte->get_str(10);
  return out;
}

// The "-" is passed as the prefix with an empty separator, so a length of 500 gives "-500".
std::string renderSuffixByteRangeSpec(const mpz_class& suffixLength) { return prefixedNumber("-", "", suffixLength); }

std::string renderRetryAfterDate(const CalendarTime& date) { return renderHttpDate(date); }

std::string renderRetryAfterDelay(const mpz_class& seconds) { return seconds.get_str(10); }

// The accept parameters must bring their own ";", as the text from renderAcceptParam does.
std::string renderExtensionTCoding(const std::string& coding, const std::optional<std::string>& acceptParams) {
  return acceptParams ? coding + *acceptParams : coding;
}

// The pair holds the optional protocol name, then the version: "HTTP" and "1.1" received by
// "proxy" give "HTTP/1.1 proxy", and without the name "1.1 proxy".
std::string renderViaDetails(const std::pair<std::optional<std::string>, std::string>& protocol,
                             const std::string& receivedBy, const std::optional<std::string>& comment) {
  std::string out;
  if (protocol.first) {
    out += *protocol.first;
    out += '/';
  }
  out += protocol.second;
  out += ' ';
  out += receivedBy;
  if (comment) out += *comment;
  return out;
}

std::string renderReceivedByHost(const uri::HostPort& hostPort) {
  return uri::foldHostPort(uri::uriRenderAlg(), hostPort);
}

std::string renderReceivedByPseudonym(const std::string& pseudonym) { return pseudonym; }

// Quotes are added around the date alone; warnText must already carry its own.
std::string renderWarningValue(const std::string& warnCode, const std::string& warnAgent, const std::string& warnText,
                               const std::optional<CalendarTime>& warnDate) {
  std::string out = warnCode;
  out += ' ';
  out += warnAgent;
  out += ' ';
  out += warnText;
  if (warnDate) {
    out += " \"";
    out += renderHttpDate(*warnDate);
    out += '"';
  }
  return out;
}

// Uses the same URI rendering as renderReceivedByHost, so a host reads alike in Via and Warning
// values.
std::string renderWarnAgentHost(const uri::HostPort& hostPort) {
  return uri::foldHostPort(uri::uriRenderAlg(), hostPort);
}

std::string renderWarnAgentPseudonym(const std::string& pseudonym) { return pseudonym; }

}  // namespace zubrell::http
