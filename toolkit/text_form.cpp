/*
 * Writes characters and strings as quoted text. Both forms share appendCharEscape, which passes
 * quotes through unchanged, so each form deals with its own quote before calling it.
 */
#include "toolkit/text_form.hpp"

#include <array>

namespace zubrell::parser {

namespace {

constexpr std::array<const char*, 32> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",   "t",  "n",   "v",   "f",  "r",  "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};

}  // namespace

void appendCharEscape(std::string& out, unsigned char c) {
  if (c == '\\') {
    out += "\\\\";
  } else if (c >= 32 && c <= 126) {
    out += static_cast<char>(c);
  } else if (c == 127) {
    out += "\\DEL";
  } else if (c >= 128) {
    out += '\\';
    out += std::to_string(c);
  } else {
    // Only codes 0 to 31 get here, so the table index stays in range; code 10 gives "\n".
    out += '\\';
    out += kControlNames[c];
  }
}

std::string charTextForm(char c) {
  if (c == '\'') return "'\\''";
  std::string out = "'";
  appendCharEscape(out, static_cast<unsigned char>(c));
  out += '\'';
  return out;
}

std::string stringTextForm(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\'') {
      out += '\'';
    } else {
      appendCharEscape(out, c);
    }
    if (i + 1 < s.size()) {
      const auto next = static_cast<unsigned char>(s[i + 1]);
      // Without the break, code 200 before '1' would read as \2001, and code 14 before 'H' as
      // \SOH, the form of code 1.
      if ((c >= 128 && next >= '0' && next <= '9') || (c == 14 && next == 'H')) out += "\\&";
    }
  }
  out += '"';
  return out;
}

}  // namespace zubrell::parser
