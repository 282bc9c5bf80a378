// The 47 typed header productions and the value rules they share.
//
// A production reads `headerField` (the name, ":" and an optional lws), then
// its value rule, in LWS mode, and gives the value wrapped in the header's
// constructor:
//   lwsBind (headerField name) (_ -> lwsMap Ctor value)
// so the white space after the value is read too, and nothing else: the line
// end belongs to the header line. A value rule that stops before the end of
// the line leaves the rest unread (the line then fails at its CR LF).
//
// Inside the value rules "A, then B; gives V" is LWS sequencing (lwsSeq): an
// optional lws is skipped after every part, the last one included. A single
// rule whose value is only wrapped ("(A; gives V)" as one alternative) maps
// the value without reading white space after it; this matters where a blank
// must follow directly (the warning value).
//
// Six headers have no data (Authorization, Content-MD5, From,
// ProxyAuthenticate, Proxy-Authorization, WWW-Authenticate): their
// productions always fail after the name, so such a line ends as an
// extension header in the chains.
//
// Every production and rule is a constant built once and shared by all
// threads.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "http/grammar/building_blocks.hpp"
#include "http/grammar/header_rows.hpp"
#include "http/model/model.hpp"

namespace zubrell::http {

// --- shared rules ------------------------------------------------------------

namespace detail {
// The first alternative of starOr: "*" giving Star.
template <class V>
CharParser<StarOr<V>> starAlternative() {
  return parser::thenReturn(charSymbol('*'), StarOr<V>(Star{}));
}
// The combinator definition of starOr.
template <class V>
CharParser<StarOr<V>> starOrDefinition(CharParser<V> a) {
  return charOrElse(starAlternative<V>(),
                    parser::mapValue(std::move(a), [](V&& v) { return StarOr<V>(Specific<V>{std::move(v)}); }));
}
}  // namespace detail

// "*" giving Star, else A giving Specific of its value (the star is tried
// first). Neither alternative reads white space after itself. The scan runs
// the two alternatives without the parsers around them, and declines only
// where both fail, so without error trees the failure is the star's.
template <class V>
CharParser<StarOr<V>> starOr(CharParser<V> a) {
  auto definition = detail::starOrDefinition(a);
  return parser::scannedOr(
      definition,
      [a = std::move(a)](parser::Scanner& t, StarOr<V>& value) {
        if (t.at('*')) {
          value = Star{};
          ++t.p;
          return true;
        }
        return t.parse(a, [&value](V&& v) { value = Specific<V>{std::move(v)}; });
      },
      detail::starAlternative<V>());
}

// optional CI "W/", then quotedString; gives EntityTag (weak, tag with quotes).
const CharParser<EntityTag>& entityTag();
// token, then optional ("/", then token); gives "name" or "name/version".
const CharParser<std::string>& productToken();

// One or more items, each an optional lws, then productToken or else
// comment, then an optional lws. The value of User-Agent and Server; it
// reads the white space after its last product as Upgrade's list does.
const CharParser<std::vector<std::string>>& productsAndComments();
namespace detail {
// The combinator definition of productsAndComments, which runs wherever
// its scan declines.
const CharParser<std::vector<std::string>>& productsAndCommentsDefinition();
}  // namespace detail

// number, then "-", then optional number; gives ByteRangeSpec
// | "-", then number; gives SuffixByteRangeSpec.
const CharParser<ByteRangeSpec>& byteRangeSpec();
// CI "bytes" and one SP right after it, then starOr (number, then "-", then
// number), then "/", then starOr number; gives the ContentRange header.
const CharParser<Header>& contentRangeSpec();
// optional (token, then "/"; gives the token), then token; gives the pair.
const CharParser<std::pair<std::optional<std::string>, std::string>>& receivedProtocol();
// hostPortRule giving ReceivedByHost | token giving ReceivedByPseudonym.
const CharParser<ReceivedBy>& receivedBy();
// receivedProtocol, then receivedBy, then optional comment; gives ViaDetails.
const CharParser<ViaDetails>& viaItem();
// hostPortRule giving WarnAgentHost | token giving WarnAgentPseudonym.
const CharParser<WarnAgent>& warnAgent();
// Three digits, SP, agent, SP, quoted text, optional (SP, then the date in
// double quotes); each SP directly after the part before it.
const CharParser<WarningValue>& warningValue();

// --- the productions, one per row of header_rows.hpp -------------------------

#define ZUBRELL_DECLARE_PRODUCTION(fn, ...) const CharParser<Header>& fn();
ZUBRELL_ALL_HEADERS(ZUBRELL_DECLARE_PRODUCTION)
#undef ZUBRELL_DECLARE_PRODUCTION

}  // namespace zubrell::http
