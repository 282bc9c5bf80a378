// The port text grammar, and the program's command line end to end.
#include <gtest/gtest.h>

#include "process.hpp"
#include "server/command_line.hpp"
#include "toolkit/program_error.hpp"

namespace zubrell::server {
namespace {

using testing::Child;

// The port is an int so that -1 stays distinct from the readable results, which lie in 0 to 65535.
struct PortRow {
  const char* text;
  int port;  // -1: does not read
};

const PortRow portRows[] = {
    // plain decimals, reduced modulo 65536
    {"8080", 8080},
    {"0", 0},
    {"65535", 65535},
    {"65536", 0},
    {"65616", 80},
    {"0080", 80},
    {"4294967376", 80},
    {"99999999999999999999", 65535},  // 10^20 - 1 modulo 2^16
    // white space, the no-break space included
    {" 80 ", 80},
    {"\t\n\v\f\r80\r\n", 80},
    {"\xA0"
     "80\xA0",
     80},
    // parentheses, white space inside them
    {"(80)", 80},
    {"((80))", 80},
    {" ( ( 80 ) ) ", 80},
    {"(80", -1},
    {"80)", -1},
    {"((80)", -1},
    {"(80))", -1},
    {"()", -1},
    // minus: before the numeral, inside the parentheses
    {"-1", 65535},
    {"- 1", 65535},
    {"(-1)", 65535},
    {"( - 1 )", 65535},
    {"-0", 0},
    {"-65536", 0},
    {"-(1)", -1},
    {"--1", -1},
    {"+80", -1},
    {"1-", -1},
    // hexadecimal and octal, prefix and digits of either case
    {"0x1F90", 8080},
    {"0X1f90", 8080},
    {"0o17620", 8080},
    {"0O17620", 8080},
    {"0x10050", 80},
    {"0x", -1},
    {"0xG", -1},
    {"0o8", -1},
    {"0b101", -1},
    {"x1F", -1},
    // exponents: not negative
    {"8e3", 8000},
    {"8E3", 8000},
    {"8e+3", 8000},
    {"8e0", 8},
    {"8e-0", 8},
    {"1e16", 0},
    {"1e999999999999", 0},
    {"800e-1", -1},
    {"8e", -1},
    {"e3", -1},
    {"8e3.0", -1},
    // anything else
    {"80.0", -1},
    {"80.", -1},
    {".5", -1},
    {"80x", -1},
    {"8 0", -1},
    {"", -1},
    {" ", -1},
    {"abc", -1},
};

TEST(PortText, ReadsTheWholeNumberGrammar) {
  for (const auto& row : portRows) {
    SCOPED_TRACE(std::string("port text \"") + row.text + "\"");
    if (row.port < 0)
      EXPECT_THROW(readPort(row.text), ProgramError);
    else
      EXPECT_EQ(readPort(row.text), row.port);
  }
}

TEST(PortText, DeepParenthesesNeedNoDeepStack) {
  // A reader that recursed once per parenthesis could exhaust the stack at this depth. The second
  // text lacks one closing parenthesis, so the count must still be exact.
  const std::size_t n = 200000;
  EXPECT_EQ(readPort(std::string(n, '(') + "80" + std::string(n, ')')), 80);
  EXPECT_THROW(readPort(std::string(n, '(') + "80" + std::string(n - 1, ')')), ProgramError);
}

// The runs below expect this text first, even when the port can't be read or bound, so a change to
// the banner must be repeated here.
const std::string bannerText =
    "zubrell: Orvalle\n"
    "Release 0.1.0, Copyright (C) 2026 the zubrell authors\n";
const std::string usageOutput = "\nusage:\n\nzubrell [-p|--port <listen-port>]\n\nDefault listen-port is 80.\n\n";

TEST(CommandLine, WrongArgumentsAndUnreadablePortsWriteTheUsageText) {
  const std::vector<std::vector<std::string>> rows = {
      {"-p"},        {"80"},        {"-P", "80"},   {"--PORT", "80"}, {"-p", "80", "81"},
      {"--port=80"}, {"-p80"},      {"--port"},     {"-x", "80"},     {"-p", "80.0"},
      {"-p", "abc"}, {"-p", "+80"}, {"--port", ""}, {"-p", "80x"},    {"--port", "800e-1"},
  };
  for (const auto& args : rows) {
    std::string shown;
    for (const auto& a : args) shown += " [" + a + "]";
    SCOPED_TRACE("arguments" + shown);
    Child child(args);
    EXPECT_EQ(child.waitExit(), 0);
    EXPECT_EQ(child.out(), bannerText + usageOutput);
    EXPECT_EQ(child.err(), "");
  }
}

// Port texts that lead to the port p, for the rows of the table.
std::vector<std::vector<std::string>> argumentsFor(std::uint16_t p) {
  char hex[16], oct[16];
  std::snprintf(hex, sizeof hex, "0x%X", p);
  std::snprintf(oct, sizeof oct, "0o%o", p);
  const std::string d = std::to_string(p);
  std::vector<std::vector<std::string>> rows = {
      {"-p", d},
      {"--port", d},
      {"-p", " " + d + " "},
      {"-p", "(" + d + ")"},
      {"-p", hex},
      {"--port", oct},
      {"-p", std::to_string(p + 65536)},
      {"-p", "- " + std::to_string(65536 - p)},
      {"-p", d + "e0"},
  };
  // Only a multiple of ten can be written this way without changing its value: 8080 becomes 808e1.
  if (p % 10 == 0) rows.push_back({"-p", std::to_string(p / 10) + "e1"});
  return rows;
}

TEST(CommandLine, PortTextsListenOnTheirPortAndSigintEndsWith252) {
  // Every row starts on one port; when another process takes it meanwhile,
  // the rows start over on a new one.
  for (int tries = 1; tries <= testing::startTries; ++tries) {
    // The port is free only at this moment; another process can bind it before a child does.
    const std::uint16_t port = testing::freePort();
    bool taken = false;
    for (const auto& args : argumentsFor(port)) {
      SCOPED_TRACE("arguments [" + args[0] + "] [" + args[1] + "]");
      Child child(args);
      // A taken port restarts the rows while tries remain. On the last try the condition is false,
      // so the checks below run and report the failure.
      if (!child.waitForOutput("...\n") && tries < testing::startTries && testing::portWasTaken(child)) {
        taken = true;
        break;
      }
      EXPECT_EQ(child.out(), bannerText + "Listening on port " + std::to_string(port) + "...\n");
      EXPECT_EQ(child.interrupt(), 252);
      EXPECT_EQ(child.err(), "");
    }
    // Reached with taken false only after all rows have run on one port.
    if (!taken) return;
  }
}

TEST(CommandLine, PortZeroAsksForAnyPortAndLogsZero) {
  // 65536 reduces to 0, which lets the system choose the port; the log still shows the 0 that was
  // asked for.
  Child child({"--port", "65536"});
  ASSERT_TRUE(child.waitForOutput("...\n")) << child.out() << child.err();
  EXPECT_EQ(child.out(), bannerText + "Listening on port 0...\n");
  EXPECT_EQ(child.interrupt(), 252);
}

TEST(CommandLine, NoArgumentsListenOnPort80) {
  Child child({});
  // Either outcome is accepted, since binding port 80 often needs special rights: a listening
  // child is interrupted, any other is awaited.
  const int status = [&] {
    if (child.waitForOutput("Listening on port 80...\n")) return child.interrupt();
    return child.waitExit();
  }();
  EXPECT_EQ(child.out().substr(0, bannerText.size()), bannerText);
  if (status == 252) {
    EXPECT_EQ(child.out(), bannerText + "Listening on port 80...\n");
  } else {
    // Port 80 is taken or not ours to bind here: the bind error ends the run.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(child.out(), bannerText);
    // Searching backwards from position 0 tests for a prefix. The system's reason after it varies,
    // so it isn't compared.
    EXPECT_EQ(child.err().rfind("zubrell: bind to port 80: ", 0), 0u) << child.err();
  }
}

TEST(CommandLine, AListenerErrorEndsWithStatus1AlsoUnderThePortHandler) {
  // Port 0 lets the system pick a port, which this socket then occupies. It must also listen: on
  // Linux, two sockets with SO_REUSEADDR may share a port while neither listens.
  const int holder = testing::boundWildcardSocket(0);
  ASSERT_EQ(::listen(holder, 1), 0);
  const std::string port = std::to_string(testing::boundPort(holder));
  for (const char* option : {"-p", "--port"}) {
    Child child({option, port});
    // A port that reads but can't be bound gives status 1 and no usage text, unlike an unreadable
    // one.
    EXPECT_EQ(child.waitExit(), 1);
    EXPECT_EQ(child.out(), bannerText);
    EXPECT_EQ(child.err(), "zubrell: bind to port " + port + ": Address already in use\n");
  }
  ::close(holder);
}

}  // namespace
}  // namespace zubrell::server
