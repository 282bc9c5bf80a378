/*
 * Builds the HTML page that shows a received request text and wraps it in a 200 response. Control
 * runs from respond through reportPage to reportElements, which sets the per-request elements
 * among fixed ones that are made on first use and shared by later calls. Elements hold views, so
 * the strings behind them must live until renderPage returns.
 */
#include "server/report.hpp"

#include "server/product.hpp"

namespace zubrell::server {

using namespace page;

namespace {

// The texts of the page that come from the product, made once. Neither they
// nor the elements built from them are ever destroyed, so a connection
// thread still writing a page while the program ends never reads freed text.
struct ProductTexts {
  // Members are initialised in declaration order, so tool and product must stay ahead of title and
  // terms, which read them.
  std::string tool = toolWord;
  std::string product = productTitle;
  std::string title = fullName(tool, product);
  std::string release = releaseLine(releaseVersion);
  std::string terms = termsUrl(tool);
  std::string site = siteAddress;
};

// The elements that are the same in every report page.
struct FixedElements {
  Element head, body, verdict, footer;
};

// The result keeps views into t's strings, so t must outlive it and every copy of it.
FixedElements buildFixedElements(const ProductTexts& t) {
  auto cls = [](const char* value) { return std::vector<Attribute>{{"CLASS", value}}; };

  // The style rules are escaped like other text, and browsers do not decode references inside
  // STYLE: a selector with ">" would arrive as "&gt;" and fail.
  Element head = element(
      "HEAD",
      join({child(element("TITLE", text(t.title))),
            child(withAttributes(element("META"), {{"HTTP-EQUIV", "Content-Style-Type"}, {"CONTENT", "text/css"}})),
            child(withAttributes(
                element("STYLE",
                        join({text("h1, p { font-family: sans-serif }\n"), text(".hnf { color: #808080 }\n"),
                              text(".zub { color: #C0C0C0 }\n"), text(".tight { margin: 0 }\n"),
                              text("a:link, a:visited { color: #8080FF }\n"), text("a:hover { color: #0000FF }\n")})),
                {{"TYPE", "text/css"}}))}));

  Element heading = withAttributes(element("H1", join({child(withAttributes(element("SPAN", text("zub")), cls("zub"))),
                                                       text(t.tool), text(": "), text(t.product)})),
                                   cls("tight"));
  Element release = withAttributes(
      element("P",
              child(element("SMALL",
                            join({text(t.release), text(" "),
                                  child(withAttributes(element("A", text("(terms of use)")), {{"HREF", t.terms}}))})))),
      cls("tight"));
  Element body =
      element("BODY", child(withAttributes(element("DIV", join({child(heading), child(release)})), cls("hnf"))));

  Element footer = withAttributes(
      element("DIV", child(withAttributes(
                         element("P", child(element("SMALL", join({text("Download this tool for free from "),
                                                                   child(withAttributes(element("A", text(t.site)),
                                                                                        {{"HREF", t.site}}))})))),
                         cls("tight")))),
      cls("hnf"));

  return {std::move(head), std::move(body), element("P", text("Parsed OK, valid.")), std::move(footer)};
}

const FixedElements& fixedElements() {
  // Initialised once even if several threads arrive together; after that the elements are only
  // read, so no lock is needed.
  static const FixedElements& elements = *new FixedElements(buildFixedElements(*new ProductTexts));
  return elements;
}

}  // namespace

std::vector<Element> reportElements(const std::string& version, const std::string& peer, const std::string& received) {
  const FixedElements& fixed = fixedElements();
  std::vector<Element> elements;
  elements.reserve(8);
  // Copies the top element, but its children are shared pointers, so the subtree is not rebuilt.
  elements.push_back(fixed.head);
  elements.push_back(fixed.body);
  elements.push_back(element("P", texts({version, " request from ", peer})));
  elements.push_back(element("HR"));
  // An empty text gives a PRE without content, still written with its close tag, unlike HR.
  elements.push_back(element("PRE", text(received)));
  elements.push_back(element("HR"));
  elements.push_back(fixed.verdict);
  elements.push_back(fixed.footer);
  return elements;
}

std::string reportPage(const Request& request, const PeerAddress& peer, const std::string& received) {
  // The version and peer strings are temporaries that last until the end of this full expression,
  // so rendering must finish within it; elements kept in a variable for a later statement would
  // hold dangling views.
  return renderPage(reportElements(versionText(request), peerText(peer), received));
}

Response respond(const PeerAddress& peer, const Request& request, const std::string& received) {
  return reportResponse(reportPage(request, peer, received));
}

}  // namespace zubrell::server
