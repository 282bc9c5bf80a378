// The algebras with which messages are folded (fold.hpp):
//   identityAlg()        rebuilds the folded value (a deep copy)
//   reduceAlg(c, u)      gathers one result over a whole message with the
//                        combining function c and the unit u
//   closeAlg()           does the message list the connection token close?
//   versionBelowAlg(v)   does the message carry a version below v?
//   addCloseAlg()        puts "Connection: close" in front of the headers
// The constant algebras are built once, on first use, and shared by all
// threads; versionBelowAlg and reduceAlg give a new algebra on every call.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "http/fold/cata_alg.hpp"
#include "http/fold/fold.hpp"
#include "http/model/model.hpp"

namespace zubrell::http::algebra {

using fold::BoolAlg;
using fold::CataAlg;
using fold::IdentityAlg;
using fold::SameResult;

// Every slot holds its model constructor: a constant, or the constructor
// function over the folded fields.
const IdentityAlg& identityAlg();

// A query algebra with one result type V for every model type. Lists are
// reduced from the right, [r1, ..., rn] giving c(r1, c(r2, ... c(rn, u))),
// and an absent optional counts as u. The parts of one constructor are
// combined left to right: a request gives
// c(c(requestline, reduce(headers)), body or u). Slots whose constructor
// holds no model value give u.
template <class V>
CataAlg<SameResult<V>> reduceAlg(std::type_identity_t<std::function<V(V, V)>> combine, V unit);

// reduceAlg(or, false), with onConnection true when a token is exactly
// "close" (letter case counts).
const BoolAlg& closeAlg();

// reduceAlg(or, false), with onVersion true when Version major minor is
// below v (major first, then minor).
BoolAlg versionBelowAlg(const Version& v);

// identityAlg with onRequest and onResponse putting a Connection header
// with the single token "close" before the first header. Trailer headers
// are left alone; a message that has one already gets another.
const IdentityAlg& addCloseAlg();

// ---------------------------------------------------------------- reduceAlg

template <class V>
CataAlg<SameResult<V>> reduceAlg(std::type_identity_t<std::function<V(V, V)>> combine, V unit) {
  using R = SameResult<V>;
  using List = std::vector<V>;
  using Maybe = std::optional<V>;

  CataAlg<R> alg = fold::makeCataAlg<R>([&unit](auto c) {
    using C = typename decltype(c)::type;
    if constexpr (C::fieldCount == 0)
      return unit;
    else
      return [unit](const auto&...) { return unit; };
  });

  auto reduce = [combine, unit](List rs) {
    V acc = unit;
    for (std::size_t i = rs.size(); i-- > 0;) acc = combine(std::move(rs[i]), std::move(acc));
    return acc;
  };
  auto orUnit = [unit](Maybe r) { return r ? std::move(*r) : unit; };
  auto reduceIt = [reduce](List rs) { return reduce(std::move(rs)); };
  auto itself = [](V r) { return r; };
  auto message = [combine, reduce, orUnit](V line, List headers, Maybe body) {
    return combine(combine(std::move(line), reduce(std::move(headers))), orUnit(std::move(body)));
  };
  // The items of Accept-Charset and Accept-Language contribute their quality.
  auto qualities = [reduce, orUnit](auto items) {
    List rs;
    rs.reserve(items.size());
    for (auto& item : items) rs.push_back(orUnit(std::move(item.second)));
    return reduce(std::move(rs));
  };
  // If-Match and If-None-Match: Star gives the empty list.
  auto entityTags = [reduce](StarOr<List> tags) { return reduce(fold::starOrDefault<List>(List{}, tags)); };

  alg.onTransferExtension = [reduce](const std::string&, List ps) { return reduce(std::move(ps)); };
  alg.onChunk = [orUnit](std::int32_t, Maybe ext, const std::string&) { return orUnit(std::move(ext)); };
  alg.onLastChunk = orUnit;
  alg.onMediaType = [reduce](const std::string&, const std::string&, List ps) { return reduce(std::move(ps)); };
  alg.onChunkedBody = [combine, reduce](List chunks, V last, List trailer) {
    return combine(combine(reduce(std::move(chunks)), std::move(last)), reduce(std::move(trailer)));
  };
  alg.onRequest = message;
  alg.onRequestLine = [combine](V method, V target, V version) {
    return combine(combine(std::move(method), std::move(target)), std::move(version));
  };
  alg.onResponse = message;
  alg.onStatusLine = [combine](V version, V code, const std::string&) {
    return combine(std::move(version), std::move(code));
  };
  alg.onAccept = [combine, reduce, orUnit](std::vector<std::pair<V, Maybe>> items) {
    List rs;
    rs.reserve(items.size());
    for (auto& [range, param] : items) rs.push_back(combine(std::move(range), orUnit(std::move(param))));
    return reduce(std::move(rs));
  };
  alg.onAcceptCharset = qualities;
  alg.onAcceptEncoding = [combine, reduce, orUnit, unit](std::vector<std::pair<StarOr<V>, Maybe>> items) {
    List rs;
    rs.reserve(items.size());
    for (auto& [coding, quality] : items)
      rs.push_back(combine(fold::starOrDefault<V>(unit, coding), orUnit(std::move(quality))));
    return reduce(std::move(rs));
  };
  alg.onAcceptLanguage = qualities;
  alg.onAllow = reduceIt;
  alg.onCacheControl = reduceIt;
  alg.onContentEncoding = reduceIt;
  alg.onContentLanguage = reduceIt;
  alg.onExpect = reduceIt;
  alg.onPragma = reduceIt;
  alg.onTE = reduceIt;
  alg.onTransferEncoding = reduceIt;
  alg.onVia = reduceIt;
  alg.onWarning = reduceIt;
  alg.onContentType = itself;
  alg.onETag = itself;
  alg.onIfRange = itself;
  alg.onRange = itself;
  alg.onRetryAfter = itself;
  alg.onIfMatch = entityTags;
  alg.onIfNoneMatch = entityTags;
  alg.onAllMediaTypes = reduceIt;
  alg.onAllMediaSubTypes = [reduce](const std::string&, List ps) { return reduce(std::move(ps)); };
  alg.onMediaRange = [reduce](const std::string&, const std::string&, List ps) { return reduce(std::move(ps)); };
  alg.onAcceptParam = [combine, reduce](V quality, List extensions) {
    return combine(std::move(quality), reduce(std::move(extensions)));
  };
  alg.onExpectationExtension = [reduce, unit](const std::string&, std::optional<std::pair<std::string, List>> value) {
    return value ? reduce(std::move(value->second)) : unit;
  };
  alg.onIfRangeEntityTag = itself;
  alg.onByteRangesSpecifier = reduceIt;
  alg.onExtensionTCoding = [combine, orUnit](V coding, Maybe params) {
    return combine(std::move(coding), orUnit(std::move(params)));
  };
  alg.onViaDetails = [](const std::pair<std::optional<std::string>, std::string>&, V receivedBy,
                        const std::optional<std::string>&) { return receivedBy; };
  alg.onWarningValue = [](const std::string&, V agent, const std::string&, const std::optional<CalendarTime>&) {
    return agent;
  };
  return alg;
}

// Compiled once in algebras.cpp.
extern template BoolAlg reduceAlg<bool>(std::function<bool(bool, bool)>, bool);

}  // namespace zubrell::http::algebra
