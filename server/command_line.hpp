// The command line: the usage text, the choice of the port and the reading
// of a port text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/parser.hpp"

namespace zubrell::server {

using Port = std::uint16_t;
inline constexpr Port defaultPort = 80;

// The usage text; usage writes it and one more line end on standard output.
const std::string& usageText();
void usage();

// The grammar of a port text: one whole number with optional white space
// around it, any number of parentheses, a minus sign, and a decimal,
// hexadecimal ("0x"), octal ("0o") or decimal-with-exponent numeral. Its
// value is taken modulo 2^32, as a 32-bit integer keeps it.
const parser::Parser<char, std::uint32_t>& portTextRule();

// The port a text reads as (its value modulo 65536); a text that does not
// read throws ProgramError.
Port readPort(const std::string& text);

// Chooses the port from the arguments (not counting the program's name):
// none runs the action on port 80; "--port" or "-p" and one value reads
// the value with parsePort; any other list writes the usage text.
void withPort(const std::vector<std::string>& args, const std::function<void(Port)>& action);

// Reads the port text and runs the action on the port, under the port
// handler: a ProgramError raised by either writes the usage text and the
// run ends normally. Other errors pass through.
void parsePort(const std::string& text, const std::function<void(Port)>& action);

}  // namespace zubrell::server
