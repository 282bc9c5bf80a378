// The parser toolkit: positions, results, error trees, combinators and text helpers.
#pragma once

#include "toolkit/parse_error.hpp"
#include "toolkit/parse_result.hpp"
#include "toolkit/parser.hpp"
#include "toolkit/program_error.hpp"
#include "toolkit/repetition.hpp"
#include "toolkit/scan.hpp"
#include "toolkit/string_tree.hpp"
#include "toolkit/text.hpp"
#include "toolkit/text_form.hpp"
#include "toolkit/token_stream.hpp"
