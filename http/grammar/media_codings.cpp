#include "http/grammar/media_codings.hpp"

#include <optional>
#include <utility>

namespace zubrell::http {

namespace {

using parser::mapValue;
using parser::thenReturn;

template <class V>
CharParser<V> giving(const char* s, V v) {
  return thenReturn(literalIgnoringCase(s), std::move(v));
}

// many (";", then p).
CharParser<std::vector<Parameter>> parametersOf(const CharParser<Parameter>& p) {
  return charMany(lwsThen(charSymbol(';'), p));
}

// attribute, then "=", then token | quotedString; gives Parameter.
CharParser<Parameter> parameterWith(CharParser<std::string> attribute) {
  return lwsSeq([](std::string&& a, char&&, std::string&& v) { return Parameter{std::move(a), std::move(v)}; },
                std::move(attribute), charSymbol('='), charOrElse(token(), quotedString()));
}

// between 1 and 8 letters.
const CharParser<std::string>& letters() {
  static const CharParser<std::string> p = charBetween(1, 8, ALPHA());
  return p;
}

// letters, then many ("-", then letters); gives the parts.
const CharParser<std::pair<std::string, std::vector<std::string>>>& languageParts() {
  static const CharParser<std::pair<std::string, std::vector<std::string>>> p = lwsSeq(
      [](std::string&& primary, std::vector<std::string>&& rest) {
        return std::make_pair(std::move(primary), std::move(rest));
      },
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

const CharParser<MediaRange>& mediaRange() {
  // Each alternative gives the range without its parameters.
  static const CharParser<MediaRange> p = lwsSeq(
      [](MediaRange&& range, std::vector<Parameter>&& params) {
        std::visit([&](auto& c) { c.parameters = std::move(params); }, range);
        return std::move(range);
      },
      charChoice<MediaRange>({
          giving("*/*", MediaRange(AllMediaTypes{{}})),
          lwsSeq([](std::string&& type, char&&, char&&) { return MediaRange(AllMediaSubTypes{std::move(type), {}}); },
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

const CharParser<QValue>& qvalue() {
  static const CharParser<QValue> p = charChoice<QValue>({
      lwsSeq(
          [](char&&, std::optional<std::string>&& decimals) {
            return QValue{decimals ? decimalFraction(*decimals) : 0.0f};
          },
          charSymbol('0'), charOptional(lwsThen(charSymbol('.'), charBetween(0, 3, DIGIT())))),
      lwsSeq([](char&&, std::optional<std::string>&&) { return QValue{1.0f}; }, charSymbol('1'),
             charOptional(lwsThen(charSymbol('.'), charBetween(0, 3, charSymbol('0'))))),
  });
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

const CharParser<AcceptParam>& acceptParams() {
  static const CharParser<AcceptParam> p = lwsSeq(
      [](char&&, char&&, char&&, QValue&& q, std::vector<AcceptExtension>&& extensions) {
        return AcceptParam{q, std::move(extensions)};
      },
      charSymbol(';'), charSymbol('q'), charSymbol('='), qvalue(),
      charMany(lwsThen(charSymbol(';'), acceptExtension())));
  return p;
}

namespace detail {
const CharParser<std::optional<QValue>>& optionalQuality() {
  static const CharParser<std::optional<QValue>> p = charOptional(
      lwsThen(charSymbol(';'), lwsThen(charSymbol('q'), lwsThen(charSymbol('='), qvalue()))));
  return p;
}
}  // namespace detail

const CharParser<LanguageTag>& languageTag() {
  static const CharParser<LanguageTag> p =
      mapValue(languageParts(), [](std::pair<std::string, std::vector<std::string>>&& parts) {
        return LanguageTag{std::move(parts.first), std::move(parts.second)};
      });
  return p;
}

const CharParser<std::vector<std::string>>& languageRange() {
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

const CharParser<ContentCoding>& contentCoding() {
  static const CharParser<ContentCoding> p = charChoice<ContentCoding>({
      giving("gzip", ContentCoding(ContentGZipCoding{})),
      giving("x-gzip", ContentCoding(ContentGZipCoding{})),
      giving("compress", ContentCoding(ContentCompressCoding{})),
      giving("x-compress", ContentCoding(ContentCompressCoding{})),
      giving("deflate", ContentCoding(ContentDeflateCoding{})),
      giving("identity", ContentCoding(ContentIdentityCoding{})),
      giving("pack200-gzip", ContentCoding(ContentJARCoding{})),
      mapValue(token(), [](std::string&& t) { return ContentCoding(ContentOtherCoding{std::move(t)}); }),
  });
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
      charOrElse(giving("chunked", TransferCoding(Chunked{})), transferExtension());
  return p;
}

const CharParser<TCoding>& tCoding() {
  static const CharParser<TCoding> p = charOrElse(
      giving("trailers", TCoding(TrailerTCoding{})),
      lwsSeq(
          [](std::string&& name, std::vector<Parameter>&& params, std::optional<AcceptParam>&& accept) {
            return TCoding(ExtensionTCoding{TransferExtension{std::move(name), std::move(params)}, std::move(accept)});
          },
          token(), parametersOf(mediaRangeParameter()), charOptional(acceptParams())));
  return p;
}

}  // namespace zubrell::http
