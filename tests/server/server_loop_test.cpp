// One request's answer: its wire text, whether it closes, and when the
// received text may be let go of.
#include <gtest/gtest.h>

#include "http/fold/status.hpp"
#include "server/report.hpp"
#include "server/server_loop.hpp"

namespace zubrell::server {
namespace {

// A response without a Connection header, so the connection stays open.
Response openResponse(const PeerAddress&, const Request&, const std::string& text) {
  using namespace http;
  // The body carries the size of the received text: for two plain requests of 27 bytes each it is
  // "seen 54". An answer built after the text had been emptied would say "seen 0" and differ from
  // the expected wire text.
  return Response{StatusLine{httpVersion11, statusCode200, reasonPhrase(statusCode200)},
                  {},
                  MessageBody{EntityBody{"seen " + std::to_string(text.size())}}};
}

TEST(AnswerFor, TheTextStaysOnlyForALaterRequestOnAnOpenConnection) {
  struct Row {
    const char* name;
    RespondFn respond;
    std::string text;
    // Passed to answerFor as it stands; the text column is written to agree with it.
    bool requestsFollow;
    bool closes;
    bool textKept;
  };
  const std::string get = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
  const std::string getClose = "GET / HTTP/1.1\r\nConnection: close\r\n\r\n";
  const Row rows[] = {
      {"the report closes", respond, get + get, true, true, false},
      {"open, a request follows", openResponse, get + get, true, false, true},
      {"open, the last request", openResponse, get, false, false, false},
      {"open, but the request says close", openResponse, getClose + get, true, true, false},
  };
  const PeerAddress peer;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ReceivedRequests received = parseReceived(row.text);
    ASSERT_TRUE(received.parsed);
    const Request& first = received.requests.front();
    // Worked out before answerFor is called, because that call moves the request out of the list
    // and first refers to the same element.
    const std::string expected = wireText(responseToSend(first, row.respond(peer, first, row.text)));
    // A copy, since answerFor may empty the string it is given and row.text is still needed for
    // the comparison at the end.
    std::string text = row.text;
    const Answer answer = answerFor(peer, std::move(received.requests.front()), text, row.requestsFollow, row.respond);
    EXPECT_EQ(answer.wire, expected);
    EXPECT_EQ(answer.closes, row.closes);
    EXPECT_EQ(text, row.textKept ? row.text : "");
  }
}

}  // namespace
}  // namespace zubrell::server
