// The product's names, release line and start-up banner.
#pragma once

#include <functional>
#include <string>

namespace zubrell::server {

// The maker's site address (ends in "/") and the one-line rights notice.
extern const std::string siteAddress;
extern const std::string rightsNotice;

inline const std::string toolWord = "rell";
inline const std::string productTitle = "Orvalle";
inline const std::string releaseVersion = "0.1.0";

// "zub", the tool word, ": " and the title: "zubrell: Orvalle".
std::string fullName(const std::string& tool, const std::string& title);
// "Release ", the version, ", " and the rights notice.
std::string releaseLine(const std::string& version);
// The address of the terms of use: siteAddress, "zub", the tool word and "/licence.html".
std::string termsUrl(const std::string& tool);

// Writes the two banner lines on standard output, then runs the action.
// (The POSIX socket layer needs no start-up or shut-down around it.)
void banner(const std::string& tool, const std::string& title, const std::string& version,
            const std::function<void()>& action);

}  // namespace zubrell::server
