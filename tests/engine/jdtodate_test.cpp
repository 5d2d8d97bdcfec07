#include "engine/prevJDUT.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    double jd;
    int year, month, day;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << "JD " << std::fixed << c.jd; }

class JDToDateTest : public testing::TestWithParam<DateCase> {};

TEST_P(JDToDateTest, GivesTheCalendarDay) {
    const DateCase& c = GetParam();
    const ftk::CalendarDate date = ftk::JDToDate(c.jd);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, JDToDateTest,
    testing::Values(
        DateCase{2451545.0, 2000, 1, 1}, // noon
        DateCase{2451544.5, 2000, 1, 1}, // its midnight: a fraction of .5 starts the day
        DateCase{2451545.4999, 2000, 1, 1}, DateCase{2451545.5, 2000, 1, 2},
        DateCase{2299160.5, 1582, 10, 15}, // first Gregorian day
        DateCase{2299159.5, 1582, 10, 4},  // last Julian day just before it
        DateCase{2453005.2371, 2003, 12, 31},
        DateCase{2453006.2371, 2004, 1, 1}, // January: the year from C - 4715
        DateCase{2452345.4567, 2002, 3, 11},
        DateCase{2436116.31, 1957, 10, 4}, // Meeus, Astronomical Algorithms, example 7.c
        DateCase{1842713.0, 333, 1, 27},
        DateCase{1507900.13, -584, 5, 28}, // astronomical year numbering
        DateCase{1721057.5, 0, 1, 1},      // 1 BC
        DateCase{0.0, -4712, 1, 1},
        DateCase{2451603.5, 2000, 2, 29},  // Gregorian leap day of a century year
        DateCase{2415079.5, 1900, 3, 1})); // 1900 has no 29 February

// Julian Dates far outside any calendar, as a corrupt file may hold: every
// step rounds, so these show that each is done in double arithmetic and
// nothing wider (the x87's excess precision gives other dates for all four).
// The dates were worked out with the same steps in IEEE doubles apart from
// this code (Python floats); the ints wrap as the engine defines.
INSTANTIATE_TEST_SUITE_P(
    FarOutside, JDToDateTest,
    testing::Values(DateCase{0x1p52 + 1, -414135080, 6, 1}, // jd + 0.5 is a tie, rounded to even
                    DateCase{6e15, -807869982, 12, 10},
                    DateCase{2e19, 60260032, -1, 0}, // the day number no longer fits 64 bits
                    DateCase{3e22, 0, 137055, 10}));

TEST(DayNumberToDate, IsJDToDateOfTheDayNumber) {
    const ftk::CalendarDate date = ftk::DayNumberToDate(2299161);
    EXPECT_EQ(date.year, 1582);
    EXPECT_EQ(date.month, 10);
    EXPECT_EQ(date.day, 15);
}

} // namespace

// Every day from 2^21 to 2^22 (the binade whose records take their day text
// from the Julian Date's bits, which writes the day as two digits) is a
// calendar day: each the day after the one before it, or the first of the
// next month, and so from 1 to 31; only the calendar reform skips ten.
TEST(DayNumberToDate, EveryDayOfTheJulianDatesBinadeFollowsTheDayBefore) {
    constexpr int kFirst = 1 << 21, kLast = 1 << 22;
    ftk::CalendarDate before = ftk::DayNumberToDate(kFirst);
    ASSERT_GE(before.day, 1);
    for (int z = kFirst + 1; z <= kLast; ++z) {
        const ftk::CalendarDate date = ftk::DayNumberToDate(z);
        const int skipped = z == 2299161 ? 10 : 0; // 1582-10-04 to 1582-10-15
        const bool nextDay = date.year == before.year && date.month == before.month &&
                             date.day == before.day + 1 + skipped;
        const bool nextMonth =
            date.day == 1 && before.day >= 28 &&
            (date.year == before.year
                 ? date.month == before.month + 1
                 : date.year == before.year + 1 && date.month == 1 && before.month == 12);
        ASSERT_TRUE(nextDay || nextMonth)
            << "day " << z << ": " << date.year << "-" << date.month << "-" << date.day;
        ASSERT_LE(date.day, 31) << "day " << z;
        before = date;
    }
}
