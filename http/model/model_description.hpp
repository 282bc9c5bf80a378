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
// The second level is needed because an operand of ## is pasted before it is expanded.
// ZUBRELL_HTTP_PP_CAT takes its arguments without pasting, so ZUBRELL_HTTP_FIELD_COUNT(...) has
// already become a digit when it arrives here. Pasting directly would glue the prefix to the word
// ZUBRELL_HTTP_FIELD_COUNT instead.
#define ZUBRELL_HTTP_PP_CAT_(a, b) a##b
// The fields push the descending numbers to the right, so the count lands in the fifth position,
// which the next macro returns. With two fields the call is (f1, f2, 4, 3, 2, 1, 0) and the fifth
// argument is 2. An empty list still counts as 1, because an empty argument is an argument;
// constructors without fields therefore go through C0 and must not reach this macro.
#define ZUBRELL_HTTP_FIELD_COUNT(...) ZUBRELL_HTTP_PP_COUNT_(__VA_ARGS__, 4, 3, 2, 1, 0)
// With four fields, n is the 4 itself. With a fifth field n would be that field instead of a
// number, so a higher limit needs another parameter before n, a 5 in front of the number list, and
// matching EACH and LIST macros. The final 0 in the caller's list leaves something for the
// ellipsis even when there is one field.
#define ZUBRELL_HTTP_PP_COUNT_(a, b, c, d, n, ...) n

// Meant to be placed directly before a parenthesised field, whose own parentheses then serve as
// the call. The ellipsis swallows the type however many commas it contains.
#define ZUBRELL_HTTP_FIELD_NAME(name, ...) name
// A type with commas arrives here as several arguments, and __VA_ARGS__ puts it back together with
// its commas. For (range, StarOr<std::pair<mpz_class, mpz_class>>) the ellipsis receives two
// pieces and yields the whole StarOr type again.
#define ZUBRELL_HTTP_FIELD_TYPE(name, ...) __VA_ARGS__

// The count selects one of the numbered macros below: three fields paste to
// ZUBRELL_HTTP_PP_EACH_3, which is then called with M and the fields. M should take (name, ...)
// rather than (name, type), since a type containing commas reaches it as more than two arguments.
// M must not use ZUBRELL_HTTP_EACH_FIELD itself, because a macro is not expanded again inside its
// own expansion.
#define ZUBRELL_HTTP_EACH_FIELD(M, ...) \
  ZUBRELL_HTTP_PP_CAT(ZUBRELL_HTTP_PP_EACH_, ZUBRELL_HTTP_FIELD_COUNT(__VA_ARGS__))(M, __VA_ARGS__)
// There is no call syntax around a because the field brings its own parentheses: M followed by
// (weight, float) is rescanned as M(weight, float).
#define ZUBRELL_HTTP_PP_EACH_1(M, a) M a
// Nothing is put between the calls, so M has to supply its own terminator, such as the semicolon
// of a member declaration.
#define ZUBRELL_HTTP_PP_EACH_2(M, a, b) M a M b
#define ZUBRELL_HTTP_PP_EACH_3(M, a, b, c) M a M b M c
// Four is the upper limit here and in ZUBRELL_HTTP_PP_LIST_4; both have to grow together with
// ZUBRELL_HTTP_PP_COUNT_.
#define ZUBRELL_HTTP_PP_EACH_4(M, a, b, c, d) M a M b M c M d

// Suited to parameter lists and initialisers, where a separator after the last field would be a
// syntax error. The selection by count is the same as in ZUBRELL_HTTP_EACH_FIELD, and so is the
// advice to give M an ellipsis for the type.
#define ZUBRELL_HTTP_FIELD_LIST(M, ...) \
  ZUBRELL_HTTP_PP_CAT(ZUBRELL_HTTP_PP_LIST_, ZUBRELL_HTTP_FIELD_COUNT(__VA_ARGS__))(M, __VA_ARGS__)
// A single field gets no comma, so the result can stand alone between parentheses.
#define ZUBRELL_HTTP_PP_LIST_1(M, a) M a
// The commas appear in the result after the fields have been split, so they separate the outputs
// of M and do not disturb the matching of fields.
#define ZUBRELL_HTTP_PP_LIST_2(M, a, b) M a, M b
#define ZUBRELL_HTTP_PP_LIST_3(M, a, b, c) M a, M b, M c
#define ZUBRELL_HTTP_PP_LIST_4(M, a, b, c, d) M a, M b, M c, M d

// ---------------------------------------------------------------- type lists

#define ZUBRELL_HTTP_TYPES(T)                                                        \
  T(Version, RECORD)                                                                 \
  T(ContentCoding, UNION)                                                            \
  T(Parameter, RECORD)                                                               \
  T(TransferCoding, UNION)                                                           \
  T(ChunkExtension, RECORD)                                                          \
  T(Chunk, RECORD)                                                                   \
  T(LastChunk, RECORD)                                                               \
  T(MediaType, RECORD)                                                               \
  T(QValue, RECORD)                                                                  \
  T(LanguageTag, RECORD)                                                             \
  T(EntityTag, RECORD)                                                               \
  T(Method, UNION)                                                                   \
  T(RequestUri, UNION)                                                               \
  T(StatusCode, RECORD)                                                              \
  T(RequestLine, RECORD)                                                             \
  T(StatusLine, RECORD)                                                              \
  T(MediaRange, UNION)                                                               \
  T(AcceptExtension, RECORD)                                                         \
  T(AcceptParam, RECORD)                                                             \
  T(CacheDirective, UNION)                                                           \
  T(ExpectParam, RECORD)                                                             \
  T(Expectation, UNION)                                                              \
  T(IfRangeValue, UNION)                                                             \
  T(PragmaDirective, UNION)                                                          \
  T(ByteRangeSpec, UNION)                                                            \
  T(ByteRangesSpecifier, RECORD)                                                     \
  T(RetryAfterValue, UNION)                                                          \
  T(TCoding, UNION)                                                                  \
  T(ReceivedBy, UNION)                                                               \
  T(ViaDetails, RECORD)                                                              \
  T(WarnAgent, UNION)                                                                \
  T(WarningValue, RECORD)                                                            \
  T(Header, UNION)                                                                   \
  T(MessageBody, UNION)                                                              \
  T(Request, RECORD)                                                                 \
  T(Response, RECORD)

// T receives one argument here, without a Shape. Containers often precede their parts, as Request
// does RequestLine, so this order cannot be used to define the structs. A slot's position is the
// first position of its type plus its tag: counting from 0, Version is 0, ContentCoding takes 1 to
// 6, and Header starts at 36, which puts Host (tag 22) at 58. Moving a type, or adding a
// constructor to one, shifts the slots that follow.
#define ZUBRELL_HTTP_FOLD_TYPES(T)                                               \
  T(Version)                                                                     \
  T(ContentCoding)                                                               \
  T(TransferCoding)                                                              \
  T(Parameter)                                                                   \
  T(Chunk)                                                                       \
  T(LastChunk)                                                                   \
  T(ChunkExtension)                                                              \
  T(MediaType)                                                                   \
  T(QValue)                                                                      \
  T(LanguageTag)                                                                 \
  T(EntityTag)                                                                   \
  T(MessageBody)                                                                 \
  T(Request)                                                                     \
  T(RequestLine)                                                                 \
  T(Method)                                                                      \
  T(RequestUri)                                                                  \
  T(Response)                                                                    \
  T(StatusLine)                                                                  \
  T(StatusCode)                                                                  \
  T(Header)                                                                      \
  T(MediaRange)                                                                  \
  T(AcceptParam)                                                                 \
  T(AcceptExtension)                                                             \
  T(CacheDirective)                                                              \
  T(Expectation)                                                                 \
  T(ExpectParam)                                                                 \
  T(IfRangeValue)                                                                \
  T(PragmaDirective)                                                             \
  T(ByteRangesSpecifier)                                                         \
  T(ByteRangeSpec)                                                               \
  T(RetryAfterValue)                                                             \
  T(TCoding)                                                                     \
  T(ViaDetails)                                                                  \
  T(ReceivedBy)                                                                  \
  T(WarningValue)                                                                \
  T(WarnAgent)

// ---------------------------------------------------------------- constructors

#define ZUBRELL_HTTP_CONSTRUCTORS_Request(C, C0)                                    \
  C(Request, Request, Request, 0, (requestline, RequestLine),                       \
    (headers, std::vector<Header>), (body, std::optional<MessageBody>))

// An absent body differs from a present EntityBody with empty data, and code that walks a message
// has to keep the two apart. The headers are a vector, so their order and repeated headers are
// preserved.
#define ZUBRELL_HTTP_CONSTRUCTORS_Response(C, C0)                                   \
  C(Response, Response, Response, 0, (statusline, StatusLine),                      \
    (headers, std::vector<Header>), (body, std::optional<MessageBody>))

// The field order follows the request line on the wire, where the version comes last, as in GET
// /index.html HTTP/1.1. The field helpers emit fields in this order, so swapping two of them
// changes each expansion that depends on position.
#define ZUBRELL_HTTP_CONSTRUCTORS_RequestLine(C, C0)                                \
  C(RequestLine, RequestLine, RequestLine, 0, (method, Method),                     \
    (requesturi, RequestUri), (version, Version))

// The version comes first here, unlike in RequestLine, matching a line such as HTTP/1.1 200 OK.
// The reason phrase is a plain string and may be empty.
#define ZUBRELL_HTTP_CONSTRUCTORS_StatusLine(C, C0)                                 \
  C(StatusLine, StatusLine, StatusLine, 0, (version, Version),                      \
    (statuscode, StatusCode), (reasonphrase, std::string))

// Major and minor are two separate whole numbers, not a decimal fraction: 1.10 is major 1, minor
// 10, and so is later than 1.2. mpz_class is GMP's arbitrary-precision integer, so large numbers
// do not overflow, but its type does not exclude negative ones.
#define ZUBRELL_HTTP_CONSTRUCTORS_Version(C, C0)                                    \
  C(Version, Version, Version, 0, (major, mpz_class), (minor, mpz_class))

// Tags are written by hand and must match the row order, so a new row in the middle means
// renumbering those after it. ExtensionMethod holding the text GET is a different alternative from
// GET and would not be handled as one; code that builds a Method should pick the dedicated
// constructor where there is one.
#define ZUBRELL_HTTP_CONSTRUCTORS_Method(C, C0)                                     \
  C0(Method, OPTIONS, OPTIONS, 0)                                                   \
  C0(Method, GET, GET, 1)                                                           \
  C0(Method, HEAD, HEAD, 2)                                                         \
  C0(Method, POST, POST, 3)                                                         \
  C0(Method, PUT, PUT, 4)                                                           \
  C0(Method, DELETE, DELETE, 5)                                                     \
  C0(Method, TRACE, TRACE, 6)                                                       \
  C0(Method, CONNECT, CONNECT, 7)                                                   \
  C(Method, ExtensionMethod, ExtensionMethod, 8, (token, std::string))

// The alternatives keep apart the forms an HTTP/1.1 request line can have: one with no data, a URI
// reference, which may be relative such as /index.html, and a bare authority as used with CONNECT.
// A handler must deal with the tag before it can ask for a path.
#define ZUBRELL_HTTP_CONSTRUCTORS_RequestUri(C, C0)                                 \
  C0(RequestUri, NoResource, NoResource, 0)                                         \
  C(RequestUri, URI, URI, 1, (reference, uri::UriReference))                        \
  C(RequestUri, Authority, Authority, 2, (authority, uri::UriAuthority))

// The code is split so that its class can be tested without parsing: 404 becomes class digit 4 and
// last digits 04. Keeping the latter as a string preserves the leading zero, which an integer
// would drop. The type does not enforce a length of two, so whoever builds the value has to.
#define ZUBRELL_HTTP_CONSTRUCTORS_StatusCode(C, C0)                                 \
  C(StatusCode, StatusCode, StatusCode, 0, (classdigit, char), (lastdigits, std::string))

// ChunkedBody lists its parts in wire order: the data chunks, the terminating chunk, then the
// trailer headers. The terminating chunk has its own field, so chunks may be an empty vector and
// the body is still complete. EntityBody data can hold arbitrary bytes, including zero bytes,
// because std::string carries its length.
#define ZUBRELL_HTTP_CONSTRUCTORS_MessageBody(C, C0)                                \
  C(MessageBody, EntityBody, EntityBody, 0, (data, std::string))                    \
  C(MessageBody, ChunkedBody, ChunkedBody, 1, (chunks, std::vector<Chunk>),         \
    (lastchunk, LastChunk), (trailer, std::vector<Header>))

// Size and data are independent fields, and nothing in this description ties one to the other, so
// a builder has to keep size equal to the length of data. The size is a signed 32-bit number, at
// most 2147483647, unlike the unbounded mpz_class used for ContentLength.
#define ZUBRELL_HTTP_CONSTRUCTORS_Chunk(C, C0)                                      \
  C(Chunk, Chunk, Chunk, 0, (size, std::int32_t),                                   \
    (extension, std::optional<ChunkExtension>), (data, std::string))

// There is no size or data field because HTTP ends a chunked body with a chunk of size zero, which
// leaves just the extension to record.
#define ZUBRELL_HTTP_CONSTRUCTORS_LastChunk(C, C0)                                  \
  C(LastChunk, LastChunk, LastChunk, 0, (extension, std::optional<ChunkExtension>))

// An absent value means the name stood alone, while an empty string is a value that is present but
// empty. The same distinction holds for the other optional values in name and value pairs below.
#define ZUBRELL_HTTP_CONSTRUCTORS_ChunkExtension(C, C0)                             \
  C(ChunkExtension, ChunkExtension, ChunkExtension, 0, (name, std::string),         \
    (value, std::optional<std::string>))

// C0 rows such as Authorization and From record only that the header is present; they have no
// field for its value. ExtensionHeader keeps a name and value as text. The place of StarOr
// matters: in AcceptCharset each item can be a wildcard with its own weight, while in IfMatch,
// IfNoneMatch and Vary one wildcard replaces the whole list. ContentRange wraps its two parts
// separately, so the range and the total length can be a star independently. The tag doubles as
// the offset within this type's algebra slots.
#define ZUBRELL_HTTP_CONSTRUCTORS_Header(C, C0)                                     \
  C(Header, Accept, Accept, 0,                                                      \
    (items, std::vector<std::pair<MediaRange, std::optional<AcceptParam>>>))        \
  C(Header, AcceptCharset, AcceptCharset, 1,                                        \
    (items, std::vector<std::pair<StarOr<std::string>, std::optional<QValue>>>))    \
  C(Header, AcceptEncoding, AcceptEncoding, 2,                                      \
    (items, std::vector<std::pair<StarOr<ContentCoding>, std::optional<QValue>>>))  \
  C(Header, AcceptLanguage, AcceptLanguage, 3,                                      \
    (items,                                                                         \
     std::vector<std::pair<StarOr<std::vector<std::string>>, std::optional<QValue>>>)) \
  C(Header, AcceptRanges, AcceptRanges, 4, (rangeunits, std::vector<std::string>))  \
  C(Header, Age, Age, 5, (seconds, mpz_class))                                      \
  C(Header, Allow, Allow, 6, (methods, std::vector<Method>))                        \
  C0(Header, Authorization, Authorization, 7)                                       \
  C(Header, CacheControl, CacheControl, 8, (directives, std::vector<CacheDirective>)) \
  C(Header, Connection, Connection, 9, (tokens, std::vector<std::string>))          \
  C(Header, ContentEncoding, ContentEncoding, 10, (codings, std::vector<ContentCoding>)) \
  C(Header, ContentLanguage, ContentLanguage, 11,                                   \
    (languagetags, std::vector<LanguageTag>))                                       \
  C(Header, ContentLength, ContentLength, 12, (length, mpz_class))                  \
  C(Header, ContentLocation, ContentLocation, 13, (location, uri::Box<uri::Uri>))   \
  C0(Header, ContentMD5, ContentMD5, 14)                                            \
  C(Header, ContentRange, ContentRange, 15, (unit, std::string),                    \
    (range, StarOr<std::pair<mpz_class, mpz_class>>),                               \
    (instancelength, StarOr<mpz_class>))                                            \
  C(Header, ContentType, ContentType, 16, (mediatype, MediaType))                   \
  C(Header, Date, Date, 17, (date, CalendarTime))                                   \
  C(Header, ETag, ETag, 18, (entitytag, EntityTag))                                 \
  C(Header, Expect, Expect, 19, (expectations, std::vector<Expectation>))           \
  C(Header, Expires, Expires, 20, (date, CalendarTime))                             \
  C0(Header, From, From, 21)                                                        \
  C(Header, Host, Host, 22, (hostport, uri::HostPort))                              \
  C(Header, IfMatch, IfMatch, 23, (entitytags, StarOr<std::vector<EntityTag>>))     \
  C(Header, IfModifiedSince, IfModifiedSince, 24, (date, CalendarTime))             \
  C(Header, IfNoneMatch, IfNoneMatch, 25, (entitytags, StarOr<std::vector<EntityTag>>)) \
  C(Header, IfRange, IfRange, 26, (value, IfRangeValue))                            \
  C(Header, IfUnmodifiedSince, IfUnmodifiedSince, 27, (date, CalendarTime))         \
  C(Header, LastModified, LastModified, 28, (date, CalendarTime))                   \
  C(Header, Location, Location, 29, (location, uri::Box<uri::Uri>))                 \
  C(Header, MaxForwards, MaxForwards, 30, (count, mpz_class))                       \
  C(Header, Pragma, Pragma, 31, (directives, std::vector<PragmaDirective>))         \
  C0(Header, ProxyAuthenticate, ProxyAuthenticate, 32)                              \
  C0(Header, ProxyAuthorization, ProxyAuthorization, 33)                            \
  C(Header, Range, Range, 34, (ranges, ByteRangesSpecifier))                        \
  C(Header, Referer, Referer, 35, (location, uri::Box<uri::Uri>))                   \
  C(Header, RetryAfter, RetryAfter, 36, (value, RetryAfterValue))                   \
  C(Header, Server, Server, 37, (products, std::vector<std::string>))               \
  C(Header, TE, TE, 38, (codings, std::vector<TCoding>))                            \
  C(Header, Trailer, Trailer, 39, (fieldnames, std::vector<std::string>))           \
  C(Header, TransferEncoding, TransferEncoding, 40,                                 \
    (codings, std::vector<TransferCoding>))                                         \
  C(Header, Upgrade, Upgrade, 41, (products, std::vector<std::string>))             \
  C(Header, UserAgent, UserAgent, 42, (products, std::vector<std::string>))         \
  C(Header, Vary, Vary, 43, (fieldnames, StarOr<std::vector<std::string>>))         \
  C(Header, Via, Via, 44, (items, std::vector<ViaDetails>))                         \
  C(Header, Warning, Warning, 45, (items, std::vector<WarningValue>))               \
  C0(Header, WWWAuthenticate, WWWAuthenticate, 46)                                  \
  C(Header, ExtensionHeader, ExtensionHeader, 47, (name, std::string),              \
    (value, std::string))

// Shared by ContentEncoding and AcceptEncoding, so a new coding here affects both headers. Codings
// without a row of their own go into ContentOtherCoding, with their name as text.
#define ZUBRELL_HTTP_CONSTRUCTORS_ContentCoding(C, C0)                              \
  C0(ContentCoding, ContentGZipCoding, ContentGZipCoding, 0)                        \
  C0(ContentCoding, ContentCompressCoding, ContentCompressCoding, 1)                \
  C0(ContentCoding, ContentDeflateCoding, ContentDeflateCoding, 2)                  \
  C0(ContentCoding, ContentIdentityCoding, ContentIdentityCoding, 3)                \
  C0(ContentCoding, ContentJARCoding, ContentJARCoding, 4)                          \
  C(ContentCoding, ContentOtherCoding, ContentOtherCoding, 5, (coding, std::string))

// The value is a plain string, not an optional, so a parameter without a value cannot be told from
// one with an empty value. Lists of parameters are vectors, which keep order and do not reject a
// repeated attribute.
#define ZUBRELL_HTTP_CONSTRUCTORS_Parameter(C, C0)                                  \
  C(Parameter, Parameter, Parameter, 0, (attribute, std::string), (value, std::string))

// Chunked has no parameters, while other codings carry a name and parameters. This value describes
// a header entry and is not linked to the ChunkedBody alternative of the body, so code that
// changes one has to keep the other in agreement.
#define ZUBRELL_HTTP_CONSTRUCTORS_TransferCoding(C, C0)                             \
  C0(TransferCoding, Chunked, Chunked, 0)                                           \
  C(TransferCoding, TransferExtension, TransferExtension, 1, (coding, std::string), \
    (parameters, std::vector<Parameter>))

// For text/html;charset=utf-8 the type is text, the subtype is html, and parameters holds one
// entry with attribute charset and value utf-8. The slash and semicolons are not stored.
#define ZUBRELL_HTTP_CONSTRUCTORS_MediaType(C, C0)                                  \
  C(MediaType, MediaType, MediaType, 0, (type, std::string), (subtype, std::string), \
    (parameters, std::vector<Parameter>))

// The three rows go from least to most specific: a wildcard on both sides, a wildcard subtype with
// a fixed type, and both parts given. In the last row Name and Ident differ because MediaRange
// already names the variant; an expansion that declares or mentions the struct must use Ident, and
// one that forms a slot or text name must use Name.
#define ZUBRELL_HTTP_CONSTRUCTORS_MediaRange(C, C0)                                 \
  C(MediaRange, AllMediaTypes, AllMediaTypes, 0, (parameters, std::vector<Parameter>)) \
  C(MediaRange, AllMediaSubTypes, AllMediaSubTypes, 1, (type, std::string),         \
    (parameters, std::vector<Parameter>))                                           \
  C(MediaRange, MediaRange, MediaRangeCtor, 2, (type, std::string),                 \
    (subtype, std::string), (parameters, std::vector<Parameter>))

// HTTP weights run from 0 to 1, but float does not enforce that range, and most decimal weights
// such as 0.1 are not stored exactly. Where a QValue is optional, its absence stands for the HTTP
// default of 1, not for 0, which means not acceptable.
#define ZUBRELL_HTTP_CONSTRUCTORS_QValue(C, C0) C(QValue, QValue, QValue, 0, (weight, float))

// Quality is mandatory here, so extensions cannot occur without a weight; Accept makes the whole
// AcceptParam optional instead. In text/html;level=1;q=0.5;x=2, level belongs to the parameters of
// the MediaRange, 0.5 is the quality, and x is an extension.
#define ZUBRELL_HTTP_CONSTRUCTORS_AcceptParam(C, C0)                                \
  C(AcceptParam, AcceptParam, AcceptParam, 0, (quality, QValue),                    \
    (extensions, std::vector<AcceptExtension>))

// ExpectParam has the same fields but remains a distinct type, so each gets its own slot in the
// algebra and one cannot be passed for the other.
#define ZUBRELL_HTTP_CONSTRUCTORS_AcceptExtension(C, C0)                            \
  C(AcceptExtension, AcceptExtension, AcceptExtension, 0, (name, std::string),      \
    (value, std::optional<std::string>))

// The tag en-US splits into primary tag en and one subtag, US; a plain en leaves subtags empty.
// AcceptLanguage does not use this type but a bare vector of strings, so code that handles one
// form does not apply to the other directly.
#define ZUBRELL_HTTP_CONSTRUCTORS_LanguageTag(C, C0)                                \
  C(LanguageTag, LanguageTag, LanguageTag, 0, (primarytag, std::string),            \
    (subtags, std::vector<std::string>))

// Weakness is a flag apart from the tag text, so comparing opaquetag alone gives HTTP's weak
// comparison. A strong comparison also requires weak to be false on both sides.
#define ZUBRELL_HTTP_CONSTRUCTORS_EntityTag(C, C0)                                  \
  C(EntityTag, EntityTag, EntityTag, 0, (weak, bool), (opaquetag, std::string))

// NoCache and Private take a vector, so the bare directive without field names is an empty vector.
// MaxStale takes an optional because its bare form accepts a response of any staleness, which is
// nearly the opposite of 0 seconds; treating nullopt as 0 would reverse its meaning. The other
// second counts are mandatory.
#define ZUBRELL_HTTP_CONSTRUCTORS_CacheDirective(C, C0)                             \
  C(CacheDirective, NoCache, NoCache, 0, (fieldnames, std::vector<std::string>))    \
  C0(CacheDirective, NoStore, NoStore, 1)                                           \
  C(CacheDirective, MaxAge, MaxAge, 2, (seconds, mpz_class))                        \
  C(CacheDirective, MaxStale, MaxStale, 3, (seconds, std::optional<mpz_class>))     \
  C(CacheDirective, MinFresh, MinFresh, 4, (seconds, mpz_class))                    \
  C0(CacheDirective, NoTransform, NoTransform, 5)                                   \
  C0(CacheDirective, OnlyIfCached, OnlyIfCached, 6)                                 \
  C0(CacheDirective, Public, Public, 7)                                             \
  C(CacheDirective, Private, Private, 8, (fieldnames, std::vector<std::string>))    \
  C0(CacheDirective, MustRevalidate, MustRevalidate, 9)                             \
  C0(CacheDirective, ProxyRevalidate, ProxyRevalidate, 10)                          \
  C(CacheDirective, SMaxAge, SMaxAge, 11, (seconds, mpz_class))                     \
  C(CacheDirective, CacheExtension, CacheExtension, 12, (name, std::string),        \
    (value, std::optional<std::string>))

// Parameters sit inside the optional pair, so they can exist only together with a value. The three
// cases are a bare name (nullopt), a name with a value (an empty vector) and a name with a value
// and parameters. The commas in this type are the kind that ZUBRELL_HTTP_FIELD_TYPE has to rejoin.
#define ZUBRELL_HTTP_CONSTRUCTORS_Expectation(C, C0)                                \
  C0(Expectation, Expectation100Continue, Expectation100Continue, 0)                \
  C(Expectation, ExpectationExtension, ExpectationExtension, 1, (name, std::string), \
    (value, std::optional<std::pair<std::string, std::vector<ExpectParam>>>))

// ZUBRELL_HTTP_TYPES has to list this before Expectation, whose extension row holds a vector of
// it.
#define ZUBRELL_HTTP_CONSTRUCTORS_ExpectParam(C, C0)                                \
  C(ExpectParam, ExpectParam, ExpectParam, 0, (name, std::string),                  \
    (value, std::optional<std::string>))

// Holds exactly one validator, either a tag or a date, with no list and no wildcard, unlike the
// StarOr lists of IfMatch and IfNoneMatch.
#define ZUBRELL_HTTP_CONSTRUCTORS_IfRangeValue(C, C0)                               \
  C(IfRangeValue, IfRangeEntityTag, IfRangeEntityTag, 0, (entitytag, EntityTag))    \
  C(IfRangeValue, IfRangeDate, IfRangeDate, 1, (date, CalendarTime))

// The name is NoCachePragma because NoCache is taken by CacheDirective. Constructor names have to
// be unique across the types, not just within one, since the algebra declares a member on##Name
// for each in a single scope.
#define ZUBRELL_HTTP_CONSTRUCTORS_PragmaDirective(C, C0)                            \
  C0(PragmaDirective, NoCachePragma, NoCachePragma, 0)                              \
  C(PragmaDirective, ExtensionPragma, ExtensionPragma, 1, (name, std::string),      \
    (value, std::optional<std::string>))

// The vector keeps the ranges as given, including their order, overlaps and repeats; merging or
// sorting them is left to the code that uses it.
#define ZUBRELL_HTTP_CONSTRUCTORS_ByteRangesSpecifier(C, C0)                        \
  C(ByteRangesSpecifier, ByteRangesSpecifier, ByteRangesSpecifier, 0,               \
    (ranges, std::vector<ByteRangeSpec>))

// HTTP byte positions start at 0 and include both ends: 500-999 is first 500, last 999, which is
// 500 bytes. An open range such as 9500- has no lastbyte. The form -500 is a SuffixByteRangeSpec
// of length 500, meaning the final 500 bytes, so suffixlength must not be read as a position. The
// first row's struct is ByteRangeSpecCtor, as ByteRangeSpec is the variant.
#define ZUBRELL_HTTP_CONSTRUCTORS_ByteRangeSpec(C, C0)                              \
  C(ByteRangeSpec, ByteRangeSpec, ByteRangeSpecCtor, 0, (firstbyte, mpz_class),     \
    (lastbyte, std::optional<mpz_class>))                                           \
  C(ByteRangeSpec, SuffixByteRangeSpec, SuffixByteRangeSpec, 1,                     \
    (suffixlength, mpz_class))

// The date is an absolute time and the delay is relative to the moment of the response, so the two
// can only be compared after one is converted.
#define ZUBRELL_HTTP_CONSTRUCTORS_RetryAfterValue(C, C0)                            \
  C(RetryAfterValue, RetryAfterDate, RetryAfterDate, 0, (date, CalendarTime))       \
  C(RetryAfterValue, RetryAfterDelay, RetryAfterDelay, 1, (seconds, mpz_class))

// ExtensionTCoding wraps a full TransferCoding, so its coding can itself be Chunked and has to be
// matched a second time. The weight, when given, sits in acceptparams next to the coding, separate
// from any parameters of the coding.
#define ZUBRELL_HTTP_CONSTRUCTORS_TCoding(C, C0)                                    \
  C0(TCoding, TrailerTCoding, TrailerTCoding, 0)                                    \
  C(TCoding, ExtensionTCoding, ExtensionTCoding, 1, (coding, TransferCoding),       \
    (acceptparams, std::optional<AcceptParam>))

#define ZUBRELL_HTTP_CONSTRUCTORS_ViaDetails(C, C0)                                 \
  C(ViaDetails, ViaDetails, ViaDetails, 0,                                          \
    (protocol, std::pair<std::optional<std::string>, std::string>),                 \
    (receivedby, ReceivedBy), (comment, std::optional<std::string>))

// The alternatives match those of WarnAgent in order and field types, yet they are separate
// structs with separate slots, so a change to one does not carry over to the other.
#define ZUBRELL_HTTP_CONSTRUCTORS_ReceivedBy(C, C0)                                 \
  C(ReceivedBy, ReceivedByHost, ReceivedByHost, 0, (hostport, uri::HostPort))       \
  C(ReceivedBy, ReceivedByPseudonym, ReceivedByPseudonym, 1, (pseudonym, std::string))

// This constructor uses the full four fields that the helpers support, so a fifth would first
// require extending them. The code is kept whole as text, unlike StatusCode, which is split. A
// missing warndate is nullopt, not an empty time.
#define ZUBRELL_HTTP_CONSTRUCTORS_WarningValue(C, C0)                               \
  C(WarningValue, WarningValue, WarningValue, 0, (warncode, std::string),           \
    (warnagent, WarnAgent), (warntext, std::string),                                \
    (warndate, std::optional<CalendarTime>))

// This type comes last in ZUBRELL_HTTP_FOLD_TYPES, so its two rows fill positions 120 and 121,
// counted from 0, and complete the 122 slots. WarningValue holds it by value, which is why
// ZUBRELL_HTTP_TYPES defines it first.
#define ZUBRELL_HTTP_CONSTRUCTORS_WarnAgent(C, C0)                                  \
  C(WarnAgent, WarnAgentHost, WarnAgentHost, 0, (hostport, uri::HostPort))          \
  C(WarnAgent, WarnAgentPseudonym, WarnAgentPseudonym, 1, (pseudonym, std::string))
