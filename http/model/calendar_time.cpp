// English month and weekday names of the calendar-time record.
#include "http/model/calendar_time.hpp"

namespace zubrell::http {

namespace {

// Indexed by the enumerator's numeric value, so the entries must keep the order of Month, which
// counts from January as 0.
constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

constexpr std::array<std::string_view, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};

}  // namespace

// The bounds-checked at() throws std::out_of_range for a value cast from outside 0 to 11; a
// negative one becomes a huge index and throws too.
std::string_view monthName(Month m) { return kMonthNames.at(static_cast<std::size_t>(m)); }

std::string_view weekdayName(Weekday d) { return kWeekdayNames.at(static_cast<std::size_t>(d)); }

// The view points into static text, so it never dangles.
std::string_view shortMonthName(Month m) { return monthName(m).substr(0, 3); }

std::string_view shortWeekdayName(Weekday d) { return weekdayName(d).substr(0, 3); }

}  // namespace zubrell::http
