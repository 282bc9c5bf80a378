// Text forms of the field kinds and of the 36 model types. The model types
// all go through one generic constructor rule over the generated structs.
#include "http/model/text_form.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "toolkit/text_form.hpp"

namespace zubrell::http {

namespace {

// A number's decimal text, in parentheses when negative above precedence 6.
void appendSigned(std::string& out, int precedence, bool negative, std::string_view digits) {
  // The digits already carry their minus sign, so only the parentheses are decided here: -5 as a
  // constructor field (precedence 11) becomes (-5), but in a list (precedence 0) it stays -5.
  const bool parens = negative && precedence > 6;
  if (parens) out += '(';
  out += digits;
  if (parens) out += ')';
}

// The magnitude of a finite float: the shortest digits d1..dn and exponent
// e with 0.d1..dn * 10^e reading back as the same float; fixed notation for
// 0 <= e <= 7, else d1.d2..dn e(e-1).
void appendFloatMagnitude(std::string& out, float magnitude) {
  if (magnitude == 0.0F) {
    out += "0.0";
    return;
  }
  // Scientific notation with the shortest round-trip digits: "d.ddde+XX".
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  const std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
  const auto ePos = text.find('e');
  std::string digits;
  for (char c : text.substr(0, ePos))
    if (c != '.') digits += c;
  const int e = std::atoi(std::string(text.substr(ePos + 1)).c_str()) + 1;
  const auto n = static_cast<int>(digits.size());
  if (e >= 0 && e <= 7) {
    if (e == 0) {
      out += "0.";
      out += digits;
      return;
    }
    if (n <= e) {
      out += digits;
      out.append(static_cast<std::size_t>(e - n), '0');
      out += ".0";
    } else {
      out.append(digits, 0, static_cast<std::size_t>(e));
      out += '.';
      out.append(digits, static_cast<std::size_t>(e));
    }
    return;
  }
  out += digits[0];
  out += '.';
  if (n == 1)
    out += '0';
  else
    out.append(digits, 1);
  out += 'e';
  out += std::to_string(e - 1);
}

// One model value of any type: dispatch on its constructor.
template <class T>
void appendModel(std::string& out, int precedence, const T& v) {
  visitConstructor(v, [&](const auto& c) { detail::appendConstructorTextForm(out, precedence, c); });
}

}  // namespace

void appendTextForm(std::string& out, int, std::string_view text) { out += parser::stringTextForm(text); }
void appendTextForm(std::string& out, int precedence, const std::string& text) {
  appendTextForm(out, precedence, std::string_view(text));
}
void appendTextForm(std::string& out, int precedence, const char* text) {
  appendTextForm(out, precedence, std::string_view(text));
}

void appendTextForm(std::string& out, int, char c) { out += parser::charTextForm(c); }

void appendTextForm(std::string& out, int, bool b) { out += b ? "True" : "False"; }

void appendTextForm(std::string& out, int precedence, const mpz_class& n) {
  appendSigned(out, precedence, sgn(n) < 0, n.get_str(10));
}

void appendTextForm(std::string& out, int precedence, std::int32_t n) {
  appendSigned(out, precedence, n < 0, std::to_string(n));
}

void appendTextForm(std::string& out, int precedence, float f) {
  // NaN goes first because it may have its sign bit set, and appendFloatMagnitude takes finite
  // values only.
  if (std::isnan(f)) {
    out += "NaN";
    return;
  }
  // The sign bit is read instead of comparing with zero, so negative zero keeps its sign: -0.0, or
  // (-0.0) as a field.
  const bool negative = std::signbit(f);
  const bool parens = negative && precedence > 6;
  if (parens) out += '(';
  if (negative) out += '-';
  if (std::isinf(f))
    out += "Infinity";
  else
    appendFloatMagnitude(out, std::fabs(f));
  if (parens) out += ')';
}

void appendTextForm(std::string& out, int, Month m) { out += monthName(m); }
void appendTextForm(std::string& out, int, Weekday d) { out += weekdayName(d); }

void appendTextForm(std::string& out, int precedence, const CalendarTime& t) {
  const bool parens = precedence >= 11;
  if (parens) out += '(';
  out += "CalendarTime {";
  std::size_t i = 0;
  std::apply(
      [&](const auto&... fs) {
        ((out += (i == 0 ? "" : ", "), out += CalendarTime::fieldNames[i++], out += " = ", appendTextForm(out, 0, fs)),
         ...);
      },
      t.fields());
  out += '}';
  if (parens) out += ')';
}

void appendTextForm(std::string& out, int precedence, const uri::UriReference& v) {
  out += uri::showUriReference(precedence, v);
}
void appendTextForm(std::string& out, int precedence, const uri::Uri& v) { out += uri::showUri(precedence, v); }
void appendTextForm(std::string& out, int precedence, const uri::Box<uri::Uri>& v) {
  appendTextForm(out, precedence, *v);
}
void appendTextForm(std::string& out, int precedence, const uri::UriAuthority& v) {
  out += uri::showUriAuthority(precedence, v);
}
void appendTextForm(std::string& out, int precedence, const uri::HostPort& v) {
  out += uri::showHostPort(precedence, v);
}

#define ZUBRELL_HTTP_DEFINE_TEXT_FORM_(Type, Shape) \
  void appendTextForm(std::string& out, int precedence, const Type& v) { appendModel(out, precedence, v); }
ZUBRELL_HTTP_TYPES(ZUBRELL_HTTP_DEFINE_TEXT_FORM_)
#undef ZUBRELL_HTTP_DEFINE_TEXT_FORM_

}  // namespace zubrell::http
