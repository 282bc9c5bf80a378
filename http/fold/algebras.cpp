/*
 * Builds each algebra from a base by replacing a few slots and leaving the rest. The queries start
 * from an or-reduction with unit false, so one slot that gives true decides the whole message; the
 * rewriting one starts from a copy of the rebuilding algebra. Function-local statics make the
 * shared ones on first use, whatever the order of the calls.
 */
#include "http/fold/algebras.hpp"

#include <functional>

#include "http/model/equality.hpp"

namespace zubrell::http::algebra {

template BoolAlg reduceAlg<bool>(std::function<bool(bool, bool)>, bool);

const IdentityAlg& identityAlg() {
  static const IdentityAlg alg = fold::makeCataAlg<fold::ModelResults>([](auto c) {
    using C = typename decltype(c)::type;
    using T = typename C::ModelType;
    if constexpr (C::fieldCount == 0)
      return T{C{}};
    else
      return [](auto&&... fields) -> T { return T{C{std::forward<decltype(fields)>(fields)...}}; };
  });
  return alg;
}

namespace {
BoolAlg orAlg() { return reduceAlg<bool>(std::logical_or<bool>{}, false); }
}  // namespace

const BoolAlg& closeAlg() {
  static const BoolAlg alg = [] {
    BoolAlg a = orAlg();
    // The base slot would give false here, since the tokens are plain strings and hold no folded
    // value.
    a.onConnection = [](const std::vector<std::string>& tokens) {
      for (const std::string& token : tokens)
        if (stringEquality(token, "close")) return true;
      return false;
    };
    return a;
  }();
  return alg;
}

BoolAlg versionBelowAlg(const Version& v) {
  BoolAlg a = orAlg();
  // v is captured by value, so the algebra stays usable after the caller's Version is gone. With v
  // = 1.1, a message version of 1.0 gives true and 1.1 gives false.
  a.onVersion = [v](const mpz_class& major, const mpz_class& minor) { return versionLess(Version{major, minor}, v); };
  return a;
}

const IdentityAlg& addCloseAlg() {
  static const IdentityAlg alg = [] {
    IdentityAlg a = identityAlg();
    a.onRequest = [](RequestLine line, std::vector<Header> headers, std::optional<MessageBody> body) {
      headers.insert(headers.begin(), Connection{{"close"}});
      return Request{std::move(line), std::move(headers), std::move(body)};
    };
    a.onResponse = [](StatusLine line, std::vector<Header> headers, std::optional<MessageBody> body) {
      headers.insert(headers.begin(), Connection{{"close"}});
      return Response{std::move(line), std::move(headers), std::move(body)};
    };
    return a;
  }();
  return alg;
}

}  // namespace zubrell::http::algebra
