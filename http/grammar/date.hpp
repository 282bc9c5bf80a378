// HTTP-dates in their three forms (RFC 1123, RFC 850, asctime), read into a
// calendar time normalised to UTC. Every rule here is plain: no white space
// is skipped inside a date, and the separators are exactly the single
// characters named.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "http/grammar/building_blocks.hpp"
#include "http/model/calendar_time.hpp"

namespace zubrell::http {

// (year, month, day) and (hour, minute, second) as read, before any range
// is applied.
using DateOfYear = std::tuple<std::int32_t, Month, std::int32_t>;
using TimeOfDay = std::tuple<std::int32_t, std::int32_t, std::int32_t>;
using DateAndTime = std::pair<DateOfYear, TimeOfDay>;

// rfc1123Date, else rfc850Date, else asctimeDate, then toCalendarTime.
const CharParser<CalendarTime>& httpDate();
// "Sun, 06 Nov 1994 08:49:37 GMT"
const CharParser<DateAndTime>& rfc1123Date();
// "Sunday, 06-Nov-94 08:49:37 GMT"; the two-digit year is 1900 + yy.
const CharParser<DateAndTime>& rfc850Date();
// "Sun Nov  6 08:49:37 1994"
const CharParser<DateAndTime>& asctimeDate();
// "Mon" .. "Sun", exact case; "Not a short weekday" when none matches.
const CharParser<std::string>& shortWeekday();
// "Monday" .. "Sunday", exact case; "not a long weekday" when none matches.
const CharParser<std::string>& longWeekday();
// "Jan" .. "Dec", exact case; "not a month" when none matches.
const CharParser<Month>& month();
// hh ":" mm ":" ss, two digits each, no range test.
const CharParser<TimeOfDay>& timeOfDay();

// Reads the fields as a time in UTC, carrying fields beyond their range over
// into the next larger unit (31 February is 3 March, hour 24 is 0 hours of
// the next day), and gives the normalised time with the weekday and the day
// of the year (0 for 1 January) computed, zone "UTC", offset 0, no daylight
// saving. Never fails.
CalendarTime toCalendarTime(const DateOfYear& date, const TimeOfDay& time);

}  // namespace zubrell::http
