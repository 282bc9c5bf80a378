// The program's entry: the banner, the command line, the server run and the
// exit status.
#pragma once

namespace zubrell::server {

// The exit status of the run after an interrupt (SIGINT).
inline constexpr int interruptStatus = 252;

// Runs the program; gives its exit status: 0 after the usage text, 1 when an
// error reaches the main thread (reported on standard error). SIGINT ends
// the process with status 252. Without an error or an interrupt the server
// runs for ever.
int programMain(int argc, char** argv);

}  // namespace zubrell::server
