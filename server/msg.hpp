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

// Writes a text that came from a client as msg does: exact, byte for byte,
// except where standard output is a terminal. There, the bytes a terminal
// would take as controls are written as terminalSafe writes them, so that a
// client cannot retitle the operator's window, move the cursor over earlier
// lines or make the terminal answer. Throws IoError as msg does.
void msgClientText(MsgKind kind, std::string_view text);

// The text with each byte that a terminal may take as a control written as
// "\x" and two lower-case hex digits: the C0 controls but TAB and LF, a CR
// that no LF follows, DEL, the C1 controls in UTF-8 (U+0080 to U+009F), and
// the bytes 0x80 to 0x9F outside a valid UTF-8 sequence. Every other byte,
// a backslash too, stands as it is.
std::string terminalSafe(std::string_view text);

// The name error reports start with (the base name the program was started under).
void setProgramName(std::string_view argv0);
const std::string& programName();

// Writes one line on standard error: the program's name, ": " and the text.
// Never throws.
void reportError(std::string_view text);

}  // namespace zubrell::server
