// Request fixtures: each file under tests/fixtures/requests/ holds a raw
// received text beside the outcome of parsing it as the server does.
//
// File format (sections start with a line "=== <name>"; lines before the
// first section are comments):
//   === request        the received text. The file's own line breaks are not
//                      part of it: every control character is written as a
//                      marker, <CR> <LF> <HT> <SP> (a blank that would not
//                      show, at a line end) or <xHH> for any other byte.
//   === request file   instead of the text: a path below tests/fixtures
//                      whose bytes are the received text (captured clients).
//   === parsed         the model text form of each parsed request, one a line
//   === remaining      the text form of the unread rest ("" when all is read)
//   === bad request    instead of parsed/remaining: the exact log text
//                      "Bad request: ... at ..." (it may span several lines)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "http/grammar/request.hpp"
#include "http/model/text_form.hpp"
#include "request_fixtures.hpp"

namespace zubrell::http {
namespace {

using testing::allFixtures;
using testing::Fixture;

// The outcome in the fixture's own terms.
std::map<std::string, std::string> outcome(const std::string& received) {
  auto parse = parseRequests(received);
  std::map<std::string, std::string> out;
  if (parse.result.failed()) {
    out["bad request"] = parse.badRequest;
    return out;
  }
  const auto& ok = parse.result.asParsed();
  std::string parsed;
  for (const auto& r : ok.tree) {
    if (!parsed.empty()) parsed += "\n";
    parsed += textForm(r);
  }
  out["parsed"] = parsed;
  out["remaining"] = parser::stringTextForm(ok.remaining.view());
  EXPECT_TRUE(parse.badRequest.empty());
  return out;
}

std::map<std::string, std::string> expected(const Fixture& f) {
  std::map<std::string, std::string> out;
  for (const char* key : {"parsed", "remaining", "bad request"})
    if (auto it = f.sections.find(key); it != f.sections.end()) out[key] = it->second;
  return out;
}

TEST(RequestFixtures, EachFileParsesToItsOutcome) {
  const auto fixtures = allFixtures();
  ASSERT_GE(fixtures.size(), 20u);
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.name);
    const auto want = expected(f);
    ASSERT_TRUE(want.count("bad request") || (want.count("parsed") && want.count("remaining"))) << "incomplete fixture";
    const auto got = outcome(f.request);
    for (const auto& [key, text] : want) {
      auto it = got.find(key);
      ASSERT_NE(it, got.end()) << "no " << key << "; got:\n"
                               << (got.count("parsed") ? got.at("parsed") : got.at("bad request"));
      EXPECT_EQ(it->second, text) << key;
    }
  }
}

// The rules are shared constants: parsing the same texts from 16 threads at
// once gives the results of a single thread.
TEST(RequestFixtures, SixteenThreadsAgree) {
  const auto fixtures = allFixtures();
  std::vector<std::map<std::string, std::string>> single;
  for (const auto& f : fixtures) single.push_back(outcome(f.request));
  std::vector<int> mismatches(16, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round)
        for (std::size_t i = 0; i < fixtures.size(); ++i) {
          auto parse = parseRequests(fixtures[(i + static_cast<std::size_t>(t)) % fixtures.size()].request);
          const auto& want = single[(i + static_cast<std::size_t>(t)) % fixtures.size()];
          std::string got;
          if (parse.result.failed()) {
            got = parse.badRequest;
            if (got != want.at("bad request")) ++mismatches[static_cast<std::size_t>(t)];
          } else {
            for (const auto& r : parse.result.asParsed().tree) got += (got.empty() ? "" : "\n") + textForm(r);
            if (got != want.at("parsed")) ++mismatches[static_cast<std::size_t>(t)];
          }
        }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 16; ++t) EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace zubrell::http
