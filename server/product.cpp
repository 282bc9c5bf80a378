/*
 * Composes the product's texts by plain concatenation around two shared constants, and logs the
 * name and release lines ahead of a start-up action.
 */
#include "server/product.hpp"

#include "server/msg.hpp"

namespace zubrell::server {

const std::string siteAddress = "https://zub.example.org/";
const std::string rightsNotice = "Copyright (C) 2026 the zubrell authors";

std::string fullName(const std::string& tool, const std::string& title) { return "zub" + tool + ": " + title; }

std::string releaseLine(const std::string& version) { return "Release " + version + ", " + rightsNotice; }

std::string termsUrl(const std::string& tool) { return siteAddress + "zub" + tool + "/licence.html"; }

void banner(const std::string& tool, const std::string& title, const std::string& version,
            const std::function<void()>& action) {
  // An exception from either msg call leaves here before the action has run.
  msg(MsgKind::Info, fullName(tool, title));
  msg(MsgKind::Info, releaseLine(version));
  action();
}

}  // namespace zubrell::server
