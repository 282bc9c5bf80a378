/*
 * Turns an HTTP message model into its wire text by folding it with one shared table of renderers.
 * The table pairs each constructor of the model with either a renderer function or a fixed text. A
 * fold works from the inside out: the parts of a message become strings first, and the slot of the
 * enclosing constructor then joins those strings, up to the slot for the whole request or
 * response. The two entry points at the end only pick the fold that matches their argument and
 * give it the shared table.
 */
#include "http/fold/render_alg.hpp"

#include <utility>

#include "http/fold/fold.hpp"
#include "http/fold/render_headers.hpp"
#include "http/fold/render_message.hpp"
#include "http/fold/render_values.hpp"

namespace zubrell::http::algebra {

namespace {

// A renderer named by an overloaded function, as a slot function. Folded
// fields arrive by value and are passed on as such, so a renderer may take
// them over.
#define ZUBRELL_RENDER_SLOT_(f) [](auto&&... args) { return f(std::forward<decltype(args)>(args)...); }

// A slot for a constructor with fields holds a function, while a slot filled through text holds
// the finished string itself, so the fold has nothing to call there. The request and response
// slots need the macro because those two names are overloaded: one overload takes a whole model
// value, the other a start line, headers and body. A bare name would not say which is meant,
// whereas the generic lambda leaves the choice to the arguments of the call. Its forwarding also
// lets the body be moved with its spare capacity, which renderMessage relies on to avoid a second
// buffer.
fold::TextAlg buildRenderAlg() {
  // Makes an owned string from a constant view. This happens while the table is built, not at each
  // fold.
  auto text = [](std::string_view s) { return std::string(s); };
  // Designated initialisers follow the slot order, so a missing or misplaced
  // slot is a compile-time diagnostic.
  return fold::TextAlg{
      .onVersion = renderVersion,
      .onContentGZipCoding = text(wireWord<ContentGZipCoding>),
      .onContentCompressCoding = text(wireWord<ContentCompressCoding>),
      .onContentDeflateCoding = text(wireWord<ContentDeflateCoding>),
      .onContentIdentityCoding = text(wireWord<ContentIdentityCoding>),
      .onContentJARCoding = text(wireWord<ContentJARCoding>),
      .onContentOtherCoding = renderContentOtherCoding,
      .onChunked = text(wireWord<Chunked>),
      .onTransferExtension = renderTransferExtension,
      .onParameter = renderParameter,
      .onChunk = renderChunk,
      .onLastChunk = renderLastChunk,
      .onChunkExtension = renderChunkExtension,
      .onMediaType = renderMediaType,
      .onQValue = renderQValue,
      .onLanguageTag = renderLanguageTag,
      .onEntityTag = renderEntityTag,
      .onEntityBody = renderEntityBody,
      .onChunkedBody = renderChunkedBody,
      .onRequest = ZUBRELL_RENDER_SLOT_(renderRequest),
      .onRequestLine = renderRequestLine,
      .onOPTIONS = text(OPTIONS::constructorName),
      .onGET = text(GET::constructorName),
      .onHEAD = text(HEAD::constructorName),
      .onPOST = text(POST::constructorName),
      .onPUT = text(PUT::constructorName),
      .onDELETE = text(DELETE::constructorName),
      .onTRACE = text(TRACE::constructorName),
      .onCONNECT = text(CONNECT::constructorName),
      .onExtensionMethod = renderExtensionMethod,
      .onNoResource = text(noResourceText),
      .onURI = renderURI,
      .onAuthority = renderAuthority,
      .onResponse = ZUBRELL_RENDER_SLOT_(renderResponse),
      .onStatusLine = renderStatusLine,
      .onStatusCode = renderStatusCode,
      .onAccept = renderAccept,
      .onAcceptCharset = renderAcceptCharset,
      .onAcceptEncoding = renderAcceptEncoding,
      .onAcceptLanguage = renderAcceptLanguage,
      .onAcceptRanges = renderAcceptRanges,
      .onAge = renderAge,
      .onAllow = renderAllow,
      .onAuthorization = text(authorizationText),
      .onCacheControl = renderCacheControl,
      .onConnection = renderConnection,
      .onContentEncoding = renderContentEncoding,
      .onContentLanguage = renderContentLanguage,
      .onContentLength = renderContentLength,
      .onContentLocation = renderContentLocation,
      .onContentMD5 = text(contentMD5Text),
      .onContentRange = renderContentRange,
      .onContentType = renderContentType,
      .onDate = renderDate,
      .onETag = renderETag,
      .onExpect = renderExpect,
      .onExpires = renderExpires,
      .onFrom = text(fromText),
      .onHost = renderHost,
      .onIfMatch = renderIfMatch,
      .onIfModifiedSince = renderIfModifiedSince,
      .onIfNoneMatch = renderIfNoneMatch,
      .onIfRange = renderIfRange,
      .onIfUnmodifiedSince = renderIfUnmodifiedSince,
      .onLastModified = renderLastModified,
      .onLocation = renderLocation,
      .onMaxForwards = renderMaxForwards,
      .onPragma = renderPragma,
      .onProxyAuthenticate = text(proxyAuthenticateText),
      .onProxyAuthorization = text(proxyAuthorizationText),
      .onRange = renderRange,
      .onReferer = renderReferer,
      .onRetryAfter = renderRetryAfter,
      .onServer = renderServer,
      .onTE = renderTE,
      .onTrailer = renderTrailer,
      .onTransferEncoding = renderTransferEncoding,
      .onUpgrade = renderUpgrade,
      .onUserAgent = renderUserAgent,
      .onVary = renderVary,
      .onVia = renderVia,
      .onWarning = renderWarning,
      .onWWWAuthenticate = text(wwwAuthenticateText),
      .onExtensionHeader = renderExtensionHeader,
      .onAllMediaTypes = renderAllMediaTypes,
      .onAllMediaSubTypes = renderAllMediaSubTypes,
      .onMediaRange = renderMediaRange,
      .onAcceptParam = renderAcceptParam,
      .onAcceptExtension = renderAcceptExtension,
      .onNoCache = renderNoCache,
      .onNoStore = text(wireWord<NoStore>),
      .onMaxAge = renderMaxAge,
      .onMaxStale = renderMaxStale,
      .onMinFresh = renderMinFresh,
      .onNoTransform = text(wireWord<NoTransform>),
      .onOnlyIfCached = text(wireWord<OnlyIfCached>),
      .onPublic = text(wireWord<Public>),
      .onPrivate = renderPrivate,
      .onMustRevalidate = text(wireWord<MustRevalidate>),
      .onProxyRevalidate = text(wireWord<ProxyRevalidate>),
      .onSMaxAge = renderSMaxAge,
      .onCacheExtension = renderCacheExtension,
      .onExpectation100Continue = text(wireWord<Expectation100Continue>),
      .onExpectationExtension = renderExpectationExtension,
      .onExpectParam = renderExpectParam,
      .onIfRangeEntityTag = renderIfRangeEntityTag,
      .onIfRangeDate = renderIfRangeDate,
      .onNoCachePragma = text(wireWord<NoCachePragma>),
      .onExtensionPragma = renderExtensionPragma,
      .onByteRangesSpecifier = renderByteRangesSpecifier,
      .onByteRangeSpec = renderByteRangeSpec,
      .onSuffixByteRangeSpec = renderSuffixByteRangeSpec,
      .onRetryAfterDate = renderRetryAfterDate,
      .onRetryAfterDelay = renderRetryAfterDelay,
      .onTrailerTCoding = text(wireWord<TrailerTCoding>),
      .onExtensionTCoding = renderExtensionTCoding,
      .onViaDetails = renderViaDetails,
      .onReceivedByHost = renderReceivedByHost,
      .onReceivedByPseudonym = renderReceivedByPseudonym,
      .onWarningValue = renderWarningValue,
      .onWarnAgentHost = renderWarnAgentHost,
      .onWarnAgentPseudonym = renderWarnAgentPseudonym,
  };
}

#undef ZUBRELL_RENDER_SLOT_

}  // namespace

const fold::TextAlg& renderAlg() {
  // The language guards the initialisation of a function-local static, so threads that arrive
  // together on the first call wait for one build and then share the same table. Building on first
  // use also keeps the table independent of the order in which namespace-scope objects of
  // different translation units are initialised. Callers get a reference to this one object and
  // must not expect a table of their own.
  static const fold::TextAlg alg = buildRenderAlg();
  return alg;
}

}  // namespace zubrell::http::algebra

namespace zubrell::http {

// This does not call itself: the fold ends in the onRequest slot, which passes three arguments and
// so reaches the overload that takes rendered parts. For GET on "*" with version 1.1, no headers
// and no body, the version becomes "HTTP/1.1", the request line "GET * HTTP/1.1" with CRLF, and
// the message adds one more CRLF as the empty line.
std::string renderRequest(const Request& request) { return fold::foldRequest(algebra::renderAlg(), request); }

// Works like renderRequest, through the onResponse slot. For a 404 the class digit '4' and the
// last digits "04" are first joined to "404", then placed between version and reason phrase in the
// status line, and the headers and body are added last.
std::string renderResponse(const Response& response) { return fold::foldResponse(algebra::renderAlg(), response); }

}  // namespace zubrell::http
