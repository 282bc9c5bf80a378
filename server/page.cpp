#include "server/page.hpp"

#include <array>
#include <string_view>

namespace zubrell::server::page {

namespace {

// Written as the open tag alone when their content is empty.
bool isEmptyElementName(std::string_view name) {
  static constexpr std::array<std::string_view, 9> names = {"AREA", "BASE", "BASEFONT", "BR",   "HR",
                                                            "IMG",  "INPUT", "META",    "PARAM"};
  for (auto n : names)
    if (n == name) return true;
  return false;
}

const std::string pageCommentLine = "<!-- zubrell: Orvalle 0.1.0 -->\n";

}  // namespace

std::string escapeText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

Content text(const std::string& s) {
  Content c;
  if (!s.empty()) c.pieces.push_back(Piece{escapeText(s), nullptr});
  return c;
}

Content child(Element e) {
  Content c;
  c.pieces.push_back(Piece{{}, std::make_shared<const Element>(std::move(e))});
  return c;
}

Content join(std::vector<Content> parts) {
  Content c;
  for (auto& p : parts)
    for (auto& piece : p.pieces) c.pieces.push_back(std::move(piece));
  return c;
}

Element element(std::string name, Content content) { return Element{std::move(name), {}, std::move(content)}; }

Element withAttributes(Element e, const std::vector<Attribute>& attrs) {
  e.attributes.insert(e.attributes.end(), attrs.begin(), attrs.end());
  return e;
}

std::string lineBreak(int indent) {
  std::string out = "\n";
  if (indent > 0) {
    out.append(static_cast<std::size_t>(indent / 8), '\t');
    out.append(static_cast<std::size_t>(indent % 8), ' ');
  }
  return out;
}

void renderElement(std::string& out, const Element& e, int indent) {
  out += '<';
  out += e.name;
  if (!e.attributes.empty()) {
    for (const auto& [name, value] : e.attributes) {
      out += ' ';
      out += name;
      out += " = \"";
      out += value;
      out += '"';
    }
  }
  out += lineBreak(indent);
  out += '>';
  if (e.content.empty() && isEmptyElementName(e.name)) return;
  for (const auto& piece : e.content.pieces) {
    if (piece.element)
      renderElement(out, *piece.element, indent + 2);
    else
      out += piece.text;
  }
  out += "</";
  out += e.name;
  out += lineBreak(indent);
  out += '>';
}

std::string renderElements(const std::vector<Element>& elements, int indent) {
  std::string out;
  for (const auto& e : elements) renderElement(out, e, indent);
  return out;
}

std::string renderPage(const std::vector<Element>& elements) {
  Content body;
  for (const auto& e : elements) body.pieces.push_back(Piece{{}, std::make_shared<const Element>(e)});
  std::string out = pageCommentLine;
  renderElement(out, element("HTML", std::move(body)), 0);
  out += '\n';
  return out;
}

}  // namespace zubrell::server::page
