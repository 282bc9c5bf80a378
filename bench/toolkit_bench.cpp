// Combinator costs: one-token scans, general repetitions, failing choices.
#include <benchmark/benchmark.h>

#include "alloc_counter.hpp"
#include "toolkit/toolkit.hpp"

using namespace zubrell::parser;

namespace {

const Parser<char, char>& alpha() {
  // Setting bit 0x20 maps upper case onto lower, so one range test covers both: 'A' (0x41) becomes
  // 'a' (0x61), while '[' (0x5B) becomes 0x7B, just past 'z', and is rejected.
  static const auto p = satisfy<char>([](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
  return p;
}

// Call this after the timing loop, when the iteration count is final; before must be read once
// setup is done, or setup allocations are spread over the iterations too.
void reportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(zubrell::bench::allocations.load() - before) /
                                                     static_cast<double>(state.iterations()));
}

void BM_ManyOneTokenClass(benchmark::State& state) {
  auto text = annotateText(std::string(static_cast<std::size_t>(state.range(0)), 'x'));
  auto p = many(alpha());
  for (auto _ : state) benchmark::DoNotOptimize(runParser(p, text.stream()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManyOneTokenClass)->Arg(1 << 10)->Arg(1 << 20);

void BM_ManyGeneral(benchmark::State& state) {
  auto text = annotateText(std::string(static_cast<std::size_t>(state.range(0)), 'x'));
  // The identity mapping leaves every character as it is, so this reads the same input to the same
  // result as BM_ManyOneTokenClass and the gap between them is the cost of the general route.
  auto p = many(mapValue(alpha(), [](char c) { return c; }));
  for (auto _ : state) benchmark::DoNotOptimize(runParser(p, text.stream()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManyGeneral)->Arg(1 << 10)->Arg(1 << 20);

// Twenty literals that all fail before the last one matches: the cost of
// recovered alternatives, which must allocate no error trees.
void BM_ChoiceOfFailingLiterals(benchmark::State& state) {
  std::vector<Parser<char, std::string>> alts;
  for (int i = 0; i < 20; ++i) alts.push_back(label(literal("Header-" + std::to_string(i)), "header"));
  alts.push_back(literal("Extension"));
  auto p = choice(alts);
  auto text = annotateText("Extension: value\r\n");
  // Read after the parsers and the annotated text are built, so that only allocations from the
  // loop are counted.
  const long long before = zubrell::bench::allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(runParser(p, text.stream()));
  reportAllocations(state, before);
}
BENCHMARK(BM_ChoiceOfFailingLiterals);

// The diagnostic run of a failure builds the whole tree.
void BM_FailureWithTree(benchmark::State& state) {
  std::vector<Parser<char, std::string>> alts;
  for (int i = 0; i < 20; ++i) alts.push_back(label(literal("Header-" + std::to_string(i)), "header"));
  auto p = choice(alts);
  auto text = annotateText("Extension: value\r\n");
  // No alternative matches here, since the input starts with 'E' and every literal with 'H', so
  // error() always has a failure to take. Rendering the text is timed along with the parse.
  for (auto _ : state) benchmark::DoNotOptimize(showParseError(error(runParser(p, text.stream()))));
}
BENCHMARK(BM_FailureWithTree);

}  // namespace

BENCHMARK_MAIN();
