// The report response and its page.
#pragma once

#include <string>
#include <vector>

#include "server/http_glue.hpp"
#include "server/page.hpp"
#include "server/socket_text.hpp"

namespace zubrell::server {

// The eight elements of the report page for a request of the version text
// (such as "HTTP/1.1") from the peer text, showing the received text. The
// elements refer to the three texts, which must outlive them.
std::vector<page::Element> reportElements(const std::string& version, const std::string& peer,
                                          const std::string& received);

// renderPage of the report elements.
std::string reportPage(const Request& request, const PeerAddress& peer, const std::string& received);

// Status 200 with the report page as its body.
Response respond(const PeerAddress& peer, const Request& request, const std::string& received);

}  // namespace zubrell::server
