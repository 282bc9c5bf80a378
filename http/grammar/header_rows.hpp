// The header productions, one row each: the production's function, the
// header name it reads, its value rule and the model constructor it builds.
// The rows stand in their chain's order, one list per chain (general,
// request, entity, response); the entity chain ends with the extension
// header, which has no row.
//
// Each user defines the four row kinds and expands the lists:
//   VALUE (fn, name, value rule, Ctor)    headerField name, the value, Ctor
//   QUALITY (fn, name, element, Ctor)     qualityList (name, element), Ctor
//   WHOLE (fn, name, rule, Ctor)          headerField name, then a rule that
//                                         gives the Header itself
//   NO_DATA (fn, name, message, Ctor)     headerField name, then a failure
// The productions (header_values.cpp), their declarations
// (header_values.hpp), the chain tables and the fast dispatch
// (header_lines.cpp) and the longest name are all expanded from these rows.
// The value rules are read only where the productions are defined.
#pragma once

#define ZUBRELL_GENERAL_HEADERS(VALUE, QUALITY, WHOLE, NO_DATA)                                  \
  VALUE(cacheControlHeader, "Cache-Control", commaList1(cacheDirective()), CacheControl)         \
  VALUE(connectionHeader, "Connection", commaList1(token()), Connection)                         \
  VALUE(dateHeader, "Date", httpDate(), Date)                                                    \
  VALUE(pragmaHeader, "Pragma", commaList1(pragmaDirective()), Pragma)                           \
  VALUE(trailerHeader, "Trailer", commaList1(token()), Trailer)                                  \
  VALUE(transferEncodingHeader, "Transfer-Encoding", commaList1(transferCoding()), TransferEncoding) \
  VALUE(upgradeHeader, "Upgrade", commaList1(productToken()), Upgrade)                           \
  VALUE(viaHeader, "Via", commaList1(viaItem()), Via)                                            \
  VALUE(warningHeader, "Warning", commaList1(warningValue()), Warning)

#define ZUBRELL_REQUEST_HEADERS(VALUE, QUALITY, WHOLE, NO_DATA)                                  \
  VALUE(acceptHeader, "Accept", acceptValue(), Accept)                                           \
  QUALITY(acceptCharsetHeader, "Accept-Charset", starOr(token()), AcceptCharset)                 \
  QUALITY(acceptEncodingHeader, "Accept-Encoding", starOr(contentCoding()), AcceptEncoding)      \
  QUALITY(acceptLanguageHeader, "Accept-Language", starOr(languageRange()), AcceptLanguage)      \
  NO_DATA(authorizationHeader, "Authorization", "TODO: cannot parse credentials", Authorization) \
  VALUE(expectHeader, "Expect", commaList1(expectation()), Expect)                               \
  NO_DATA(fromHeader, "From", "TODO: implement mailbox", From)                                   \
  VALUE(hostHeader, "Host", uri::hostPortRule(), Host)                                           \
  VALUE(ifMatchHeader, "If-Match", starOr(commaList1(entityTag())), IfMatch)                     \
  VALUE(ifModifiedSinceHeader, "If-Modified-Since", httpDate(), IfModifiedSince)                 \
  VALUE(ifNoneMatchHeader, "If-None-Match", starOr(commaList1(entityTag())), IfNoneMatch)        \
  VALUE(ifRangeHeader, "If-Range", ifRangeValue(), IfRange)                                      \
  VALUE(ifUnmodifiedSinceHeader, "If-Unmodified-Since", httpDate(), IfUnmodifiedSince)           \
  VALUE(maxForwardsHeader, "Max-Forwards", number(), MaxForwards)                                \
  NO_DATA(proxyAuthorizationHeader, "Proxy-Authorization", "TODO: cannot parse credentials",     \
          ProxyAuthorization)                                                                    \
  VALUE(rangeHeader, "Range", byteRangesSpecifier(), Range)                                      \
  VALUE(refererHeader, "Referer", absoluteOrRelativeUri(), Referer)                              \
  VALUE(teHeader, "TE", anyList(tCoding()), TE)                                                  \
  VALUE(userAgentHeader, "User-Agent", productsAndComments(), UserAgent)

#define ZUBRELL_ENTITY_HEADERS(VALUE, QUALITY, WHOLE, NO_DATA)                                   \
  VALUE(allowHeader, "Allow", anyList(method()), Allow)                                          \
  VALUE(contentEncodingHeader, "Content-Encoding", commaList1(contentCoding()), ContentEncoding)  \
  VALUE(contentLanguageHeader, "Content-Language", commaList1(languageTag()), ContentLanguage)   \
  VALUE(contentLengthHeader, "Content-Length", number(), ContentLength)                          \
  VALUE(contentLocationHeader, "Content-Location", absoluteOrRelativeUri(), ContentLocation)     \
  NO_DATA(contentMD5Header, "Content-MD5", "TODO: md5 digest not supported", ContentMD5)         \
  WHOLE(contentRangeHeader, "Content-Range", contentRangeSpec(), ContentRange)                   \
  VALUE(contentTypeHeader, "Content-Type", mediaType(), ContentType)                             \
  VALUE(expiresHeader, "Expires", httpDate(), Expires)                                           \
  VALUE(lastModifiedHeader, "Last-Modified", httpDate(), LastModified)

// "ProxyAuthenticate" is written without a hyphen here, so a received
// Proxy-Authenticate line is never tried against it.
#define ZUBRELL_RESPONSE_HEADERS(VALUE, QUALITY, WHOLE, NO_DATA)                                 \
  VALUE(acceptRangesHeader, "Accept-Ranges", commaList1(charOrElse(literalIgnoringCase("bytes"), token())), \
        AcceptRanges)                                                                            \
  VALUE(ageHeader, "Age", number(), Age)                                                         \
  VALUE(eTagHeader, "ETag", entityTag(), ETag)                                                   \
  VALUE(locationHeader, "Location", uri::absoluteUriRule(), Location)                            \
  NO_DATA(proxyAuthenticateHeader, "ProxyAuthenticate", "TODO: implement challenge", ProxyAuthenticate) \
  VALUE(retryAfterHeader, "Retry-After", retryAfterValue(), RetryAfter)                          \
  VALUE(serverHeader, "Server", productsAndComments(), Server)                                   \
  VALUE(varyHeader, "Vary", starOr(commaList1(token())), Vary)                                   \
  NO_DATA(wwwAuthenticateHeader, "WWW-Authenticate", "TODO: implement challenge", WWWAuthenticate)

// Every row, one kind for all: M (fn, name, ...).
#define ZUBRELL_ALL_HEADERS(M)                                                                   \
  ZUBRELL_GENERAL_HEADERS(M, M, M, M)                                                            \
  ZUBRELL_REQUEST_HEADERS(M, M, M, M)                                                            \
  ZUBRELL_ENTITY_HEADERS(M, M, M, M)                                                             \
  ZUBRELL_RESPONSE_HEADERS(M, M, M, M)
