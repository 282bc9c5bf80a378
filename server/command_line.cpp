#include "server/command_line.hpp"

#include "server/msg.hpp"
#include "toolkit/program_error.hpp"
#include "toolkit/repetition.hpp"

namespace zubrell::server {

using namespace zubrell::parser;

namespace {

using P = Parser<char, std::uint32_t>;

bool isPortSpace(char c) {
  switch (static_cast<unsigned char>(c)) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 160:
      return true;
    default:
      return false;
  }
}
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool isHexDigit(char c) { return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::uint32_t digitValue(char c) {
  if (isDecimalDigit(c)) return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  return static_cast<std::uint32_t>(c - 'A' + 10);
}

// The digits' value modulo 2^32 (unsigned arithmetic wraps exactly so).
std::uint32_t digitsValue(std::uint32_t base, const std::string& digits) {
  std::uint32_t v = 0;
  for (char c : digits) v = v * base + digitValue(c);
  return v;
}

// 10^e modulo 2^32; from e = 32 on it is 0, since 2^e divides 10^e.
std::uint32_t powerOfTen(const std::string& exponentDigits) {
  std::size_t e = 0;
  for (char c : exponentDigits) {
    e = e * 10 + static_cast<std::size_t>(c - '0');
    if (e >= 32) return 0;
  }
  std::uint32_t v = 1;
  for (std::size_t i = 0; i < e; ++i) v *= 10;
  return v;
}

const Parser<char, std::string>& whiteSpace() {
  static const auto p = many(satisfy<char>(isPortSpace));
  return p;
}

// p and the white space after it.
template <class V>
Parser<char, V> lexeme(Parser<char, V> p) {
  return seq([](V&& v, std::string&&) { return std::move(v); }, std::move(p), whiteSpace());
}

Parser<char, std::string> digitsOf(bool (*cls)(char), const char* what) {
  return label(many1(satisfy<char>(cls)), what);
}

// "0x" or "0X" and hexadecimal digits; "0o" or "0O" and octal digits.
P prefixedNumeral(const char* lower, const char* upper, std::uint32_t base, bool (*cls)(char), const char* what) {
  return seq([base](std::string&&, std::string&& ds) { return digitsValue(base, ds); },
             orElse(literal(lower), literal(upper)), digitsOf(cls, what));
}

struct Exponent {
  bool negative = false;
  std::string digits;
};

// Decimal digits, optionally followed by "e" or "E", a sign and the
// exponent's digits; a negative exponent (other than zero) does not read.
const P& decimalNumeral() {
  static const P p = [] {
    auto sign = optional(oneOfSymbols("+-"));
    auto exponent = seq(
        [](char, std::optional<char>&& s, std::string&& ds) {
          return Exponent{s == '-', ds};
        },
        oneOfSymbols("eE"), sign, digitsOf(isDecimalDigit, "exponent digits"));
    auto numeral = seq([](std::string&& ds, std::optional<Exponent>&& e) { return std::make_pair(ds, e); },
                       digitsOf(isDecimalDigit, "decimal digits"), optional(exponent));
    return bind(numeral, [](std::pair<std::string, std::optional<Exponent>>&& n) -> P {
      const std::uint32_t mantissa = digitsValue(10, n.first);
      if (!n.second) return succeed<char, std::uint32_t>(mantissa);
      const auto& e = *n.second;
      const bool zero = e.digits.find_first_not_of('0') == std::string::npos;
      if (e.negative && !zero) return failWith<char, std::uint32_t>("negative exponent");
      return succeed<char, std::uint32_t>(mantissa * powerOfTen(e.digits));
    });
  }();
  return p;
}

const P& numeral() {
  static const P p = lexeme(choice<char, std::uint32_t>({
      prefixedNumeral("0x", "0X", 16, isHexDigit, "hexadecimal digits"),
      prefixedNumeral("0o", "0O", 8, isOctalDigit, "octal digits"),
      decimalNumeral(),
  }));
  return p;
}

// An optional minus sign (white space may follow it) and the numeral.
const P& signedNumeral() {
  static const P p =
      orElse(seq([](char, std::uint32_t&& v) { return 0u - v; }, lexeme(symbol('-')), numeral()), numeral());
  return p;
}

}  // namespace

// The parentheses are counted rather than read recursively, so a text of
// many thousand parentheses needs no deeper stack: n opening ones, the
// signed numeral, then exactly n closing ones.
const Parser<char, std::uint32_t>& portTextRule() {
  static const P p = [] {
    auto opens = many(lexeme(symbol('(')));
    auto body = bind(opens, [](std::string&& os) -> P {
      const auto n = static_cast<std::int32_t>(os.size());
      return seq([](std::uint32_t&& v, std::string&&) { return v; }, signedNumeral(),
                 between(n, n, lexeme(symbol(')'))));
    });
    return seq([](std::string&&, std::uint32_t&& v, Unit&&) { return v; }, whiteSpace(), body, endOfInput<char>());
  }();
  return p;
}

Port readPort(const std::string& text) {
  const auto annotated = annotateText(text);
  const auto r = runParser(portTextRule(), annotated.stream());
  if (r.failed()) throw ProgramError("the port text " + stringTextForm(text) + " does not read as a number");
  return static_cast<Port>(r.asParsed().tree & 0xFFFFu);
}

const std::string& usageText() {
  static const std::string t = std::string("\n") + "usage:\n" + "\n" + "zubrell [-p|--port <listen-port>]\n" + "\n" +
                               "Default listen-port is 80.\n";
  return t;
}

void usage() { msg(MsgKind::Info, usageText()); }

void withPort(const std::vector<std::string>& args, const std::function<void(Port)>& action) {
  if (args.empty()) {
    action(defaultPort);
    return;
  }
  if (args.size() == 2 && args[0] == "--port") {
    parsePort(args[1], action);
    return;
  }
  if (args.size() == 2 && args[0] == "-p") {
    parsePort(args[1], action);
    return;
  }
  usage();
}

void parsePort(const std::string& text, const std::function<void(Port)>& action) {
  try {
    action(readPort(text));
  } catch (const ProgramError&) {
    usage();
  }
}

}  // namespace zubrell::server
