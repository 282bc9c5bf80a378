// The calendar-time record that holds every date of a message (Date,
// Expires, If-Modified-Since, ...). The date grammar fills it normalised to
// UTC; the model stores it as it is.
#pragma once

#include <gmpxx.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

namespace zubrell::http {

enum class Month : std::int8_t {
  January,
  February,
  March,
  April,
  May,
  June,
  July,
  August,
  September,
  October,
  November,
  December
};

enum class Weekday : std::int8_t { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// The one table of month and weekday names: "January" .. "December";
// "Sunday" .. "Saturday".
std::string_view monthName(Month m);
std::string_view weekdayName(Weekday d);
// Their first three letters, as HTTP-dates write them: "Jan" .. "Dec";
// "Sun" .. "Sat".
std::string_view shortMonthName(Month m);
std::string_view shortWeekdayName(Weekday d);

// Twelve fields, in this order; ctTZ is the zone's offset from UTC in seconds.
struct CalendarTime {
  std::int32_t ctYear;
  Month ctMonth;
  std::int32_t ctDay;
  std::int32_t ctHour;
  std::int32_t ctMin;
  std::int32_t ctSec;
  mpz_class ctPicosec;
  Weekday ctWDay;
  std::int32_t ctYDay;
  std::string ctTZName;
  std::int32_t ctTZ;
  bool ctIsDST;

  // The labels of the record's text form, in field order.
  static constexpr std::array<std::string_view, 12> fieldNames = {"ctYear", "ctMonth",  "ctDay",     "ctHour",
                                                                  "ctMin",  "ctSec",    "ctPicosec", "ctWDay",
                                                                  "ctYDay", "ctTZName", "ctTZ",      "ctIsDST"};
  auto fields() const {
    return std::tie(ctYear, ctMonth, ctDay, ctHour, ctMin, ctSec, ctPicosec, ctWDay, ctYDay, ctTZName, ctTZ, ctIsDST);
  }
};

}  // namespace zubrell::http
