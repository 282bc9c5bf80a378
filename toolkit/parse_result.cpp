/*
 * Raises the ProgramError that names a record selector used on the wrong constructor.
 */
#include "toolkit/parse_result.hpp"

namespace zubrell::parser::detail {

void noMatch(const char* field) { throw ProgramError(std::string("No match in record selector Parser.") + field); }

}  // namespace zubrell::parser::detail
