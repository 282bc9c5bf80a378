// The zubrell program.
#include "server/entry.hpp"

int main(int argc, char** argv) { return zubrell::server::programMain(argc, argv); }
