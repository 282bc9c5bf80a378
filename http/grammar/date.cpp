/*
 * Builds the parsers for the three HTTP-date forms and turns the fields they read into a
 * normalised UTC time. Small rules for weekday, month and time of day make up one parser per form,
 * and httpDate hands the first form that matches to toCalendarTime for the day arithmetic. The
 * parsers check spelling and digit counts but not ranges, so 31 February passes them and is
 * carried over afterwards. They are function-local statics, built on first call, so they can use
 * one another whatever the order of static initialisation.
 */
#include "http/grammar/date.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace zubrell::http {

namespace {

using parser::seq;

// Days since 1970-01-01 of the proleptic Gregorian date y-m-d (m 1-12,
// d 1-31), after H. Hinnant's days_from_civil.
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Years run from March here, so the leap day comes last and needs no test of its own. 1970-01-01
  // becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 is 719468,
  // which the subtraction at the end brings to 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year, month, day;  // month 1-12, day 1-31
};

// The inverse of daysFromCivil.
Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Taking out the leap days first lets a plain division by 365 find the year. The last day of an
  // era, doe 146096, gives (146096 - 100 + 4 - 1) / 365 = 399; without the final term it would be
  // 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2), m, d};
}

// Division truncates towards zero, so a remainder with unlike signs takes one off: floorDiv(-1,
// 86400) is -1, which makes the second before 1970 second 86399 of the previous day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The weekday names that name gives, from Monday to Sunday: the order the
// weekday rules try them in.
std::vector<std::string> mondayToSunday(std::string_view (*name)(Weekday)) {
  std::vector<std::string> names;
  names.reserve(7);
  for (int d = 1; d <= 7; ++d) names.emplace_back(name(static_cast<Weekday>(d % 7)));
  return names;
}

}  // namespace

CalendarTime toCalendarTime(const DateOfYear& date, const TimeOfDay& time) {
  const auto& [year, mon, day] = date;
  const auto& [hour, minute, second] = time;
  // Seconds since the epoch of the fields read as UTC; every field counts
  // from the start of its unit, so an out-of-range field carries over.
  const std::int64_t days = daysFromCivil(year, static_cast<std::int64_t>(mon) + 1, 1) + (day - 1);
  const std::int64_t total = days * 86400 + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
  const std::int64_t dayNumber = floorDiv(total, 86400);
  const std::int64_t secondOfDay = total - dayNumber * 86400;
  const Civil c = civilFromDays(dayNumber);
  const std::int64_t weekday = ((dayNumber % 7) + 7 + 4) % 7;  // 1970-01-01 was a Thursday
  // Counted from the normalised year, not the year read: 31 December 1994 at 24:00:00 has become 1
  // January 1995, whose yearDay is 0.
  const std::int64_t yearDay = dayNumber - daysFromCivil(c.year, 1, 1);
  return CalendarTime{static_cast<std::int32_t>(c.year),
                      static_cast<Month>(c.month - 1),
                      static_cast<std::int32_t>(c.day),
                      static_cast<std::int32_t>(secondOfDay / 3600),
                      static_cast<std::int32_t>(secondOfDay / 60 % 60),
                      static_cast<std::int32_t>(secondOfDay % 60),
                      mpz_class(0),
                      static_cast<Weekday>(weekday),
                      static_cast<std::int32_t>(yearDay),
                      "UTC",
                      0,
                      false};
}

const CharParser<std::string>& shortWeekday() {
  static const CharParser<std::string> p =
      parser::choiceOfLiterals("Not a short weekday", mondayToSunday(shortWeekdayName));
  return p;
}

const CharParser<std::string>& longWeekday() {
  static const CharParser<std::string> p = parser::choiceOfLiterals("not a long weekday", mondayToSunday(weekdayName));
  return p;
}

// orElse (literal "Jan" giving January, orElse (.. orElse (literal "Dec"
// giving December, failWith "not a month"))).
const CharParser<Month>& month() {
  static const CharParser<Month> p = [] {
    CharParser<Month> q = charFailWith<Month>("not a month");
    // Runs backwards because each turn wraps the chain so far as its fallback: January ends up
    // outermost and is tried first.
    for (int m = 11; m >= 0; --m) {
      const auto mon = static_cast<Month>(m);
      q = charOrElse(parser::thenReturn(literal(std::string(shortMonthName(mon))), mon), q);
    }
    return q;
  }();
  return p;
}

const CharParser<TimeOfDay>& timeOfDay() {
  static const CharParser<TimeOfDay> p = seq(
      [](std::int32_t h, char, std::int32_t m, char, std::int32_t s) {
        return TimeOfDay{h, m, s};
      },
      nDigits(2), charSymbol(':'), nDigits(2), charSymbol(':'), nDigits(2));
  return p;
}

const CharParser<DateAndTime>& rfc1123Date() {
  // The weekday must be spelt correctly but is then dropped, so "Mon, 06 Nov 1994" is accepted and
  // toCalendarTime computes Sunday.
  static const CharParser<DateAndTime> p = seq(
      [](std::string, char, char, std::int32_t day, char, Month m, char, std::int32_t year, char, TimeOfDay t, char,
         std::string) {
        return DateAndTime{DateOfYear{year, m, day}, t};
      },
      shortWeekday(), charSymbol(','), SP(), nDigits(2), SP(), month(), SP(), nDigits(4), SP(), timeOfDay(), SP(),
      literal("GMT"));
  return p;
}

const CharParser<DateAndTime>& rfc850Date() {
  static const CharParser<DateAndTime> p = seq(
      [](std::string, char, char, std::int32_t day, char, Month m, char, std::int32_t yy, char, TimeOfDay t, char,
         std::string) {
        return DateAndTime{DateOfYear{1900 + yy, m, day}, t};
      },
      longWeekday(), charSymbol(','), SP(), nDigits(2), charSymbol('-'), month(), charSymbol('-'), nDigits(2), SP(),
      timeOfDay(), SP(), literal("GMT"));
  return p;
}

const CharParser<DateAndTime>& asctimeDate() {
  // A one-digit day is padded with a space: in "Nov  6" the first space is the separator and the
  // second belongs to the day's other alternative.
  static const CharParser<DateAndTime> p = seq(
      [](std::string, char, Month m, char, std::int32_t day, char, TimeOfDay t, char, std::int32_t year) {
        return DateAndTime{DateOfYear{year, m, day}, t};
      },
      shortWeekday(), SP(), month(), SP(), charOrElse(nDigits(2), parser::then(SP(), nDigits(1))), SP(), timeOfDay(),
      SP(), nDigits(4));
  return p;
}

const CharParser<CalendarTime>& httpDate() {
  // The forms part early: "Sunday," passes the short weekday as "Sun" but fails at the comma, and
  // "Sun Nov" fails there too, then fails the long weekday, leaving asctimeDate.
  static const CharParser<CalendarTime> p =
      parser::mapValue(charOrElse(charOrElse(rfc1123Date(), rfc850Date()), asctimeDate()),
                       [](DateAndTime d) { return toCalendarTime(d.first, d.second); });
  return p;
}

}  // namespace zubrell::http
