// Julian Date to calendar date (Meeus, Astronomical Algorithms).
#pragma once

namespace ftk {

struct CalendarDate {
    int year;  // astronomical numbering: 0 is 1 BC
    int month; // 1-12
    int day;   // whole day of month, 1-31
};

// Gregorian calendar from 1582-10-15 on, Julian before.
CalendarDate JDToDate(double jd);

// The date of the day numbered z (the whole Julian Day that starts at the
// midnight of jd + 0.5): JDToDate(jd) is DayNumberToDate(trunc(jd + 0.5)).
CalendarDate DayNumberToDate(double z);

} // namespace ftk
