// The request fixtures of tests/fixtures/requests/: each file has a
// "=== request" section (or "=== request file" naming a raw capture) and the
// expected outcome in further "=== <name>" sections.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zubrell::http::testing {

namespace fs = std::filesystem;

// Opened in binary mode so that CR LF pairs and other control bytes of a raw capture arrive
// unchanged on every platform.
inline std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A fixture's request section: the file's own line breaks are dropped and
// the markers <CR> <LF> <HT> <SP> <NUL> <xHH> stand for their bytes.
inline std::string decodeRequest(const std::string& section) {
  static const std::map<std::string, char> named = {
      {"CR", '\r'}, {"LF", '\n'}, {"HT", '\t'}, {"SP", ' '}, {"NUL", '\0'}};
  std::string out;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '\n') continue;
    // A marker is replaced only when the whole name up to the next '>' is known; otherwise the '<'
    // is kept as an ordinary character and scanning goes on behind it. So "<b>" stays as it is,
    // and in "<<CR>" the first '<' is kept and the second opens the marker.
    if (c == '<') {
      const auto close = section.find('>', i);
      if (close != std::string::npos) {
        const std::string name = section.substr(i + 1, close - i - 1);
        if (auto it = named.find(name); it != named.end()) {
          out += it->second;
          i = close;
          continue;
        }
        if (name.size() == 3 && name[0] == 'x' && std::isxdigit(static_cast<unsigned char>(name[1])) &&
            std::isxdigit(static_cast<unsigned char>(name[2]))) {
          // For "<x0d>" the name is "x0d"; the 'x' is cut off and "0d" read in base 16 gives byte
          // 13.
          out += static_cast<char>(std::stoi(name.substr(1), nullptr, 16));
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

struct Fixture {
  std::string name;
  std::string request;
  std::map<std::string, std::string> sections;
};

inline Fixture loadFixture(const fs::path& path) {
  Fixture f;
  f.name = path.stem().string();
  std::istringstream in(readBytes(path));
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.rfind("=== ", 0) == 0) {
      current = line.substr(4);
      // The bare lookup creates the section, so one without any lines is still present, with empty
      // text.
      f.sections[current];
      continue;
    }
    if (current.empty()) continue;
    f.sections[current] += line + "\n";
  }
  // The loop above gives each line a line break, so trailing ones are cut from the expected texts
  // and from the file name. The request section can keep its own, since decodeRequest drops them.
  for (auto& [name, text] : f.sections)
    if (name != "request")
      while (!text.empty() && text.back() == '\n') text.pop_back();
  if (f.sections.count("request file"))
    f.request = readBytes(fs::path(ZUBRELL_FIXTURES) / f.sections["request file"]);
  else
    f.request = decodeRequest(f.sections["request"]);
  return f;
}

inline std::vector<Fixture> allFixtures() {
  std::vector<fs::path> paths;
  for (const auto& e : fs::directory_iterator(fs::path(ZUBRELL_FIXTURES) / "requests"))
    if (e.path().extension() == ".txt") paths.push_back(e.path());
  // Directory iteration has no fixed order; sorting makes the fixtures run in the same order each
  // time.
  std::sort(paths.begin(), paths.end());
  std::vector<Fixture> out;
  for (const auto& p : paths) out.push_back(loadFixture(p));
  return out;
}

}  // namespace zubrell::http::testing
