// Hostile texts through the whole request parse, as the server runs it:
// deep nesting, huge counts and sizes, every byte value, wrapping chunk
// sizes. Each gets the grammar's answer, and nothing overflows the stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "http/grammar/request.hpp"
#include "http/model/text_form.hpp"

namespace zubrell::http {
namespace {

// Runs f on a thread with an 8 MiB stack, the size a connection thread gets.
void onConnectionSizedStack(const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t t;
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&t, &attr, body, const_cast<std::function<void()>*>(&f)), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

const std::vector<Request>& requests(const RequestParse& p) { return p.result.asParsed().tree; }

std::string headerNames(const Request& r) {
  std::string out;
  for (const auto& h : r.headers)
    out += std::string(visitConstructor(
               h, [](const auto& c) { return std::string(std::decay_t<decltype(c)>::constructorName); })) +
           " ";
  return out;
}

TEST(Hostile, AMillionNestedParenthesesInAUserAgentComment) {
  onConnectionSizedStack([] {
    const std::string open(1'000'000, '('), close(1'000'000, ')');
    {
      auto p = parseRequests("GET / HTTP/1.1\r\nUser-Agent: x " + open + close + "\r\n\r\n");
      ASSERT_TRUE(p.result.parsed()) << p.badRequest.substr(0, 200);
      EXPECT_EQ(headerNames(requests(p)[0]), "UserAgent ");
    }
    {
      // Unclosed as the first item: the User-Agent value fails, and the line
      // is an extension header.
      auto p = parseRequests("GET / HTTP/1.1\r\nUser-Agent: " + open + "\r\n\r\n");
      ASSERT_TRUE(p.result.parsed()) << p.badRequest.substr(0, 200);
      EXPECT_EQ(headerNames(requests(p)[0]), "ExtensionHeader ");
    }
    {
      // Unclosed after a product: the value stops before the comment, that
      // success is final, and the line fails at its line end.
      auto p = parseRequests("GET / HTTP/1.1\r\nUser-Agent: x " + open + "\r\n\r\n");
      EXPECT_EQ(p.badRequest, "Bad request: symbol '\\r':\n   not expecting 'U' at Just (2,1)");
    }
    {
      // Unclosed to the end of the text: the diagnostic pass builds, renders
      // and frees the trees of a million open comments.
      auto p = parseRequests("GET / HTTP/1.1\r\nUser-Agent: x " + open);
      EXPECT_EQ(p.badRequest, "Bad request: symbol '\\r':\n   not expecting 'U' at Just (2,1)");
    }
  });
}

TEST(Hostile, AHundredThousandHeaderLines) {
  std::string text = "GET / HTTP/1.1\r\n";
  for (int i = 0; i < 100'000; ++i) text += "X-H" + std::to_string(i) + ": v\r\n";
  text += "\r\n";
  auto p = parseRequests(text);
  ASSERT_TRUE(p.result.parsed()) << p.badRequest;
  EXPECT_EQ(requests(p)[0].headers.size(), 100'000u);
}

TEST(Hostile, LargeBodyAndTarget) {
  const std::string body(64u << 20, 'b');
  auto p = parseRequests("POST / HTTP/1.1\r\nContent-Length: 67108864\r\n\r\n" + body);
  ASSERT_TRUE(p.result.parsed());
  ASSERT_TRUE(requests(p)[0].body.has_value());
  const auto& entity = std::get<EntityBody>(*requests(p)[0].body);
  EXPECT_EQ(entity.data.size(), body.size());

  const std::string path = "/" + std::string(1u << 20, 'a');
  auto q = parseRequests("GET " + path + " HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(q.result.parsed()) << q.badRequest.substr(0, 200);
}

// Every byte value at each place of a request. The outcome of each text is
// fixed by the grammar; here it must be a parse or a bad-request line, and
// the two passes of the parse must agree on which.
TEST(Hostile, EveryByteEverywhere) {
  for (int b = 0; b < 256; ++b) {
    const std::string c(1, static_cast<char>(b));
    const std::string texts[] = {
        "G" + c + "T / HTTP/1.1\r\n\r\n",
        "GET /a" + c + "b HTTP/1.1\r\n\r\n",
        "GET / HTTP/1.1\r\nX-" + c + "y: v\r\n\r\n",
        "GET / HTTP/1.1\r\nX-y: a" + c + "b\r\n\r\n",
        "POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\na" + c + "b",
        c,
    };
    for (const auto& text : texts) {
      auto p = parseRequests(text);
      if (p.result.parsed()) {
        EXPECT_TRUE(p.badRequest.empty());
      } else {
        EXPECT_EQ(p.badRequest.rfind("Bad request: ", 0), 0u) << b;
      }
    }
    // A body takes any byte.
    auto body = parseRequests(texts[4]);
    ASSERT_TRUE(body.result.parsed()) << b;
    EXPECT_EQ(std::get<EntityBody>(*requests(body)[0].body).data, "a" + c + "b");
  }
}

TEST(Hostile, NulBytes) {
  struct Row {
    std::string text;
    bool parses;
  } rows[] = {
      {std::string("G\0T / HTTP/1.1\r\n\r\n", 18), false},
      {std::string("GET /\0 HTTP/1.1\r\n\r\n", 19), false},
      {std::string("GET / HTTP/1.1\r\nX-A: \0\r\n\r\n", 26), false},
      {std::string("POST / HTTP/1.1\r\nContent-Length: 1\r\n\r\n\0", 40), true},
      {std::string("\0", 1), false},
  };
  for (const auto& row : rows) {
    auto p = parseRequests(row.text);
    EXPECT_EQ(p.result.parsed(), row.parses) << parser::stringTextForm(row.text) << " " << p.badRequest;
  }
}

TEST(Hostile, ChunkSizesThatWrap) {
  // 100000000 wraps to 0 and ffffffff to -1: neither is a chunk, and neither
  // is a last chunk, so the request fails.
  for (std::string size : {"100000000", "ffffffff"}) {
    auto p = parseRequests("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + size + "\r\nabc\r\n0\r\n\r\n");
    ASSERT_TRUE(p.result.failed()) << size;
    EXPECT_EQ(p.badRequest.rfind("Bad request: symbol '0':", 0), 0u) << p.badRequest;
  }
  // 100000003 wraps to 3: a chunk of three characters.
  auto p = parseRequests("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n100000003\r\nabc\r\n0\r\n\r\n");
  ASSERT_TRUE(p.result.parsed()) << p.badRequest;
  EXPECT_EQ(textForm(*requests(p)[0].body), "ChunkedBody [Chunk 3 Nothing \"abc\"] (LastChunk Nothing) []");
}

TEST(Hostile, EmptyText) {
  auto p = parseRequests("");
  ASSERT_TRUE(p.result.failed());
  EXPECT_EQ(p.badRequest.substr(p.badRequest.size() - 11), " at Nothing");
}

}  // namespace
}  // namespace zubrell::http
