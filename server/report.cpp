#include "server/report.hpp"

#include "server/product.hpp"

namespace zubrell::server {

using namespace page;

std::vector<Element> reportElements(const std::string& version, const std::string& peer,
                                    const std::string& received) {
  auto cls = [](const char* value) { return std::vector<Attribute>{{"CLASS", value}}; };

  Element head = element(
      "HEAD",
      join({child(element("TITLE", text(fullName(toolWord, productTitle)))),
            child(withAttributes(element("META"), {{"HTTP-EQUIV", "Content-Style-Type"}, {"CONTENT", "text/css"}})),
            child(withAttributes(element("STYLE", join({text("h1, p { font-family: sans-serif }\n"),
                                                        text(".hnf { color: #808080 }\n"),
                                                        text(".zub { color: #C0C0C0 }\n"),
                                                        text(".tight { margin: 0 }\n"),
                                                        text("a:link, a:visited { color: #8080FF }\n"),
                                                        text("a:hover { color: #0000FF }\n")})),
                                 {{"TYPE", "text/css"}}))}));

  Element heading = withAttributes(
      element("H1", join({child(withAttributes(element("SPAN", text("zub")), cls("zub"))), text(toolWord),
                          text(": "), text(productTitle)})),
      cls("tight"));
  Element release = withAttributes(
      element("P", child(element("SMALL", join({text(releaseLine(releaseVersion)), text(" "),
                                                 child(withAttributes(element("A", text("(terms of use)")),
                                                                      {{"HREF", termsUrl(toolWord)}}))})))),
      cls("tight"));
  Element body =
      element("BODY", child(withAttributes(element("DIV", join({child(heading), child(release)})), cls("hnf"))));

  Element requestLine = element("P", join({text(version), text(" request from "), text(peer)}));

  Element footer = withAttributes(
      element("DIV",
              child(withAttributes(
                  element("P", child(element("SMALL", join({text("Download this tool for free from "),
                                                             child(withAttributes(element("A", text(siteAddress)),
                                                                                  {{"HREF", siteAddress}}))})))),
                  cls("tight")))),
      cls("hnf"));

  return {std::move(head),          std::move(body), std::move(requestLine), element("HR"),
          element("PRE", text(received)), element("HR"), element("P", text("Parsed OK, valid.")),
          std::move(footer)};
}

std::string reportPage(const Request& request, const PeerAddress& peer, const std::string& received) {
  return renderPage(reportElements(versionText(request), peerText(peer), received));
}

Response respond(const PeerAddress& peer, const Request& request, const std::string& received) {
  return reportResponse(reportPage(request, peer, received));
}

}  // namespace zubrell::server
