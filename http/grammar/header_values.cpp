/*
 * Builds the parsers for the values of message headers and wraps each header production around
 * them. Small rules are combined with lwsSeq, which lets white space stand between parts, or with
 * seq where a blank has to be read exactly; the row lists then expand into functions that read a
 * field name, run the value rule and build a Header. Rule objects are function-local statics,
 * built on the first call and returned by reference, so rules can use one another without
 * depending on initialization order between source files. A rule must therefore not call itself
 * while its own static is being built. Products and comments also have a hand-written scan beside
 * their combinator definition, and the two have to agree.
 */
#include "http/grammar/header_values.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/grammar/date.hpp"
#include "http/grammar/directives.hpp"
#include "http/grammar/header_rows.hpp"
#include "http/grammar/media_codings.hpp"
#include "uri/uri_grammar.hpp"

namespace zubrell::http {

namespace {

using detail::lwsEnd;
using detail::tokenEnd;
using parser::mapValue;
using parser::Scanner;
using parser::seq;
using parser::thenReturn;
using Strings = std::vector<std::string>;

// headerField name, then the value, giving wrap (value): the white space
// after the name's colon, after the field name rule and after the value is
// read (LWS mode).
template <class V, class Wrap>
CharParser<Header> production(std::string_view name, CharParser<V> value, Wrap wrap) {
  // The text from headerField is dropped, since the constructor chosen by wrap already tells which
  // header it is. The name is copied into a string here, so the caller's view need not outlive the
  // call.
  return lwsSeq([wrap](std::string&&, V&& v) { return Header(wrap(std::move(v))); }, headerField(std::string(name)),
                std::move(value));
}

// A header without data: the name, then a failure with a fixed message.
CharParser<Header> noDataProduction(std::string_view name, std::string message) {
  // The failure stands after the field name, so this message arises only once the name has
  // matched; a line with another name fails in headerField instead.
  return lwsThen(headerField(std::string(name)), charFailWith<Header>(std::move(message)));
}

// The brace construction needs a C that can be built from exactly one value. The result is a C,
// and production turns it into a Header.
template <class C>
auto wrapIn() {
  return [](auto&& v) { return C{std::forward<decltype(v)>(v)}; };
}

// A # list (no bounds).
template <class V>
CharParser<parser::List<V>> anyList(CharParser<V> element) {
  // With no lower bound an empty list is accepted, unlike commaList1, which wants at least one
  // element.
  return commaList<V>(std::nullopt, std::nullopt, std::move(element));
}

// The URI of Content-Location and Referer: absolute, else relative.
const CharParser<uri::Uri>& absoluteOrRelativeUri() {
  static const auto p = charOrElse(uri::absoluteUriRule(), uri::relativeUriRule());
  return p;
}

}  // namespace

// --- shared rules ------------------------------------------------------------

const CharParser<EntityTag>& entityTag() {
  // Only the presence of the prefix is kept: W/"v1" gives weak = true, "v1" gives weak = false.
  // The prefix matches in either case.
  static const auto p = lwsSeq(
      [](std::optional<std::string>&& weak, std::string&& tag) {
        return EntityTag{weak.has_value(), std::move(tag)};
      },
      charOptional(literalIgnoringCase("W/")), quotedString());
  return p;
}

// A product as one string, with white space around the slash dropped: "lib / 1.0" gives "lib/1.0",
// and "lib" alone stays "lib". scanProductToken repeats this rule by hand, so change both
// together.
const CharParser<std::string>& productToken() {
  static const auto p = lwsSeq(
      [](std::string&& name, std::optional<std::string>&& version) {
        if (version) name += "/" + *version;
        return std::move(name);
      },
      token(), charOptional(lwsThen(charSymbol('/'), token())));
  return p;
}

// "500-999" gives first 500 and last 999, "500-" gives first 500 without a last, and "-500" fails
// the first alternative for want of a leading number and becomes a suffix of length 500. The
// numbers are mpz_class, so long digit strings do not overflow.
const CharParser<ByteRangeSpec>& byteRangeSpec() {
  static const auto p =
      charOrElse(lwsSeq(
                     [](mpz_class&& first, char, std::optional<mpz_class>&& last) {
                       return ByteRangeSpec(ByteRangeSpecCtor{std::move(first), std::move(last)});
                     },
                     number(), charSymbol('-'), charOptional(number())),
                 lwsSeq([](char, mpz_class&& length) { return ByteRangeSpec(SuffixByteRangeSpec{std::move(length)}); },
                        charSymbol('-'), number()));
  return p;
}

// "bytes 0-499/1234" gives the range (0, 499) and the length 1234; either side of the slash may be
// "*" instead. It builds the Header itself because the constructor takes three values, which
// wrapIn cannot pass; that is why its row is of the WHOLE kind.
const CharParser<Header>& contentRangeSpec() {
  using Range = std::pair<mpz_class, mpz_class>;
  // The blank after the unit is required, so it is read plainly right
  // after the literal; further white space is skipped as usual.
  static const auto unit = seq([](std::string&& u, char) { return std::move(u); }, literalIgnoringCase("bytes"), SP());
  static const auto range = lwsSeq(
      [](mpz_class&& a, char, mpz_class&& b) {
        return Range{std::move(a), std::move(b)};
      },
      number(), charSymbol('-'), number());
  static const auto p = lwsSeq(
      [](std::string&& u, StarOr<Range>&& r, char, StarOr<mpz_class>&& len) {
        return Header(ContentRange{std::move(u), std::move(r), std::move(len)});
      },
      unit, starOr(range), charSymbol('/'), starOr(number()));
  return p;
}

// "HTTP/1.1" gives the name "HTTP" and the version "1.1". For a bare "1.1" the optional name reads
// the token but finds no slash, so it has to give the text back for token() to read it again as
// the version.
const CharParser<std::pair<std::optional<std::string>, std::string>>& receivedProtocol() {
  using Protocol = std::pair<std::optional<std::string>, std::string>;
  static const auto name = lwsSeq([](std::string&& t, char) { return std::move(t); }, token(), charSymbol('/'));
  static const auto p = lwsSeq(
      [](std::optional<std::string>&& n, std::string&& version) {
        return Protocol{std::move(n), std::move(version)};
      },
      charOptional(name), token());
  return p;
}

// The host rule goes first, so text that both rules accept becomes a host; a pseudonym results
// only where the host rule fails. Swapping the two would turn plain host names into pseudonyms.
const CharParser<ReceivedBy>& receivedBy() {
  static const auto p = charOrElse(
      mapValue(uri::hostPortRule(), [](uri::HostPort&& h) { return ReceivedBy(ReceivedByHost{std::move(h)}); }),
      mapValue(token(), [](std::string&& t) { return ReceivedBy(ReceivedByPseudonym{std::move(t)}); }));
  return p;
}

// "1.1 relay (note)" gives a protocol without a name, version "1.1", then the receiver and the
// comment. Without a comment the last field is empty.
const CharParser<ViaDetails>& viaItem() {
  static const auto p = lwsSeq(
      [](std::pair<std::optional<std::string>, std::string>&& protocol, ReceivedBy&& by,
         std::optional<std::string>&& c) {
        return ViaDetails{std::move(protocol), std::move(by), std::move(c)};
      },
      receivedProtocol(), receivedBy(), charOptional(comment()));
  return p;
}

// Same order of choice as receivedBy, host before pseudonym, but with result types of its own.
const CharParser<WarnAgent>& warnAgent() {
  static const auto p = charOrElse(
      mapValue(uri::hostPortRule(), [](uri::HostPort&& h) { return WarnAgent(WarnAgentHost{std::move(h)}); }),
      mapValue(token(), [](std::string&& t) { return WarnAgent(WarnAgentPseudonym{std::move(t)}); }));
  return p;
}

// Reads a code, an agent, a quoted text and an optional quoted date, as in 110 relay "Stale". The
// parts that end in a required blank use seq, because lwsSeq would skip that blank before SP()
// could read it.
const CharParser<WarningValue>& warningValue() {
  auto thenBlank = [](auto part) {
    using V = parser::ValueOf<decltype(part)>;
    return seq([](V&& v, char) { return std::move(v); }, std::move(part), SP());
  };
  // Exactly three digits, kept as text. "1100" fails here: after "110" a blank is due, not a
  // digit.
  static const auto code = thenBlank(charBetween(3, 3, DIGIT()));
  static const auto agent = thenBlank(warnAgent());
  static const auto date = lwsThen(SP(), charBracketed(charSymbol('"'), charSymbol('"'), httpDate()));
  // Joined with seq so that the blank after the text is left for the SP() that opens date. With
  // lwsSeq it would be skipped first and the date would not be recognized.
  static const auto textAndDate =
      seq([](std::string&& t, std::optional<CalendarTime>&& d) { return std::make_pair(std::move(t), std::move(d)); },
          quotedString(), charOptional(date));
  static const auto p = lwsSeq(
      [](std::string&& c, WarnAgent&& a, std::pair<std::string, std::optional<CalendarTime>>&& td) {
        return WarningValue{std::move(c), std::move(a), std::move(td.first), std::move(td.second)};
      },
      code, agent, textAndDate);
  return p;
}

// --- value rules of the productions ----------------------------------------

namespace {

// If-Range: an entity tag, else a date.
const CharParser<IfRangeValue>& ifRangeValue() {
  // A date such as one starting with "Wed" shares its first letter with the weak prefix "W/". The
  // tag rule fails on it, and the date is then read from the same start.
  static const auto p =
      charOrElse(mapValue(entityTag(), [](EntityTag&& t) { return IfRangeValue(IfRangeEntityTag{std::move(t)}); }),
                 mapValue(httpDate(), [](CalendarTime&& d) { return IfRangeValue(IfRangeDate{std::move(d)}); }));
  return p;
}

// Range: CI "bytes", "=", then 1#byteRangeSpec.
const CharParser<ByteRangesSpecifier>& byteRangesSpecifier() {
  // "bytes=0-499,-500" gives two specs, a range and a suffix. The unit is checked but not stored.
  static const auto p = lwsSeq(
      [](std::string&&, char, std::vector<ByteRangeSpec>&& specs) { return ByteRangesSpecifier{std::move(specs)}; },
      literalIgnoringCase("bytes"), charSymbol('='), commaList1(byteRangeSpec()));
  return p;
}

// Retry-After: a date, else a number of seconds.
const CharParser<RetryAfterValue>& retryAfterValue() {
  // "120" is no date, so it falls through to number() and becomes a delay of 120.
  static const auto p =
      charOrElse(mapValue(httpDate(), [](CalendarTime&& d) { return RetryAfterValue(RetryAfterDate{std::move(d)}); }),
                 mapValue(number(), [](mpz_class&& n) { return RetryAfterValue(RetryAfterDelay{std::move(n)}); }));
  return p;
}

}  // namespace

// Products and comments.
namespace detail {
// The combinator form that scanProductsAndComments mirrors. Both must accept the same text and
// give the same strings, so a change here needs the same change there.
const CharParser<Strings>& productsAndCommentsDefinition() {
  static const auto item =
      charBracketed(charOptional(lws()), charOptional(lws()), charOrElse(productToken(), comment()));
  static const auto p = charMany1(item);
  return p;
}
}  // namespace detail

namespace {

// The scan of productsAndComments:
//   item = charBracketed (charOptional lws, charOptional lws, productToken | comment)
//   charMany1 item
// productToken at i: sets the value and gives the end of the rule (after its
// last skip), or nothing when no token starts at i.
std::optional<std::size_t> scanProductToken(const parser::ScanText& t, std::size_t i, std::string& value) {
  const std::size_t nameEnd = tokenEnd(t, i);
  // Returns before value is touched, so the caller can go on to try a comment with the same
  // string.
  if (nameEnd == i) return std::nullopt;
  std::size_t end = lwsEnd(t, nameEnd);
  value.assign(t.view().substr(i, nameEnd - i));
  // For "lib / 1.0 x" from 0, nameEnd is 3, end 4, from 6 and versionEnd 9; the value is "lib/1.0"
  // and the result 10. A slash with no token after it is not consumed: end stays in front of it
  // and the name stands alone.
  if (t.at(end, '/')) {
    const std::size_t from = lwsEnd(t, end + 1);
    const std::size_t versionEnd = tokenEnd(t, from);
    if (versionEnd > from) {
      value += '/';
      value.append(t.view().substr(from, versionEnd - from));
      end = versionEnd;
    }
  }
  return lwsEnd(t, end);
}

// The items in turn, each an optional lws, a product or a comment, and an
// optional lws; the first item that fails ends the run where it began.
bool scanProductsAndComments(Scanner& sc, Strings& items) {
  const auto& t = sc.fromStart;
  std::size_t i = 0;
  for (;;) {
    // end runs ahead inside the current item, while i moves only when the item is complete. A
    // failed attempt thus leaves i at the end of the last good item.
    std::size_t end = lwsEnd(t, i);
    std::string value;
    if (const auto e = scanProductToken(t, end, value))
      end = *e;
    else if (!t.at(end, '(') || !t.parse(comment(), end, value))
      break;
    items.push_back(std::move(value));
    i = lwsEnd(t, end);
  }
  // Without a first item the repetition fails.
  if (items.empty()) return false;
  // The scanner moves only on success; a false result leaves it where it was.
  sc.seek(i);
  return true;
}

}  // namespace

// "lib/1.0 (note) tool" gives three strings in the order read, with nothing in the type to tell a
// product from a comment.
const CharParser<Strings>& productsAndComments() {
  static const auto p = parser::scannedOr(detail::productsAndCommentsDefinition(), scanProductsAndComments);
  return p;
}

// --- productions: one per row of header_rows.hpp -----------------------------

#define ZUBRELL_VALUE(fn, name, value, Ctor)                                     \
  const CharParser<Header>& fn() {                                               \
    static const CharParser<Header> p = production(name, value, wrapIn<Ctor>()); \
    return p;                                                                    \
  }
// Does not go through production, since qualityList takes the header name and reads it itself.
#define ZUBRELL_QUALITY(fn, name, element, Ctor)                                                           \
  const CharParser<Header>& fn() {                                                                         \
    static const CharParser<Header> p =                                                                    \
        mapValue(qualityList(name, element), [](auto&& items) { return Header(Ctor{std::move(items)}); }); \
    return p;                                                                                              \
  }
// The rule already yields a Header, so wrap passes it on and Ctor is not used in this expansion.
#define ZUBRELL_WHOLE(fn, name, rule, Ctor)                                                              \
  const CharParser<Header>& fn() {                                                                       \
    static const CharParser<Header> p = production(name, rule, [](Header&& h) { return std::move(h); }); \
    return p;                                                                                            \
  }
// Neither the value nor Ctor is built; Ctor stays in the row for the constructor check below.
#define ZUBRELL_NO_DATA(fn, name, message, Ctor)                         \
  const CharParser<Header>& fn() {                                       \
    static const CharParser<Header> p = noDataProduction(name, message); \
    return p;                                                            \
  }
// The order of the four kinds must match the parameters of the row lists, which are positional.
#define ZUBRELL_ROWS(list) list(ZUBRELL_VALUE, ZUBRELL_QUALITY, ZUBRELL_WHOLE, ZUBRELL_NO_DATA)
// The value rules in the rows are looked up where they expand, so this has to follow the helpers
// they name, such as anyList and wrapIn. The Age row, for example, becomes ageHeader(), holding
// production(headerName<Age>, number(), wrapIn<Age>()).
ZUBRELL_ROWS(ZUBRELL_GENERAL_HEADERS)
ZUBRELL_ROWS(ZUBRELL_REQUEST_HEADERS)
ZUBRELL_ROWS(ZUBRELL_ENTITY_HEADERS)
ZUBRELL_ROWS(ZUBRELL_RESPONSE_HEADERS)
#undef ZUBRELL_ROWS

// The rows and the extension header build every Header constructor, each
// exactly once.
#define ZUBRELL_ROW_CONSTRUCTOR(fn, name, rule, Ctor) Ctor,
static_assert(
    detail::samePermutation<
        detail::TypeListOf<TypeList<>, ZUBRELL_ALL_HEADERS(ZUBRELL_ROW_CONSTRUCTOR) ExtensionHeader, detail::End>::type,
        ConstructorsOf<Header>>);
#undef ZUBRELL_ROW_CONSTRUCTOR
#undef ZUBRELL_VALUE
#undef ZUBRELL_QUALITY
#undef ZUBRELL_WHOLE
#undef ZUBRELL_NO_DATA

}  // namespace zubrell::http
