// The zubrell program.
#include <cstdio>
#include <cstdlib>

#include "server/entry.hpp"

int main(int argc, char** argv) {
  const int status = zubrell::server::programMain(argc, argv);
  // Connection threads may still be parsing when the main thread ends the
  // program, and the grammar's shared rules are function-local statics: the
  // static destructors would free them under those threads. So the process
  // ends here, its output flushed, without running them.
  std::fflush(nullptr);
  std::_Exit(status);
}
