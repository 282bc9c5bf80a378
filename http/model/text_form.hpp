// Canonical text forms of model values: one line that reads like the value's
// construction, e.g. RequestLine GET NoResource (Version 1 1).
//
// textForm(d, v) renders v at context precedence d (0 on its own, 11 as a
// field or as the payload of Just and Specific): a constructor with fields
// is parenthesised when d >= 11, a negative number when d > 6. Lists, pairs
// and texts never take parentheses. appendTextForm(out, d, v) appends the
// same text to out. Every model type, every StarOr, and every field kind
// (text, character, boolean, integer, machine integer, float, calendar time,
// optionals, pairs and lists of these) has a form.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/model/calendar_time.hpp"
#include "http/model/model.hpp"
#include "uri/uri_model.hpp"

namespace zubrell::http {

// Field kinds.
void appendTextForm(std::string& out, int precedence, std::string_view text);
void appendTextForm(std::string& out, int precedence, const std::string& text);
void appendTextForm(std::string& out, int precedence, const char* text);
void appendTextForm(std::string& out, int precedence, char c);
void appendTextForm(std::string& out, int precedence, bool b);
void appendTextForm(std::string& out, int precedence, const mpz_class& n);
void appendTextForm(std::string& out, int precedence, std::int32_t n);
void appendTextForm(std::string& out, int precedence, float f);
void appendTextForm(std::string& out, int precedence, Month m);
void appendTextForm(std::string& out, int precedence, Weekday d);
void appendTextForm(std::string& out, int precedence, const CalendarTime& t);

// The URI values inside the model, by the URI library's own forms.
void appendTextForm(std::string& out, int precedence, const uri::UriReference& v);
void appendTextForm(std::string& out, int precedence, const uri::Uri& v);
// A boxed field reads as the value in its box.
void appendTextForm(std::string& out, int precedence, const uri::Box<uri::Uri>& v);
void appendTextForm(std::string& out, int precedence, const uri::UriAuthority& v);
void appendTextForm(std::string& out, int precedence, const uri::HostPort& v);

// The 36 model types.
#define ZUBRELL_HTTP_DECLARE_TEXT_FORM_(Type, Shape) \
  void appendTextForm(std::string& out, int precedence, const Type& v);
ZUBRELL_HTTP_TYPES(ZUBRELL_HTTP_DECLARE_TEXT_FORM_)
#undef ZUBRELL_HTTP_DECLARE_TEXT_FORM_

// A constructor struct on its own (Accept{...}, Chunked{}, Star{}), rendered
// as the value of its type that it builds.
template <class C>
requires requires {
  C::constructorName;
  C::fieldCount;
}
void appendTextForm(std::string& out, int precedence, const C& c);

// Composite kinds.
template <class X>
void appendTextForm(std::string& out, int precedence, const std::optional<X>& o);
template <class A, class B>
void appendTextForm(std::string& out, int precedence, const std::pair<A, B>& p);
template <class X>
void appendTextForm(std::string& out, int precedence, const std::vector<X>& xs);
template <class X>
void appendTextForm(std::string& out, int precedence, const StarOr<X>& s);

template <class X>
void appendListTextForm(std::string& out, const std::vector<X>& xs);

template <class T>
std::string textForm(int precedence, const T& v) {
  std::string out;
  appendTextForm(out, precedence, v);
  return out;
}

// The plain text form (precedence 0).
template <class T>
std::string textForm(const T& v) {
  return textForm(0, v);
}

// "[", the elements at precedence 0 separated by ",", "]".
template <class X>
std::string listTextForm(const std::vector<X>& xs) {
  std::string out;
  appendListTextForm(out, xs);
  return out;
}

namespace detail {

// A constructor: its name alone without fields; else the name and each
// field at precedence 11 after one blank, parenthesised when d >= 11.
template <class C>
void appendConstructorTextForm(std::string& out, int precedence, const C& c) {
  if constexpr (C::fieldCount == 0) {
    out += C::constructorName;
  } else {
    const bool parens = precedence >= 11;
    if (parens) out += '(';
    out += C::constructorName;
    std::apply([&out](const auto&... fs) { ((out += ' ', appendTextForm(out, 11, fs)), ...); }, c.fields());
    if (parens) out += ')';
  }
}

}  // namespace detail

template <class C>
requires requires {
  C::constructorName;
  C::fieldCount;
}
void appendTextForm(std::string& out, int precedence, const C& c) {
  detail::appendConstructorTextForm(out, precedence, c);
}

template <class X>
void appendTextForm(std::string& out, int precedence, const std::optional<X>& o) {
  if (!o) {
    out += "Nothing";
    return;
  }
  const bool parens = precedence >= 11;
  if (parens) out += '(';
  out += "Just ";
  appendTextForm(out, 11, *o);
  if (parens) out += ')';
}

template <class A, class B>
void appendTextForm(std::string& out, int, const std::pair<A, B>& p) {
  out += '(';
  appendTextForm(out, 0, p.first);
  out += ',';
  appendTextForm(out, 0, p.second);
  out += ')';
}

template <class X>
void appendListTextForm(std::string& out, const std::vector<X>& xs) {
  out += '[';
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (i != 0) out += ',';
    appendTextForm(out, 0, xs[i]);
  }
  out += ']';
}

template <class X>
void appendTextForm(std::string& out, int, const std::vector<X>& xs) {
  appendListTextForm(out, xs);
}

template <class X>
void appendTextForm(std::string& out, int precedence, const StarOr<X>& s) {
  std::visit([&](const auto& c) { detail::appendConstructorTextForm(out, precedence, c); }, s);
}

}  // namespace zubrell::http
