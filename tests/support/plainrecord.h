// One output record built by the plainest means: every field padded as it
// comes, every number through the extended expansion alone, the calendar
// date worked out anew for each record. Tests and the fuzzer hold the
// engine's record writer (its shortcuts, its cached dates, the tokens it
// copies) to it.
#pragma once

#include "engine/numbertext.h"
#include "engine/prevJDUT.h"
#include "engine/recordlayout.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace ftktest {

// The value of a number text of the fixed-point form ("-" or nothing,
// digits, a point, digits), NaN for any other text ("Nan", "+Inf", the
// exponent form).
inline double plainTextValue(const std::string& text) {
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == digits || text.find_first_not_of("0123456789.", digits) != text.npos)
        return std::numeric_limits<double>::quiet_NaN();
    return std::strtod(text.c_str(), nullptr);
}

// Year, month and the decimal day: "-0" before a month below 10 and before
// a day text below 10.000, "-" otherwise. A time of day whose text rounds
// to the next whole day is the midnight that starts the next day.
inline std::string plainDate(double jd) {
    const double dayNumber = std::trunc(jd + 0.5);
    ftk::CalendarDate date = ftk::DayNumberToDate(dayNumber);
    const double f = jd - std::trunc(jd);
    const double dayOfMonth = f >= 0.5 ? date.day + f - 0.5 : date.day + f + 0.5;
    std::string day = ftk::numberTextExtended(dayOfMonth, 3);
    if (plainTextValue(day) >= date.day + 1.0) {
        date = ftk::DayNumberToDate(dayNumber + 1);
        day = ftk::numberTextExtended(date.day, 3);
    }
    const bool dayBelowTen = plainTextValue(day) < 10;
    return std::to_string(date.year) + (date.month < 10 ? "-0" : "-") + std::to_string(date.month) +
           (dayBelowTen ? "-0" : "-") + day;
}

// The record, without its line end.
inline std::string plainRecord(const std::string& star, const std::string& observer,
                               const std::string& comparison, double jd, double magnitude,
                               double stdDev, const std::string& filter) {
    return ftk::PadTo(star, 10) + ftk::PadTo(ftk::numberTextExtended(jd, 4), 14) +
           ftk::PadTo(ftk::numberTextExtended(magnitude, 3), 10) + ftk::PadTo(plainDate(jd), 20) +
           ftk::PadTo(observer, 10) + ftk::numberTextExtended(stdDev, 3) + " " + comparison +
           " CCD+" + filter;
}

} // namespace ftktest
