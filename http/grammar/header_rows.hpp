// The header productions, one row each: the production's function, the
// header name it reads (the model's headerName of the constructor), its value
// rule and the model constructor it builds.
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

#define ZUBRELL_GENERAL_HEADERS(VALUE, QUALITY, WHOLE, NO_DATA)                                               \
  VALUE(cacheControlHeader, headerName<CacheControl>, commaList1(cacheDirective()), CacheControl)             \
  VALUE(connectionHeader, headerName<Connection>, commaList1(token()), Connection)                            \
  VALUE(dateHeader, headerName<Date>, httpDate(), Date)                                                       \
  VALUE(pragmaHeader, headerName<Pragma>, commaList1(pragmaDirective()), Pragma)                              \
  VALUE(trailerHeader, headerName<Trailer>, commaList1(token()), Trailer)                                     \
  VALUE(transferEncodingHeader, headerName<TransferEncoding>, commaList1(transferCoding()), TransferEncoding) \
  VALUE(upgradeHeader, headerName<Upgrade>, commaList1(productToken()), Upgrade)                              \
  VALUE(viaHeader, headerName<Via>, commaList1(viaItem()), Via)                                               \
  VALUE(warningHeader, headerName<Warning>, commaList1(warningValue()), Warning)

#define ZUBRELL_REQUEST_HEADERS(VALUE, QUALITY, WHOLE, NO_DATA)                                            \
  VALUE(acceptHeader, headerName<Accept>, acceptValue(), Accept)                                           \
  QUALITY(acceptCharsetHeader, headerName<AcceptCharset>, starOr(token()), AcceptCharset)                  \
  QUALITY(acceptEncodingHeader, headerName<AcceptEncoding>, starOr(contentCoding()), AcceptEncoding)       \
  QUALITY(acceptLanguageHeader, headerName<AcceptLanguage>, starOr(languageRange()), AcceptLanguage)       \
  NO_DATA(authorizationHeader, headerName<Authorization>, "TODO: cannot parse credentials", Authorization) \
  VALUE(expectHeader, headerName<Expect>, commaList1(expectation()), Expect)                               \
  NO_DATA(fromHeader, headerName<From>, "TODO: implement mailbox", From)                                   \
  VALUE(hostHeader, headerName<Host>, uri::hostPortRule(), Host)                                           \
  VALUE(ifMatchHeader, headerName<IfMatch>, starOr(commaList1(entityTag())), IfMatch)                      \
  VALUE(ifModifiedSinceHeader, headerName<IfModifiedSince>, httpDate(), IfModifiedSince)                   \
  VALUE(ifNoneMatchHeader, headerName<IfNoneMatch>, starOr(commaList1(entityTag())), IfNoneMatch)          \
  VALUE(ifRangeHeader, headerName<IfRange>, ifRangeValue(), IfRange)                                       \
  VALUE(ifUnmodifiedSinceHeader, headerName<IfUnmodifiedSince>, httpDate(), IfUnmodifiedSince)             \
  VALUE(maxForwardsHeader, headerName<MaxForwards>, number(), MaxForwards)                                 \
  NO_DATA(proxyAuthorizationHeader, headerName<ProxyAuthorization>, "TODO: cannot parse credentials",      \
          ProxyAuthorization)                                                                              \
  VALUE(rangeHeader, headerName<Range>, byteRangesSpecifier(), Range)                                      \
  VALUE(refererHeader, headerName<Referer>, absoluteOrRelativeUri(), Referer)                              \
  VALUE(teHeader, headerName<TE>, anyList(tCoding()), TE)                                                  \
  VALUE(userAgentHeader, headerName<UserAgent>, productsAndComments(), UserAgent)

#define ZUBRELL_ENTITY_HEADERS(VALUE, QUALITY, WHOLE, NO_DATA)                                            \
  VALUE(allowHeader, headerName<Allow>, anyList(method()), Allow)                                         \
  VALUE(contentEncodingHeader, headerName<ContentEncoding>, commaList1(contentCoding()), ContentEncoding) \
  VALUE(contentLanguageHeader, headerName<ContentLanguage>, commaList1(languageTag()), ContentLanguage)   \
  VALUE(contentLengthHeader, headerName<ContentLength>, number(), ContentLength)                          \
  VALUE(contentLocationHeader, headerName<ContentLocation>, absoluteOrRelativeUri(), ContentLocation)     \
  NO_DATA(contentMD5Header, headerName<ContentMD5>, "TODO: md5 digest not supported", ContentMD5)         \
  WHOLE(contentRangeHeader, headerName<ContentRange>, contentRangeSpec(), ContentRange)                   \
  VALUE(contentTypeHeader, headerName<ContentType>, mediaType(), ContentType)                             \
  VALUE(expiresHeader, headerName<Expires>, httpDate(), Expires)                                          \
  VALUE(lastModifiedHeader, headerName<LastModified>, httpDate(), LastModified)

// "ProxyAuthenticate" is read without the hyphen of its wire name, so a
// received Proxy-Authenticate line is never tried against it.
#define ZUBRELL_RESPONSE_HEADERS(VALUE, QUALITY, WHOLE, NO_DATA)                                                     \
  VALUE(acceptRangesHeader, headerName<AcceptRanges>, commaList1(charOrElse(literalIgnoringCase("bytes"), token())), \
        AcceptRanges)                                                                                                \
  VALUE(ageHeader, headerName<Age>, number(), Age)                                                                   \
  VALUE(eTagHeader, headerName<ETag>, entityTag(), ETag)                                                             \
  VALUE(locationHeader, headerName<Location>, uri::absoluteUriRule(), Location)                                      \
  NO_DATA(proxyAuthenticateHeader, "ProxyAuthenticate", "TODO: implement challenge", ProxyAuthenticate)              \
  VALUE(retryAfterHeader, headerName<RetryAfter>, retryAfterValue(), RetryAfter)                                     \
  VALUE(serverHeader, headerName<Server>, productsAndComments(), Server)                                             \
  VALUE(varyHeader, headerName<Vary>, starOr(commaList1(token())), Vary)                                             \
  NO_DATA(wwwAuthenticateHeader, headerName<WWWAuthenticate>, "TODO: implement challenge", WWWAuthenticate)

// Every row, one kind for all: M (fn, name, ...).
#define ZUBRELL_ALL_HEADERS(M)        \
  ZUBRELL_GENERAL_HEADERS(M, M, M, M) \
  ZUBRELL_REQUEST_HEADERS(M, M, M, M) \
  ZUBRELL_ENTITY_HEADERS(M, M, M, M)  \
  ZUBRELL_RESPONSE_HEADERS(M, M, M, M)
