// The cost of one answer after the parse: the report page, the response model
// and its wire text, as a connection thread makes them for one request.
//
//   server_bench                          all benchmarks
//   server_bench --benchmark_filter=Curl  the answer to a curl GET
//   server_bench --memory [MiB]           peak resident memory of the answer
//                                         steps for one POST (64 MiB default)
//
// Each benchmark reports the time and the heap allocations per answer; the
// allocations count operator new and GMP's own allocations (its integers do
// not go through operator new).
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/alloc_counter.hpp"
#include "bench/read_file.hpp"
#include "server/http_glue.hpp"
#include "server/report.hpp"
#include "server/server_loop.hpp"

namespace {

using namespace zubrell::server;
using zubrell::bench::allocations;

// ------------------------------------------------------------ GMP's allocations

void countOne() { allocations.store(allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
void* gmpAllocate(std::size_t n) {
  countOne();
  if (void* p = std::malloc(n)) return p;
  std::abort();
}
void* gmpReallocate(void* p, std::size_t, std::size_t n) {
  countOne();
  if (void* q = std::realloc(p, n)) return q;
  std::abort();
}
void gmpFree(void* p, std::size_t) { std::free(p); }

// ------------------------------------------------------------ inputs

PeerAddress loopbackPeer() {
  PeerAddress peer;
  auto& a = reinterpret_cast<sockaddr_in&>(peer.storage);
  a.sin_family = AF_INET;
  a.sin_port = htons(49152);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  peer.length = sizeof a;
  return peer;
}

struct Received {
  std::string text;
  Request request;
};

Received parsed(std::string text) {
  ReceivedRequests r = parseReceived(text);
  if (!r.parsed) {
    std::fprintf(stderr, "the bench request does not parse: %s\n", r.badRequest.c_str());
    std::exit(2);
  }
  return {std::move(text), std::move(r.requests.front())};
}

const Received& curlGet() {
  static const Received r = parsed(readFile(std::string(ZUBRELL_BENCH_CORPUS) + "/curl-get.http"));
  return r;
}

std::string postOf(std::size_t bodySize) {
  std::string text = "POST /big HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(bodySize) + "\r\n\r\n";
  const std::size_t head = text.size();
  text.resize(head + bodySize, 'b');
  for (std::size_t i = 0; i < bodySize; i += 64) text[head + i] = "<&>\""[i / 64 % 4];
  return text;
}

// The steps of one answer as the connection thread takes them: the response
// operation, the close rule and the wire text.
std::string answer(const PeerAddress& peer, const Received& r) {
  return wireText(responseToSend(r.request, respond(peer, r.request, r.text)));
}

void report(benchmark::State& state, long long allocationsBefore, std::size_t bytesPerAnswer) {
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - allocationsBefore) / n);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytesPerAnswer));
}

// ------------------------------------------------------------ benchmarks

void BM_CurlGetPage(benchmark::State& state) {
  const Received& r = curlGet();
  const PeerAddress peer = loopbackPeer();
  const long long before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(reportPage(r.request, peer, r.text));
  report(state, before, r.text.size());
}
BENCHMARK(BM_CurlGetPage);

void BM_CurlGetResponse(benchmark::State& state) {
  const Received& r = curlGet();
  const PeerAddress peer = loopbackPeer();
  const long long before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(respond(peer, r.request, r.text));
  report(state, before, r.text.size());
}
BENCHMARK(BM_CurlGetResponse);

// The target figure: page, response and wire text of a curl GET.
void BM_CurlGetAnswer(benchmark::State& state) {
  const Received& r = curlGet();
  const PeerAddress peer = loopbackPeer();
  const long long before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(answer(peer, r));
  report(state, before, r.text.size());
}
BENCHMARK(BM_CurlGetAnswer);

// A POST whose body of the given size holds every character the page escapes.
void BM_PostAnswer(benchmark::State& state) {
  const Received r = parsed(postOf(static_cast<std::size_t>(state.range(0))));
  const PeerAddress peer = loopbackPeer();
  const long long before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(answer(peer, r));
  report(state, before, r.text.size());
}
BENCHMARK(BM_PostAnswer)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------ --memory

long residentPeakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

long residentNowKiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What a connection thread holds while it answers one POST: the received
// text, its parse, and then the answer steps; the peak after each step, and
// what is still held once the wire text stands, as while it is sent.
int memory(std::size_t mib) {
  const std::size_t size = mib << 20;
  const long start = residentPeakKiB();
  const long startNow = residentNowKiB();
  const auto line = [&](const char* step) {
    const long peak = residentPeakKiB();
    std::printf("%-28s peak %7ld MiB  = %.2f x the body\n", step, peak / 1024,
                static_cast<double>(peak - start) * 1024.0 / static_cast<double>(size));
  };
  std::string text = postOf(size);
  line("received text");
  ReceivedRequests received = parseReceived(text);
  line("parsed");
  const PeerAddress peer = loopbackPeer();
  const Answer answer = answerFor(peer, std::move(received.requests.front()), text, false, respond);
  line("page, response, wire text");
  const long held = residentNowKiB() - startNow;
  std::printf("wire text: %zu bytes; held beside it at the send: %ld MiB = %.2f x the wire text\n", answer.wire.size(),
              held / 1024, static_cast<double>(held) * 1024.0 / static_cast<double>(answer.wire.size()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  mp_set_memory_functions(gmpAllocate, gmpReallocate, gmpFree);
  if (argc >= 2 && std::strcmp(argv[1], "--memory") == 0)
    return memory(argc >= 3 ? static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10)) : 64);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
