// The console log: one line per event on standard output.
//
// Each line goes out whole, its text and its line end in one piece, and is
// on its way to the terminal, file or pipe before msg returns, so the lines
// of concurrent connections never mix within a line and `tail -f` on a log
// file shows every event as it happens.
#pragma once

#include <string>
#include <string_view>

namespace zubrell::server {

// The kind of a log line; it is not written and changes nothing in the output.
enum class MsgKind { Error = 0, Info = 1 };

// Writes text and a line end on standard output. Throws IoError when
// standard output cannot be written.
void msg(MsgKind kind, std::string_view text);

// The name error reports start with (the base name the program was started under).
void setProgramName(std::string_view argv0);
const std::string& programName();

// Writes one line on standard error: the program's name, ": " and the text.
// Never throws.
void reportError(std::string_view text);

}  // namespace zubrell::server
