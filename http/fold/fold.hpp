// The fold of the HTTP model: fold(alg, v) replaces every constructor of v,
// bottom-up, by its slot in alg (cata_alg.hpp). A constructor without fields
// gives its slot's value; any other calls its slot with its fields in order,
// each by the field rule:
//   - a model type: folded;
//   - a list: element by element (order and length kept);
//   - an optional: mapOptional, absent stays absent;
//   - a StarOr: mapStarOr, Star stays Star and no slot is called for it;
//   - a pair: component by component;
//   - anything that holds no model type (text, numbers, dates, the URI values
//     and containers of these) is passed unchanged, by reference.
// The fold adds no failures of its own; whatever a slot throws passes through.
//
// fold is defined for the 36 model types and no other (a StarOr is folded
// only as a field). The namespace shares the name, so callers outside it
// write fold::fold(alg, v), or use foldRequest, foldResponse, foldVersion.
//
// The folds over ModelResults, SameResult<std::string> and SameResult<bool>
// (the identity, render and query algebras) are compiled once, in fold.cpp;
// any other result traits instantiate the templates below where used.
#pragma once

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "http/fold/cata_alg.hpp"
#include "http/model/model.hpp"

namespace zubrell::http::fold {

// ---------------------------------------------------------------- helpers

// Star gives Star (f not called); Specific v gives Specific f(v).
template <class F, class X>
auto mapStarOr(F&& f, const StarOr<X>& x) -> StarOr<std::decay_t<std::invoke_result_t<F&, const X&>>> {
  using Y = std::decay_t<std::invoke_result_t<F&, const X&>>;
  if (const auto* s = std::get_if<Specific<X>>(&x)) return Specific<Y>{f(s->value)};
  return Star{};
}

// Absent gives absent (f not called); present v gives present f(v).
template <class F, class X>
auto mapOptional(F&& f, const std::optional<X>& x) -> std::optional<std::decay_t<std::invoke_result_t<F&, const X&>>> {
  if (x) return f(*x);
  return std::nullopt;
}

// Star gives d; Specific v gives v.
template <class X>
X starOrDefault(std::type_identity_t<X> d, const StarOr<X>& x) {
  if (const auto* s = std::get_if<Specific<X>>(&x)) return s->value;
  return d;
}

// ---------------------------------------------------------------- fold

template <class R, class T>
requires isModelType<T> Result<R, T> fold(const CataAlg<R>& alg, const T& value);

namespace detail {

template <class R, class E>
std::vector<Folded<R, E>> foldShape(const CataAlg<R>& alg, const std::vector<E>& list);
template <class R, class E>
std::optional<Folded<R, E>> foldShape(const CataAlg<R>& alg, const std::optional<E>& o);
template <class R, class A, class B>
Folded<R, std::pair<A, B>> foldShape(const CataAlg<R>& alg, const std::pair<A, B>& p);

// One field by the field rule. Unchanged fields come back as the same
// reference; folded ones as a new value of type Folded<R, F>.
template <class R, class F>
decltype(auto) foldField(const CataAlg<R>& alg, const F& field) {
  if constexpr (!holdsModel<F> && !std::is_same_v<Unboxed<F>, F>) {
    return (*field);
  } else if constexpr (!holdsModel<F>) {
    return (field);
  } else if constexpr (isModelType<F>) {
    return fold(alg, field);
  } else if constexpr (isStarOr<F>) {
    return mapStarOr([&](const auto& x) -> Folded<R, std::decay_t<decltype(x)>> { return foldField(alg, x); }, field);
  } else {
    return foldShape(alg, field);
  }
}

template <class R, class E>
std::vector<Folded<R, E>> foldShape(const CataAlg<R>& alg, const std::vector<E>& list) {
  std::vector<Folded<R, E>> out;
  out.reserve(list.size());
  for (const E& e : list) out.push_back(foldField(alg, e));
  return out;
}

template <class R, class E>
std::optional<Folded<R, E>> foldShape(const CataAlg<R>& alg, const std::optional<E>& o) {
  return mapOptional([&](const E& x) -> Folded<R, E> { return foldField(alg, x); }, o);
}

template <class R, class A, class B>
Folded<R, std::pair<A, B>> foldShape(const CataAlg<R>& alg, const std::pair<A, B>& p) {
  return {foldField(alg, p.first), foldField(alg, p.second)};
}

// One constructor: its value slot, or its function slot over the fields.
template <class R, class C>
Result<R, typename C::ModelType> foldConstructor(const CataAlg<R>& alg, const C& c) {
  const auto& s = slot<C>(alg);
  if constexpr (C::fieldCount == 0) {
    return s;
  } else {
    return std::apply([&](const auto&... fs) { return s(foldField(alg, fs)...); }, c.fields());
  }
}

}  // namespace detail

template <class R, class T>
requires isModelType<T> Result<R, T> fold(const CataAlg<R>& alg, const T& value) {
  return visitConstructor(value, [&](const auto& c) -> Result<R, T> { return detail::foldConstructor(alg, c); });
}

// The folds used outside this subsystem.
template <class R>
Result<R, Request> foldRequest(const CataAlg<R>& alg, const Request& r) {
  return fold(alg, r);
}
template <class R>
Result<R, Response> foldResponse(const CataAlg<R>& alg, const Response& r) {
  return fold(alg, r);
}
template <class R>
Result<R, Version> foldVersion(const CataAlg<R>& alg, const Version& v) {
  return fold(alg, v);
}

// Compiled once in fold.cpp.
#define ZUBRELL_FOLD_EXTERN_(Type)                                                                      \
  extern template Result<ModelResults, Type> fold<ModelResults, Type>(const IdentityAlg&, const Type&); \
  extern template std::string fold<SameResult<std::string>, Type>(const TextAlg&, const Type&);         \
  extern template bool fold<SameResult<bool>, Type>(const BoolAlg&, const Type&);
ZUBRELL_HTTP_FOLD_TYPES(ZUBRELL_FOLD_EXTERN_)
#undef ZUBRELL_FOLD_EXTERN_

}  // namespace zubrell::http::fold
