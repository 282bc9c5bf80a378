// The message algebra: a record with one slot per model constructor (all but
// StarOr's Star and Specific), 122 in all, named on + the constructor's name
// (onVersion, onContentGZipCoding, ..., onWarnAgentPseudonym) and declared in
// message-algebra slot order. Folding a value (fold.hpp) replaces every
// constructor in it, bottom-up, by its slot applied to the folded fields.
//
// Result types. CataAlg<R> is generic over one result type per model type:
// R is a traits type whose member template R::Of<T> names the result of
// folding a value of model type T. Result<R, T> spells it out.
//   ModelResults          Of<T> = T: the identity algebra and its variants
//   SameResult<V>         Of<T> = V for every T: text, boolean, list queries
// Any other traits type (say, one that specialises Of per model type) works
// the same way.
//
// Slots. A constructor without fields has a value slot: a Result<R, T>,
// which the fold returns as it stands. A constructor with fields has a
// function slot, std::function<Result<R, T>(args...)>, with one argument per
// field in field order:
//   - a field that holds a model type somewhere inside arrives folded, by
//     value (so a slot may move from it): a model type U as Result<R, U>,
//     and lists, optionals, pairs and StarOr of such as the same shape of
//     folded values (Folded<R, F>);
//   - every other field (text, numbers, dates, the URI values, and lists,
//     optionals, pairs and StarOr made of these only) arrives unchanged, as
//     a const reference into the folded value; a URI that the model keeps
//     in a box arrives as a reference to the URI in it.
// A slot function may take any parameter types these convert to, e.g. a
// generic lambda [](const auto& items) { ... }.
//
// Building an algebra.
//   - From all 122 slots in slot order: aggregate initialisation,
//     CataAlg<R>{onVersion, onContentGZipCoding, ...}, or makeCataAlg<R>(g),
//     which calls g(std::type_identity<C>{}) for every constructor struct C
//     in slot order and takes the result as C's slot.
//   - From another algebra with chosen slots replaced: copy it and assign the
//     slots by name,
//       BoolAlg a = base;
//       a.onConnection = [](const std::vector<std::string>& tokens) { ... };
//   Algebras handed out by this library are const, so a published algebra
//   never changes.
// slot<C>(alg) reads the slot of constructor struct C (e.g. slot<GET>(alg),
// slot<MediaRangeCtor>(alg)); slotIndex<C> (model.hpp) is its position.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "http/model/model.hpp"

namespace zubrell::http::fold {

// ---------------------------------------------------------------- result types

// Folding a T gives a T.
struct ModelResults {
  template <class T>
  using Of = T;
};

// Folding any model type gives a V.
template <class V>
struct SameResult {
  template <class T>
  using Of = V;
};

template <class R, class T>
using Result = typename R::template Of<T>;

// ---------------------------------------------------------------- field shapes

// holdsModel<F>: a model type appears somewhere inside the field type F.
template <class F>
inline constexpr bool holdsModel = isModelType<F>;
template <class E>
inline constexpr bool holdsModel<std::vector<E>> = holdsModel<E>;
template <class E>
inline constexpr bool holdsModel<std::optional<E>> = holdsModel<E>;
template <class A, class B>
inline constexpr bool holdsModel<std::pair<A, B>> = holdsModel<A> || holdsModel<B>;
template <class X>
inline constexpr bool holdsModel<std::variant<Star, Specific<X>>> = holdsModel<X>;

namespace detail {

template <class R, class F, bool = holdsModel<F>>
struct FoldedOf {
  using type = F;
};
template <class R, class F>
struct FoldedShape {  // F is a model type
  using type = Result<R, F>;
};
template <class R, class F>
struct FoldedOf<R, F, true> : FoldedShape<R, F> {};

template <class R, class E>
struct FoldedShape<R, std::vector<E>> {
  using type = std::vector<typename FoldedOf<R, E>::type>;
};
template <class R, class E>
struct FoldedShape<R, std::optional<E>> {
  using type = std::optional<typename FoldedOf<R, E>::type>;
};
template <class R, class A, class B>
struct FoldedShape<R, std::pair<A, B>> {
  using type = std::pair<typename FoldedOf<R, A>::type, typename FoldedOf<R, B>::type>;
};
template <class R, class X>
struct FoldedShape<R, std::variant<Star, Specific<X>>> {
  using type = StarOr<typename FoldedOf<R, X>::type>;
};

}  // namespace detail

// The type in which a field of type F reaches a slot of an algebra over R
// (before the by-value / by-reference choice of SlotArgument).
template <class R, class F>
using Folded = typename detail::FoldedOf<R, F>::type;

// A field kept in a box (to keep its constructor small) reaches a slot as
// the value in the box: Unboxed<F> is that value's type, or F itself.
template <class F>
struct UnboxedOf {
  using type = F;
};
template <class T>
struct UnboxedOf<uri::Box<T>> {
  using type = T;
};
template <class F>
using Unboxed = typename UnboxedOf<F>::type;

// A slot's parameter for a field of type F.
template <class R, class F>
using SlotArgument = std::conditional_t<holdsModel<F>, Folded<R, F>, const Unboxed<F>&>;

namespace detail {

template <class R, class C, class Fields>
struct SlotType;
template <class R, class C>
struct SlotType<R, C, std::tuple<>> {
  using type = Result<R, typename C::ModelType>;
};
template <class R, class C, class F, class... Fs>
struct SlotType<R, C, std::tuple<F, Fs...>> {
  using type = std::function<Result<R, typename C::ModelType>(SlotArgument<R, F>, SlotArgument<R, Fs>...)>;
};

}  // namespace detail

// The slot of constructor struct C in an algebra over R.
template <class R, class C>
using Slot = typename detail::SlotType<R, C, typename C::FieldTypes>::type;

// ---------------------------------------------------------------- the record

template <class R>
struct CataAlg {
#define ZUBRELL_FOLD_SLOT_(Type, Name, Ident, Tag, ...) Slot<R, Ident> on##Name;
#define ZUBRELL_FOLD_SLOT0_(Type, Name, Ident, Tag) Slot<R, Ident> on##Name;
#define ZUBRELL_FOLD_SLOT_TYPE_(Type) ZUBRELL_HTTP_CONSTRUCTORS_##Type(ZUBRELL_FOLD_SLOT_, ZUBRELL_FOLD_SLOT0_)
  ZUBRELL_HTTP_FOLD_TYPES(ZUBRELL_FOLD_SLOT_TYPE_)
#undef ZUBRELL_FOLD_SLOT_TYPE_
#undef ZUBRELL_FOLD_SLOT0_
#undef ZUBRELL_FOLD_SLOT_
};

// The algebras of this library.
using IdentityAlg = CataAlg<ModelResults>;
using TextAlg = CataAlg<SameResult<std::string>>;
using BoolAlg = CataAlg<SameResult<bool>>;

// ---------------------------------------------------------------- slot access

namespace detail {
template <class C>
struct SlotAccess;
#define ZUBRELL_FOLD_ACCESS_(Type, Name, Ident, Tag, ...) \
  template <>                                             \
  struct SlotAccess<Ident> {                              \
    template <class A>                                    \
    static constexpr auto& get(A& alg) {                  \
      return alg.on##Name;                                \
    }                                                     \
  };
#define ZUBRELL_FOLD_ACCESS0_(Type, Name, Ident, Tag) ZUBRELL_FOLD_ACCESS_(Type, Name, Ident, Tag)
#define ZUBRELL_FOLD_ACCESS_TYPE_(Type) ZUBRELL_HTTP_CONSTRUCTORS_##Type(ZUBRELL_FOLD_ACCESS_, ZUBRELL_FOLD_ACCESS0_)
ZUBRELL_HTTP_FOLD_TYPES(ZUBRELL_FOLD_ACCESS_TYPE_)
#undef ZUBRELL_FOLD_ACCESS_TYPE_
#undef ZUBRELL_FOLD_ACCESS0_
#undef ZUBRELL_FOLD_ACCESS_
}  // namespace detail

// The slot of constructor struct C (const for a const algebra).
template <class C, class R>
const Slot<R, C>& slot(const CataAlg<R>& alg) {
  return detail::SlotAccess<C>::get(alg);
}
template <class C, class R>
Slot<R, C>& slot(CataAlg<R>& alg) {
  return detail::SlotAccess<C>::get(alg);
}

// ---------------------------------------------------------------- building

namespace detail {
template <class R, class G, class... Cs>
CataAlg<R> makeCataAlgOf(G& make, TypeList<Cs...>) {
  // Braced initialisation evaluates the slots in slot order.
  return CataAlg<R>{Slot<R, Cs>(make(std::type_identity<Cs>{}))...};
}
}  // namespace detail

// The algebra whose slot for every constructor struct C (in slot order) is
// make(std::type_identity<C>{}), converted to Slot<R, C>.
template <class R, class G>
CataAlg<R> makeCataAlg(G&& make) {
  return detail::makeCataAlgOf<R>(make, SlotOrder{});
}

}  // namespace zubrell::http::fold
