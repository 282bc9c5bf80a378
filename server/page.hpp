// An HTML element builder and its renderer.
//
// Names are written in upper case as given; attribute values are written
// raw; text is escaped when it is added as content. Line breaks are written
// only inside tags, right before each ">", followed by the indent of the
// element: one tab per eight columns, then blanks.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zubrell::server::page {

struct Element;

// One piece of content: an escaped text, or a child element.
struct Piece {
  std::string text;                        // when element is null
  std::shared_ptr<const Element> element;  // a child element
};

// An ordered sequence of pieces.
struct Content {
  std::vector<Piece> pieces;
  bool empty() const { return pieces.empty(); }
};

using Attribute = std::pair<std::string, std::string>;

struct Element {
  std::string name;
  std::vector<Attribute> attributes;
  Content content;
};

// "<", ">", "&" and the double quote as character references.
std::string escapeText(const std::string& text);

// No piece for the empty text, else one escaped piece.
Content text(const std::string& s);
// The element as one piece of content.
Content child(Element e);
// The contents in order.
Content join(std::vector<Content> parts);

Element element(std::string name, Content content = {});
// The element with attrs appended after its own attributes.
Element withAttributes(Element e, const std::vector<Attribute>& attrs);

// A line feed, then n / 8 tabs and n % 8 blanks.
std::string lineBreak(int indent);

// Appends the element rendered at the indent.
void renderElement(std::string& out, const Element& e, int indent);
// The elements rendered one after the other at the indent.
std::string renderElements(const std::vector<Element>& elements, int indent);

// The comment line, an HTML element holding the elements at indent 0, and a line feed.
std::string renderPage(const std::vector<Element>& elements);

}  // namespace zubrell::server::page
