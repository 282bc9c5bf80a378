// The parser type and the core combinators.
//
// A Parser<T, V> is an immutable, shareable function from a TokenStream<T> to
// a ParseResult<T, V>. Parsing backtracks fully: an alternative runs on the
// very stream its predecessor was given.
//
// Parsers that read exactly one token (satisfy, symbol, oneOfSymbols, their
// labels and alternatives, anyExcept of such a parser) carry the class of
// tokens they accept, so repetitions over them scan without building a result
// per token. For characters the class is a 256-bit table.
#pragma once

#include <array>
#include <bitset>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "toolkit/parse_result.hpp"
#include "toolkit/text_form.hpp"

namespace zubrell::parser {

// The value of a parser that produces nothing (endOfInput).
struct Unit {
  friend bool operator==(Unit, Unit) { return true; }
};

// Facilities of a token type: its text form and that of a token sequence.
template <class T>
struct TokenTraits;

template <>
struct TokenTraits<char> {
  static std::string textForm(char c) { return charTextForm(c); }
  static std::string seqTextForm(std::string_view s) { return stringTextForm(s); }
};

// Default sequence form for token types without one: "[t1,t2]".
template <class T>
std::string defaultSeqTextForm(TokenView<T> s) {
  std::string out = "[";
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i) out += ',';
    out += TokenTraits<T>::textForm(s[i]);
  }
  return out + "]";
}

template <class T>
std::string seqTextForm(TokenView<T> s) {
  if constexpr (requires { TokenTraits<T>::seqTextForm(s); })
    return TokenTraits<T>::seqTextForm(s);
  else
    return defaultSeqTextForm<T>(s);
}

// The set of tokens a one-token parser accepts.
template <class T>
class TokenClass {
 public:
  TokenClass() = default;
  explicit TokenClass(std::function<bool(const T&)> pred) : pred_(std::move(pred)) {}
  bool contains(const T& t) const { return pred_(t); }
  TokenClass unite(const TokenClass& o) const {
    return TokenClass([a = pred_, b = o.pred_](const T& t) { return a(t) || b(t); });
  }
  TokenClass complement() const {
    return TokenClass([a = pred_](const T& t) { return !a(t); });
  }

 private:
  std::function<bool(const T&)> pred_;
};

template <>
class TokenClass<char> {
 public:
  TokenClass() = default;
  template <class Pred>
  explicit TokenClass(Pred pred) {
    for (int c = 0; c < 256; ++c)
      if (pred(static_cast<char>(c))) bits_.set(static_cast<std::size_t>(c));
  }
  bool contains(char c) const { return bits_.test(static_cast<unsigned char>(c)); }
  TokenClass unite(const TokenClass& o) const {
    TokenClass r;
    r.bits_ = bits_ | o.bits_;
    return r;
  }
  TokenClass complement() const {
    TokenClass r;
    r.bits_ = ~bits_;
    return r;
  }

 private:
  std::bitset<256> bits_;
};

template <class T, class V>
class Parser {
 public:
  using Token = T;
  using Value = V;
  using Result = ParseResult<T, V>;
  using Stream = TokenStream<T>;

  Parser() = default;

  // A parser from a function (const TokenStream<T>&) -> ParseResult<T, V>.
  // A custom parser must keep the contract of the combinators: build error
  // trees only when errorsWanted() holds (lazyError), and never decide
  // anything from an error's contents.
  template <class F>
  static Parser make(F f) {
    return Parser(std::make_shared<Fn<F>>(std::move(f), std::nullopt));
  }
  // The same for a parser that reads exactly one token of the class cls when
  // it succeeds, giving Parsed {rest, the token's position, the token}.
  template <class F>
  static Parser makeToken(F f, TokenClass<T> cls) requires std::is_same_v<V, T> {
    return Parser(std::make_shared<Fn<F>>(std::move(f), std::move(cls)));
  }

  Result operator()(const Stream& s) const { return impl_->run(s); }
  explicit operator bool() const { return static_cast<bool>(impl_); }
  // The class of a one-token parser, or null.
  const TokenClass<T>* tokenClass() const { return impl_->cls ? &*impl_->cls : nullptr; }

 private:
  struct Impl {
    explicit Impl(std::optional<TokenClass<T>> c) : cls(std::move(c)) {}
    virtual ~Impl() = default;
    virtual Result run(const Stream& s) const = 0;
    std::optional<TokenClass<T>> cls;
  };
  template <class F>
  struct Fn final : Impl {
    Fn(F fn, std::optional<TokenClass<T>> c) : Impl(std::move(c)), f(std::move(fn)) {}
    Result run(const Stream& s) const override { return f(s); }
    F f;
  };
  explicit Parser(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

template <class P>
using TokenOf = typename P::Token;
template <class P>
using ValueOf = typename P::Value;

// A failure of a step, given as the failure of the rule that ran it: the
// same leftover, position and error, whatever value the rule would give.
template <class T, class V, class W>
ParseResult<T, W> passFailure(ParseResult<T, V>&& r) {
  return ParseResult<T, W>(std::move(r.asFailed()));
}

namespace detail {
// Sets one of the running thread's flags for a scope, restoring its
// previous state.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = saved_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};
}  // namespace detail

// Sets the fast pass (no error trees) for a scope, restoring the previous
// state: for a run whose failure is only looked at, never shown.
class FastPassScope : detail::FlagScope {
 public:
  FastPassScope() : FlagScope(detail::fastPass) {}
};

// Applies the parser to the stream. A fast pass runs without error trees;
// when it fails, a second run of the same (pure) parser builds the tree.
template <class T, class V>
ParseResult<T, V> runParser(const Parser<T, V>& p, const TokenStream<T>& s) {
  if (detail::fastPass) return p(s);
  {
    FastPassScope fast;
    auto r = p(s);
    if (r.parsed()) return r;
  }
  return p(s);
}
template <class T, class V>
ParseResult<T, V> runParser(const Parser<T, V>& p, AnnotatedText<T>&&) = delete;  // would dangle

// --- sequencing -----------------------------------------------------------

// p, then the parser f gives for p's value; p's matchat is dropped.
template <class T, class V, class F>
auto bind(Parser<T, V> p, F f) {
  using Q = std::invoke_result_t<F&, V>;
  using W = ValueOf<Q>;
  return Parser<T, W>::make([p = std::move(p), f = std::move(f)](const TokenStream<T>& s) {
    auto r = p(s);
    if (r.failed()) return passFailure<T, V, W>(std::move(r));
    auto& ok = r.asParsed();
    return f(std::move(ok.tree))(ok.remaining);
  });
}

// p, then q on p's remaining; the value and matchat are q's.
template <class T, class V, class W>
Parser<T, W> then(Parser<T, V> p, Parser<T, W> q) {
  return Parser<T, W>::make([p = std::move(p), q = std::move(q)](const TokenStream<T>& s) {
    auto r = p(s);
    if (r.failed()) return passFailure<T, V, W>(std::move(r));
    return q(r.asParsed().remaining);
  });
}

// Matches nothing and gives v (the return of the sequencing interface).
template <class T, class V>
Parser<T, V> succeed(V v) {
  return Parser<T, V>::make([v = std::move(v)](const TokenStream<T>& s) {
    return ParseResult<T, V>(Parsed<T, V>{s, std::nullopt, v});
  });
}
template <class T, class V>
Parser<T, V> returnValue(V v) {
  return succeed<T, V>(std::move(v));
}

// The fail of the sequencing interface: a program error, not a parse failure.
template <class T, class V>
Parser<T, V> fail(std::string text) {
  return Parser<T, V>::make(
      [text = std::move(text)](const TokenStream<T>&) -> ParseResult<T, V> { throw ProgramError(text); });
}

// bind (p, v -> return f(v)) without building a parser per run: matchat absent.
template <class T, class V, class F>
auto mapValue(Parser<T, V> p, F f) {
  using W = std::decay_t<std::invoke_result_t<F&, V&&>>;
  return Parser<T, W>::make([p = std::move(p), f = std::move(f)](const TokenStream<T>& s) {
    auto r = p(s);
    if (r.failed()) return passFailure<T, V, W>(std::move(r));
    auto& ok = r.asParsed();
    return ParseResult<T, W>(Parsed<T, W>{ok.remaining, std::nullopt, f(std::move(ok.tree))});
  });
}

// then (p, return v): matchat absent.
template <class T, class V, class W>
Parser<T, W> thenReturn(Parser<T, V> p, W v) {
  return mapValue(std::move(p), [v = std::move(v)](V&&) { return v; });
}

namespace detail {

// Every step of ps in turn, skip(remaining) running between the steps and
// after the last; then f of the values. The first failure passes unchanged;
// matchat absent.
template <class Skip, class F, class T, class... Vs>
auto seqSkipping(Skip skip, F f, Parser<T, Vs>... ps) {
  using W = std::decay_t<std::invoke_result_t<F&, Vs&&...>>;
  return Parser<T, W>::make(
      [skip = std::move(skip), f = std::move(f), ... ps = std::move(ps)](const TokenStream<T>& s) {
        std::tuple<std::optional<Vs>...> values;
        TokenStream<T> cur = s;
        std::optional<Failed<T>> failure;
        auto stepOne = [&](const auto& p, auto& slot) {
          if (failure) return;
          auto r = p(cur);
          if (r.failed()) {
            failure.emplace(std::move(r.asFailed()));
            return;
          }
          cur = skip(r.asParsed().remaining);
          slot.emplace(std::move(r.asParsed().tree));
        };
        std::apply([&](auto&... slots) { (stepOne(ps, slots), ...); }, values);
        if (failure) return ParseResult<T, W>(std::move(*failure));
        return std::apply(
            [&](auto&... slots) {
              return ParseResult<T, W>(Parsed<T, W>{cur, std::nullopt, f(std::move(*slots)...)});
            },
            values);
      });
}

}  // namespace detail

// bind p1 (a1 -> .. bind pn (an -> return f(a1, .., an))): every step in
// turn, the first failure unchanged, matchat absent.
template <class F, class T, class... Vs>
auto seq(F f, Parser<T, Vs>... ps) {
  return detail::seqSkipping([](const TokenStream<T>& s) { return s; }, std::move(f), std::move(ps)...);
}

// Defers to a parser obtained at run time, for rules that refer to
// themselves: defer(&rule) where rule() returns the shared constant.
template <class Get>
auto defer(Get get) {
  using P = std::decay_t<std::invoke_result_t<Get&>>;
  using T = TokenOf<P>;
  using V = ValueOf<P>;
  return Parser<T, V>::make([get](const TokenStream<T>& s) { return get()(s); });
}

// --- primitives -----------------------------------------------------------

template <class T, class V>
Parser<T, V> failWith(std::string message) {
  return Parser<T, V>::make([m = std::move(message)](const TokenStream<T>& s) {
    return ParseResult<T, V>(Failed<T>{s, std::nullopt, lazyError([&] { return Err(m); })});
  });
}

template <class T>
Parser<T, T> nextToken() {
  return Parser<T, T>::makeToken(
      [](const TokenStream<T>& s) {
        if (s.empty()) return ParseResult<T, T>(Failed<T>{s, std::nullopt, lazyErr("need to match something")});
        return ParseResult<T, T>(Parsed<T, T>{s.rest(), s.firstPos(), s.first()});
      },
      TokenClass<T>([](const T&) { return true; }));
}

namespace detail {
template <class T>
Parser<T, T> classParser(TokenClass<T> cls) {
  return Parser<T, T>::makeToken(
      [cls](const TokenStream<T>& s) {
        if (s.empty()) return ParseResult<T, T>(Failed<T>{s, std::nullopt, lazyErr("unexpected empty input")});
        const T& t = s.first();
        if (cls.contains(t)) return ParseResult<T, T>(Parsed<T, T>{s.rest(), s.firstPos(), t});
        return ParseResult<T, T>(
            Failed<T>{s, s.firstPos(), lazyError([&] { return Err("not expecting " + TokenTraits<T>::textForm(t)); })});
      },
      cls);
}
}  // namespace detail

// One token that pred accepts. pred must be pure; for characters it is
// evaluated once per code when the parser is built.
template <class T, class Pred>
Parser<T, T> satisfy(Pred pred) {
  return detail::classParser<T>(TokenClass<T>(std::move(pred)));
}

template <class T>
Parser<T, Unit> endOfInput() {
  return Parser<T, Unit>::make([](const TokenStream<T>& s) {
    if (s.empty()) return ParseResult<T, Unit>(Parsed<T, Unit>{s, std::nullopt, Unit{}});
    return ParseResult<T, Unit>(Failed<T>{
        s, s.firstPos(), lazyError([&] { return Err("extra input at end: " + TokenTraits<T>::textForm(s.first())); })});
  });
}

// --- alternatives ---------------------------------------------------------

template <class T, class V>
Parser<T, V> orElse(Parser<T, V> p, Parser<T, V> q) {
  auto run = [p, q](const TokenStream<T>& s) {
    auto r = p(s);
    if (r.parsed()) return r;
    auto r2 = q(s);
    if (r2.parsed()) return r2;
    auto& f = r.asFailed();
    if (errorsWanted()) f.error = Errors({std::move(f.error), std::move(r2.asFailed().error)});
    return r;
  };
  if constexpr (std::is_same_v<T, V>) {
    if (p.tokenClass() && q.tokenClass())
      return Parser<T, V>::makeToken(std::move(run), p.tokenClass()->unite(*q.tokenClass()));
  }
  return Parser<T, V>::make(std::move(run));
}

// The first of ps that succeeds; when all fail, Errors [e1, Errors [e2, ..
// Errors [ek, Err "no matching alternative"]]] with p1's leftover and errorat.
template <class T, class V>
Parser<T, V> choice(std::vector<Parser<T, V>> ps) {
  auto run = [ps](const TokenStream<T>& s) {
    if (ps.empty()) return ParseResult<T, V>(Failed<T>{s, std::nullopt, lazyErr("no matching alternative")});
    std::optional<Failed<T>> first;
    std::vector<ParseError> errors;
    for (const auto& p : ps) {
      auto r = p(s);
      if (r.parsed()) return r;
      if (errorsWanted()) errors.push_back(std::move(r.asFailed().error));
      if (!first) first.emplace(std::move(r.asFailed()));
    }
    if (errorsWanted()) {
      ParseError e = Err("no matching alternative");
      for (auto it = errors.rbegin(); it != errors.rend(); ++it) e = Errors({std::move(*it), std::move(e)});
      first->error = std::move(e);
    }
    return ParseResult<T, V>(std::move(*first));
  };
  if constexpr (std::is_same_v<T, V>) {
    bool allTokens = !ps.empty();
    for (const auto& p : ps) allTokens = allTokens && p.tokenClass();
    if (allTokens) {
      TokenClass<T> cls = *ps.front().tokenClass();
      for (const auto& p : ps) cls = cls.unite(*p.tokenClass());
      return Parser<T, V>::makeToken(std::move(run), std::move(cls));
    }
  }
  return Parser<T, V>::make(std::move(run));
}

template <class T, class V>
Parser<T, std::optional<V>> optional(Parser<T, V> p) {
  return Parser<T, std::optional<V>>::make([p = std::move(p)](const TokenStream<T>& s) {
    using R = ParseResult<T, std::optional<V>>;
    auto r = p(s);
    if (r.failed()) return R(Parsed<T, std::optional<V>>{s, std::nullopt, std::nullopt});
    auto& ok = r.asParsed();
    return R(Parsed<T, std::optional<V>>{ok.remaining, ok.matchat, std::optional<V>(std::move(ok.tree))});
  });
}

// --- error shapers --------------------------------------------------------

namespace detail {
template <class T, class V, class F>
Parser<T, V> mapFailure(Parser<T, V> p, F f) {
  auto run = [p, f = std::move(f)](const TokenStream<T>& s) {
    auto r = p(s);
    if (r.failed() && errorsWanted()) r.asFailed().error = f(std::move(r.asFailed().error));
    return r;
  };
  if constexpr (std::is_same_v<T, V>) {
    if (p.tokenClass()) return Parser<T, V>::makeToken(std::move(run), *p.tokenClass());
  }
  return Parser<T, V>::make(std::move(run));
}
}  // namespace detail

template <class T, class V>
Parser<T, V> label(Parser<T, V> p, std::string l) {
  return detail::mapFailure(std::move(p), [l = std::move(l)](ParseError e) { return Error(l, std::move(e)); });
}

template <class T, class V>
Parser<T, V> replaceError(Parser<T, V> p, std::string m) {
  return detail::mapFailure(std::move(p), [m = std::move(m)](ParseError) { return Err(m); });
}

// p with its value mapped by f(matchat, value); matchat kept.
template <class T, class V, class F>
auto mapWithPosition(Parser<T, V> p, F f) {
  using W = std::decay_t<std::invoke_result_t<F&, const std::optional<Position>&, V&&>>;
  return Parser<T, W>::make([p = std::move(p), f = std::move(f)](const TokenStream<T>& s) {
    auto r = p(s);
    if (r.failed()) return passFailure<T, V, W>(std::move(r));
    auto& ok = r.asParsed();
    return ParseResult<T, W>(Parsed<T, W>{ok.remaining, ok.matchat, f(ok.matchat, std::move(ok.tree))});
  });
}

// --- token parsers --------------------------------------------------------

template <class T>
Parser<T, T> symbol(T c) {
  return label(satisfy<T>([c](const T& t) { return t == c; }), "symbol " + TokenTraits<T>::textForm(c));
}

template <class T>
Parser<T, T> oneOfSymbols(const std::vector<T>& cs) {
  std::vector<Parser<T, T>> ps;
  ps.reserve(cs.size());
  for (const auto& c : cs) ps.push_back(symbol<T>(c));
  return choice(std::move(ps));
}
inline Parser<char, char> oneOfSymbols(std::string_view cs) {
  return oneOfSymbols<char>(std::vector<char>(cs.begin(), cs.end()));
}

// One token, provided p does not match at the input.
template <class T, class V>
Parser<T, T> anyExcept(Parser<T, V> p) {
  auto run = [p](const TokenStream<T>& s) {
    using R = ParseResult<T, T>;
    if (s.empty()) return R(Failed<T>{s, std::nullopt, lazyErr("cannot match nothing")});
    bool matched;
    {
      FastPassScope quiet;  // only success or failure counts
      matched = p(s).parsed();
    }
    if (matched) return R(Failed<T>{s.rest(), std::nullopt, lazyErr("unwanted match")});
    return R(Parsed<T, T>{s.rest(), s.firstPos(), s.first()});
  };
  if constexpr (std::is_same_v<T, V>) {
    if (p.tokenClass()) return Parser<T, T>::makeToken(std::move(run), p.tokenClass()->complement());
  }
  return Parser<T, T>::make(std::move(run));
}

// p, provided q does not match at the input.
template <class T, class V, class W>
Parser<T, V> except(Parser<T, V> p, Parser<T, W> q) {
  return Parser<T, V>::make([p = std::move(p), q = std::move(q)](const TokenStream<T>& s) {
    bool matched;
    {
      FastPassScope quiet;  // only success or failure counts
      matched = q(s).parsed();
    }
    if (matched) return ParseResult<T, V>(Failed<T>{s, s.firstPosition(), lazyErr("exception matched")});
    return p(s);
  });
}

// The sequencing interface as a record, for code that is written against it.
template <class T>
struct ParserSequencing {
  template <class V, class F>
  auto bind(Parser<T, V> p, F f) const {
    return parser::bind(std::move(p), std::move(f));
  }
  template <class V, class W>
  Parser<T, W> then(Parser<T, V> p, Parser<T, W> q) const {
    return parser::then(std::move(p), std::move(q));
  }
  template <class V>
  Parser<T, V> ret(V v) const {
    return succeed<T, V>(std::move(v));
  }
  template <class V>
  Parser<T, V> fail(std::string text) const {
    return parser::fail<T, V>(std::move(text));
  }
};
template <class T>
inline constexpr ParserSequencing<T> parserSequencing{};

}  // namespace zubrell::parser
