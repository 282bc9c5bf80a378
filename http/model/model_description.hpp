// The one description of the HTTP message model: every type, every
// constructor with its tag, and every field with its name and C++ type.
//
// Everything else that walks the model (the structs in model.hpp, the text
// forms, the message algebra and its fold) expands these macros instead of
// listing the 124 constructors again.
//
// * Type lists. Each entry is T(Type, Shape), Shape being RECORD (a single
//   constructor whose struct is the type itself) or UNION (a std::variant of
//   its constructor structs, the alternative index being the tag).
//     ZUBRELL_HTTP_TYPES(T)       the 36 types in definition order (every
//                                 field type is defined before it is used)
//     ZUBRELL_HTTP_FOLD_TYPES(T)  T(Type) for the same 36 types in
//                                 message-algebra slot order (Version,
//                                 ContentCoding, ..., WarnAgent); expanding
//                                 every type's constructors in this order
//                                 gives the 122 slots in slot order. Only
//                                 the order is said here: model.hpp checks
//                                 at compile time that it holds every type
//                                 of ZUBRELL_HTTP_TYPES exactly once.
//   The generic wildcard wrapper StarOr (Star, Specific) is not listed: it is
//   a template in model.hpp, and the algebra has no slot for it.
//
// * Constructors of one type: ZUBRELL_HTTP_CONSTRUCTORS_<Type>(C, C0) calls,
//   in tag order,
//     C0(Type, Name, Ident, Tag)             for a constructor without fields
//     C(Type, Name, Ident, Tag, fields...)   for a constructor with fields
//   Name is the constructor's name (its text form, and the algebra slot
//   on##Name); Ident is its C++ struct, equal to Name except MediaRangeCtor
//   and ByteRangeSpecCtor (the types MediaRange and ByteRangeSpec keep their
//   own names). Each field is a parenthesised (fieldName, C++ type); the type
//   comes last so that it may contain commas. Field types are written as seen
//   from namespace zubrell::http.
//
// * Header names: the Header rows carry one column more, the name the header
//   is read and written with on the wire (ZUBRELL_HTTP_HEADER_ROWS below);
//   ZUBRELL_HTTP_CONSTRUCTORS_Header gives them without it.
//
// * Field helpers, for use inside C: ZUBRELL_HTTP_FIELD_COUNT(fields...),
//   ZUBRELL_HTTP_EACH_FIELD(M, fields...) gives M(name, type) for each field
//   one after another, ZUBRELL_HTTP_FIELD_LIST(M, fields...) the same
//   separated by commas. ZUBRELL_HTTP_FIELD_NAME / ZUBRELL_HTTP_FIELD_TYPE
//   pick one part of a field. (Up to four fields, the most any constructor
//   has.)
//
// Example: declare one member per algebra slot, in slot order.
//   #define SLOT0(Type, Name, Ident, Tag) Result<Type> on##Name;
//   #define SLOT(Type, Name, Ident, Tag, ...) Function<Ident> on##Name;
//   #define TYPE(Type) ZUBRELL_HTTP_CONSTRUCTORS_##Type(SLOT, SLOT0)
//   ZUBRELL_HTTP_FOLD_TYPES(TYPE)
#pragma once

// ---------------------------------------------------------------- field helpers

#define ZUBRELL_HTTP_PP_CAT(a, b) ZUBRELL_HTTP_PP_CAT_(a, b)
#define ZUBRELL_HTTP_PP_CAT_(a, b) a##b
#define ZUBRELL_HTTP_FIELD_COUNT(...) ZUBRELL_HTTP_PP_COUNT_(__VA_ARGS__, 4, 3, 2, 1, 0)
#define ZUBRELL_HTTP_PP_COUNT_(a, b, c, d, n, ...) n

#define ZUBRELL_HTTP_FIELD_NAME(name, ...) name
#define ZUBRELL_HTTP_FIELD_TYPE(name, ...) __VA_ARGS__

#define ZUBRELL_HTTP_EACH_FIELD(M, ...) \
  ZUBRELL_HTTP_PP_CAT(ZUBRELL_HTTP_PP_EACH_, ZUBRELL_HTTP_FIELD_COUNT(__VA_ARGS__))(M, __VA_ARGS__)
#define ZUBRELL_HTTP_PP_EACH_1(M, a) M a
#define ZUBRELL_HTTP_PP_EACH_2(M, a, b) M a M b
#define ZUBRELL_HTTP_PP_EACH_3(M, a, b, c) M a M b M c
#define ZUBRELL_HTTP_PP_EACH_4(M, a, b, c, d) M a M b M c M d

#define ZUBRELL_HTTP_FIELD_LIST(M, ...) \
  ZUBRELL_HTTP_PP_CAT(ZUBRELL_HTTP_PP_LIST_, ZUBRELL_HTTP_FIELD_COUNT(__VA_ARGS__))(M, __VA_ARGS__)
#define ZUBRELL_HTTP_PP_LIST_1(M, a) M a
#define ZUBRELL_HTTP_PP_LIST_2(M, a, b) M a, M b
#define ZUBRELL_HTTP_PP_LIST_3(M, a, b, c) M a, M b, M c
#define ZUBRELL_HTTP_PP_LIST_4(M, a, b, c, d) M a, M b, M c, M d

// ---------------------------------------------------------------- type lists

#define ZUBRELL_HTTP_TYPES(T)    \
  T(Version, RECORD)             \
  T(ContentCoding, UNION)        \
  T(Parameter, RECORD)           \
  T(TransferCoding, UNION)       \
  T(ChunkExtension, RECORD)      \
  T(Chunk, RECORD)               \
  T(LastChunk, RECORD)           \
  T(MediaType, RECORD)           \
  T(QValue, RECORD)              \
  T(LanguageTag, RECORD)         \
  T(EntityTag, RECORD)           \
  T(Method, UNION)               \
  T(RequestUri, UNION)           \
  T(StatusCode, RECORD)          \
  T(RequestLine, RECORD)         \
  T(StatusLine, RECORD)          \
  T(MediaRange, UNION)           \
  T(AcceptExtension, RECORD)     \
  T(AcceptParam, RECORD)         \
  T(CacheDirective, UNION)       \
  T(ExpectParam, RECORD)         \
  T(Expectation, UNION)          \
  T(IfRangeValue, UNION)         \
  T(PragmaDirective, UNION)      \
  T(ByteRangeSpec, UNION)        \
  T(ByteRangesSpecifier, RECORD) \
  T(RetryAfterValue, UNION)      \
  T(TCoding, UNION)              \
  T(ReceivedBy, UNION)           \
  T(ViaDetails, RECORD)          \
  T(WarnAgent, UNION)            \
  T(WarningValue, RECORD)        \
  T(Header, UNION)               \
  T(MessageBody, UNION)          \
  T(Request, RECORD)             \
  T(Response, RECORD)

#define ZUBRELL_HTTP_FOLD_TYPES(T) \
  T(Version)                       \
  T(ContentCoding)                 \
  T(TransferCoding)                \
  T(Parameter)                     \
  T(Chunk)                         \
  T(LastChunk)                     \
  T(ChunkExtension)                \
  T(MediaType)                     \
  T(QValue)                        \
  T(LanguageTag)                   \
  T(EntityTag)                     \
  T(MessageBody)                   \
  T(Request)                       \
  T(RequestLine)                   \
  T(Method)                        \
  T(RequestUri)                    \
  T(Response)                      \
  T(StatusLine)                    \
  T(StatusCode)                    \
  T(Header)                        \
  T(MediaRange)                    \
  T(AcceptParam)                   \
  T(AcceptExtension)               \
  T(CacheDirective)                \
  T(Expectation)                   \
  T(ExpectParam)                   \
  T(IfRangeValue)                  \
  T(PragmaDirective)               \
  T(ByteRangesSpecifier)           \
  T(ByteRangeSpec)                 \
  T(RetryAfterValue)               \
  T(TCoding)                       \
  T(ViaDetails)                    \
  T(ReceivedBy)                    \
  T(WarningValue)                  \
  T(WarnAgent)

// ---------------------------------------------------------------- constructors

#define ZUBRELL_HTTP_CONSTRUCTORS_Request(C, C0)                                              \
  C(Request, Request, Request, 0, (requestline, RequestLine), (headers, std::vector<Header>), \
    (body, std::optional<MessageBody>))

#define ZUBRELL_HTTP_CONSTRUCTORS_Response(C, C0)                                              \
  C(Response, Response, Response, 0, (statusline, StatusLine), (headers, std::vector<Header>), \
    (body, std::optional<MessageBody>))

#define ZUBRELL_HTTP_CONSTRUCTORS_RequestLine(C, C0) \
  C(RequestLine, RequestLine, RequestLine, 0, (method, Method), (requesturi, RequestUri), (version, Version))

#define ZUBRELL_HTTP_CONSTRUCTORS_StatusLine(C, C0) \
  C(StatusLine, StatusLine, StatusLine, 0, (version, Version), (statuscode, StatusCode), (reasonphrase, std::string))

#define ZUBRELL_HTTP_CONSTRUCTORS_Version(C, C0) C(Version, Version, Version, 0, (major, mpz_class), (minor, mpz_class))

#define ZUBRELL_HTTP_CONSTRUCTORS_Method(C, C0) \
  C0(Method, OPTIONS, OPTIONS, 0)               \
  C0(Method, GET, GET, 1)                       \
  C0(Method, HEAD, HEAD, 2)                     \
  C0(Method, POST, POST, 3)                     \
  C0(Method, PUT, PUT, 4)                       \
  C0(Method, DELETE, DELETE, 5)                 \
  C0(Method, TRACE, TRACE, 6)                   \
  C0(Method, CONNECT, CONNECT, 7)               \
  C(Method, ExtensionMethod, ExtensionMethod, 8, (token, std::string))

#define ZUBRELL_HTTP_CONSTRUCTORS_RequestUri(C, C0)          \
  C0(RequestUri, NoResource, NoResource, 0)                  \
  C(RequestUri, URI, URI, 1, (reference, uri::UriReference)) \
  C(RequestUri, Authority, Authority, 2, (authority, uri::UriAuthority))

#define ZUBRELL_HTTP_CONSTRUCTORS_StatusCode(C, C0) \
  C(StatusCode, StatusCode, StatusCode, 0, (classdigit, char), (lastdigits, std::string))

#define ZUBRELL_HTTP_CONSTRUCTORS_MessageBody(C, C0)                                                \
  C(MessageBody, EntityBody, EntityBody, 0, (data, std::string))                                    \
  C(MessageBody, ChunkedBody, ChunkedBody, 1, (chunks, std::vector<Chunk>), (lastchunk, LastChunk), \
    (trailer, std::vector<Header>))

#define ZUBRELL_HTTP_CONSTRUCTORS_Chunk(C, C0) \
  C(Chunk, Chunk, Chunk, 0, (size, std::int32_t), (extension, std::optional<ChunkExtension>), (data, std::string))

#define ZUBRELL_HTTP_CONSTRUCTORS_LastChunk(C, C0) \
  C(LastChunk, LastChunk, LastChunk, 0, (extension, std::optional<ChunkExtension>))

#define ZUBRELL_HTTP_CONSTRUCTORS_ChunkExtension(C, C0) \
  C(ChunkExtension, ChunkExtension, ChunkExtension, 0, (name, std::string), (value, std::optional<std::string>))

#define ZUBRELL_HTTP_CONSTRUCTORS_Header(C, C0) \
  ZUBRELL_HTTP_HEADER_ROWS(ZUBRELL_HTTP_HEADER_ROW_, ZUBRELL_HTTP_HEADER_ROW0_, C, C0)
#define ZUBRELL_HTTP_HEADER_ROW_(C, Name, Tag, Wire, ...) C(Header, Name, Name, Tag, __VA_ARGS__)
#define ZUBRELL_HTTP_HEADER_ROW0_(C0, Name, Tag, Wire) C0(Header, Name, Name, Tag)

// The Header constructors with one column more: the name a header line is
// read and written with (RFC 2616), read through headerName<C> (model.hpp).
// The extension header holds its name as a field, so its column is empty.
//   H0(C0, Name, Tag, "Wire-Name")            a header without fields
//   H(C, Name, Tag, "Wire-Name", fields...)   a header with fields
// C and C0 are passed through to H and H0; ZUBRELL_HTTP_CONSTRUCTORS_Header
// drops the column again and gives the rows in the shape of every type.
#define ZUBRELL_HTTP_HEADER_ROWS(H, H0, C, C0)                                                                   \
  H(C, Accept, 0, "Accept", (items, std::vector<std::pair<MediaRange, std::optional<AcceptParam>>>))             \
  H(C, AcceptCharset, 1, "Accept-Charset",                                                                       \
    (items, std::vector<std::pair<StarOr<std::string>, std::optional<QValue>>>))                                 \
  H(C, AcceptEncoding, 2, "Accept-Encoding",                                                                     \
    (items, std::vector<std::pair<StarOr<ContentCoding>, std::optional<QValue>>>))                               \
  H(C, AcceptLanguage, 3, "Accept-Language",                                                                     \
    (items, std::vector<std::pair<StarOr<std::vector<std::string>>, std::optional<QValue>>>))                    \
  H(C, AcceptRanges, 4, "Accept-Ranges", (rangeunits, std::vector<std::string>))                                 \
  H(C, Age, 5, "Age", (seconds, mpz_class))                                                                      \
  H(C, Allow, 6, "Allow", (methods, std::vector<Method>))                                                        \
  H0(C0, Authorization, 7, "Authorization")                                                                      \
  H(C, CacheControl, 8, "Cache-Control", (directives, std::vector<CacheDirective>))                              \
  H(C, Connection, 9, "Connection", (tokens, std::vector<std::string>))                                          \
  H(C, ContentEncoding, 10, "Content-Encoding", (codings, std::vector<ContentCoding>))                           \
  H(C, ContentLanguage, 11, "Content-Language", (languagetags, std::vector<LanguageTag>))                        \
  H(C, ContentLength, 12, "Content-Length", (length, mpz_class))                                                 \
  H(C, ContentLocation, 13, "Content-Location", (location, uri::Box<uri::Uri>))                                  \
  H0(C0, ContentMD5, 14, "Content-MD5")                                                                          \
  H(C, ContentRange, 15, "Content-Range", (unit, std::string), (range, StarOr<std::pair<mpz_class, mpz_class>>), \
    (instancelength, StarOr<mpz_class>))                                                                         \
  H(C, ContentType, 16, "Content-Type", (mediatype, MediaType))                                                  \
  H(C, Date, 17, "Date", (date, CalendarTime))                                                                   \
  H(C, ETag, 18, "ETag", (entitytag, EntityTag))                                                                 \
  H(C, Expect, 19, "Expect", (expectations, std::vector<Expectation>))                                           \
  H(C, Expires, 20, "Expires", (date, CalendarTime))                                                             \
  H0(C0, From, 21, "From")                                                                                       \
  H(C, Host, 22, "Host", (hostport, uri::HostPort))                                                              \
  H(C, IfMatch, 23, "If-Match", (entitytags, StarOr<std::vector<EntityTag>>))                                    \
  H(C, IfModifiedSince, 24, "If-Modified-Since", (date, CalendarTime))                                           \
  H(C, IfNoneMatch, 25, "If-None-Match", (entitytags, StarOr<std::vector<EntityTag>>))                           \
  H(C, IfRange, 26, "If-Range", (value, IfRangeValue))                                                           \
  H(C, IfUnmodifiedSince, 27, "If-Unmodified-Since", (date, CalendarTime))                                       \
  H(C, LastModified, 28, "Last-Modified", (date, CalendarTime))                                                  \
  H(C, Location, 29, "Location", (location, uri::Box<uri::Uri>))                                                 \
  H(C, MaxForwards, 30, "Max-Forwards", (count, mpz_class))                                                      \
  H(C, Pragma, 31, "Pragma", (directives, std::vector<PragmaDirective>))                                         \
  H0(C0, ProxyAuthenticate, 32, "Proxy-Authenticate")                                                            \
  H0(C0, ProxyAuthorization, 33, "Proxy-Authorization")                                                          \
  H(C, Range, 34, "Range", (ranges, ByteRangesSpecifier))                                                        \
  H(C, Referer, 35, "Referer", (location, uri::Box<uri::Uri>))                                                   \
  H(C, RetryAfter, 36, "Retry-After", (value, RetryAfterValue))                                                  \
  H(C, Server, 37, "Server", (products, std::vector<std::string>))                                               \
  H(C, TE, 38, "TE", (codings, std::vector<TCoding>))                                                            \
  H(C, Trailer, 39, "Trailer", (fieldnames, std::vector<std::string>))                                           \
  H(C, TransferEncoding, 40, "Transfer-Encoding", (codings, std::vector<TransferCoding>))                        \
  H(C, Upgrade, 41, "Upgrade", (products, std::vector<std::string>))                                             \
  H(C, UserAgent, 42, "User-Agent", (products, std::vector<std::string>))                                        \
  H(C, Vary, 43, "Vary", (fieldnames, StarOr<std::vector<std::string>>))                                         \
  H(C, Via, 44, "Via", (items, std::vector<ViaDetails>))                                                         \
  H(C, Warning, 45, "Warning", (items, std::vector<WarningValue>))                                               \
  H0(C0, WWWAuthenticate, 46, "WWW-Authenticate")                                                                \
  H(C, ExtensionHeader, 47, "", (name, std::string), (value, std::string))

#define ZUBRELL_HTTP_CONSTRUCTORS_ContentCoding(C, C0)               \
  C0(ContentCoding, ContentGZipCoding, ContentGZipCoding, 0)         \
  C0(ContentCoding, ContentCompressCoding, ContentCompressCoding, 1) \
  C0(ContentCoding, ContentDeflateCoding, ContentDeflateCoding, 2)   \
  C0(ContentCoding, ContentIdentityCoding, ContentIdentityCoding, 3) \
  C0(ContentCoding, ContentJARCoding, ContentJARCoding, 4)           \
  C(ContentCoding, ContentOtherCoding, ContentOtherCoding, 5, (coding, std::string))

#define ZUBRELL_HTTP_CONSTRUCTORS_Parameter(C, C0) \
  C(Parameter, Parameter, Parameter, 0, (attribute, std::string), (value, std::string))

#define ZUBRELL_HTTP_CONSTRUCTORS_TransferCoding(C, C0)                             \
  C0(TransferCoding, Chunked, Chunked, 0)                                           \
  C(TransferCoding, TransferExtension, TransferExtension, 1, (coding, std::string), \
    (parameters, std::vector<Parameter>))

#define ZUBRELL_HTTP_CONSTRUCTORS_MediaType(C, C0)                                   \
  C(MediaType, MediaType, MediaType, 0, (type, std::string), (subtype, std::string), \
    (parameters, std::vector<Parameter>))

#define ZUBRELL_HTTP_CONSTRUCTORS_MediaRange(C, C0)                                                               \
  C(MediaRange, AllMediaTypes, AllMediaTypes, 0, (parameters, std::vector<Parameter>))                            \
  C(MediaRange, AllMediaSubTypes, AllMediaSubTypes, 1, (type, std::string), (parameters, std::vector<Parameter>)) \
  C(MediaRange, MediaRange, MediaRangeCtor, 2, (type, std::string), (subtype, std::string),                       \
    (parameters, std::vector<Parameter>))

#define ZUBRELL_HTTP_CONSTRUCTORS_QValue(C, C0) C(QValue, QValue, QValue, 0, (weight, float))

#define ZUBRELL_HTTP_CONSTRUCTORS_AcceptParam(C, C0) \
  C(AcceptParam, AcceptParam, AcceptParam, 0, (quality, QValue), (extensions, std::vector<AcceptExtension>))

#define ZUBRELL_HTTP_CONSTRUCTORS_AcceptExtension(C, C0) \
  C(AcceptExtension, AcceptExtension, AcceptExtension, 0, (name, std::string), (value, std::optional<std::string>))

#define ZUBRELL_HTTP_CONSTRUCTORS_LanguageTag(C, C0) \
  C(LanguageTag, LanguageTag, LanguageTag, 0, (primarytag, std::string), (subtags, std::vector<std::string>))

#define ZUBRELL_HTTP_CONSTRUCTORS_EntityTag(C, C0) \
  C(EntityTag, EntityTag, EntityTag, 0, (weak, bool), (opaquetag, std::string))

#define ZUBRELL_HTTP_CONSTRUCTORS_CacheDirective(C, C0)                          \
  C(CacheDirective, NoCache, NoCache, 0, (fieldnames, std::vector<std::string>)) \
  C0(CacheDirective, NoStore, NoStore, 1)                                        \
  C(CacheDirective, MaxAge, MaxAge, 2, (seconds, mpz_class))                     \
  C(CacheDirective, MaxStale, MaxStale, 3, (seconds, std::optional<mpz_class>))  \
  C(CacheDirective, MinFresh, MinFresh, 4, (seconds, mpz_class))                 \
  C0(CacheDirective, NoTransform, NoTransform, 5)                                \
  C0(CacheDirective, OnlyIfCached, OnlyIfCached, 6)                              \
  C0(CacheDirective, Public, Public, 7)                                          \
  C(CacheDirective, Private, Private, 8, (fieldnames, std::vector<std::string>)) \
  C0(CacheDirective, MustRevalidate, MustRevalidate, 9)                          \
  C0(CacheDirective, ProxyRevalidate, ProxyRevalidate, 10)                       \
  C(CacheDirective, SMaxAge, SMaxAge, 11, (seconds, mpz_class))                  \
  C(CacheDirective, CacheExtension, CacheExtension, 12, (name, std::string), (value, std::optional<std::string>))

#define ZUBRELL_HTTP_CONSTRUCTORS_Expectation(C, C0)                                 \
  C0(Expectation, Expectation100Continue, Expectation100Continue, 0)                 \
  C(Expectation, ExpectationExtension, ExpectationExtension, 1, (name, std::string), \
    (value, std::optional<std::pair<std::string, std::vector<ExpectParam>>>))

#define ZUBRELL_HTTP_CONSTRUCTORS_ExpectParam(C, C0) \
  C(ExpectParam, ExpectParam, ExpectParam, 0, (name, std::string), (value, std::optional<std::string>))

#define ZUBRELL_HTTP_CONSTRUCTORS_IfRangeValue(C, C0)                            \
  C(IfRangeValue, IfRangeEntityTag, IfRangeEntityTag, 0, (entitytag, EntityTag)) \
  C(IfRangeValue, IfRangeDate, IfRangeDate, 1, (date, CalendarTime))

#define ZUBRELL_HTTP_CONSTRUCTORS_PragmaDirective(C, C0) \
  C0(PragmaDirective, NoCachePragma, NoCachePragma, 0)   \
  C(PragmaDirective, ExtensionPragma, ExtensionPragma, 1, (name, std::string), (value, std::optional<std::string>))

#define ZUBRELL_HTTP_CONSTRUCTORS_ByteRangesSpecifier(C, C0) \
  C(ByteRangesSpecifier, ByteRangesSpecifier, ByteRangesSpecifier, 0, (ranges, std::vector<ByteRangeSpec>))

#define ZUBRELL_HTTP_CONSTRUCTORS_ByteRangeSpec(C, C0)                                                                \
  C(ByteRangeSpec, ByteRangeSpec, ByteRangeSpecCtor, 0, (firstbyte, mpz_class), (lastbyte, std::optional<mpz_class>)) \
  C(ByteRangeSpec, SuffixByteRangeSpec, SuffixByteRangeSpec, 1, (suffixlength, mpz_class))

#define ZUBRELL_HTTP_CONSTRUCTORS_RetryAfterValue(C, C0)                      \
  C(RetryAfterValue, RetryAfterDate, RetryAfterDate, 0, (date, CalendarTime)) \
  C(RetryAfterValue, RetryAfterDelay, RetryAfterDelay, 1, (seconds, mpz_class))

#define ZUBRELL_HTTP_CONSTRUCTORS_TCoding(C, C0)                              \
  C0(TCoding, TrailerTCoding, TrailerTCoding, 0)                              \
  C(TCoding, ExtensionTCoding, ExtensionTCoding, 1, (coding, TransferCoding), \
    (acceptparams, std::optional<AcceptParam>))

#define ZUBRELL_HTTP_CONSTRUCTORS_ViaDetails(C, C0)                                                        \
  C(ViaDetails, ViaDetails, ViaDetails, 0, (protocol, std::pair<std::optional<std::string>, std::string>), \
    (receivedby, ReceivedBy), (comment, std::optional<std::string>))

#define ZUBRELL_HTTP_CONSTRUCTORS_ReceivedBy(C, C0)                           \
  C(ReceivedBy, ReceivedByHost, ReceivedByHost, 0, (hostport, uri::HostPort)) \
  C(ReceivedBy, ReceivedByPseudonym, ReceivedByPseudonym, 1, (pseudonym, std::string))

#define ZUBRELL_HTTP_CONSTRUCTORS_WarningValue(C, C0)                                             \
  C(WarningValue, WarningValue, WarningValue, 0, (warncode, std::string), (warnagent, WarnAgent), \
    (warntext, std::string), (warndate, std::optional<CalendarTime>))

#define ZUBRELL_HTTP_CONSTRUCTORS_WarnAgent(C, C0)                         \
  C(WarnAgent, WarnAgentHost, WarnAgentHost, 0, (hostport, uri::HostPort)) \
  C(WarnAgent, WarnAgentPseudonym, WarnAgentPseudonym, 1, (pseudonym, std::string))
