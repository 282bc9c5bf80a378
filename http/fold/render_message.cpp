/*
 * Assembles whole messages and their structural parts from text that is already rendered. Start
 * lines and chunks end with their own CRLF, while headers arrive without one and get it from the
 * message or the chunked body that contains them. Requests and responses share one assembly
 * routine, which tries to build the message inside the body's own buffer. For this, the entity
 * body renderer leaves spare capacity behind its data, and the body must be moved, not copied, on
 * its way there.
 */
#include "http/fold/render_message.hpp"

#include <algorithm>

#include "uri/uri_fold.hpp"

namespace zubrell::http {

namespace {

// Room that a body's text keeps after its end, so that the message around it
// can put its start line and headers in front of it in the same buffer.
constexpr std::size_t headRoom = 512;

std::string renderMessage(const std::string& startLine, const std::vector<std::string>& headers,
                          std::optional<std::string> body) {
  // The start line already ends with CRLF, so the two characters added here are for the empty line
  // after the headers. A request line of 16 characters and one header of 7 give 16 + 2 + 9 = 27.
  std::size_t headSize = startLine.size() + crlf.size();
  for (const std::string& h : headers) headSize += h.size() + crlf.size();
  // Read before the body is moved from, because its size can't be relied on afterwards.
  const std::size_t bodySize = body ? body->size() : 0;
  std::string out;
  // With this much capacity the insert below fits in the existing buffer and only shifts the body.
  // Otherwise a buffer of the exact size is reserved and the body is copied behind the head.
  if (body && body->capacity() >= headSize + bodySize) {
    // The body moves up once within its own buffer, so no second buffer of
    // the body's size is ever needed.
    out = std::move(*body);
    out.insert(0, headSize, '\0');
  } else {
    out.reserve(headSize + bodySize);
    out.resize(headSize);
    if (body) out += *body;
  }
  // Taken only once the string has its final size, since growth could move the buffer. The writes
  // below must fill exactly headSize characters: fewer would leave null characters before the
  // body, more would overwrite its start. Any change to what is written has to be made in the
  // headSize sum too.
  char* at = out.data();
  const auto put = [&](std::string_view s) { at = std::copy(s.begin(), s.end(), at); };
  put(startLine);
  for (const std::string& h : headers) {
    put(h);
    put(crlf);
  }
  put(crlf);
  return out;
}

}  // namespace

std::string renderRequest(const std::string& requestLine, const std::vector<std::string>& headers,
                          std::optional<std::string> body) {
  return renderMessage(requestLine, headers, std::move(body));
}

std::string renderResponse(const std::string& statusLine, const std::vector<std::string>& headers,
                           std::optional<std::string> body) {
  return renderMessage(statusLine, headers, std::move(body));
}

std::string renderRequestLine(const std::string& method, const std::string& target, const std::string& version) {
  std::string out;
  out.reserve(method.size() + target.size() + version.size() + 4);
  out += method;
  out += ' ';
  out += target;
  out += ' ';
  out += version;
  out += crlf;
  return out;
}

std::string renderStatusLine(const std::string& version, const std::string& code, const std::string& reasonPhrase) {
  std::string out;
  out.reserve(version.size() + code.size() + reasonPhrase.size() + 4);
  out += version;
  out += ' ';
  out += code;
  out += ' ';
  out += reasonPhrase;
  out += crlf;
  return out;
}

std::string renderStatusCode(char classDigit, const std::string& lastDigits) {
  std::string out(1, classDigit);
  out += lastDigits;
  return out;
}

std::string renderVersion(const mpz_class& major, const mpz_class& minor) {
  std::string out = "HTTP/";
  out += major.get_str(10);
  out += '.';
  out += minor.get_str(10);
  return out;
}

std::string renderExtensionMethod(const std::string& token) { return token; }

std::string renderURI(const uri::UriReference& reference) {
  return uri::foldUriReference(uri::uriRenderAlg(), reference);
}

std::string renderAuthority(const uri::UriAuthority& authority) {
  return uri::foldUriAuthority(uri::uriRenderAlg(), authority);
}

std::string renderEntityBody(const std::string& data) {
  std::string out;
  out.reserve(data.size() + headRoom);
  out += data;
  return out;
}

std::string renderChunkedBody(const std::vector<std::string>& chunks, const std::string& lastChunk,
                              const std::vector<std::string>& trailer) {
  std::string out;
  // Each chunk brings its own line ends, so chunks are simply placed one after another.
  for (const std::string& c : chunks) out += c;
  out += lastChunk;
  for (const std::string& h : trailer) {
    out += h;
    out += crlf;
  }
  // Ends the body even when there are no trailer headers. One chunk "abc" then gives "3", "abc",
  // "0" and an empty line, each followed by CRLF.
  out += crlf;
  return out;
}

std::string renderChunk(std::int32_t size, const std::optional<std::string>& extension, const std::string& data) {
  std::string out = chunkSizeText(size);
  if (extension) out += *extension;
  out += crlf;
  out += data;
  out += crlf;
  return out;
}

std::string renderLastChunk(const std::optional<std::string>& extension) {
  std::string out = "0";
  if (extension) out += *extension;
  out += crlf;
  return out;
}

std::string renderChunkExtension(const std::string& name, const std::optional<std::string>& value) {
  std::string out = ";";
  out += name;
  if (value) {
    out += '=';
    out += *value;
  }
  return out;
}

std::string chunkSizeText(std::int32_t size) {
  // The digit loop below writes nothing for zero, so zero needs its own answer.
  if (size == 0) return "0";
  // The magnitude as unsigned, so the smallest 32-bit value has one too.
  std::uint32_t n = size < 0 ? 0u - static_cast<std::uint32_t>(size) : static_cast<std::uint32_t>(size);
  // Eight digits are enough, as each covers 4 of the 32 bits.
  char digits[8];
  int count = 0;
  // Digits come out lowest first and are then read back in reverse. For 26, the low four bits are
  // 10, giving 'a', and the remaining 1 gives '1', so the result is "1a".
  while (n != 0) {
    digits[count++] = "0123456789abcdef"[n & 0xFu];
    n >>= 4;
  }
  std::string out = size < 0 ? "-" : "";
  while (count > 0) out += digits[--count];
  return out;
}

}  // namespace zubrell::http
