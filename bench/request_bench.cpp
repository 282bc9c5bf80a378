// Request parsing speed, scaling and memory, beside two peer parsers.
//
//   request_bench                      all benchmarks, then the ratio table
//   request_bench --memory             peak resident memory of a 64 MiB request
//   request_bench --benchmark_filter=Browser   (the usual Google Benchmark flags)
//   request_bench --benchmark_filter=Lists     one long list header per row, the
//                                              time and peak heap per input byte
//   request_bench --benchmark_filter=64MiB     the bodies beside malloc+memcpy
//   bench/compare.sh <commit> [filter]         an earlier commit beside this tree
//
// Peers: Debian's http_parser (loaded with dlopen, so no link dependency) and
// Boost.Beast's request_parser (header-only). Each is skipped when absent.
// Every benchmark reports ns per request (or MB/s) and the heap allocations
// per request.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "http/grammar/request.hpp"

#if __has_include(<http_parser.h>) && __has_include(<dlfcn.h>)
#include <dlfcn.h>
#include <http_parser.h>
// Set only when both headers are found at compile time; runHttpParser tests it and otherwise
// compiles to a body that just marks its rows as skipped.
#define ZUBRELL_HAVE_HTTP_PARSER 1
#endif

#if __has_include(<boost/beast/http.hpp>)
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#define ZUBRELL_HAVE_BEAST 1
#endif

// ------------------------------------------------------------ heap counting

#include "bench/alloc_counter.hpp"
#include "bench/read_file.hpp"

// A reference to the shared counter, not a copy of its value, so a load here sees what operator
// new has counted up to that moment.
static std::atomic<long long>& heapAllocations = zubrell::bench::allocations;
static std::atomic<long long>& heapPeak = zubrell::bench::peakBytes;

namespace {

using zubrell::http::parseRequests;

// ------------------------------------------------------------ corpus

std::string corpusFile(const char* name) { return readFile(std::string(ZUBRELL_BENCH_CORPUS) + "/" + name); }

// The file is read on the first call, which comes from inside a running benchmark, so a corpus
// file is needed only when a row that uses it is selected. Later calls return the same string.
const std::string& browserGet() {
  static const std::string text = corpusFile("chromium-navigate.http");
  return text;
}
const std::string& curlGet() {
  static const std::string text = corpusFile("curl-get.http");
  return text;
}

const std::string& formPost() {
  static const std::string text = [] {
    // The number in a field name is the offset at which it starts: field0 takes 20 bytes, so the
    // next is field20. The loop may run past 1024, and the resize then cuts the last field so that
    // the body matches the fixed Content-Length.
    std::string body;
    while (body.size() < 1024) body += "field" + std::to_string(body.size()) + "=some%20value&";
    body.resize(1024);
    return "POST /submit HTTP/1.1\r\nHost: 127.0.0.1:18766\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 1024\r\n\r\n" +
           body;
  }();
  return text;
}

const std::string& chunkedPost() {
  // Chunk sizes are hexadecimal: 1a announces the 26 letters, 10 the 16 digits and 5 the word
  // hello, 47 body bytes in all. A changed chunk needs its size line changed with it.
  static const std::string text =
      "POST /upload HTTP/1.1\r\nHost: 127.0.0.1:18766\r\nTransfer-Encoding: chunked\r\n"
      "Content-Type: text/plain\r\nTrailer: Expires\r\n\r\n"
      "1a\r\nabcdefghijklmnopqrstuvwxyz\r\n10\r\n0123456789abcdef\r\n5\r\nhello\r\n"
      "0\r\nExpires: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n";
  return text;
}

std::string plainBodyRequest(std::size_t size) {
  std::string head = "POST /big HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
  std::string text = head;
  // The body is exactly the size written into Content-Length above; the two must agree for the
  // request to be complete.
  text.append(size, 'x');
  return text;
}

// Writes whole chunks until total is reached, so a total that is no multiple of chunk is rounded
// up. The chunk size must not be zero, since it is the step of the loop. 64 MiB in 16 KiB chunks
// gives 4096 of them.
std::string chunkedBodyRequest(std::size_t total, std::size_t chunk) {
  std::string text = "POST /big HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";
  char size[32];
  // The size line is hexadecimal without a prefix, as chunked coding wants it: 16 KiB becomes 4000
  // and a line end. It is the same for each chunk, so it is formatted once.
  std::snprintf(size, sizeof size, "%zx\r\n", chunk);
  const std::string data(chunk, 'y');
  for (std::size_t n = 0; n < total; n += chunk) {
    text += size;
    text += data;
    text += "\r\n";
  }
  text += "0\r\n\r\n";
  return text;
}

std::string manyHeadersRequest(int lines) {
  std::string text = "GET / HTTP/1.1\r\nHost: a\r\n";
  for (int i = 0; i < lines; ++i)
    text += "X-Header-" + std::to_string(i) + ": value number " + std::to_string(i) + "\r\n";
  text += "\r\n";
  return text;
}

// One header whose value is a list of about size bytes: the first item,
// then ", " and the item again until the value is long enough.
struct ListHeader {
  const char* name;
  const char* head;  // what stands before the first item
  const char* item;
};
const ListHeader listHeaders[] = {
    {"Cache-Control", "", "private=\"a\""},  // each item holds a list of field names
    {"Accept", "", "text/html;q=0.9"},
    {"Accept-Encoding", "", "gzip;q=0.5"},
    {"TE", "", "deflate;q=0.5"},
    {"Via", "", "1.1 proxy"},
    {"If-Match", "", "\"abc\""},
    {"Range", "bytes=", "1-2"},
    {"Warning", "", "199 agent \"text\""},
    {"Connection", "", "close"},
    {"Expect", "", "x=y"},
};
// Kept in ascending order, because printLists compares the time per byte of each size with that of
// the size before it.
const std::size_t listSizes[] = {10u << 10, 100u << 10, 1u << 20};

std::string listHeaderRequest(const ListHeader& h, std::size_t size) {
  // Only whole items are added, so the value ends at or a little past size. For Connection and
  // 10240 bytes, 5 bytes of the first item and 1463 repeats of 7 bytes make 10246.
  std::string value = std::string(h.head) + h.item;
  while (value.size() < size) value += std::string(", ") + h.item;
  return "GET / HTTP/1.1\r\nHost: a\r\n" + std::string(h.name) + ": " + value + "\r\n\r\n";
}

// ------------------------------------------------------------ our parser

void parseOnce(benchmark::State& state, std::string text) {
  auto parse = parseRequests(std::move(text));
  if (!parse.badRequest.empty()) {
    state.SkipWithError(parse.badRequest.c_str());
    return;
  }
  benchmark::DoNotOptimize(parse.result);
}

// The received text is handed over by move, as the server does; for large
// texts its copy is made outside the timed region.
void runOurs(benchmark::State& state, const std::string& text) {
  const long long before = heapAllocations.load();
  const bool large = text.size() > (1u << 20);
  for (auto _ : state) {
    if (large) {
      state.PauseTiming();
      std::string copy = text;
      state.ResumeTiming();
      parseOnce(state, std::move(copy));
    } else {
      parseOnce(state, text);
    }
  }
  state.counters["allocs/req"] = benchmark::Counter(static_cast<double>(heapAllocations.load() - before) /
                                                    static_cast<double>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Texts that do not parse: a fast pass that fails, then the diagnostic run
// that builds the error tree and its log text, as the server does.
void runFailing(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto parse = parseRequests(text);
    if (parse.badRequest.empty()) {
      state.SkipWithError("the text parses");
      return;
    }
    benchmark::DoNotOptimize(parse.badRequest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// ------------------------------------------------------------ http_parser

#ifdef ZUBRELL_HAVE_HTTP_PARSER
struct HttpParserLib {
  void (*init)(http_parser*, enum http_parser_type) = nullptr;
  void (*settingsInit)(http_parser_settings*) = nullptr;
  size_t (*execute)(http_parser*, const http_parser_settings*, const char*, size_t) = nullptr;
  bool loaded = false;
  HttpParserLib() {
    void* lib = dlopen("libhttp_parser.so.2.9", RTLD_NOW);
    if (!lib) lib = dlopen("libhttp_parser.so", RTLD_NOW);
    if (!lib) return;
    init = reinterpret_cast<decltype(init)>(dlsym(lib, "http_parser_init"));
    settingsInit = reinterpret_cast<decltype(settingsInit)>(dlsym(lib, "http_parser_settings_init"));
    execute = reinterpret_cast<decltype(execute)>(dlsym(lib, "http_parser_execute"));
    loaded = init && settingsInit && execute;
    // Its header block is limited to 80 KiB unless raised, as a request of
    // many header lines needs.
    using SetMaxHeaderSize = void (*)(std::uint32_t);
    if (auto setMax = reinterpret_cast<SetMaxHeaderSize>(dlsym(lib, "http_parser_set_max_header_size")))
      setMax(std::numeric_limits<std::uint32_t>::max());
  }
};
const HttpParserLib& httpParserLib() {
  static const HttpParserLib lib;
  return lib;
}
// Callbacks that touch every piece, as a consumer of the tokenizer would.
int countData(http_parser* p, const char*, size_t n) {
  *static_cast<std::size_t*>(p->data) += n;
  return 0;
}
#endif

void runHttpParser(benchmark::State& state, const std::string& text) {
#ifdef ZUBRELL_HAVE_HTTP_PARSER
  const auto& lib = httpParserLib();
  if (!lib.loaded) {
    state.SkipWithError("libhttp_parser not found");
    return;
  }
  http_parser_settings settings;
  lib.settingsInit(&settings);
  settings.on_url = countData;
  settings.on_header_field = countData;
  settings.on_header_value = countData;
  settings.on_body = countData;
  const long long before = heapAllocations.load();
  for (auto _ : state) {
    http_parser parser;
    std::size_t seen = 0;
    lib.init(&parser, HTTP_REQUEST);
    parser.data = &seen;
    const size_t n = lib.execute(&parser, &settings, text.data(), text.size());
    if (n != text.size() || parser.http_errno != 0) {
      state.SkipWithError("http_parser failed");
      return;
    }
    benchmark::DoNotOptimize(seen);
  }
  state.counters["allocs/req"] = benchmark::Counter(static_cast<double>(heapAllocations.load() - before) /
                                                    static_cast<double>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
#else
  (void)text;
  state.SkipWithError("http_parser.h not installed");
#endif
}

// ------------------------------------------------------------ Boost.Beast

void runBeast(benchmark::State& state, const std::string& text) {
#ifdef ZUBRELL_HAVE_BEAST
  namespace http = boost::beast::http;
  const long long before = heapAllocations.load();
  for (auto _ : state) {
    http::request_parser<http::string_body> parser;
    parser.eager(true);
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    parser.header_limit(std::numeric_limits<std::uint32_t>::max());
    boost::system::error_code ec;
    parser.put(boost::asio::buffer(text.data(), text.size()), ec);
    if (ec || !parser.is_done()) {
      state.SkipWithError(("beast failed: " + ec.message()).c_str());
      return;
    }
    benchmark::DoNotOptimize(parser.get());
  }
  state.counters["allocs/req"] = benchmark::Counter(static_cast<double>(heapAllocations.load() - before) /
                                                    static_cast<double>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
#else
  (void)text;
  state.SkipWithError("Boost.Beast not installed");
#endif
}

// ------------------------------------------------------------ registrations

struct CorpusEntry {
  const char* name;
  // A function rather than the string itself, so that the text is made when a benchmark asks for
  // it and not at program start.
  const std::string& (*text)();
};
const CorpusEntry corpus[] = {
    {"BrowserGet", browserGet},
    {"CurlGet", curlGet},
    {"FormPost1KiB", formPost},
    {"ChunkedPost", chunkedPost},
};

// A header line without its colon; a chunk cut short; a browser's request
// cut in its headers; a request target with a bad escape.
struct FailingText {
  const char* name;
  std::string text;
};
const std::vector<FailingText>& failingTexts() {
  static const std::vector<FailingText> texts = {
      {"HeaderWithoutColon", "GET / HTTP/1.1\r\nHost: a\r\nBad header\r\n\r\n"},
      {"CutChunk", "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab"},
      {"CutBrowserGet", browserGet().substr(0, 600)},
      {"BadEscapeInTarget", "GET /a%zz HTTP/1.1\r\nHost: a\r\n\r\n"},
  };
  return texts;
}

void registerCorpus() {
  for (const auto& f : failingTexts())
    benchmark::RegisterBenchmark((std::string("Zubrell/Failing/") + f.name).c_str(),
                                 [&f](benchmark::State& s) { runFailing(s, f.text); });
  for (const auto& e : corpus) {
    benchmark::RegisterBenchmark((std::string("Zubrell/") + e.name).c_str(),
                                 [e](benchmark::State& s) { runOurs(s, e.text()); });
    benchmark::RegisterBenchmark((std::string("HttpParser/") + e.name).c_str(),
                                 [e](benchmark::State& s) { runHttpParser(s, e.text()); });
    benchmark::RegisterBenchmark((std::string("Beast/") + e.name).c_str(),
                                 [e](benchmark::State& s) { runBeast(s, e.text()); });
  }
}

void BM_PlainBody64MiB(benchmark::State& state) {
  // The library may call this function several times while it looks for an iteration count; being
  // static, the 64 MiB text is built just once.
  static const std::string text = plainBodyRequest(64u << 20);
  runOurs(state, text);
}
BENCHMARK(BM_PlainBody64MiB)->Unit(benchmark::kMillisecond);

void BM_ChunkedBody64MiB(benchmark::State& state) {
  static const std::string text = chunkedBodyRequest(64u << 20, 16u << 10);
  runOurs(state, text);
}
BENCHMARK(BM_ChunkedBody64MiB)->Unit(benchmark::kMillisecond);

// What a body costs at the least: a fresh block of 64 MiB and a copy of the
// received text into it, then the block let go. The body rows are read
// against it (the ratio table, bench/compare.sh).
void BM_MallocMemcpy64MiB(benchmark::State& state) {
  static const std::string text = plainBodyRequest(64u << 20);
  for (auto _ : state) {
    void* block = std::malloc(text.size());
    if (!block) {
      state.SkipWithError("out of memory");
      return;
    }
    std::memcpy(block, text.data(), text.size());
    benchmark::DoNotOptimize(block);
    benchmark::ClobberMemory();
    std::free(block);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MallocMemcpy64MiB)->Unit(benchmark::kMillisecond);

// The positions of a 64 MiB text of a few lines: the time to annotate it
// (the copy is made outside the timed region) and the heap that its line
// index holds.
void BM_LineIndex64MiB(benchmark::State& state) {
  static const std::string text = plainBodyRequest(64u << 20);
  long long indexBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = text;
    const long long before = zubrell::bench::liveBytes.load();
    state.ResumeTiming();
    auto annotated = zubrell::parser::annotateText(std::move(copy));
    benchmark::DoNotOptimize(annotated);
    state.PauseTiming();
    indexBytes = zubrell::bench::liveBytes.load() - before;
    state.ResumeTiming();
  }
  state.counters["index_MiB"] = benchmark::Counter(static_cast<double>(indexBytes) / (1 << 20));
}
BENCHMARK(BM_LineIndex64MiB)->Unit(benchmark::kMillisecond);

// Requests of many extension header lines, ours and the peers', with the time
// per line.
const int headerLineCounts[] = {1000, 10000, 100000};

void setNsPerLine(benchmark::State& state, int lines) {
  state.counters["ns/line"] = benchmark::Counter(
      static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string headerLinesName(const char* parser, int lines) {
  // Ours keeps the name it has always had, so that earlier builds compare.
  if (std::strcmp(parser, "Zubrell") == 0) return "BM_ExtensionHeaderLines/" + std::to_string(lines);
  return std::string(parser) + "/ExtensionHeaderLines/" + std::to_string(lines);
}

void registerHeaderLines() {
  using Run = void (*)(benchmark::State&, const std::string&);
  const std::pair<const char*, Run> parsers[] = {
      {"Zubrell", runOurs}, {"HttpParser", runHttpParser}, {"Beast", runBeast}};
  for (const auto& [name, run] : parsers)
    for (const int lines : headerLineCounts)
      benchmark::RegisterBenchmark(headerLinesName(name, lines).c_str(), [run = run, lines](benchmark::State& s) {
        run(s, manyHeadersRequest(lines));
        setNsPerLine(s, lines);
      })->Unit(benchmark::kMicrosecond);
}

// Time and peak heap per input byte of a request with one long list header.
// The peak is taken over one parse before the timed runs: the heap in use at
// its highest during the parse, less what was in use before it.
void runListHeader(benchmark::State& state, const ListHeader& h, std::size_t size) {
  const std::string text = listHeaderRequest(h, size);
  // Has to follow the building of text, so that the request itself belongs to the baseline. The
  // reset sets the peak to the bytes now in use, which makes the load on the next line the level
  // before the parse.
  zubrell::bench::resetPeak();
  const long long before = heapPeak.load();
  {
    auto parse = parseRequests(text);
    if (!parse.badRequest.empty()) {
      state.SkipWithError(parse.badRequest.c_str());
      return;
    }
    benchmark::DoNotOptimize(parse.result);
  }
  // The peak outlasts the block above, since freeing lowers only the live count. With 50,000 bytes
  // in use before, a peak of 101,500 and a text of 10,300 bytes, this gives 5 heap bytes per input
  // byte.
  const double peak = static_cast<double>(heapPeak.load() - before) / static_cast<double>(text.size());
  runOurs(state, text);
  state.counters["peak/B"] = benchmark::Counter(peak);
}

// Used both to register the rows and to find their results, which keeps the names equal. A size of
// 1 MiB is written as 1024KiB.
std::string listBenchmarkName(const ListHeader& h, std::size_t size) {
  return std::string("Lists/") + h.name + "/" + std::to_string(size >> 10) + "KiB";
}

void registerLists() {
  for (const auto& h : listHeaders)
    for (const std::size_t size : listSizes)
      benchmark::RegisterBenchmark(listBenchmarkName(h, size).c_str(), [&h, size](benchmark::State& s) {
        runListHeader(s, h, size);
      })->Unit(benchmark::kMicrosecond);
}

// ------------------------------------------------------------ ratio table

// Keeps the console output and remembers the time per iteration of each run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs)
      if (!r.error_occurred) {
        times_[r.benchmark_name()] = r.GetAdjustedRealTime() * timeUnitNs(r.time_unit);
        const auto peak = r.counters.find("peak/B");
        if (peak != r.counters.end()) peaks_[r.benchmark_name()] = peak->second.value;
      }
  }
  void printRatios() const {
    std::printf("\nns per request (or per line) and our time divided by the peer's:\n");
    for (const auto& e : corpus) {
      if (find(std::string("Zubrell/") + e.name) <= 0) continue;
      std::printf("  %-14s", e.name);
      printBeside(std::string("Zubrell/") + e.name, std::string("HttpParser/") + e.name, std::string("Beast/") + e.name,
                  1);
      std::printf("\n");
    }
    printHeaderLines();
    printBodies();
    printLists();
  }

  // ns per line at each count, ours beside the peers', and the growth of
  // ours per line from one count to the next (x1.00: flat).
  void printHeaderLines() const {
    bool any = false;
    double previous = -1;
    for (const int lines : headerLineCounts) {
      const double ours = find(headerLinesName("Zubrell", lines));
      if (ours <= 0) continue;
      if (!any) std::printf("\nextension header lines, ns per line (per line against the count before):\n");
      any = true;
      std::printf("  %7d lines  ", lines);
      printBeside(headerLinesName("Zubrell", lines), headerLinesName("HttpParser", lines),
                  headerLinesName("Beast", lines), lines);
      const double perLine = ours / lines;
      if (previous > 0) std::printf(" | ours x%.2f", perLine / previous);
      std::printf("\n");
      previous = perLine;
    }
  }

  // Each 64 MiB body against a malloc+memcpy of 64 MiB in the same run.
  void printBodies() const {
    const double copy = find("BM_MallocMemcpy64MiB");
    if (copy <= 0) return;
    std::printf("\n64 MiB bodies against malloc+memcpy of 64 MiB (%.1f ms):\n", copy / 1e6);
    for (const char* name : {"BM_PlainBody64MiB", "BM_ChunkedBody64MiB"}) {
      const double t = find(name);
      if (t > 0) std::printf("  %-20s %7.1f ms  x%.2f\n", name, t / 1e6, t / copy);
    }
  }

  // Our time per unit (a request, or a line of `units`) beside the peers'.
  void printBeside(const std::string& oursName, const std::string& hpName, const std::string& beastName,
                   double units) const {
    const double ours = find(oursName), hp = find(hpName), beast = find(beastName);
    std::printf(" zubrell %9.1f ns", ours / units);
    if (hp > 0)
      std::printf(" | http_parser %7.1f ns (x%.1f)", hp / units, ours / hp);
    else
      std::printf(" | http_parser skipped");
    if (beast > 0)
      std::printf(" | beast %7.1f ns (x%.1f)", beast / units, ours / beast);
    else
      std::printf(" | beast skipped");
  }

  // Per list header: ns and peak heap bytes per input byte at each size,
  // and the growth of the time per byte from one size to the next.
  void printLists() const {
    bool any = false;
    for (const auto& h : listHeaders) {
      std::string line = std::string("  ") + h.name;
      line.resize(19, ' ');
      double previous = -1;
      bool complete = true;
      for (const std::size_t size : listSizes) {
        const std::string name = listBenchmarkName(h, size);
        const double t = find(name);
        const auto peak = peaks_.find(name);
        if (t <= 0 || peak == peaks_.end()) {
          complete = false;
          break;
        }
        const double perByte = t / static_cast<double>(listHeaderRequest(h, size).size());
        char cell[96];
        std::snprintf(cell, sizeof cell, " | %5.1f ns/B %6.1f B/B", perByte, peak->second);
        line += cell;
        if (previous > 0) {
          std::snprintf(cell, sizeof cell, " x%.2f", perByte / previous);
          line += cell;
        }
        previous = perByte;
      }
      if (!complete) continue;
      if (!any)
        std::printf(
            "\nlist headers: time and peak heap per input byte at 10 KiB | 100 KiB | 1 MiB"
            " (xN: time per byte against the size before):\n");
      any = true;
      std::printf("%s\n", line.c_str());
    }
  }

 private:
  static double timeUnitNs(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond:
        return 1;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      default:
        return 1e9;
    }
  }
  double find(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? -1 : it->second;
  }
  std::map<std::string, double> times_;
  std::map<std::string, double> peaks_;
};

long maxRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // On Linux this is in KiB and is the highest value since the process began; it does not fall
  // when memory is freed.
  return u.ru_maxrss;
}

// Peak resident memory of parsing one 64 MiB request, as a multiple of its size.
int measureMemory() {
  const std::size_t size = 64u << 20;
  const long before = maxRssKiB();
  {
    // The request is built inside the measured span, so its own 64 MiB are part of the growth:
    // 65,536 KiB more would print x1.00.
    auto parse = parseRequests(plainBodyRequest(size));
    if (!parse.badRequest.empty()) {
      std::printf("%s\n", parse.badRequest.c_str());
      return 1;
    }
  }
  const long after = maxRssKiB();
  std::printf("64 MiB plain-body request: peak RSS %ld KiB before, %ld KiB after, growth x%.2f of the request size\n",
              before, after, static_cast<double>(after - before) * 1024.0 / static_cast<double>(size));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--memory") == 0) return measureMemory();
  registerCorpus();
  registerHeaderLines();
  registerLists();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
