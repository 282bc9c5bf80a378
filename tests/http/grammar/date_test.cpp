// HTTP-dates: the three forms, carrying out-of-range fields over, two-digit
// years and the failures, as a table of input and outcome; and the calendar
// arithmetic against the C library's UTC conversion.
#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "http/grammar/date.hpp"
#include "http/model/text_form.hpp"
#include "value_outcome.hpp"

namespace zubrell::http {
namespace {

using testing::outcome;

// The text form of a UTC calendar time.
std::string utc(int year, const char* month, int day, int hour, int minute, int second, const char* weekday,
                int yearDay) {
  // Only the fields that vary are parameters; the picoseconds, zone and daylight saving parts are
  // the same for all HTTP-dates in the table. The day of the year counts from 0, so 1 January is 0
  // and 6 November 1994 is 309.
  return "CalendarTime {ctYear = " + std::to_string(year) + ", ctMonth = " + month +
         ", ctDay = " + std::to_string(day) + ", ctHour = " + std::to_string(hour) +
         ", ctMin = " + std::to_string(minute) + ", ctSec = " + std::to_string(second) +
         ", ctPicosec = 0, ctWDay = " + weekday + ", ctYDay = " + std::to_string(yearDay) +
         ", ctTZName = \"UTC\", ctTZ = 0, ctIsDST = False}";
}

// Shared by the rows that spell the same moment in different forms. These constants must stay
// above kDates, since globals in one source file are initialized in order of definition.
const std::string kNov6 = utc(1994, "November", 6, 8, 49, 37, "Sunday", 309);
// The names appear in the order they are tried, Monday first, followed by the closing message. The
// comparison is exact, so the capital in Not matters; the long list below has a small one.
const std::string kShortWeekdays =
    "match with \"Mon\" expected\nor match with \"Tue\" expected\nor match with \"Wed\" expected\n"
    "or match with \"Thu\" expected\nor match with \"Fri\" expected\nor match with \"Sat\" expected\n"
    "or match with \"Sun\" expected\nor Not a short weekday";
const std::string kLongWeekdays =
    "match with \"Monday\" expected\nor match with \"Tuesday\" expected\nor match with \"Wednesday\" expected\n"
    "or match with \"Thursday\" expected\nor match with \"Friday\" expected\nor match with \"Saturday\" expected\n"
    "or match with \"Sunday\" expected\nor not a long weekday";

// expected holds either the value with its unread rest or the whole error text, as outcome writes
// it.
struct Row {
  std::string input;
  std::string expected;
};

// Carrying works from the smallest field up. In the last 9999 row, 99:99:99 is 4 days and
// 04:40:39, and 99 December is 68 days past the 31st; together that is day 72 of the leap year
// 10000, 12 March. A failing row lists the errors of all three forms in turn, but its position is
// that of the first form: Sunday, 06-Nov-1994 reports column 4, where Sun is followed by d,
// although the second form read as far as the year.
const std::vector<Row> kDates = {
    // the three forms
    {"Sun, 06 Nov 1994 08:49:37 GMT", kNov6 + " rest \"\""},
    {"Sunday, 06-Nov-94 08:49:37 GMT", kNov6 + " rest \"\""},
    {"Sun Nov  6 08:49:37 1994", kNov6 + " rest \"\""},
    {"Sun Nov 06 08:49:37 1994", kNov6 + " rest \"\""},
    // nothing after the date is read
    {"Sun, 06 Nov 1994 08:49:37 GMT  x", kNov6 + " rest \"  x\""},
    {"Sun Nov  6 08:49:37 1994x", kNov6 + " rest \"x\""},
    {"Sun Nov  6 08:49:37 19945", "fails at Just (1,4): symbol ',':\n   not expecting ' '\nor " + kLongWeekdays +
                                      "\nor need between 4 and 4 instances"},
    // the weekday is read but not compared with the date
    {"Mon, 06 Nov 1994 08:49:37 GMT", kNov6 + " rest \"\""},
    // fields beyond their range carry over
    {"Sun, 31 Feb 1994 00:00:00 GMT", utc(1994, "March", 3, 0, 0, 0, "Thursday", 61) + " rest \"\""},
    {"Sun, 06 Nov 1994 24:00:00 GMT", utc(1994, "November", 7, 0, 0, 0, "Monday", 310) + " rest \"\""},
    {"Sun, 06 Nov 1994 23:59:99 GMT", utc(1994, "November", 7, 0, 0, 39, "Monday", 310) + " rest \"\""},
    {"Sun, 00 Jan 0000 00:00:00 GMT", utc(-1, "December", 31, 0, 0, 0, "Friday", 364) + " rest \"\""},
    {"Sun, 99 Dec 9999 99:99:99 GMT", utc(10000, "March", 12, 4, 40, 39, "Sunday", 71) + " rest \"\""},
    // two-digit years are 1900 to 1999
    {"Sunday, 06-Nov-05 08:49:37 GMT", utc(1905, "November", 6, 8, 49, 37, "Monday", 309) + " rest \"\""},
    {"Friday, 01-Jan-99 00:00:00 GMT", utc(1999, "January", 1, 0, 0, 0, "Friday", 0) + " rest \"\""},
    // failures
    {"Sun, 6 Nov 1994 08:49:37 GMT", "fails at Nothing: need between 2 and 2 instances\nor " + kLongWeekdays +
                                         "\nor symbol ' ':\n   not expecting ','"},
    {"sun, 06 nov 1994 08:49:37 gmt",
     "fails at Just (1,1): " + kShortWeekdays + "\nor " + kLongWeekdays + "\nor " + kShortWeekdays},
    {"Sun, 06 Nov 1994 08:49:37 UTC", "fails at Just (1,27): match with \"GMT\" expected\nor " + kLongWeekdays +
                                          "\nor symbol ' ':\n   not expecting ','"},
    {"Sun Nov 6 08:49:37 1994", "fails at Just (1,4): symbol ',':\n   not expecting ' '\nor " + kLongWeekdays +
                                    "\nor need between 2 and 2 instances\nor symbol ' ':\n   not expecting '6'"},
    {"Sun, 06 Nov 19940 08:49:37 GMT", "fails at Nothing: need between 4 and 4 instances\nor " + kLongWeekdays +
                                           "\nor symbol ' ':\n   not expecting ','"},
    {"Sun, 06 Nov 1994  08:49:37 GMT", "fails at Just (1,18): need between 2 and 2 instances\nor " + kLongWeekdays +
                                           "\nor symbol ' ':\n   not expecting ','"},
    {"Sun, 06 Xyz 1994 08:49:37 GMT",
     "fails at Just (1,9): match with \"Jan\" expected\nor match with \"Feb\" expected\n"
     "or match with \"Mar\" expected\nor match with \"Apr\" expected\nor match with \"May\" expected\n"
     "or match with \"Jun\" expected\nor match with \"Jul\" expected\nor match with \"Aug\" expected\n"
     "or match with \"Sep\" expected\nor match with \"Oct\" expected\nor match with \"Nov\" expected\n"
     "or match with \"Dec\" expected\nor not a month\nor " +
         kLongWeekdays + "\nor symbol ' ':\n   not expecting ','"},
    {"Sunday, 06-Nov-1994 08:49:37 GMT",
     "fails at Just (1,4): "
     "symbol ',':\n   not expecting 'd'\nor need between 2 and 2 instances\n"
     "or symbol ' ':\n   not expecting 'd'"},
    {"", "fails at Nothing: " + kShortWeekdays + "\nor " + kLongWeekdays + "\nor " + kShortWeekdays},
};

TEST(HttpDate, DateTable) {
  for (const auto& row : kDates) {
    SCOPED_TRACE(row.input);
    // One expectation per row without stopping, so a single run shows all rows that differ.
    EXPECT_EQ(outcome(httpDate(), row.input), row.expected);
  }
}

TEST(HttpDate, FormsGiveTheirFields) {
  // Picks the year out of the date half of the pair; 94 has to arrive as 1994, already widened by
  // the form itself.
  EXPECT_EQ(outcome(parser::mapValue(rfc850Date(), [](DateAndTime d) { return std::get<0>(d.first); }),
                    "Sunday, 06-Nov-94 08:49:37 GMT"),
            "1994 rest \"\"");
  // The third part of the time is the seconds, and the x after them stays unread.
  EXPECT_EQ(outcome(parser::mapValue(timeOfDay(), [](TimeOfDay t) { return std::get<2>(t); }), "08:49:37x"),
            "37 rest \"x\"");
  // A month is matched by its three letters alone, with no check on what follows.
  EXPECT_EQ(outcome(month(), "Decx"), "December rest \"x\"");
  // Sun is only the start of Sunday, so no long name matches, and the error points at the start of
  // the word and not at the end of the input.
  EXPECT_EQ(outcome(longWeekday(), "Sun"), "fails at Just (1,1): " + kLongWeekdays);
}

// Every field combination the three forms can hold, against timegm/gmtime_r.
TEST(HttpDate, CalendarArithmeticMatchesTheCLibrary) {
  // A fixed seed makes the 200000 samples the same on every run.
  std::mt19937 rng(7);
  for (int k = 0; k < 200000; ++k) {
    // Four digits can hold 0 to 9999, and two digits 0 to 99, so day 0 and hour 99 are drawn on
    // purpose to exercise the carrying.
    const int year = static_cast<int>(rng() % 10000);
    const int mon = static_cast<int>(rng() % 12);
    const int day = static_cast<int>(rng() % 100), hour = static_cast<int>(rng() % 100);
    const int minute = static_cast<int>(rng() % 100), second = static_cast<int>(rng() % 100);
    std::tm in{};
    // The C library counts years from 1900, so year 0 is stored as -1900; the comparison below
    // adds 1900 back.
    in.tm_year = year - 1900;
    in.tm_mon = mon;
    in.tm_mday = day;
    in.tm_hour = hour;
    in.tm_min = minute;
    in.tm_sec = second;
    // timegm reads the fields as UTC and carries those out of range, so the time zone of the
    // machine has no effect, as it would with mktime. Years this far from 1970 need a 64-bit
    // time_t.
    const std::time_t t = timegm(&in);
    std::tm out{};
    gmtime_r(&t, &out);
    // The cast relies on Month numbering January as 0, the same as tm_mon.
    const CalendarTime c = toCalendarTime({year, static_cast<Month>(mon), day}, {hour, minute, second});
    // The fields are joined into one text, so a mismatch shows the complete time on both sides.
    // The weekday and the day of the year are compared as numbers, which requires Sunday to be 0
    // and 1 January to be 0, as in std::tm. The first mismatch ends the test and prints the drawn
    // fields.
    ASSERT_EQ(
        std::to_string(c.ctYear) + "-" + std::to_string(static_cast<int>(c.ctMonth)) + "-" + std::to_string(c.ctDay) +
            " " + std::to_string(c.ctHour) + ":" + std::to_string(c.ctMin) + ":" + std::to_string(c.ctSec) + " wd" +
            std::to_string(static_cast<int>(c.ctWDay)) + " yd" + std::to_string(c.ctYDay),
        std::to_string(out.tm_year + 1900) + "-" + std::to_string(out.tm_mon) + "-" + std::to_string(out.tm_mday) +
            " " + std::to_string(out.tm_hour) + ":" + std::to_string(out.tm_min) + ":" + std::to_string(out.tm_sec) +
            " wd" + std::to_string(out.tm_wday) + " yd" + std::to_string(out.tm_yday))
        << year << " " << mon << " " << day << " " << hour << ":" << minute << ":" << second;
  }
}

}  // namespace
}  // namespace zubrell::http
