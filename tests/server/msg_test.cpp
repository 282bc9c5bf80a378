// What the log writes of a client's text on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "server/msg.hpp"

namespace zubrell::server {
namespace {

using namespace std::string_literals;

TEST(TerminalSafe, EscapesWhatATerminalMayTakeAsAControl) {
  struct Row {
    std::string text, shown;
  };
  const Row rows[] = {
      {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", "GET / HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"a\tb\nc", "a\tb\nc"},
      {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
      {"a\rb\r\n\r", "a\\x0db\r\n\\x0d"},
      {"\0\x01\x1f\x7f"s, "\\x00\\x01\\x1f\\x7f"},
      {"x\x9b"
       "2J",
       "x\\x9b2J"},  // a lone C1 byte
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // CSI as UTF-8
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xc2\xa0\xe2\x80\x9b", "\xc2\xa0\xe2\x80\x9b"},  // continuation bytes 0x80-0x9F inside sequences
      {"\xe2\x82", "\xe2\\x82"},                         // a cut sequence: its 0x80-0x9F byte alone
      {"\xc0\x80\xed\xa0\x80\xff\xa0", "\xc0\\x80\xed\xa0\\x80\xff\xa0"},  // overlong, surrogate, others
      {"\\x1b", "\\x1b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    EXPECT_EQ(terminalSafe(row.text), row.shown);
  }
}

}  // namespace
}  // namespace zubrell::server
