// Literals and repetitions. All repetitions are greedy, never give an item
// back, and iterate: their stack depth does not grow with the items read.
#pragma once

#include <string>
#include <vector>

#include "toolkit/parser.hpp"

namespace zubrell::parser {

// --- literals -------------------------------------------------------------

// eq(lit, prefix) compares the literal with the first lit.size() tokens of
// the input (fewer when the input is shorter) and must answer false when the
// lengths differ. The value is the literal itself.
template <class T, class Eq>
Parser<T, Tokens<T>> literalBy(Eq eq, Tokens<T> lit) {
  auto message = "match with " + seqTextForm<T>(TokenView<T>(lit.data(), lit.size())) + " expected";
  return Parser<T, Tokens<T>>::make(
      [eq = std::move(eq), lit = std::move(lit), message = std::move(message)](const TokenStream<T>& s) {
        using R = ParseResult<T, Tokens<T>>;
        const TokenView<T> litView(lit.data(), lit.size());
        if (eq(litView, s.view(lit.size()))) return R(Parsed<T, Tokens<T>>{s.drop(lit.size()), s.firstPosition(), lit});
        return R(Failed<T>{s, s.firstPosition(), lazyError([&] { return Err(message); })});
      });
}

namespace detail {
struct SequenceEquality {
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(b[i] == a[i])) return false;
    return true;
  }
};
}  // namespace detail

template <class T>
Parser<T, Tokens<T>> literal(Tokens<T> lit) {
  return literalBy<T>(detail::SequenceEquality{}, std::move(lit));
}
inline Parser<char, std::string> literal(std::string lit) { return literal<char>(std::move(lit)); }
inline Parser<char, std::string> literal(const char* lit) { return literal<char>(std::string(lit)); }

// The first literal of lits that matches; Errors [E1, .. Errors [Ek, Err m]]
// when none does.
template <class T>
Parser<T, Tokens<T>> choiceOfLiterals(std::string m, const std::vector<Tokens<T>>& lits) {
  Parser<T, Tokens<T>> p = failWith<T, Tokens<T>>(m);
  for (auto it = lits.rbegin(); it != lits.rend(); ++it) p = orElse(literal<T>(*it), p);
  return p;
}
inline Parser<char, std::string> choiceOfLiterals(std::string m, const std::vector<std::string>& lits) {
  return choiceOfLiterals<char>(std::move(m), lits);
}

// --- repetitions ----------------------------------------------------------

namespace detail {

template <class V>
void pushItem(List<V>& items, V&& v) {
  items.push_back(std::move(v));
}

// Reads items of p from s for as long as p succeeds; returns the stream after
// the last item. A one-token parser is scanned by its class. At the end of
// the stream no further item is tried: an item that read the empty stream
// would read it again and again, so every repetition that ends has items
// that fail there.
template <class T, class V>
TokenStream<T> manyInto(const Parser<T, V>& p, TokenStream<T> s, List<V>& items) {
  if constexpr (std::is_same_v<T, V>) {
    if (const TokenClass<T>* cls = p.tokenClass()) {
      const std::size_t n = s.size();
      std::size_t k = 0;
      while (k < n && cls->contains(s[k])) ++k;
      auto v = s.view(k);
      items.insert(items.end(), v.begin(), v.end());
      return s.drop(k);
    }
  }
  while (!s.empty()) {
    auto r = p(s);
    if (r.failed()) return s;
    auto& ok = r.asParsed();
    s = ok.remaining;
    pushItem<V>(items, std::move(ok.tree));
  }
  return s;
}

}  // namespace detail

// p's value in front of ps's list; matchat absent.
template <class T, class V>
Parser<T, List<V>> consSequence(Parser<T, V> p, Parser<T, List<V>> ps) {
  return Parser<T, List<V>>::make([p = std::move(p), ps = std::move(ps)](const TokenStream<T>& s) {
    using R = ParseResult<T, List<V>>;
    auto r = p(s);
    if (r.failed()) return passFailure<T, V, List<V>>(std::move(r));
    auto rs = ps(r.asParsed().remaining);
    if (rs.failed()) return rs;
    List<V> items;
    items.push_back(std::move(r.asParsed().tree));
    auto& tail = rs.asParsed().tree;
    items.insert(items.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    return R(Parsed<T, List<V>>{rs.asParsed().remaining, std::nullopt, std::move(items)});
  });
}

template <class T, class V>
Parser<T, List<V>> many(Parser<T, V> p) {
  return Parser<T, List<V>>::make([p = std::move(p)](const TokenStream<T>& s) {
    List<V> items;
    auto rest = detail::manyInto(p, s, items);
    auto at = items.empty() ? s.firstPosition() : std::nullopt;
    return ParseResult<T, List<V>>(Parsed<T, List<V>>{rest, at, std::move(items)});
  });
}

template <class T, class V>
Parser<T, List<V>> many1(Parser<T, V> p) {
  return Parser<T, List<V>>::make([p = std::move(p)](const TokenStream<T>& s) {
    using R = ParseResult<T, List<V>>;
    if constexpr (std::is_same_v<T, V>) {
      if (p.tokenClass() && !s.empty() && p.tokenClass()->contains(s.first())) {
        List<V> items;
        auto rest = detail::manyInto(p, s, items);
        return R(Parsed<T, List<V>>{rest, std::nullopt, std::move(items)});
      }
    }
    auto r = p(s);
    if (r.failed()) return passFailure<T, V, List<V>>(std::move(r));
    List<V> items;
    items.push_back(std::move(r.asParsed().tree));
    auto rest = detail::manyInto(p, r.asParsed().remaining, items);
    return R(Parsed<T, List<V>>{rest, std::nullopt, std::move(items)});
  });
}

// many (p), failing with "need between min and max instances" when the
// number of items read is outside [min, max].
template <class T, class V>
Parser<T, List<V>> between(std::int32_t min, std::int32_t max, Parser<T, V> p) {
  std::string message = "need between " + std::to_string(min) + " and " + std::to_string(max) + " instances";
  return Parser<T, List<V>>::make([min, max, p = std::move(p), message](const TokenStream<T>& s) {
    using R = ParseResult<T, List<V>>;
    List<V> items;
    auto rest = detail::manyInto(p, s, items);
    auto at = items.empty() ? s.firstPosition() : std::nullopt;
    const auto k = static_cast<long long>(items.size());
    if (min <= k && k <= max) return R(Parsed<T, List<V>>{rest, at, std::move(items)});
    return R(Failed<T>{rest, at, lazyError([&] { return Err(message); })});
  });
}

// item, then any number of sep-and-item pairs; a separator not followed by
// an item is left unread.
template <class T, class S, class V>
Parser<T, List<V>> separatedBy(Parser<T, S> sep, Parser<T, V> item) {
  return Parser<T, List<V>>::make([sep = std::move(sep), item = std::move(item)](const TokenStream<T>& s) {
    using R = ParseResult<T, List<V>>;
    auto r = item(s);
    if (r.failed()) return passFailure<T, V, List<V>>(std::move(r));
    List<V> items;
    items.push_back(std::move(r.asParsed().tree));
    TokenStream<T> cur = r.asParsed().remaining;
    for (;;) {
      auto rs = sep(cur);
      if (rs.failed()) break;
      auto ri = item(rs.asParsed().remaining);
      if (ri.failed()) break;
      cur = ri.asParsed().remaining;
      items.push_back(std::move(ri.asParsed().tree));
    }
    return R(Parsed<T, List<V>>{cur, std::nullopt, std::move(items)});
  });
}

template <class T, class A, class B, class V>
Parser<T, V> bracketed(Parser<T, A> open, Parser<T, B> close, Parser<T, V> body) {
  return seq([](A&&, V&& v, B&&) { return std::move(v); }, std::move(open), std::move(body), std::move(close));
}

// Items of p until stop matches (stop reads nothing); a failing p fails the whole.
template <class T, class V, class S>
Parser<T, List<V>> manyWhile(Parser<T, V> p, Parser<T, S> stop) {
  return Parser<T, List<V>>::make([p = std::move(p), stop = std::move(stop)](const TokenStream<T>& s) {
    using R = ParseResult<T, List<V>>;
    List<V> items;
    TokenStream<T> cur = s;
    for (;;) {
      {
        FastPassScope quiet;  // stop's result is discarded
        if (stop(cur).parsed()) break;
      }
      auto r = p(cur);
      if (r.failed()) return passFailure<T, V, List<V>>(std::move(r));
      cur = r.asParsed().remaining;
      items.push_back(std::move(r.asParsed().tree));
    }
    auto at = items.empty() ? s.firstPosition() : std::nullopt;
    return R(Parsed<T, List<V>>{cur, at, std::move(items)});
  });
}

// The tokens read before stop matches or the input ends; never fails.
template <class T, class S>
Parser<T, List<T>> manyExcept(Parser<T, S> stop) {
  return many(anyExcept(std::move(stop)));
}

}  // namespace zubrell::parser
