// The header lines of a message, shared by the files of the request grammar
// (not a public header of the grammar).
//
// header_lines.cpp holds the header chains and their one dispatch (the
// tables expanded from header_rows.hpp), the extension header and the field
// value, and the line ends after a header; it also reads the header lines of
// a request through the chain's dispatch, without error trees.
#pragma once

#include <optional>
#include <vector>

#include "http/grammar/building_blocks.hpp"
#include "http/model/model.hpp"

namespace zubrell::http::detail {

// lwsBind CRLF (_ -> ...) after the end of a line's value: the stream after
// the optional lws, CR LF and the optional lws, or nothing where CRLF()
// fails (on skipLws(s)).
std::optional<CharStream> afterLineEnd(const CharStream& s);

// lwsSeq (h, _ -> h) header CRLF: the header, an optional lws, CR LF and an
// optional lws.
CharParser<Header> headerThenLineEnd(CharParser<Header> header);

// general, else response, else entity: the header of a response line.
const CharParser<Header>& responseSideHeader();

// A typed ContentLength or TransferEncoding.
bool isBodyHeader(const Header& h);

// The header lines at the start of a request's lines, as charMany
// headerLine reads them, every attempt without error trees: the headers,
// whether one announces a body, and the stream after the last line.
struct HeaderLines {
  std::vector<Header> headers;
  bool announcesBody = false;
  CharStream rest;
};
HeaderLines readRequestHeaderLines(CharStream lines);

}  // namespace zubrell::http::detail
