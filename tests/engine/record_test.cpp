#include "engine/recordlayout.h"
#include "engine/recordrules.h"
#include "tests/support/workedexample.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(PadTo, PadsShortTextAndNeverCuts) {
    EXPECT_EQ(ftk::PadTo("abc", 6), "abc   ");
    EXPECT_EQ(ftk::PadTo("abcdef", 6), "abcdef");
    EXPECT_EQ(ftk::PadTo("abcdefgh", 6), "abcdefgh");
    EXPECT_EQ(ftk::PadTo("", 3), "   ");
    EXPECT_EQ(ftk::PadTo(" a ", 0), " a ");
}

TEST(FormatRecord, WorkedExample) {
    EXPECT_EQ(ftk::FormatRecord("CH Cyg", "--", "A", 2452345.4567, 1.234, 0.012, "V"),
              ftktest::kExampleRecord);
}

TEST(FormatRecord, TenByteStarNameTouchesTheJulianDate) {
    EXPECT_EQ(ftk::FormatRecord("V1234 Cygn", "ABCDEFGHIJ", "A", 2452345.4567, 1.234, 0.012, "V"),
              "V1234 Cygn2452345.4567  1.234     2002-03-11.957      ABCDEFGHIJ0.012 A CCD+V");
}

TEST(FormatRecord, CopiesComparisonAndFilterAsTheyAre) {
    EXPECT_EQ(
        ftk::FormatRecord("X", "ob", " GSC 2 and   3 ", 2452345.4567, -0.0004, 1.5, "R (Cousins) "),
        "X" + spaces(9) + "2452345.4567  -0.000    2002-03-11.957      ob" + spaces(8) +
            "1.500  GSC 2 and   3  CCD+R (Cousins) ");
}

TEST(FormatRecord, LongNumbersPushTheLaterFieldsRight) {
    EXPECT_EQ(ftk::FormatRecord("S", "o", "c", 2452345.4567, -12345678.5, 123.0, "f"),
              "S" + spaces(9) + "2452345.4567  -12345678.5002002-03-11.957      o" + spaces(9) +
                  "123.000 c CCD+f");
}

// The number text's rounding as seen through whole records.
struct FieldCase {
    const char* name;
    double jd;
    double magnitude;
    const char* jdText;  // padded to 14
    const char* magText; // padded to 10
};

// Test names show the case, not its bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class RecordNumbersTest : public testing::TestWithParam<FieldCase> {};

TEST_P(RecordNumbersTest, WritesTheNumberTexts) {
    const FieldCase& c = GetParam();
    const std::string record = ftk::FormatRecord("S", "o", "c", c.jd, c.magnitude, 0.0, "f");
    EXPECT_EQ(record.substr(10, 14), c.jdText);
    EXPECT_EQ(record.substr(24, 10), c.magText);
}

INSTANTIATE_TEST_SUITE_P(
    Rounding, RecordNumbersTest,
    testing::Values(FieldCase{"tieRoundsUp", 2452345.03125, 3.0585, "2452345.0313  ", "3.059     "},
                    FieldCase{"elevenDecimals", 2433120.63295, 12.9055, "2433120.6330  ",
                              "12.905    "},
                    FieldCase{"negativeZero", 2452345.5, -0.0, "2452345.5000  ", "-0.000    "},
                    FieldCase{"hundred", 2452345.5, 100.0, "2452345.5000  ", "100.000   "}),
    [](const testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// The date field (columns 35 to 54), including times that round to midnight.
struct DateFieldCase {
    const char* name;
    double jd;
    const char* date;
};

void PrintTo(const DateFieldCase& c, std::ostream* os) { *os << c.name; }

class DateFieldTest : public testing::TestWithParam<DateFieldCase> {};

TEST_P(DateFieldTest, WritesYearMonthAndDecimalDay) {
    const DateFieldCase& c = GetParam();
    const std::string record = ftk::FormatRecord("S", "o", "c", c.jd, 1.0, 0.0, "f");
    EXPECT_EQ(record.substr(34, 20), ftk::PadTo(c.date, 20));
}

constexpr double kSecondBeforeMidnight = 1.0 - 1.0 / 86400;

INSTANTIATE_TEST_SUITE_P(
    Dates, DateFieldTest,
    testing::Values(
        DateFieldCase{"morning", 2452345.4567, "2002-03-11.957"},
        DateFieldCase{"afternoon", 2452345.75, "2002-03-12.250"},
        DateFieldCase{"midnight", 2452344.5, "2002-03-11.000"},
        DateFieldCase{"twoDigitMonthOneDigitDay", 2452552.5, "2002-10-05.000"},
        DateFieldCase{"roundsToTenth", 2451552.5 + 0.9996, "2000-01-10.000"},
        // Either side of the days whose "0" the value tells before the text.
        DateFieldCase{"ninthLateEvening", 2451552.5 + 0.9988, "2000-01-09.999"},
        DateFieldCase{"ninthNearlyMidnight", 2451552.5 + 0.9992, "2000-01-09.999"},
        DateFieldCase{"tenthAtMidnight", 2451553.5, "2000-01-10.000"},
        DateFieldCase{"endOfMarch", 2452364.5 + kSecondBeforeMidnight, "2002-04-01.000"},
        DateFieldCase{"endOfYear", 2452639.5 + kSecondBeforeMidnight, "2003-01-01.000"},
        DateFieldCase{"endOfFebruary", 2451968.5 + kSecondBeforeMidnight, "2001-03-01.000"},
        DateFieldCase{"leapDay", 2451602.5 + kSecondBeforeMidnight, "2000-02-29.000"},
        DateFieldCase{"calendarReform", 2299159.5 + kSecondBeforeMidnight, "1582-10-15.000"},
        DateFieldCase{"justBeforeRounding", 2452364.5 + 0.9994, "2002-03-31.999"},
        DateFieldCase{"julianDateZero", 0.0, "-4712-01-01.500"},
        // Far before the calendar's start the day of month is -3 here: its
        // text stays below the next whole day, -2, and is no midnight.
        DateFieldCase{"negativeDayAtNoon", -1984.0, "-4716-0-4-0-2.500"},
        DateFieldCase{"negativeDayInTheMorning", -1984.25, "-4716-0-4-0-2.750"}),
    [](const testing::TestParamInfo<DateFieldCase>& info) { return info.param.name; });

TEST(IsMissingMag, IsTheBandFrom99998Below100) {
    EXPECT_FALSE(ftk::IsMissingMag(99.997));
    EXPECT_FALSE(ftk::IsMissingMag(std::nextafter(99.998, 0.0)));
    EXPECT_TRUE(ftk::IsMissingMag(99.998));
    EXPECT_TRUE(ftk::IsMissingMag(99.999));
    EXPECT_TRUE(ftk::IsMissingMag(std::nextafter(100.0, 0.0)));
    EXPECT_FALSE(ftk::IsMissingMag(100.0));
}

TEST(IsBlankTail, NeedsThreeZerosAndTheEnd) {
    EXPECT_TRUE(ftk::IsBlankTail(0.0, 0.0, -0.0, true));
    EXPECT_FALSE(ftk::IsBlankTail(0.0, 0.0, 0.0, false));
    EXPECT_FALSE(ftk::IsBlankTail(0.0, 0.0, 0.001, true));
    EXPECT_FALSE(ftk::IsBlankTail(2452345.0, 0.0, 0.0, true));
}

} // namespace
