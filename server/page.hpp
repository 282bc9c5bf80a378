// An HTML element builder and its renderer.
//
// Names are written in upper case as given; attribute values are written
// raw; text is escaped as it is written. Line breaks are written only inside
// tags, right before each ">", followed by the indent of the element: one
// tab per eight columns, then blanks.
//
// An element refers to its names, attribute values and texts; it does not
// copy them. Whatever text an element is built from must outlive it: a
// literal, a constant, or a text the caller holds until the page is
// rendered. So a received text of any size goes into the page once, escaped
// straight into the page's buffer. Child elements are shared, immutable
// values, so a subtree built once can stand in any number of pages.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zubrell::server::page {

struct Element;

// One piece of content: a text (escaped when written), or a child element.
struct Piece {
  std::string_view text;                   // when element is null
  std::shared_ptr<const Element> element;  // a child element
};

// An ordered sequence of pieces.
struct Content {
  std::vector<Piece> pieces;
  bool empty() const { return pieces.empty(); }
};

// A name and its raw value.
using Attribute = std::pair<std::string_view, std::string_view>;

struct Element {
  std::string_view name;
  std::vector<Attribute> attributes;
  Content content;
};

// "<", ">", "&" and the double quote as character references.
std::string escapeText(std::string_view text);

// No piece for the empty text, else one text piece. The text is not copied,
// so a temporary string is refused.
Content text(std::string_view s);
Content text(const char* s);
Content text(std::string&&) = delete;
// The texts in order, each as text gives it: join of their contents.
Content texts(std::initializer_list<std::string_view> parts);
// The element as one piece of content.
Content child(Element e);
// The contents in order.
Content join(std::vector<Content> parts);

Element element(std::string_view name, Content content = {});
// The element with attrs appended after its own attributes.
Element withAttributes(Element e, const std::vector<Attribute>& attrs);

// A line feed, then n / 8 tabs and n % 8 blanks.
std::string lineBreak(int indent);

// The number of characters renderElement appends for the element.
std::size_t renderedSize(const Element& e, int indent);
// Appends the element rendered at the indent.
void renderElement(std::string& out, const Element& e, int indent);
// The elements rendered one after the other at the indent.
std::string renderElements(const std::vector<Element>& elements, int indent);

// The comment line, an HTML element holding the elements at indent 0, and a
// line feed, written into one buffer of exactly the page's size.
std::string renderPage(const std::vector<Element>& elements);

}  // namespace zubrell::server::page
