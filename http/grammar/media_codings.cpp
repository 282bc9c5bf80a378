#include "http/grammar/media_codings.hpp"

#include <optional>
#include <string_view>
#include <utility>

namespace zubrell::http {

// Each rule that every browser request reads (the Accept rules, the quality
// lists, the codings) has a direct scan (toolkit/scan.hpp, and the direct
// scans in building_blocks.hpp) under its combinator definition, headed by
// the rule's ABNF from RFC 2616 or a line naming its definition.

namespace {

using detail::lwsEnd;
using detail::tokenEnd;
using parser::mapValue;
using parser::scannedOr;
using parser::Scanner;

// many (";", then p).
CharParser<std::vector<Parameter>> parametersOf(const CharParser<Parameter>& p) {
  return charMany(lwsThen(charSymbol(';'), p));
}

// attribute, then "=", then token | quotedString; gives Parameter.
CharParser<Parameter> parameterWith(CharParser<std::string> attribute) {
  return lwsSeq(
      [](std::string&& a, char&&, std::string&& v) {
        return Parameter{std::move(a), std::move(v)};
      },
      std::move(attribute), charSymbol('='), charOrElse(token(), quotedString()));
}

// between 1 and 8 letters.
const CharParser<std::string>& letters() {
  static const CharParser<std::string> p = charBetween(1, 8, ALPHA());
  return p;
}

// letters, then many ("-", then letters); gives the parts.
const CharParser<std::pair<std::string, std::vector<std::string>>>& languageParts() {
  static const CharParser<std::pair<std::string, std::vector<std::string>>> p =
      lwsSeq([](std::string&& primary,
                std::vector<std::string>&& rest) { return std::make_pair(std::move(primary), std::move(rest)); },
             letters(), charMany(lwsThen(charSymbol('-'), letters())));
  return p;
}

// Folds the decimals d1 .. dk in single precision from the last to the
// first: v = (d + v) / 10.
float decimalFraction(const std::string& digits) {
  float v = 0.0f;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) v = (static_cast<float>(*it - '0') + v) / 10.0f;
  return v;
}

// token | quotedString at i: sets the value and gives where it ends, or
// nothing when neither matches.
std::optional<std::size_t> scanWord(const parser::ScanText& t, std::size_t i, std::string& value) {
  const std::size_t e = tokenEnd(t, i);
  if (e > i) {
    value.assign(t.view().substr(i, e - i));
    return e;
  }
  if (!t.at(i, '"') || !t.parse(quotedString(), i, value)) return std::nullopt;
  return i;
}

// The end of the run of letters at i.
std::size_t lettersEnd(const parser::ScanText& t, std::size_t i) {
  const auto* letter = ALPHA().tokenClass();
  while (i < t.size() && letter->contains(t.view()[i])) ++i;
  return i;
}

}  // namespace

const CharParser<Parameter>& parameter() {
  static const CharParser<Parameter> p = parameterWith(token());
  return p;
}

const CharParser<Parameter>& mediaRangeParameter() {
  static const CharParser<Parameter> p = parameterWith(charExcept(token(), literalIgnoringCase("q")));
  return p;
}

const CharParser<MediaType>& mediaType() {
  static const CharParser<MediaType> p = lwsSeq(
      [](std::string&& type, char&&, std::string&& subtype, std::vector<Parameter>&& params) {
        return MediaType{std::move(type), std::move(subtype), std::move(params)};
      },
      token(), charSymbol('/'), token(), parametersOf(parameter()));
  return p;
}

// --- mediaRange --------------------------------------------------------------

namespace detail {
const CharParser<MediaRange>& mediaRangeDefinition() {
  // Each alternative gives the range without its parameters.
  static const CharParser<MediaRange> p = lwsSeq(
      [](MediaRange&& range, std::vector<Parameter>&& params) {
        std::visit([&](auto& c) { c.parameters = std::move(params); }, range);
        return std::move(range);
      },
      charChoice<MediaRange>({
          giving("*/*", MediaRange(AllMediaTypes{{}})),
          lwsSeq(
              [](std::string&& type, char&&, char&&) {
                return MediaRange(AllMediaSubTypes{std::move(type), {}});
              },
              token(), charSymbol('/'), charSymbol('*')),
          lwsSeq(
              [](std::string&& type, char&&, std::string&& subtype) {
                return MediaRange(MediaRangeCtor{std::move(type), std::move(subtype), {}});
              },
              token(), charSymbol('/'), token()),
      }),
      parametersOf(mediaRangeParameter()));
  return p;
}
}  // namespace detail

namespace {

// The scan of mediaRange:
//   media-range = ( "*/*" | ( type "/" "*" ) | ( type "/" subtype ) ) *( ";" parameter )
// where a parameter is a mediaRangeParameter: none whose attribute starts
// with "q" or "Q".
bool scanMediaRange(Scanner& sc, MediaRange& range) {
  const auto& t = sc.fromStart;
  // kind 0 */*, 1 type/*, 2 type/subtype
  int kind;
  std::size_t typeEnd = 0, subFrom = 0, subEnd = 0, i;
  if (t.size() >= 3 && t.view()[0] == '*' && t.view()[1] == '/' && t.view()[2] == '*') {
    kind = 0;
    i = 3;
  } else {
    typeEnd = tokenEnd(t, 0);
    if (typeEnd == 0) return false;
    const std::size_t j = lwsEnd(t, typeEnd);
    if (!t.at(j, '/')) return false;
    subFrom = lwsEnd(t, j + 1);
    if (t.at(subFrom, '*')) {
      kind = 1;
      i = lwsEnd(t, subFrom + 1);
    } else {
      subEnd = tokenEnd(t, subFrom);
      if (subEnd == subFrom) return false;
      kind = 2;
      i = lwsEnd(t, subEnd);
    }
  }
  i = lwsEnd(t, i);
  std::vector<Parameter> params;
  while (t.at(i, ';')) {
    const std::size_t a = lwsEnd(t, i + 1);
    if (t.at(a, 'q') || t.at(a, 'Q')) break;
    const std::size_t ae = tokenEnd(t, a);
    if (ae == a) break;
    const std::size_t b = lwsEnd(t, ae);
    if (!t.at(b, '=')) break;
    std::string value;
    const auto e = scanWord(t, lwsEnd(t, b + 1), value);
    if (!e) break;
    params.push_back(Parameter{t.text(a, ae), std::move(value)});
    i = lwsEnd(t, *e);
  }
  sc.seek(lwsEnd(t, i));
  if (kind == 0)
    range.template emplace<0>(AllMediaTypes{std::move(params)});
  else if (kind == 1)
    range.template emplace<1>(AllMediaSubTypes{t.text(0, typeEnd), std::move(params)});
  else
    range.template emplace<2>(MediaRangeCtor{t.text(0, typeEnd), t.text(subFrom, subEnd), std::move(params)});
  return true;
}

}  // namespace

const CharParser<MediaRange>& mediaRange() {
  static const CharParser<MediaRange> p = scannedOr(detail::mediaRangeDefinition(), scanMediaRange);
  return p;
}

// --- qvalue ------------------------------------------------------------------

namespace detail {
const CharParser<QValue>& qvalueDefinition() {
  static const CharParser<QValue> p = charChoice<QValue>({
      lwsSeq([](char&&,
                std::optional<std::string>&& decimals) { return QValue{decimals ? decimalFraction(*decimals) : 0.0f}; },
             charSymbol('0'), charOptional(lwsThen(charSymbol('.'), charBetween(0, 3, DIGIT())))),
      lwsSeq([](char&&, std::optional<std::string>&&) { return QValue{1.0f}; }, charSymbol('1'),
             charOptional(lwsThen(charSymbol('.'), charBetween(0, 3, charSymbol('0'))))),
  });
  return p;
}
}  // namespace detail

namespace {

// The scan of qvalue:
//   qvalue = ( "0" [ "." 0*3DIGIT ] ) | ( "1" [ "." 0*3("0") ] )
// qvalue at i: sets the weight and gives the end of the rule (after its last
// skip), or nothing when neither alternative matches.
std::optional<std::size_t> scanQValue(const parser::ScanText& t, std::size_t i, float& weight) {
  const bool zero = t.at(i, '0');
  if (!zero && !t.at(i, '1')) return std::nullopt;
  const std::size_t d = lwsEnd(t, i + 1);
  weight = zero ? 0.0f : 1.0f;
  std::size_t end = d;
  if (t.at(d, '.')) {
    const std::size_t g = lwsEnd(t, d + 1);
    const std::size_t n = t.size();
    std::size_t m = g;
    if (zero)
      while (m < n && t.view()[m] >= '0' && t.view()[m] <= '9') ++m;
    else
      while (m < n && t.view()[m] == '0') ++m;
    if (m - g <= 3) {
      if (zero) weight = decimalFraction(t.text(g, m));
      end = m;
    }
  }
  return lwsEnd(t, end);
}

bool scanQValueRule(Scanner& sc, QValue& q) { return sc.finish(scanQValue(sc.fromStart, 0, q.weight)); }

}  // namespace

const CharParser<QValue>& qvalue() {
  static const CharParser<QValue> p = scannedOr(detail::qvalueDefinition(), scanQValueRule);
  return p;
}

const CharParser<AcceptExtension>& acceptExtension() {
  static const CharParser<AcceptExtension> p = lwsSeq(
      [](std::string&& name, std::optional<std::string>&& value) {
        return AcceptExtension{std::move(name), std::move(value)};
      },
      token(), charOptional(lwsThen(charSymbol('='), charOrElse(token(), quotedString()))));
  return p;
}

// --- acceptParams ------------------------------------------------------------

namespace detail {
const CharParser<AcceptParam>& acceptParamsDefinition() {
  static const CharParser<AcceptParam> p = lwsSeq(
      [](char&&, char&&, char&&, QValue&& q, std::vector<AcceptExtension>&& extensions) {
        return AcceptParam{q, std::move(extensions)};
      },
      charSymbol(';'), charSymbol('q'), charSymbol('='), qvalueDefinition(),
      charMany(lwsThen(charSymbol(';'), acceptExtension())));
  return p;
}
}  // namespace detail

namespace {

// The scan of acceptParams:
//   accept-params    = ";" "q" "=" qvalue *( accept-extension )
//   accept-extension = ";" token [ "=" ( token | quoted-string ) ]
bool scanAcceptParams(Scanner& sc, AcceptParam& param) {
  const auto& t = sc.fromStart;
  if (!t.at(0, ';')) return false;
  const std::size_t a = lwsEnd(t, 1);
  if (!t.at(a, 'q')) return false;
  const std::size_t b = lwsEnd(t, a + 1);
  if (!t.at(b, '=')) return false;
  float weight;
  const auto q = scanQValue(t, lwsEnd(t, b + 1), weight);
  if (!q) return false;
  std::size_t i = lwsEnd(t, *q);
  std::vector<AcceptExtension> extensions;
  while (t.at(i, ';')) {
    const std::size_t c = lwsEnd(t, i + 1);
    const std::size_t ce = tokenEnd(t, c);
    if (ce == c) break;
    const std::size_t d = lwsEnd(t, ce);
    std::optional<std::string> value;
    std::size_t end = d;
    if (t.at(d, '=')) {
      std::string word;
      if (const auto e = scanWord(t, lwsEnd(t, d + 1), word)) {
        value = std::move(word);
        end = *e;
      }
    }
    extensions.push_back(AcceptExtension{t.text(c, ce), std::move(value)});
    i = lwsEnd(t, end);
  }
  sc.seek(lwsEnd(t, i));
  param = AcceptParam{QValue{weight}, std::move(extensions)};
  return true;
}

}  // namespace

const CharParser<AcceptParam>& acceptParams() {
  static const CharParser<AcceptParam> p = scannedOr(detail::acceptParamsDefinition(), scanAcceptParams);
  return p;
}

// --- optionalQuality -------------------------------------------------------

namespace detail {
const CharParser<std::optional<QValue>>& optionalQualityDefinition() {
  static const CharParser<std::optional<QValue>> p =
      charOptional(lwsThen(charSymbol(';'), lwsThen(charSymbol('q'), lwsThen(charSymbol('='), qvalueDefinition()))));
  return p;
}
}  // namespace detail

namespace {

// The scan of optionalQuality:
//   [ ";" "q" "=" qvalue ]   (after an Accept-Charset, -Encoding or -Language item)
// optional (";", then "q", then "=", then qvalue): never fails, so the scan
// gives every result itself.
bool scanOptionalQuality(Scanner& sc, std::optional<QValue>& quality) {
  const auto& t = sc.fromStart;
  float weight;
  std::optional<std::size_t> end;
  if (t.at(0, ';')) {
    const std::size_t a = lwsEnd(t, 1);
    if (t.at(a, 'q')) {
      const std::size_t b = lwsEnd(t, a + 1);
      if (t.at(b, '=')) end = scanQValue(t, lwsEnd(t, b + 1), weight);
    }
  }
  if (end) {
    quality.emplace(QValue{weight});
    sc.seek(*end);
  }
  return true;
}

}  // namespace

namespace detail {
const CharParser<std::optional<QValue>>& optionalQuality() {
  static const CharParser<std::optional<QValue>> p = scannedOr(optionalQualityDefinition(), scanOptionalQuality);
  return p;
}
}  // namespace detail

// --- acceptValue -------------------------------------------------------------

namespace detail {
const CharParser<AcceptItems>& acceptValueDefinition() {
  static const CharParser<AcceptItems> p = commaList<std::pair<MediaRange, std::optional<AcceptParam>>>(
      std::nullopt, std::nullopt,
      lwsSeq([](MediaRange&& r, std::optional<AcceptParam>&& a) { return std::make_pair(std::move(r), std::move(a)); },
             mediaRange(), charOptional(acceptParams())));
  return p;
}
}  // namespace detail

namespace {

// The scan of acceptValue:
//   #( media-range [ accept-params ] )
// commaList over lwsSeq (mediaRange, optional acceptParams), the element
// rules run through their scans: the same steps and skips as the
// definition, without the parsers between them.
bool scanAcceptValue(Scanner& sc, AcceptItems& items) {
  const auto& t = sc.fromStart;
  std::size_t cur = lwsEnd(t, 0);
  auto readItem = [&] {
    MediaRange range;
    std::size_t end = cur;
    if (!t.parse(detail::mediaRangeDefinition(), scanMediaRange, end, range)) return;
    end = lwsEnd(t, end);
    std::optional<AcceptParam> params;
    if (t.at(end, ';')) {
      AcceptParam param;
      if (t.parse(detail::acceptParamsDefinition(), scanAcceptParams, end, param)) params.emplace(std::move(param));
    }
    items.emplace_back(std::move(range), std::move(params));
    cur = lwsEnd(t, end);
  };
  readItem();
  for (;;) {
    const std::size_t c = lwsEnd(t, cur);
    if (!t.at(c, ',')) break;
    cur = lwsEnd(t, c + 1);
    readItem();
  }
  sc.seek(lwsEnd(t, cur));
  return true;
}

}  // namespace

const CharParser<AcceptItems>& acceptValue() {
  static const CharParser<AcceptItems> p = scannedOr(detail::acceptValueDefinition(), scanAcceptValue);
  return p;
}

const CharParser<LanguageTag>& languageTag() {
  static const CharParser<LanguageTag> p =
      mapValue(languageParts(), [](std::pair<std::string, std::vector<std::string>>&& parts) {
        return LanguageTag{std::move(parts.first), std::move(parts.second)};
      });
  return p;
}

// --- languageRange -----------------------------------------------------------

namespace detail {
const CharParser<std::vector<std::string>>& languageRangeDefinition() {
  static const CharParser<std::vector<std::string>> p =
      mapValue(languageParts(), [](std::pair<std::string, std::vector<std::string>>&& parts) {
        std::vector<std::string> all;
        all.reserve(parts.second.size() + 1);
        all.push_back(std::move(parts.first));
        for (auto& s : parts.second) all.push_back(std::move(s));
        return all;
      });
  return p;
}
}  // namespace detail

namespace {

// The scan of languageRange:
//   language-range = ( ( 1*8ALPHA *( "-" 1*8ALPHA ) ) | "*" )
// without the "*", which starOr reads.
bool scanLanguageRange(Scanner& sc, std::vector<std::string>& parts) {
  const auto& t = sc.fromStart;
  const std::size_t m = lettersEnd(t, 0);
  if (m < 1 || m > 8) return false;
  parts.push_back(t.text(0, m));
  std::size_t i = lwsEnd(t, m);
  while (t.at(i, '-')) {
    const std::size_t a = lwsEnd(t, i + 1);
    const std::size_t k = lettersEnd(t, a);
    if (k - a < 1 || k - a > 8) break;
    parts.push_back(t.text(a, k));
    i = k;
  }
  sc.seek(lwsEnd(t, i));
  return true;
}

}  // namespace

const CharParser<std::vector<std::string>>& languageRange() {
  static const CharParser<std::vector<std::string>> p = scannedOr(detail::languageRangeDefinition(), scanLanguageRange);
  return p;
}

// --- contentCoding -----------------------------------------------------------

namespace {

// The content codings by name, in the order they are tried: each coding's
// word, and the old "x-" forms of two, which are read but never written.
std::span<const NamedValue<ContentCoding>> codingNames() {
  static const NamedValue<ContentCoding> names[] = {
      {wireWord<ContentGZipCoding>, ContentGZipCoding{}},
      {"x-gzip", ContentGZipCoding{}},
      {wireWord<ContentCompressCoding>, ContentCompressCoding{}},
      {"x-compress", ContentCompressCoding{}},
      {wireWord<ContentDeflateCoding>, ContentDeflateCoding{}},
      {wireWord<ContentIdentityCoding>, ContentIdentityCoding{}},
      {wireWord<ContentJARCoding>, ContentJARCoding{}},
  };
  return names;
}

}  // namespace

namespace detail {
const CharParser<ContentCoding>& contentCodingDefinition() {
  // The names in order, each ignoring case, else any token.
  static const CharParser<ContentCoding> p =
      namesElseToken<ContentCoding>(codingNames(), literalIgnoringCase,
                                    [](std::string&& t) { return ContentCoding(ContentOtherCoding{std::move(t)}); });
  return p;
}
}  // namespace detail

namespace {

// The scan of contentCoding: the names of codingNames() in order, ignoring
// case, else any token.
bool scanContentCoding(Scanner& sc, ContentCoding& coding) {
  const auto& t = sc.fromStart;
  for (const auto& c : codingNames()) {
    if (t.size() >= c.name.size() && text::equalsIgnoringCase(t.view().substr(0, c.name.size()), c.name)) {
      coding = c.value;
      sc.seek(c.name.size());
      return true;
    }
  }
  const std::size_t e = tokenEnd(t, 0);
  if (e == 0) return false;
  coding = ContentOtherCoding{t.text(0, e)};
  sc.seek(e);
  return true;
}

}  // namespace

const CharParser<ContentCoding>& contentCoding() {
  static const CharParser<ContentCoding> p = scannedOr(detail::contentCodingDefinition(), scanContentCoding);
  return p;
}

const CharParser<TransferCoding>& transferExtension() {
  static const CharParser<TransferCoding> p = lwsSeq(
      [](std::string&& name, std::vector<Parameter>&& params) {
        return TransferCoding(TransferExtension{std::move(name), std::move(params)});
      },
      token(), parametersOf(parameter()));
  return p;
}

const CharParser<TransferCoding>& transferCoding() {
  static const CharParser<TransferCoding> p =
      charOrElse(giving(wireWord<Chunked>, TransferCoding(Chunked{})), transferExtension());
  return p;
}

const CharParser<TCoding>& tCoding() {
  static const CharParser<TCoding> p = charOrElse(
      giving(wireWord<TrailerTCoding>, TCoding(TrailerTCoding{})),
      lwsSeq(
          [](std::string&& name, std::vector<Parameter>&& params, std::optional<AcceptParam>&& accept) {
            return TCoding(ExtensionTCoding{TransferExtension{std::move(name), std::move(params)}, std::move(accept)});
          },
          token(), parametersOf(mediaRangeParameter()), charOptional(acceptParams())));
  return p;
}

}  // namespace zubrell::http
