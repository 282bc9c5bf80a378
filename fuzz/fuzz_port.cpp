// Fuzzes the port-text reader: any text either reads as a port or raises the
// program error that the port handler turns into the usage text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/command_line.hpp"
#include "toolkit/program_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    (void)zubrell::server::readPort(text);
  } catch (const zubrell::ProgramError&) {
  }
  return 0;
}
