// Wire text of the message structure: requests and responses, their start
// lines, versions, status codes, methods, request targets, bodies and chunks.
//
// Each function takes the fields of one model constructor, with the fields
// that are themselves model values already rendered to text (a list as the
// list of its texts, an optional as an optional text), and returns that
// constructor's wire text. The render algebra puts them into its slots; they
// can also be called directly. Nothing is escaped, checked or limited: every
// text is copied exactly as held.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uri/uri_model.hpp"

namespace zubrell::http {

// CR LF, the line end of every line of a message.
inline constexpr std::string_view crlf = "\r\n";

// The start line (ending with CRLF), each header followed by CRLF, the empty
// line, then the body when present. The body's text is taken over: when its
// buffer has room for the rest (as renderEntityBody leaves it), the message
// is written in that buffer.
std::string renderRequest(const std::string& requestLine, const std::vector<std::string>& headers,
                          std::optional<std::string> body);
std::string renderResponse(const std::string& statusLine, const std::vector<std::string>& headers,
                           std::optional<std::string> body);

// method SP target SP version CRLF
std::string renderRequestLine(const std::string& method, const std::string& target, const std::string& version);
// version SP code SP phrase CRLF (the phrase exactly as held, possibly empty)
std::string renderStatusLine(const std::string& version, const std::string& code, const std::string& reasonPhrase);
// The class digit followed by the last digits, unchecked.
std::string renderStatusCode(char classDigit, const std::string& lastDigits);
// "HTTP/" major "." minor, in decimal.
std::string renderVersion(const mpz_class& major, const mpz_class& minor);

// The method words are their constructors' names (OPTIONS::constructorName).
// The token as written, letter case kept.
std::string renderExtensionMethod(const std::string& token);

// The request target "*".
inline constexpr std::string_view noResourceText = "*";
// A URI reference or an authority, written back by the URI library.
std::string renderURI(const uri::UriReference& reference);
std::string renderAuthority(const uri::UriAuthority& authority);

// The body data, byte for byte, in a buffer with room for a message head.
std::string renderEntityBody(const std::string& data);
// The chunks, the last chunk, each trailer header followed by CRLF, CRLF.
std::string renderChunkedBody(const std::vector<std::string>& chunks, const std::string& lastChunk,
                              const std::vector<std::string>& trailer);
// size (hexadecimal) [extension] CRLF data CRLF; the size comes from the field,
// not from the data's length.
std::string renderChunk(std::int32_t size, const std::optional<std::string>& extension, const std::string& data);
// "0" [extension] CRLF
std::string renderLastChunk(const std::optional<std::string>& extension);
// ";" name, then "=" value when a value is present.
std::string renderChunkExtension(const std::string& name, const std::optional<std::string>& value);

// Lower-case hexadecimal without leading zeros: 26 gives "1a", 4096 "1000".
// A size of 0 gives "0"; a negative size gives "-" and the hexadecimal text
// of its magnitude (no chunk read from a request has either).
std::string chunkSizeText(std::int32_t size);

}  // namespace zubrell::http
