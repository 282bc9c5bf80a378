// The server end to end: a running zubrell, loopback clients, the exact log
// of each connection and the exact bytes it sends.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "process.hpp"
#include "server/report.hpp"

namespace zubrell::server {
namespace {

using testing::Child;
using testing::Client;
using testing::readFile;

class Served : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = testing::startedOnFreePort(port_, [](std::uint16_t p) {
      return std::vector<std::string>{"-p", std::to_string(p)};
    });
    ASSERT_TRUE(server_->waitForOutput("Listening on port " + std::to_string(port_) + "...\n"))
        << server_->out() << server_->err();
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(server_->interrupt(), 252);
    server_.reset();
  }
  void SetUp() override { logStart_ = server_->out().size(); }

  // The log written since the test began, once it shows `closes` closed connections.
  std::string logOfConnections(int closes = 1) {
    std::size_t at = logStart_;
    for (int i = 0; i < closes; ++i) {
      // On a timeout or the end of the output the loop stops and the partial log is returned, so
      // the caller's comparison fails and shows what was there.
      if (!server_->waitForOutput("Connection closed.\n", at)) break;
      // One past the start of the match is enough to keep the next round from finding the same
      // line again.
      at = server_->out().find("Connection closed.\n", at) + 1;
    }
    return server_->out().substr(logStart_);
  }

  // The text is logged as received, plus one newline of the log's own. A text ending in "\r\n\r\n"
  // thus leaves a line holding only "\r" and then an empty one.
  static std::string servedLog(const std::string& peer, const std::string& text) {
    return "Accepted connection from " + peer + "\nReceived request(s) from " + peer + "\n" + text +
           "\nParsed OK, valid\nSending response... \nResponse sent\nConnection closed.\n";
  }
  // A text that does not parse is not logged itself, and neither is the "Received request(s)"
  // line.
  static std::string badLog(const std::string& peer, const std::string& badRequest) {
    return "Accepted connection from " + peer + "\n" + badRequest + "\nConnection closed.\n";
  }
  // The report response for a text from the peer, built from the fixture
  // layout by the page builder.
  static std::string reportBytes(const std::string& version, const std::string& peer, const std::string& text) {
    const std::string page = page::renderPage(reportElements(version, peer, text));
    // The status line says HTTP/1.1 whatever the request's version is; that version is passed on
    // to the page only.
    return "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(page.size()) +
           "\r\nContent-Type: text/html\r\n\r\n" + page;
  }
  // A GET whose text is exactly n bytes long (n >= 64), padded in an extension header.
  static std::string requestOfLength(std::size_t n) {
    const std::string head = "GET /pad HTTP/1.1\r\nHost: localhost\r\nX-Pad: ";
    const std::string tail = "\r\n\r\n";
    // Head and tail take 43 + 4 = 47 bytes, so n = 64 gives 17 pad bytes. Below 47 the unsigned
    // subtraction would wrap round to a huge count.
    return head + std::string(n - head.size() - tail.size(), 'p') + tail;
  }

  static std::uint16_t port_;
  static std::unique_ptr<Child> server_;
  std::size_t logStart_ = 0;
};

std::uint16_t Served::port_ = 0;
std::unique_ptr<Child> Served::server_;

TEST_F(Served, ParsedRequestGetsTheReportResponseByteForByte) {
  const std::string text = readFile(ZUBRELL_FIXTURES "/clients/curl-get.http");
  Client c("127.0.0.1", port_);
  const std::string peer = c.peerAsServerSees();
  c.send(text);
  const std::string got = c.receiveAll();

  // The expected page is a stored file here, so this test does not rest on the page builder as
  // those using reportBytes do.
  std::string page = readFile(std::string(ZUBRELL_FIXTURES) + "/../server/fixtures/report-page-curl-get.html");
  // The client's port differs from run to run. The address must go in before page.size() is taken,
  // because it changes the length.
  testing::replaceAll(page, "@PEER@", peer);
  EXPECT_EQ(got, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(page.size()) +
                     "\r\nContent-Type: text/html\r\n\r\n" + page);
  EXPECT_EQ(logOfConnections(), servedLog(peer, text));
}

TEST_F(Served, CapturedClientRequestsAreAnswered) {
  for (const char* name : {"chromium-navigate", "curl-post-form", "python-get", "wget-get"}) {
    SCOPED_TRACE(name);
    // The framework calls SetUp once per test, not per round. Without this call the second round
    // would stop at the first round's closing line and compare the wrong log.
    SetUp();
    const std::string text = readFile(std::string(ZUBRELL_FIXTURES) + "/clients/" + name + ".http");
    Client c("127.0.0.1", port_);
    const std::string peer = c.peerAsServerSees();
    c.send(text);
    EXPECT_EQ(c.receiveAll(), reportBytes("HTTP/1.1", peer, text));
    EXPECT_EQ(logOfConnections(), servedLog(peer, text));
  }
}

TEST_F(Served, VersionAndCloseHeaderOfTheRequest) {
  const std::pair<std::string, std::string> rows[] = {
      {"GET / HTTP/1.0\r\n\r\n", "HTTP/1.0"},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", "HTTP/1.1"},  // the response already says close
  };
  for (const auto& [text, version] : rows) {
    SetUp();
    Client c("127.0.0.1", port_);
    const std::string peer = c.peerAsServerSees();
    c.send(text);
    EXPECT_EQ(c.receiveAll(), reportBytes(version, peer, text));
    EXPECT_EQ(logOfConnections(), servedLog(peer, text));
  }
}

TEST_F(Served, OnlyTheFirstOfTwoRequestsIsAnswered) {
  const std::string text = "GET /one HTTP/1.1\r\nHost: a\r\n\r\nGET /two HTTP/1.1\r\nHost: b\r\n\r\n";
  Client c("127.0.0.1", port_);
  const std::string peer = c.peerAsServerSees();
  c.send(text);
  // The page and the log show the whole received text, the second request included. As receiveAll
  // reads until the close, a second response would make the comparison fail.
  EXPECT_EQ(c.receiveAll(), reportBytes("HTTP/1.1", peer, text));
  EXPECT_EQ(logOfConnections(), servedLog(peer, text));
}

TEST_F(Served, BadTextIsLoggedAndGetsNoAnswer) {
  // Positions count from 1: in "hello\r" the '\r' is column 6. With two blanks, "HTTP" is expected
  // at column 6, where the '/' stands. The text with a NUL needs an explicit length, or it would
  // end after the G.
  const std::pair<std::string, std::string> rows[] = {
      {"hello\r\n\r\n", "Bad request: symbol ' ':\n   not expecting '\\r' at Just (1,6)"},
      {"GET / HTTP/1.1\r\nHost: a\r\n", "Bad request: symbol '\\r':\n   unexpected empty input at Nothing"},
      {std::string("G\0T / HTTP/1.1\r\n\r\n", 19), "Bad request: symbol ' ':\n   not expecting '\\NUL' at Just (1,2)"},
      {"GET  / HTTP/1.1\r\n\r\n", "Bad request: match with \"HTTP\" expected at Just (1,6)"},  // two blanks
  };
  for (const auto& [text, badRequest] : rows) {
    SetUp();
    Client c("127.0.0.1", port_);
    const std::string peer = c.peerAsServerSees();
    c.send(text);
    EXPECT_EQ(c.receiveAll(), "");
    EXPECT_EQ(logOfConnections(), badLog(peer, badRequest));
  }
}

TEST_F(Served, AClientThatClosesAtOnceIsABadEmptyText) {
  // The error tree of the empty text spans several lines; it has no position.
  const std::string badRequest =
      "Bad request: match with \"OPTIONS\" expected\n"
      "or match with \"GET\" expected\n"
      "or match with \"HEAD\" expected\n"
      "or match with \"POST\" expected\n"
      "or match with \"PUT\" expected\n"
      "or match with \"DELETE\" expected\n"
      "or match with \"TRACE\" expected\n"
      "or match with \"CONNECT\" expected\n"
      "or cannot match nothing\n"
      "or no matching alternative at Nothing";
  Client c("127.0.0.1", port_);
  const std::string peer = c.peerAsServerSees();
  // The address has to be taken before this, since a closed socket has none to give. The server
  // then sees the end of the stream without a single byte.
  c.close();
  EXPECT_EQ(logOfConnections(), badLog(peer, badRequest));
}

TEST_F(Served, AClientThatResetsDoesNotEndTheServer) {
  // Standard error also gathers over the whole suite, so this test needs a mark of its own for it.
  const std::size_t errStart = server_->err().size();
  {
    Client c("127.0.0.1", port_);
    c.send("GET / HTTP/1.1\r\n\r\n");
    // This must be set before the block ends: the destructor closes the socket there, and the zero
    // linger time turns that close into a reset.
    c.resetOnClose();
  }
  // That connection is either served into the void, or its receive or send
  // fails, which ends its thread with a report on standard error.
  ASSERT_TRUE(server_->waitForOutputOrError("Connection closed.\n", logStart_, errStart));
  const std::string report = server_->err().substr(errStart);
  if (!report.empty()) {
    EXPECT_TRUE(report.rfind("zubrell: send: ", 0) == 0 || report.rfind("zubrell: recv: ", 0) == 0) << report;
    EXPECT_EQ(report.back(), '\n');
  }
  // The new mark leaves out whatever the reset connection logged, so the log of the second client
  // can be compared exactly.
  SetUp();
  const std::string text = "GET /after HTTP/1.1\r\n\r\n";
  Client c("127.0.0.1", port_);
  const std::string peer = c.peerAsServerSees();
  c.send(text);
  EXPECT_EQ(c.receiveAll(), reportBytes("HTTP/1.1", peer, text));
  EXPECT_EQ(logOfConnections(), servedLog(peer, text));
}

TEST_F(Served, TextsAroundTheReadSize) {
  struct Row {
    const char* what;
    std::size_t length;
    std::size_t firstPiece;  // sent first, the rest after a pause
    // When false, the client keeps its sending side open and the server has to find the end of the
    // text without an end of stream.
    bool shutdownAfter;
  };
  const Row rows[] = {
      {"4096 bytes, then the end of the stream", 4096, 4096, true},
      {"4096 bytes, then nothing: the wait after a full read ends the text", 4096, 4096, false},
      {"5000 bytes as 4096 and 904", 5000, 4096, false},
      {"100 bytes in one segment", 100, 100, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SetUp();
    const std::string text = requestOfLength(row.length);
    Client c("127.0.0.1", port_);
    const std::string peer = c.peerAsServerSees();
    c.send(text.substr(0, row.firstPiece));
    if (row.firstPiece < text.size()) {
      // The pause keeps the pieces apart, so the first fills a read of 4096 bytes. The server must
      // still be waiting when the other 904 arrive, as the expected log holds all 5000.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      c.send(text.substr(row.firstPiece));
    }
    // Only the sending side is closed, so the response can still be received.
    if (row.shutdownAfter) c.shutdownSending();
    EXPECT_EQ(c.receiveAll(), reportBytes("HTTP/1.1", peer, text));
    EXPECT_EQ(logOfConnections(), servedLog(peer, text));
  }
}

TEST_F(Served, AFirstPartAloneIsParsedAlone) {
  const std::string first = "GET / HTTP/1.1\r\nHost: a\r\n";
  Client c("127.0.0.1", port_);
  const std::string peer = c.peerAsServerSees();
  c.send(first);
  // The client stays open and sends no more, so the closing line shows that a short read, here 25
  // bytes, ends the text. The server does not wait for the missing blank line.
  EXPECT_EQ(logOfConnections(), badLog(peer, "Bad request: symbol '\\r':\n   unexpected empty input at Nothing"));
  EXPECT_EQ(c.receiveAll(), "");
}

TEST_F(Served, AResponseOfTwoFullPieces) {
  // Pad the request until the whole response is exactly 8192 bytes.
  Client c("127.0.0.1", port_);
  // The page contains the client's address, so the connection has to exist before the padding can
  // be worked out.
  const std::string peer = c.peerAsServerSees();
  // Each pad byte adds one byte to the page; only the length's digits add more.
  std::size_t n = 64 + 8192 - 8 - reportBytes("HTTP/1.1", peer, requestOfLength(64)).size();
  while (reportBytes("HTTP/1.1", peer, requestOfLength(n)).size() < 8192) ++n;
  const std::string text = requestOfLength(n);
  const std::string expected = reportBytes("HTTP/1.1", peer, text);
  // The headers take 85 bytes with a four-digit length, which leaves a page of 8107. Near that
  // size each pad byte adds exactly one byte, so the search cannot step over 8192.
  ASSERT_EQ(expected.size(), 8192u);
  c.send(text);
  EXPECT_EQ(c.receiveAll(), expected);
  EXPECT_EQ(logOfConnections(), servedLog(peer, text));
}

TEST_F(Served, AnIPv6ClientOnTheLoopback) {
  // A listener bound to an IPv4 address cannot be reached through ::1.
  if (testing::listenerFamily() != AF_INET6) GTEST_SKIP() << "the listener takes IPv4 on this machine";
  const std::string text = "GET / HTTP/1.1\r\n\r\n";
  Client c("::1", port_);
  const std::string peer = c.peerAsServerSees();
  ASSERT_EQ(peer.rfind("[::1]:", 0), 0u);
  c.send(text);
  EXPECT_EQ(c.receiveAll(), reportBytes("HTTP/1.1", peer, text));
  EXPECT_EQ(logOfConnections(), servedLog(peer, text));
}

TEST_F(Served, ConcurrentConnectionsWriteWholeLines) {
  const int n = 8;
  std::vector<std::thread> clients;
  for (int i = 0; i < n; ++i)
    clients.emplace_back([this, i] {
      Client c("127.0.0.1", port_);
      c.send("GET /" + std::to_string(i) + " HTTP/1.1\r\n\r\n");
      c.receiveAll();
    });
  for (auto& t : clients) t.join();
  const std::string log = logOfConnections(n);
  std::size_t lines = 0, at = 0;
  for (std::size_t nl; (nl = log.find('\n', at)) != std::string::npos; at = nl + 1) {
    const std::string line = log.substr(at, nl - at);
    ++lines;
    const bool known = line.rfind("Accepted connection from ", 0) == 0 ||
                       line.rfind("Received request(s) from ", 0) == 0 || line.rfind("GET /", 0) == 0 || line == "\r" ||
                       line == "Parsed OK, valid" || line == "Sending response... " || line == "Response sent" ||
                       line == "Connection closed." || line.empty();
    EXPECT_TRUE(known) << "a mixed line: " << line;
  }
  EXPECT_EQ(lines, 9u * n);
}

TEST(ServerLimits, RunningOutOfDescriptorsPausesTheAcceptLoopOnly) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' run-time checks open pipes of their own (to probe
  // memory), so they fail spuriously while the process has no descriptor left.
  GTEST_SKIP() << "needs a build without sanitizers";
#endif
  std::uint16_t port = 0;
  const auto started = testing::startedOnFreePort(
      port,
      [](std::uint16_t p) {
        return std::vector<std::string>{"-p", std::to_string(p)};
      },
      8);
  Child& server = *started;
  ASSERT_TRUE(server.waitForOutput("Listening on port " + std::to_string(port) + "...\n")) << server.err();
  // Silent clients hold their connections (and the server's descriptors)
  // until accept runs out of descriptors.
  std::vector<std::unique_ptr<Client>> held;
  while (held.size() < 16) {
    auto c = std::make_unique<Client>("127.0.0.1", port);
    const std::size_t errFrom = server.err().size();
    server.waitForOutputOrError("Accepted connection from " + c->peerAsServerSees() + "\n", 0, errFrom);
    held.push_back(std::move(c));
    if (server.err().find("Too many open files") != std::string::npos) break;
  }
  ASSERT_TRUE(server.waitForError("zubrell: accept: Too many open files\n")) << server.out();
  held.clear();
  const std::string text = "GET / HTTP/1.1\r\n\r\n";
  Client c("127.0.0.1", port);
  c.send(text);
  const std::string got = c.receiveAll();
  EXPECT_EQ(got.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << got;
  EXPECT_EQ(server.interrupt(), 252);
}

}  // namespace
}  // namespace zubrell::server
