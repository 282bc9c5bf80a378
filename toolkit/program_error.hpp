// The two kinds of exception of the system: program errors, which carry a
// message (a record selector applied to the wrong constructor, a port text
// that does not read as a number), and input/output errors.
#pragma once

#include <stdexcept>
#include <string>

namespace zubrell {

class ProgramError : public std::runtime_error {
 public:
  explicit ProgramError(const std::string& message) : std::runtime_error(message) {}
};

class IoError : public std::runtime_error {
 public:
  explicit IoError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zubrell
