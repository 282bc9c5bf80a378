// The render algebra: every slot holds the wire-text renderer of its
// constructor, so folding any model value with it gives the value's wire
// text. renderRequest and renderResponse fold a whole message with it.
#pragma once

#include <string>

#include "http/fold/cata_alg.hpp"
#include "http/model/model.hpp"

namespace zubrell::http::algebra {

// Built once, on first use; safe to fold with from any thread.
const fold::TextAlg& renderAlg();

}  // namespace zubrell::http::algebra

namespace zubrell::http {

// The wire text of a whole message: fold(renderAlg, message).
std::string renderRequest(const Request& request);
std::string renderResponse(const Response& response);

}  // namespace zubrell::http
