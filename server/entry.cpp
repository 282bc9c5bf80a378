#include "server/entry.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "server/command_line.hpp"
#include "server/error_reporter.hpp"
#include "server/msg.hpp"
#include "server/product.hpp"
#include "server/report.hpp"
#include "server/server_loop.hpp"

namespace zubrell::server {

namespace {

// Opens /dev/null onto each of descriptors 0, 1 and 2 that the process was
// started without. Otherwise the next descriptors opened (the listener, the
// first connection) would become standard input, output or error, and error
// lines would go into a client's socket. A closed standard output thus
// makes a log that goes nowhere. Gives false when /dev/null cannot be
// opened onto one of them.
bool openStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free descriptor: fd itself, since those below it are open.
    if (::open("/dev/null", O_RDWR) < 0) return false;
  }
  return true;
}

extern "C" void onInterrupt(int) { ::_exit(interruptStatus); }

void installSignalHandlers() {
  // A peer that has gone away must not end the process when it is written to.
  ::signal(SIGPIPE, SIG_IGN);
  // A log that reaches the file size limit is a failing write, reported and
  // ending the program like any other output error.
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
}

// How long the end of a run that failed waits for its error lines.
constexpr std::chrono::milliseconds endWait{2000};

// The error that ends the run goes out after the error lines the accept
// loop has handed on, so that it stands last. A standard error that nobody
// reads must not keep the process from ending: the lines get endWait, and
// the run ends with its status whether or not they are out by then.
void endWithError(const char* text) {
  ErrorReporter* reporter = nullptr;
  try {
    reporter = &errorReporter();
  } catch (const std::exception&) {
    // No thread to spare for the reporter: the line is written here.
  }
  if (reporter)
    reporter->finish(text, endWait);
  else
    reportError(text);
}

}  // namespace

int programMain(int argc, char** argv) {
  // Before anything else opens a descriptor.
  if (!openStandardDescriptors()) {
    reportError(std::string("open /dev/null for a closed standard descriptor: ") + std::strerror(errno));
    return 1;
  }
  if (argc > 0) setProgramName(argv[0]);
  installSignalHandlers();
  try {
    // The log is written unbuffered, line by line, so there is nothing to
    // flush before an error report.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    banner(toolWord, productTitle, releaseVersion,
           [&] { withPort(args, [](Port port) { listenAndServe(port, respond); }); });
    return 0;
  } catch (const std::exception& e) {
    endWithError(e.what());
  } catch (...) {
    endWithError("unknown error");
  }
  return 1;
}

}  // namespace zubrell::server
