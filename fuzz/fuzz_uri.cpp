// Fuzzes the URI entry rules: a URI reference (which never fails) and a
// host-and-port text, with the text forms and rendering of what they read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "uri/uri_fold.hpp"
#include "uri/uri_grammar.hpp"

using namespace zubrell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto text = parser::annotateText(std::string(reinterpret_cast<const char*>(data), size));

  auto ref = parser::runParser(uri::uriReferenceRule(), text.stream());
  if (!ref.parsed()) __builtin_trap();  // a URI reference always parses
  (void)uri::showUriReference(11, ref.asParsed().tree);
  (void)uri::foldUriReference(uri::uriRenderAlg(), ref.asParsed().tree);

  auto hp = parser::runParser(uri::hostPortRule(), text.stream());
  if (hp.parsed()) {
    (void)uri::showHostPort(0, hp.asParsed().tree);
  } else {
    (void)parser::showParseError(hp.asFailed().error);
  }
  return 0;
}
