// Visits every constructor inside a model value, for tests that check that
// their sample values use every constructor.
#pragma once

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "http/model/model.hpp"

namespace zubrell::http::testing {

template <class T>
inline constexpr bool isVector = false;
template <class X>
inline constexpr bool isVector<std::vector<X>> = true;
template <class T>
inline constexpr bool isOptional = false;
template <class X>
inline constexpr bool isOptional<std::optional<X>> = true;
template <class T>
inline constexpr bool isPair = false;
template <class A, class B>
inline constexpr bool isPair<std::pair<A, B>> = true;

// Calls f(constructor, std::bool_constant<of a model type>) for the
// constructor of v and of every value inside it: fields, list items,
// optionals, pairs and the star-or-value wrapper (not a model type).
template <class T, class F>
void forEachConstructor(const T& v, F& f) {
  if constexpr (isModelType<T> || isStarOr<T>) {
    visitConstructor(v, [&](const auto& c) {
      f(c, std::bool_constant<isModelType<T>>{});
      std::apply([&](const auto&... fs) { (forEachConstructor(fs, f), ...); }, c.fields());
    });
  } else if constexpr (isVector<T>) {
    for (const auto& x : v) forEachConstructor(x, f);
  } else if constexpr (isOptional<T>) {
    if (v) forEachConstructor(*v, f);
  } else if constexpr (isPair<T>) {
    forEachConstructor(v.first, f);
    forEachConstructor(v.second, f);
  }
}

}  // namespace zubrell::http::testing
