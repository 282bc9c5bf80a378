// URI grammar and rendering: ns per URI, MB/s and heap allocations per URI.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "toolkit/toolkit.hpp"
#include "uri/uri_fold.hpp"
#include "uri/uri_grammar.hpp"

// Counting replacement of the global allocation functions (GCC warns about
// malloc/free pairing it cannot see through here).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Counts calls to the replaced operator new in the whole program, so readers take the difference
// of two loads. Relaxed order is enough because the count guards no other data.
std::atomic<std::size_t> allocations{0};

}  // namespace

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null without having failed, so a zero-size request asks for one byte;
  // null then only means out of memory.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory comes from malloc above, so both delete forms must hand it to free, which ignores null.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace zubrell;

const std::string kTypical = "http://user@www.example.org:8080/a/b;p?q=1#f";

// About 2 KiB: a deep path of short segments with parameters, then a query.
std::string longPathWithQuery() {
  std::string s = "http://www.example.org";
  int k = 0;
  while (s.size() < 1536) {
    // Every fourth segment carries a parameter: /segment3;v=1, /segment7;v=1 and so on. The loop
    // tests the size before appending, so the path may end slightly over 1536 bytes.
    s += "/segment" + std::to_string(k) + (k % 4 == 3 ? ";v=1" : "");
    ++k;
  }
  s += "?";
  k = 0;
  while (s.size() < 2048) {
    s += "key" + std::to_string(k) + "=value" + std::to_string(k) + "&";
    ++k;
  }
  // Drops the '&' left after the last key=value pair.
  s.pop_back();
  return s;
}

template <class V>
void parseLoop(benchmark::State& state, const uri::CharParser<V>& rule, const std::string& input) {
  // Must stay alive for the whole loop, as the stream is taken from it.
  auto text = parser::annotateText(input);
  const auto stream = text.stream();
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    auto r = parser::runParser(rule, stream);
    // A parse that succeeds but leaves input behind counts as an error too, so a rule that stops
    // early can't pass for a fast one. The first test guards asParsed().
    if (!r.parsed() || !r.asParsed().remaining.empty()) state.SkipWithError("not read whole");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  // The rate flag divides the iterations by the elapsed time and the invert flag flips the
  // quotient, giving seconds per iteration: 1,000,000 iterations in 0.5 s give 5e-7, printed with
  // an SI prefix as about 500n.
  state.counters["ns/URI"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/URI"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_UriReference_Typical(benchmark::State& state) { parseLoop(state, uri::uriReferenceRule(), kTypical); }
void BM_UriReference_Long(benchmark::State& state) { parseLoop(state, uri::uriReferenceRule(), longPathWithQuery()); }
void BM_AbsoluteUri_Typical(benchmark::State& state) {
  // An absolute URI has no fragment, so the text is cut before '#'; with "#f" left in, the rule
  // would not read the whole input.
  parseLoop(state, uri::absoluteUriRule(), kTypical.substr(0, kTypical.find('#')));
}
void BM_HostPort(benchmark::State& state) {
  parseLoop(state, uri::hostPortRule(), std::string("www.example.org:8080"));
}

// The same grammar run through its combinator form, for comparison.
void BM_Combinators_Typical(benchmark::State& state) {
  parseLoop(state, uri::detail::combinatorUriReferenceRule(), kTypical);
}
void BM_Combinators_Long(benchmark::State& state) {
  parseLoop(state, uri::detail::combinatorUriReferenceRule(), longPathWithQuery());
}

void BM_Render_Typical(benchmark::State& state) {
  auto text = parser::annotateText(kTypical);
  // Parsed once outside the loop, so only rendering is timed. Plain auto makes value an object of
  // its own, which outlives the temporary parse result.
  const auto value = parser::runParser(uri::uriReferenceRule(), text.stream()).asParsed().tree;
  for (auto _ : state) benchmark::DoNotOptimize(uri::foldUriReference(uri::uriRenderAlg(), value));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTypical.size()));
  state.counters["ns/URI"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_UriReference_Typical);
BENCHMARK(BM_UriReference_Long);
BENCHMARK(BM_AbsoluteUri_Typical);
BENCHMARK(BM_HostPort);
BENCHMARK(BM_Combinators_Typical);
BENCHMARK(BM_Combinators_Long);
BENCHMARK(BM_Render_Typical);

}  // namespace

BENCHMARK_MAIN();
