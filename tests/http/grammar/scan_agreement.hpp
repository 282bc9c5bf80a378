// Shared by the tests of the direct scans: a rule that reads the text
// directly in the fast pass must give every field of its combinator
// definition's result, in both passes, and the same error tree where it
// fails. The texts come from all short strings of a few units and from many
// longer strings of typical pieces.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "http/grammar/building_blocks.hpp"
#include "http/model/text_form.hpp"

namespace zubrell::http::testing {

// The exact bits of the quality values, which the text forms round.
inline std::string weightBits(const QValue& q) {
  std::uint32_t bits;
  std::memcpy(&bits, &q.weight, sizeof bits);
  return std::to_string(bits);
}
inline std::string weightBits(const AcceptParam& a) { return weightBits(a.quality); }
inline std::string weightBits(const std::optional<QValue>& q) { return q ? weightBits(*q) : ""; }
template <class V>
std::string weightBits(const V&) {
  return "";
}
inline std::string weightBits(const std::vector<std::pair<MediaRange, std::optional<AcceptParam>>>& items) {
  std::string bits;
  for (const auto& item : items) bits += (item.second ? weightBits(*item.second) : "-") + " ";
  return bits;
}

template <class V>
std::string resultFields(const CharResult<V>& r) {
  if (r.parsed()) {
    const auto& ok = r.asParsed();
    return "parsed rest " + std::to_string(ok.remaining.offset()) + " " + std::to_string(ok.remaining.size()) +
           (ok.remaining.storage() ? " stored" : " unstored") + " matchat " +
           parser::optionalPositionTextForm(ok.matchat) + " value " + textForm(ok.tree) + " " + weightBits(ok.tree);
  }
  const auto& f = r.asFailed();
  return "failed leftover " + std::to_string(f.leftover.offset()) + " " + std::to_string(f.leftover.size()) +
         (f.leftover.storage() ? " stored" : " unstored") + " errorat " + parser::optionalPositionTextForm(f.errorat);
}

template <class V>
void expectSameAsDefinition(const CharParser<V>& rule, const CharParser<V>& definition, const std::string& input) {
  const auto text = parser::annotateText(input);
  for (const bool fast : {true, false}) {
    std::optional<parser::FastPassScope> scope;
    if (fast) scope.emplace();
    const auto got = rule(text.stream());
    const auto want = definition(text.stream());
    ASSERT_EQ(resultFields(got), resultFields(want))
        << parser::stringTextForm(input) << (fast ? " fast" : " diagnostic");
    if (want.failed()) {
      ASSERT_TRUE(got.asFailed().error == want.asFailed().error)
          << parser::stringTextForm(input) << (fast ? " fast" : " diagnostic");
    }
  }
}

// f of every text of at most maxUnits units; stops at a fatal failure.
inline void forAllTexts(const std::vector<std::string>& units, std::size_t maxUnits,
                        const std::function<void(const std::string&)>& f) {
  std::vector<std::size_t> digits;
  for (std::size_t length = 0; length <= maxUnits; ++length) {
    digits.assign(length, 0);
    for (;;) {
      std::string input;
      for (auto d : digits) input += units[d];
      f(input);
      if (::testing::Test::HasFatalFailure()) return;
      std::size_t k = 0;
      while (k < length && ++digits[k] == units.size()) digits[k++] = 0;
      if (k == length) break;
    }
  }
}

// A fixed generator of draws below a bound.
class Draws {
 public:
  std::uint32_t below(std::size_t bound) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % static_cast<std::uint32_t>(bound);
  }

 private:
  std::uint32_t state_ = 12345;
};

// f of count texts of 1 to maxPieces pieces each; stops at a fatal failure.
inline void forRandomTexts(const std::vector<std::string>& pieces, int count, std::uint32_t maxPieces,
                           const std::function<void(const std::string&)>& f) {
  Draws draws;
  for (int i = 0; i < count; ++i) {
    std::string input;
    const auto n = 1 + draws.below(maxPieces);
    for (std::uint32_t k = 0; k < n; ++k) input += pieces[draws.below(pieces.size())];
    f(input);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// f of count texts of one piece from each slot in turn, so that texts of a
// given shape and its near misses are drawn; stops at a fatal failure.
inline void forShapedTexts(const std::vector<std::vector<std::string>>& slots, int count,
                           const std::function<void(const std::string&)>& f) {
  Draws draws;
  for (int i = 0; i < count; ++i) {
    std::string input;
    for (const auto& slot : slots) input += slot[draws.below(slot.size())];
    f(input);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace zubrell::http::testing
