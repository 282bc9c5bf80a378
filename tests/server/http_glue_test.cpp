// What the connection asks of a parsed text beyond its requests: whether the
// first request holds all the body it announces, and whether text follows
// the requests that parsed.
#include <gtest/gtest.h>

#include "server/http_glue.hpp"

namespace zubrell::server {
namespace {

TEST(ReceivedText, BodyAsAnnouncedAndTextAfterTheRequests) {
  struct Row {
    const char* name;
    std::string text;
    std::size_t requests;
    bool bodyReceived;  // of the first request
    bool textFollows;
  };
  // post stops after its Host line so that a row can add its own headers and the blank line; get
  // is already a whole request.
  const std::string post = "POST /up HTTP/1.1\r\nHost: a\r\n";
  const std::string get = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
  // The announced length must be met exactly: with Content-Length: 2, the five bytes of hello
  // count as not received, just as they do with 10. The cut chunked upload is not among the
  // requests, so it shows only as text that follows, and the body answer is that of the GET before
  // it.
  const Row rows[] = {
      {"no body", get, 1, true, false},
      {"plain body as long as announced", post + "Content-Length: 5\r\n\r\nhello", 1, true, false},
      {"empty body announced as empty", post + "Content-Length: 0\r\n\r\n", 1, true, false},
      {"plain body cut short", post + "Content-Length: 10\r\n\r\nhello", 1, false, false},
      {"head alone, its body on the way", post + "Content-Length: 1048576\r\n\r\n", 1, false, false},
      {"a length beyond 64 bits", post + "Content-Length: 99999999999999999999999\r\n\r\nhello", 1, false, false},
      {"text after the announced body", post + "Content-Length: 2\r\n\r\nhello", 1, false, false},
      {"two lengths, one of them wrong", post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello", 1, false, false},
      {"a length that is no number announces nothing", post + "Content-Length: abc\r\n\r\n", 1, true, false},
      {"whole chunked body", post + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 1, true, false},
      {"two requests", get + get, 2, true, false},
      {"a cut chunked upload after a request", get + post + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", 1, true,
       true},
      {"a line end after the request", get + "\r\n", 1, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ReceivedRequests r = parseReceived(row.text);
    // These two checks are ASSERTs because front() needs a request: each row expects at least one,
    // so an equal size means the vector is not empty. A failure ends the whole test, later rows
    // included.
    ASSERT_TRUE(r.parsed) << r.badRequest;
    ASSERT_EQ(r.requests.size(), row.requests);
    EXPECT_EQ(announcedBodyReceived(r.requests.front()), row.bodyReceived);
    EXPECT_EQ(r.textFollows, row.textFollows);
  }
}

}  // namespace
}  // namespace zubrell::server
