// Fuzzes the whole request parse as the server runs it: one or more requests
// over the annotated bytes, then the error text of a failure or the wire
// text of every parsed request.
#include <cstddef>
#include <cstdint>
#include <string>

#include "http/fold/render_alg.hpp"
#include "http/grammar/request.hpp"

using namespace zubrell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parse = http::parseRequests(std::string(reinterpret_cast<const char*>(data), size));
  if (parse.result.parsed()) {
    if (!parse.badRequest.empty()) __builtin_trap();
    for (const auto& request : parse.result.asParsed().tree) (void)http::renderRequest(request);
  } else {
    if (parse.badRequest.rfind("Bad request: ", 0) != 0) __builtin_trap();
  }
  return 0;
}
