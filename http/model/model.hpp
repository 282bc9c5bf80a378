// The HTTP message model: immutable values for requests, responses, their
// lines, headers, bodies and header values.
//
// Representation. A type with one constructor (Version, Request, ...) is that
// constructor's struct. A type with several (Method, Header, ...) is a
// std::variant of its constructor structs whose alternative index is the
// constructor's tag. A constructor without fields is an empty struct, so its
// value (GET{}, Chunked{}, Star{}) is a constant that costs nothing to share.
// Build values by aggregate initialisation in field order:
//   Header h = Accept{{{MediaRangeCtor{"text", "html", {}}, std::nullopt}}};
//   Request r{RequestLine{GET{}, NoResource{}, httpVersion11}, {h}, std::nullopt};
// The two constructors whose names are also type names have a C++ struct
// with a suffix: MediaRangeCtor (constructor MediaRange of the type
// MediaRange) and ByteRangeSpecCtor (constructor ByteRangeSpec of the type
// ByteRangeSpec). Their constructorName is still the plain name.
//
// Visiting the description. Every constructor is described once, in
// model_description.hpp (X-macros with names, tags and typed fields, and the
// type lists in definition and in algebra-slot order). The structs below are
// generated from it, and each constructor struct C carries:
//   C::constructorName   "Accept", "MediaRange", ... (std::string_view)
//   C::tag, C::index()   its tag (for a record type: 0)
//   C::ModelType         the model type it builds (for Star/Specific: none)
//   C::fieldCount        number of fields
//   C::fieldNames        std::array of the field names, in order
//   C::FieldTypes        std::tuple of the field types, in order
//   c.fields()           std::tuple of references to the fields, in order
// Generic code visits a value with visitConstructor(v, f) (f gets the
// constructor struct), walks the fields with std::apply(f, c.fields()), and
// iterates constructors of a type with forEachType(ConstructorsOf<T>{}, f)
// (f gets std::type_identity<C>). AllModelTypes lists the 36 types and
// SlotOrder the 122 constructors in message-algebra slot order (StarOr's
// Star and Specific excluded); slotIndex<C> is a constructor's slot.
// isModelType<T> holds for the 36 types, isStarOr<T> for StarOr<X>.
// headerName<C> is the name a Header constructor's line carries on the wire,
// wireWord<C> the one word a coding, expectation or directive constructor
// stands for there.
#pragma once

#include <gmpxx.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "http/model/calendar_time.hpp"
#include "http/model/model_description.hpp"
#include "uri/uri_model.hpp"

namespace zubrell::http {

template <class... Ts>
struct TypeList {
  static constexpr std::size_t size = sizeof...(Ts);
};

// Calls f(std::type_identity<T>{}) for every T of the list, in order.
template <class... Ts, class F>
constexpr void forEachType(TypeList<Ts...>, F&& f) {
  (f(std::type_identity<Ts>{}), ...);
}

namespace detail {

struct End {};

// VariantOf<std::variant<>, A, B, ..., End>::type is std::variant<A, B, ...>;
// TypeListOf likewise builds a TypeList. (The macro expansions that feed them
// leave a trailing comma, which End absorbs.)
template <class Acc, class... Ts>
struct VariantOf;
template <class... As>
struct VariantOf<std::variant<As...>, End> {
  using type = std::variant<As...>;
};
template <class... As, class T, class... Rest>
struct VariantOf<std::variant<As...>, T, Rest...> : VariantOf<std::variant<As..., T>, Rest...> {};

template <class Acc, class... Ts>
struct TypeListOf;
template <class... As>
struct TypeListOf<TypeList<As...>, End> {
  using type = TypeList<As...>;
};
template <class... As, class T, class... Rest>
struct TypeListOf<TypeList<As...>, T, Rest...> : TypeListOf<TypeList<As..., T>, Rest...> {};

template <class T, class List>
struct IndexOf;
template <class T, class... Ts>
struct IndexOf<T, TypeList<Ts...>> {
  static constexpr std::size_t value = [] {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
      if (same[i]) return i;
    return sizeof...(Ts);
  }();
};

}  // namespace detail

// ---------------------------------------------------------------- StarOr

// The wildcard wrapper: "*" in place of a value, or the value itself.
struct Star {
  using FieldTypes = std::tuple<>;
  static constexpr std::string_view constructorName = "Star";
  static constexpr std::size_t tag = 0;
  static constexpr std::size_t fieldCount = 0;
  static constexpr std::array<std::string_view, 0> fieldNames = {};
  static constexpr std::size_t index() { return tag; }
  std::tuple<> fields() const { return {}; }
};

template <class X>
struct Specific {
  X value;
  using FieldTypes = std::tuple<X>;
  static constexpr std::string_view constructorName = "Specific";
  static constexpr std::size_t tag = 1;
  static constexpr std::size_t fieldCount = 1;
  static constexpr std::array<std::string_view, 1> fieldNames = {"value"};
  static constexpr std::size_t index() { return tag; }
  auto fields() const { return std::tie(value); }
  auto fields() { return std::tie(value); }
};

template <class X>
using StarOr = std::variant<Star, Specific<X>>;

// ---------------------------------------------------------------- the types

#define ZUBRELL_HTTP_FORWARD_(Type, Name, Ident, Tag, ...) struct Ident;
#define ZUBRELL_HTTP_FORWARD0_(Type, Name, Ident, Tag) struct Ident;
#define ZUBRELL_HTTP_FORWARD_TYPE_(Type, Shape) \
  ZUBRELL_HTTP_CONSTRUCTORS_##Type(ZUBRELL_HTTP_FORWARD_, ZUBRELL_HTTP_FORWARD0_)
ZUBRELL_HTTP_TYPES(ZUBRELL_HTTP_FORWARD_TYPE_)

#define ZUBRELL_HTTP_ALTERNATIVE_(Type, Name, Ident, Tag, ...) Ident,
#define ZUBRELL_HTTP_ALTERNATIVE0_(Type, Name, Ident, Tag) Ident,
#define ZUBRELL_HTTP_ALIAS_RECORD_(Type)
#define ZUBRELL_HTTP_ALIAS_UNION_(Type)                                   \
  using Type =                                                            \
      detail::VariantOf<std::variant<>, ZUBRELL_HTTP_CONSTRUCTORS_##Type( \
                                            ZUBRELL_HTTP_ALTERNATIVE_, ZUBRELL_HTTP_ALTERNATIVE0_) detail::End>::type;
#define ZUBRELL_HTTP_ALIAS_(Type, Shape) ZUBRELL_HTTP_ALIAS_##Shape##_(Type)
ZUBRELL_HTTP_TYPES(ZUBRELL_HTTP_ALIAS_)

#define ZUBRELL_HTTP_MEMBER_(name, ...) __VA_ARGS__ name;
#define ZUBRELL_HTTP_NAME_TEXT_(name, ...) #name
#define ZUBRELL_HTTP_DEFINE_(Type, Name, Ident, Tag, ...)                                                   \
  struct Ident {                                                                                            \
    ZUBRELL_HTTP_EACH_FIELD(ZUBRELL_HTTP_MEMBER_, __VA_ARGS__)                                              \
    using ModelType = Type;                                                                                 \
    using FieldTypes = std::tuple<ZUBRELL_HTTP_FIELD_LIST(ZUBRELL_HTTP_FIELD_TYPE, __VA_ARGS__)>;           \
    static constexpr std::string_view constructorName = #Name;                                              \
    static constexpr std::size_t tag = Tag;                                                                 \
    static constexpr std::size_t fieldCount = ZUBRELL_HTTP_FIELD_COUNT(__VA_ARGS__);                        \
    static constexpr std::array<std::string_view, fieldCount> fieldNames = {                                \
        ZUBRELL_HTTP_FIELD_LIST(ZUBRELL_HTTP_NAME_TEXT_, __VA_ARGS__)};                                     \
    static constexpr std::size_t index() { return tag; }                                                    \
    auto fields() const { return std::tie(ZUBRELL_HTTP_FIELD_LIST(ZUBRELL_HTTP_FIELD_NAME, __VA_ARGS__)); } \
    auto fields() { return std::tie(ZUBRELL_HTTP_FIELD_LIST(ZUBRELL_HTTP_FIELD_NAME, __VA_ARGS__)); }       \
  };
#define ZUBRELL_HTTP_DEFINE0_(Type, Name, Ident, Tag)                 \
  struct Ident {                                                      \
    using ModelType = Type;                                           \
    using FieldTypes = std::tuple<>;                                  \
    static constexpr std::string_view constructorName = #Name;        \
    static constexpr std::size_t tag = Tag;                           \
    static constexpr std::size_t fieldCount = 0;                      \
    static constexpr std::array<std::string_view, 0> fieldNames = {}; \
    static constexpr std::size_t index() { return tag; }              \
    std::tuple<> fields() const { return {}; }                        \
  };
#define ZUBRELL_HTTP_DEFINE_TYPE_(Type, Shape) \
  ZUBRELL_HTTP_CONSTRUCTORS_##Type(ZUBRELL_HTTP_DEFINE_, ZUBRELL_HTTP_DEFINE0_)
ZUBRELL_HTTP_TYPES(ZUBRELL_HTTP_DEFINE_TYPE_)

// Each union's alternative index is its constructor's tag.
#define ZUBRELL_HTTP_CHECK_(Type, Name, Ident, Tag, ...) \
  static_assert(Ident::tag == Tag && std::is_same_v<Ident::ModelType, Type>);
#define ZUBRELL_HTTP_CHECK0_(Type, Name, Ident, Tag) ZUBRELL_HTTP_CHECK_(Type, Name, Ident, Tag)
#define ZUBRELL_HTTP_CHECK_TYPE_(Type, Shape) \
  ZUBRELL_HTTP_CONSTRUCTORS_##Type(ZUBRELL_HTTP_CHECK_, ZUBRELL_HTTP_CHECK0_)
ZUBRELL_HTTP_TYPES(ZUBRELL_HTTP_CHECK_TYPE_)

#undef ZUBRELL_HTTP_FORWARD_
#undef ZUBRELL_HTTP_FORWARD0_
#undef ZUBRELL_HTTP_FORWARD_TYPE_
#undef ZUBRELL_HTTP_ALIAS_RECORD_
#undef ZUBRELL_HTTP_ALIAS_UNION_
#undef ZUBRELL_HTTP_ALIAS_
#undef ZUBRELL_HTTP_MEMBER_
#undef ZUBRELL_HTTP_NAME_TEXT_
#undef ZUBRELL_HTTP_DEFINE_
#undef ZUBRELL_HTTP_DEFINE0_
#undef ZUBRELL_HTTP_DEFINE_TYPE_
#undef ZUBRELL_HTTP_CHECK_
#undef ZUBRELL_HTTP_CHECK0_
#undef ZUBRELL_HTTP_CHECK_TYPE_

// ---------------------------------------------------------------- traits

template <class T>
inline constexpr bool isModelType = false;
#define ZUBRELL_HTTP_IS_MODEL_(Type, Shape) \
  template <>                               \
  inline constexpr bool isModelType<Type> = true;
ZUBRELL_HTTP_TYPES(ZUBRELL_HTTP_IS_MODEL_)
#undef ZUBRELL_HTTP_IS_MODEL_

template <class T>
inline constexpr bool isStarOr = false;
template <class X>
inline constexpr bool isStarOr<StarOr<X>> = true;

namespace detail {
template <class T>
struct ConstructorsOf {
  using type = TypeList<T>;
};
template <class... Cs>
struct ConstructorsOf<std::variant<Cs...>> {
  using type = TypeList<Cs...>;
};
template <class T>
inline constexpr bool isVariant = false;
template <class... Cs>
inline constexpr bool isVariant<std::variant<Cs...>> = true;
}  // namespace detail

// The constructor structs of a model type (or of a StarOr), in tag order.
template <class T>
using ConstructorsOf = typename detail::ConstructorsOf<T>::type;

// f applied to the constructor struct that v holds.
template <class T, class F>
decltype(auto) visitConstructor(const T& v, F&& f) {
  if constexpr (detail::isVariant<T>)
    return std::visit(std::forward<F>(f), v);
  else
    return std::forward<F>(f)(v);
}

// The 36 model types in message-algebra order, and in definition order.
#define ZUBRELL_HTTP_TYPE_ITEM_(Type, ...) Type,
using AllModelTypes =
    detail::TypeListOf<TypeList<>, ZUBRELL_HTTP_FOLD_TYPES(ZUBRELL_HTTP_TYPE_ITEM_) detail::End>::type;
using ModelTypesAsDefined =
    detail::TypeListOf<TypeList<>, ZUBRELL_HTTP_TYPES(ZUBRELL_HTTP_TYPE_ITEM_) detail::End>::type;
#undef ZUBRELL_HTTP_TYPE_ITEM_

namespace detail {
template <class T, class... Ts>
inline constexpr std::size_t countOf = (std::size_t{std::is_same_v<T, Ts>} + ... + 0);
template <class A, class B>
inline constexpr bool samePermutation = false;
template <class... As, class... Bs>
inline constexpr bool samePermutation<TypeList<As...>, TypeList<Bs...>> =
    sizeof...(As) == sizeof...(Bs) && ((countOf<As, As...> == 1 && countOf<As, Bs...> == 1) && ...);
}  // namespace detail

// The message-algebra order lists every model type exactly once.
static_assert(detail::samePermutation<AllModelTypes, ModelTypesAsDefined>);

// The 122 constructors (all but Star and Specific) in message-algebra order.
#define ZUBRELL_HTTP_SLOT_TYPE_(Type) \
  ZUBRELL_HTTP_CONSTRUCTORS_##Type(ZUBRELL_HTTP_ALTERNATIVE_, ZUBRELL_HTTP_ALTERNATIVE0_)
using SlotOrder = detail::TypeListOf<TypeList<>, ZUBRELL_HTTP_FOLD_TYPES(ZUBRELL_HTTP_SLOT_TYPE_) detail::End>::type;
#undef ZUBRELL_HTTP_SLOT_TYPE_
#undef ZUBRELL_HTTP_ALTERNATIVE_
#undef ZUBRELL_HTTP_ALTERNATIVE0_

template <class C>
inline constexpr std::size_t slotIndex = detail::IndexOf<C, SlotOrder>::value;

static_assert(AllModelTypes::size == 36);
static_assert(SlotOrder::size == 122);
static_assert(std::variant_size_v<Header> == 48);
static_assert(slotIndex<Accept> == 36 && slotIndex<ExtensionHeader> == 83);
static_assert(slotIndex<NoCache> == 89 && slotIndex<CacheExtension> == 101);
static_assert(slotIndex<WarnAgentPseudonym> == 121);

// ---------------------------------------------------------------- header names

namespace detail {
// The wire-name column of the Header rows, by tag.
inline constexpr auto headerNames = [] {
  std::array<std::string_view, std::variant_size_v<Header>> names{};
#define ZUBRELL_HTTP_HEADER_NAME_(C, Name, Tag, Wire, ...) names[Tag] = Wire;
#define ZUBRELL_HTTP_HEADER_NAME0_(C0, Name, Tag, Wire) names[Tag] = Wire;
  ZUBRELL_HTTP_HEADER_ROWS(ZUBRELL_HTTP_HEADER_NAME_, ZUBRELL_HTTP_HEADER_NAME0_, , )
#undef ZUBRELL_HTTP_HEADER_NAME_
#undef ZUBRELL_HTTP_HEADER_NAME0_
  return names;
}();
}  // namespace detail

// The name that a line of the Header constructor C is read and written with
// ("Accept-Charset" for AcceptCharset); empty for ExtensionHeader, whose
// name is its own field.
template <class C>
requires std::is_same_v<typename C::ModelType, Header>
inline constexpr std::string_view headerName = detail::headerNames[C::tag];

// ---------------------------------------------------------------- wire words

namespace detail {
template <class C>
struct WireWord;  // only for the constructors below
#define ZUBRELL_HTTP_WIRE_WORD_(C, word)           \
  template <>                                      \
  struct WireWord<C> {                             \
    static constexpr std::string_view text = word; \
  };
ZUBRELL_HTTP_WIRE_WORD_(ContentGZipCoding, "gzip")
ZUBRELL_HTTP_WIRE_WORD_(ContentCompressCoding, "compress")
ZUBRELL_HTTP_WIRE_WORD_(ContentDeflateCoding, "deflate")
ZUBRELL_HTTP_WIRE_WORD_(ContentIdentityCoding, "identity")
ZUBRELL_HTTP_WIRE_WORD_(ContentJARCoding, "pack200-gzip")
ZUBRELL_HTTP_WIRE_WORD_(Chunked, "chunked")
ZUBRELL_HTTP_WIRE_WORD_(TrailerTCoding, "trailers")
ZUBRELL_HTTP_WIRE_WORD_(Expectation100Continue, "100-continue")
ZUBRELL_HTTP_WIRE_WORD_(NoCache, "no-cache")
ZUBRELL_HTTP_WIRE_WORD_(NoStore, "no-store")
ZUBRELL_HTTP_WIRE_WORD_(MaxAge, "max-age")
ZUBRELL_HTTP_WIRE_WORD_(MaxStale, "max-stale")
ZUBRELL_HTTP_WIRE_WORD_(MinFresh, "min-fresh")
ZUBRELL_HTTP_WIRE_WORD_(NoTransform, "no-transform")
ZUBRELL_HTTP_WIRE_WORD_(OnlyIfCached, "only-if-cached")
ZUBRELL_HTTP_WIRE_WORD_(Public, "public")
ZUBRELL_HTTP_WIRE_WORD_(Private, "private")
ZUBRELL_HTTP_WIRE_WORD_(MustRevalidate, "must-revalidate")
ZUBRELL_HTTP_WIRE_WORD_(ProxyRevalidate, "proxy-revalidate")
ZUBRELL_HTTP_WIRE_WORD_(SMaxAge, "s-maxage")
ZUBRELL_HTTP_WIRE_WORD_(NoCachePragma, "no-cache")
#undef ZUBRELL_HTTP_WIRE_WORD_
}  // namespace detail

// The word that the constructor C is read as (ignoring case) and written as
// (in this form) on the wire: a content coding's name, "chunked",
// "trailers", "100-continue", a cache directive's name (before its "=" and
// number, or its field names, where it has them), and "no-cache" as a
// pragma. Other constructors have none.
template <class C>
inline constexpr std::string_view wireWord = detail::WireWord<C>::text;

// ---------------------------------------------------------------- constants

// 200, the status of the report response.
inline const StatusCode statusCode200{'2', "00"};
// HTTP/1.1.
inline const Version httpVersion11{1, 1};

}  // namespace zubrell::http
