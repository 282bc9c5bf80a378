#include "server/page.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace zubrell::server::page {

namespace {

// Written as the open tag alone when their content is empty.
bool isEmptyElementName(std::string_view name) {
  static constexpr std::array<std::string_view, 9> names = {"AREA", "BASE",  "BASEFONT", "BR",   "HR",
                                                            "IMG",  "INPUT", "META",     "PARAM"};
  for (auto n : names)
    if (n == name) return true;
  return false;
}

constexpr std::string_view pageCommentLine = "<!-- zubrell: Orvalle 0.1.0 -->\n";

// The character reference that stands for a character in text, or nothing.
constexpr std::string_view reference(unsigned char c) {
  switch (c) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '&':
      return "&amp;";
    case '"':
      return "&quot;";
    default:
      return {};
  }
}

constexpr std::array<bool, 256> escapedCharacters = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = !reference(static_cast<unsigned char>(c)).empty();
  return table;
}();

// Whether one of the eight bytes of w is the byte whose copies fill `copies`.
constexpr std::uint64_t ones = 0x0101010101010101u;
constexpr bool holdsByte(std::uint64_t w, std::uint64_t copies) {
  const std::uint64_t x = w ^ copies;
  return ((x - ones) & ~x & (ones << 7)) != 0;
}

// The index of the first character at or after i that text escapes, or the
// size. Eight characters at a time while none of them is one.
std::size_t nextEscaped(std::string_view s, std::size_t i) {
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (holdsByte(w, ones * '<') || holdsByte(w, ones * '>') || holdsByte(w, ones * '&') || holdsByte(w, ones * '"'))
      break;
  }
  for (; i < s.size(); ++i)
    if (escapedCharacters[static_cast<unsigned char>(s[i])]) return i;
  return s.size();
}

// Calls run(s) for each stretch of characters written as they are and
// ref(reference) for each escaped character, in order.
template <class Run, class Ref>
void forEachEscapedPart(std::string_view s, Run run, Ref ref) {
  std::size_t start = 0;
  for (std::size_t i = nextEscaped(s, 0); i < s.size(); i = nextEscaped(s, start)) {
    if (i > start) run(s.substr(start, i - start));
    ref(reference(static_cast<unsigned char>(s[i])));
    start = i + 1;
  }
  if (start < s.size()) run(s.substr(start));
}

// The two passes over a page run the same walk: one counts the characters,
// the other writes them into a buffer reserved from that count.
struct Counter {
  std::size_t size = 0;
  void raw(std::string_view s) { size += s.size(); }
  void escaped(std::string_view s) {
    size += s.size();
    forEachEscapedPart(
        s, [](std::string_view) {}, [&](std::string_view r) { size += r.size() - 1; });
  }
  void lineBreak(int indent) { size += 1 + static_cast<std::size_t>(indent / 8 + indent % 8); }
};

struct Writer {
  std::string& out;
  void raw(std::string_view s) { out += s; }
  void escaped(std::string_view s) {
    forEachEscapedPart(
        s, [&](std::string_view run) { out += run; }, [&](std::string_view r) { out += r; });
  }
  void lineBreak(int indent) {
    out += '\n';
    if (indent > 0) {
      out.append(static_cast<std::size_t>(indent / 8), '\t');
      out.append(static_cast<std::size_t>(indent % 8), ' ');
    }
  }
};

// The open tag, then (unless the element is written as its open tag alone)
// writeContent() and the close tag.
template <class Out, class WriteContent>
void writeTags(Out& out, std::string_view name, const std::vector<Attribute>& attributes, bool empty, int indent,
               WriteContent writeContent) {
  out.raw("<");
  out.raw(name);
  for (const auto& [attribute, value] : attributes) {
    out.raw(" ");
    out.raw(attribute);
    out.raw(" = \"");
    out.raw(value);
    out.raw("\"");
  }
  out.lineBreak(indent);
  out.raw(">");
  if (empty && isEmptyElementName(name)) return;
  writeContent();
  out.raw("</");
  out.raw(name);
  out.lineBreak(indent);
  out.raw(">");
}

template <class Out>
void write(Out& out, const Element& e, int indent) {
  writeTags(out, e.name, e.attributes, e.content.empty(), indent, [&] {
    for (const auto& piece : e.content.pieces) {
      if (piece.element)
        write(out, *piece.element, indent + 2);
      else
        out.escaped(piece.text);
    }
  });
}

template <class Out>
void writeElements(Out& out, const std::vector<Element>& elements, int indent) {
  for (const auto& e : elements) write(out, e, indent);
}

template <class Out>
void writePage(Out& out, const std::vector<Element>& elements) {
  out.raw(pageCommentLine);
  // The HTML element around the elements, which it holds as its content.
  writeTags(out, "HTML", {}, elements.empty(), 0, [&] { writeElements(out, elements, 2); });
  out.raw("\n");
}

// What write(out) appends, in one buffer reserved from a counting pass.
template <class WriteTo>
std::string rendered(WriteTo writeTo) {
  Counter counter;
  writeTo(counter);
  std::string out;
  out.reserve(counter.size);
  Writer writer{out};
  writeTo(writer);
  return out;
}

}  // namespace

std::string escapeText(std::string_view s) {
  return rendered([&](auto& out) { out.escaped(s); });
}

Content text(std::string_view s) {
  Content c;
  if (!s.empty()) c.pieces.push_back(Piece{s, nullptr});
  return c;
}

Content text(const char* s) { return text(std::string_view(s)); }

Content texts(std::initializer_list<std::string_view> parts) {
  Content c;
  c.pieces.reserve(parts.size());
  for (std::string_view s : parts)
    if (!s.empty()) c.pieces.push_back(Piece{s, nullptr});
  return c;
}

Content child(Element e) {
  Content c;
  c.pieces.push_back(Piece{{}, std::make_shared<const Element>(std::move(e))});
  return c;
}

Content join(std::vector<Content> parts) {
  std::size_t count = 0;
  for (const auto& p : parts) count += p.pieces.size();
  Content c;
  c.pieces.reserve(count);
  for (auto& p : parts)
    for (auto& piece : p.pieces) c.pieces.push_back(std::move(piece));
  return c;
}

Element element(std::string_view name, Content content) { return Element{name, {}, std::move(content)}; }

Element withAttributes(Element e, const std::vector<Attribute>& attrs) {
  e.attributes.insert(e.attributes.end(), attrs.begin(), attrs.end());
  return e;
}

std::string lineBreak(int indent) {
  return rendered([&](auto& out) { out.lineBreak(indent); });
}

std::size_t renderedSize(const Element& e, int indent) {
  Counter counter;
  write(counter, e, indent);
  return counter.size;
}

void renderElement(std::string& out, const Element& e, int indent) {
  Writer writer{out};
  write(writer, e, indent);
}

std::string renderElements(const std::vector<Element>& elements, int indent) {
  return rendered([&](auto& out) { writeElements(out, elements, indent); });
}

std::string renderPage(const std::vector<Element>& elements) {
  return rendered([&](auto& out) { writePage(out, elements); });
}

}  // namespace zubrell::server::page
