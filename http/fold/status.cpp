/*
 * Turns a status code into its reason phrase by joining the code's digits into one text and
 * searching a fixed table for it.
 */
#include "http/fold/status.hpp"

#include <array>
#include <utility>

namespace zubrell::http {

namespace {

// The size must match the rows: an extra row does not compile, while a missing one leaves an empty
// pair that no lookup matches, since the looked-up text has at least the class digit.
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> statusTable = {{
    {"100", "Continue"},
    {"101", "Switching Protocols"},
    {"200", "OK"},
    {"201", "Created"},
    {"202", "Accepted"},
    {"203", "Non-Authoritative Information"},
    {"204", "No Content"},
    {"205", "Reset Content"},
    {"206", "Partial Content"},
    {"300", "Multiple Choices"},
    {"301", "Moved Permanently"},
    {"302", "Found"},
    {"303", "See Other"},
    {"304", "Not Modified"},
    {"305", "Use Proxy"},
    {"307", "Temporary Redirect"},
    {"400", "Bad Request"},
    {"401", "Unauthorized"},
    {"402", "Payment Required"},
    {"403", "Forbidden"},
    {"404", "Not Found"},
    {"405", "Method Not Allowed"},
    {"406", "Not Acceptable"},
    {"407", "Proxy Authentication Required"},
    {"408", "Request Time-out"},
    {"409", "Conflict"},
    {"410", "Gone"},
    {"411", "Length Required"},
    {"412", "Precondition Failed"},
    {"413", "Request Entity Too Large"},
    {"414", "Request-URI Too Large"},
    {"415", "Unsupported Media Type"},
    {"416", "Requested range not satisfiable"},
    {"417", "Expectation Failed"},
    {"500", "Internal Server Error"},
    {"501", "Not Implemented"},
    {"502", "Bad Gateway"},
    {"503", "Service Unavailable"},
    {"504", "Gateway Time-out"},
    {"505", "HTTP Version not supported"},
}};

}  // namespace

std::string reasonPhrase(const StatusCode& code) {
  // Parentheses matter here: braces would make a two-character string. Class digit '4' with "04"
  // becomes "404".
  std::string text(1, code.classdigit);
  text += code.lastdigits;
  // The keys are distinct, so row order does not affect the result.
  for (const auto& [digits, phrase] : statusTable)
    if (text == digits) return std::string(phrase);
  // A code such as 306, which has no row, ends here rather than failing.
  return "Unknown Extension Code";
}

}  // namespace zubrell::http
