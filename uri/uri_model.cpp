// Equalities and canonical text forms of the URI model.
#include "uri/uri_model.hpp"

#include "toolkit/text.hpp"
#include "toolkit/text_form.hpp"

namespace zubrell::uri {

// Compares hosts and writes model values as constructor text. A show function passes its value,
// through std::visit if it is a variant, to showConstructor, which writes the constructor's name
// and hands each member of fields() to a field overload. For a nested model value that overload
// calls the public show function again at precedence 11, so the recursion follows the shape of the
// value and puts nested constructors in parentheses. Output is built in local strings, with no
// shared state.
bool uriHostEquality(const UriHost& a, const UriHost& b) {
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<HostName>(&a))
    return text::equalsIgnoringCase(x->hostName, std::get<HostName>(b).hostName);
  // The indexes are equal and a is not a HostName, so both gets succeed. Comparing text keeps "01"
  // and "1" different.
  const auto& x = std::get<IPv4Address>(a);
  const auto& y = std::get<IPv4Address>(b);
  return x.part1 == y.part1 && x.part2 == y.part2 && x.part3 == y.part3 && x.part4 == y.part4;
}

bool hostPortEquality(const HostPort& a, const HostPort& b) {
  return uriHostEquality(a.host, b.host) && a.port == b.port;
}

namespace {

// Field forms at precedence 11, appended to out.
void field(std::string& out, const std::string& s) { out += parser::stringTextForm(s); }

// A negative number gets its own parentheses, as in "(-1)", so its sign stays attached to it as
// one field.
void field(std::string& out, std::int32_t n) {
  if (n < 0) {
    out += '(';
    out += std::to_string(n);
    out += ')';
  } else {
    out += std::to_string(n);
  }
}

void field(std::string& out, const std::vector<std::string>& ss) {
  out += '[';
  for (std::size_t i = 0; i < ss.size(); ++i) {
    if (i != 0) out += ',';
    out += parser::stringTextForm(ss[i]);
  }
  out += ']';
}

void field(std::string& out, const UriHost& v) { out += showUriHost(11, v); }
void field(std::string& out, const HostPort& v) { out += showHostPort(11, v); }
void field(std::string& out, const UriAuthority& v) { out += showUriAuthority(11, v); }
void field(std::string& out, const UriPath& v) { out += showUriPath(11, v); }
// The box leaves no trace in the text: a boxed path reads the same as a plain one.
void field(std::string& out, const Box<UriPath>& v) { out += showUriPath(11, *v); }
void field(std::string& out, const HierPartValue& v) { out += showHierPartValue(11, v); }
void field(std::string& out, const Uri& v) { out += showUri(11, v); }

// The field overloads must stay above the templates that call them: for arguments such as
// std::string, lookup at instantiation does not search this namespace. Port 80 gives "(Just 80)"
// and port -1 gives "(Just (-1))".
template <class T>
void field(std::string& out, const std::optional<T>& o) {
  if (!o) {
    out += "Nothing";
    return;
  }
  out += "(Just ";
  field(out, *o);
  out += ')';
}

template <class C>
std::string showConstructor(int d, const C& c) {
  std::string out;
  if (d >= 11) out += '(';
  out += C::name;
  // The comma fold runs left to right, so fields appear in the order of fields(), each after one
  // space.
  std::apply([&](const auto&... fs) { ((out += ' ', field(out, fs)), ...); }, c.fields());
  if (d >= 11) out += ')';
  return out;
}

// The precedence passes through unchanged, as the variant itself adds no text.
template <class V>
std::string showVariant(int d, const V& v) {
  return std::visit([d](const auto& c) { return showConstructor(d, c); }, v);
}

// Commas already separate the elements, so precedence 0 leaves them without outer parentheses; an
// empty list gives "[]".
template <class T, class F>
std::string showList(const std::vector<T>& vs, F show) {
  std::string out = "[";
  for (std::size_t i = 0; i < vs.size(); ++i) {
    if (i != 0) out += ',';
    out += show(0, vs[i]);
  }
  out += ']';
  return out;
}

}  // namespace

std::string showUriReference(int d, const UriReference& v) { return showConstructor(d, v); }
std::string showUri(int d, const Uri& v) { return showVariant(d, v); }
std::string showHierPartValue(int d, const HierPartValue& v) { return showVariant(d, v); }
std::string showUriPath(int d, const UriPath& v) { return showVariant(d, v); }
std::string showUriAuthority(int d, const UriAuthority& v) { return showVariant(d, v); }
std::string showHostPort(int d, const HostPort& v) { return showConstructor(d, v); }
std::string showUriHost(int d, const UriHost& v) { return showVariant(d, v); }

std::string showUriReference(const UriReference& v) { return showUriReference(0, v); }
std::string showUri(const Uri& v) { return showUri(0, v); }
std::string showHierPartValue(const HierPartValue& v) { return showHierPartValue(0, v); }
std::string showUriPath(const UriPath& v) { return showUriPath(0, v); }
std::string showUriAuthority(const UriAuthority& v) { return showUriAuthority(0, v); }
std::string showHostPort(const HostPort& v) { return showHostPort(0, v); }
std::string showUriHost(const UriHost& v) { return showUriHost(0, v); }

// The lambda is needed because each show name is overloaded, so the bare name could not be deduced
// as showList's function argument.
#define ZUBRELL_URI_SHOW_LIST(Type)                                             \
  std::string show##Type##List(const std::vector<Type>& vs) {                   \
    return showList(vs, [](int d, const Type& v) { return show##Type(d, v); }); \
  }
ZUBRELL_URI_SHOW_LIST(UriReference)
ZUBRELL_URI_SHOW_LIST(Uri)
ZUBRELL_URI_SHOW_LIST(HierPartValue)
ZUBRELL_URI_SHOW_LIST(UriPath)
ZUBRELL_URI_SHOW_LIST(UriAuthority)
ZUBRELL_URI_SHOW_LIST(HostPort)
ZUBRELL_URI_SHOW_LIST(UriHost)
#undef ZUBRELL_URI_SHOW_LIST

}  // namespace zubrell::uri
