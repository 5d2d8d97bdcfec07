#include "engine/realtext.h"
#include "engine/recordlayout.h"
#include "engine/recordrules.h"
#include "tests/support/casename.h"
#include "tests/support/plainrecord.h"
#include "tests/support/tokens.h"
#include "tests/support/workedexample.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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
    ftktest::CaseName());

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
    ftktest::CaseName());

// The records of a run as a piece writes them: one after another into one
// buffer, the calendar day kept from each to the next, the numbers from
// their values alone or with the tokens they were read from. Each must be
// the plain record of its numbers.
class RunOfRecords {
public:
    RunOfRecords() : texts_(ftk::makeRecordTexts("CH Cyg", "--", "A", "V")) {}

    // The record of jd, magnitude and stdDev, writeRecord given the last
    // two as givenMagnitude and givenStdDev.
    void expectPlain(double jd, double magnitude, double stdDev, double givenMagnitude,
                     double givenStdDev, const ftk::NumberTokens& tokens, const std::string& what) {
        std::vector<char> out(ftk::recordRoom(texts_), '#');
        const char* const end =
            ftk::writeRecord(out.data(), texts_, day_, jd, givenMagnitude, givenStdDev, tokens);
        EXPECT_EQ(std::string(static_cast<const char*>(out.data()), end),
                  ftktest::plainRecord("CH Cyg", "--", "A", jd, magnitude, stdDev, "V"))
            << what;
    }

    // The numbers read from the three tokens, written with and without them
    // (a token with an exponent is never handed on: only its value).
    void expectPlain(const std::string& jd, const std::string& magnitude,
                     const std::string& stdDev) {
        double values[3];
        std::string_view texts[3] = {jd, magnitude, stdDev};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(ftk::readReal(texts[i], values[i]), ftk::ReadStatus::ok) << texts[i];
            if (texts[i].find_first_of("eE") != texts[i].npos)
                texts[i] = {};
        }
        const std::string what = jd + " " + magnitude + " " + stdDev;
        expectPlain(values[0], values[1], values[2], values[1], values[2],
                    {texts[0], texts[1], texts[2]}, what + " (tokens)");
        // The deviation, then the magnitude and the deviation, kept as text,
        // their values not read: a NaN in their place shows wherever one
        // would be written.
        if (!texts[2].empty())
            expectPlain(values[0], values[1], values[2], values[1], kUnread,
                        {texts[0], texts[1], texts[2], false, true}, what + " (deviation unread)");
        if (!texts[1].empty() && !texts[2].empty())
            expectPlain(values[0], values[1], values[2], kUnread, kUnread,
                        {texts[0], texts[1], texts[2], true, true}, what + " (both unread)");
        expectPlain(values[0], values[1], values[2], values[1], values[2], {}, what + " (values)");
    }

private:
    static constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();
    ftk::RecordTexts texts_;
    ftk::RecordDay day_;
};

// Julian Dates where a shortcut could go wrong: a half at the last decimal
// written, exactly (the double holds it) or in the token only; a time of
// day that rounds to the next midnight, at the end of a month, a year, the
// calendar; either side of the powers of two where the Julian Date's
// fraction changes its number of bits; far outside any calendar.
TEST(WriteRecord, SameAsThePlainRecordOnHardJulianDates) {
    const char* const julianDates[] = {
        // Halves: the double holds them, or only the token does.
        "2452345.03125", "2452345.09375", "2452345.96875", "2452345.5625", "2452345.0625",
        "2452345.4375", "2452345.9375", "2452345.00005", "2452345.00015", "2452345.12345",
        "2452345.123449", "2452345.123451", "2452345.4999499", "2452345.4999501", "2452345.999949",
        "2452345.999951",
        // Next to midnight, at the end of a day, a month, February, a year
        // and the Julian calendar.
        "2452345.49995", "2452345.49994", "2452345.4999", "2452345.4995", "2452345.49949",
        "2452345.5", "2452345.9999", "2452345.99995", "2452345.99999", "2452345.0", "2452345",
        "2452345.", "2452365.49995", "2452365.4996", "2452640.4996", "2451969.4998", "2451603.4995",
        "2451604.4995", "2299160.4997", "2299160.49995", "2299160.5",
        // Either side of 2^21 and 2^22.
        "2097151.99995", "2097151.49995", "2097152", "2097152.00005", "2097152.49995", "2097152.5",
        "4194303.99995", "4194303.9999999", "4194303.49995", "4194304", "4194304.00005",
        "4194304.49995", "1048576.75", "999999.99995", "8388608.49995",
        // Outside any calendar.
        "0", "-0", "0.5", "-0.5", "-1984.25", "-2452345.5", "12345678901.23456", "1e300"};
    RunOfRecords run;
    for (const char* jd : julianDates)
        run.expectPlain(jd, "12.345", "0.012");
    // Again, with a magnitude and a deviation at a half.
    for (const char* jd : julianDates)
        run.expectPlain(jd, "-0.0625", "0.0625");
}

// Nights of observations in many eras, the Julian Dates rising by a few
// minutes with four to six decimals, now and then a jump back or a record
// from far away; magnitudes and deviations of the shapes files hold and of
// others (signs, leading zeros, more or fewer decimals, cuts at a half).
TEST(WriteRecord, SameAsThePlainRecordOnNightsOfObservations) {
    std::mt19937_64 random(41);
    const auto number = [&random](std::size_t wholeDigits, std::size_t decimals) {
        std::string text = ftktest::digitText(random, wholeDigits);
        if (random() % 8 != 0)
            text += "." + ftktest::digitText(random, decimals);
        if (random() % 4 == 0)
            text.insert(0, "-");
        return text;
    };
    RunOfRecords run;
    for (int night = 0; night < 400; ++night) {
        const int decimals = 4 + static_cast<int>(random() % 3);
        const std::uint64_t unit = decimals == 4 ? 10000 : decimals == 5 ? 100000 : 1000000;
        std::uint64_t jd = (1000000 + random() % 9000000) * unit + random() % unit;
        for (int record = 0; record < 250; ++record) {
            jd += random() % (unit / 100);
            // Now and then in the last 1.5 minutes before midnight, where the
            // day text may round to the next day's, at a month's end too.
            const std::uint64_t written =
                random() % 16 == 0 ? jd - jd % unit + unit / 2 - 1 - random() % (unit / 1000) : jd;
            std::string jdText = std::to_string(written / unit) + "." +
                                 std::to_string(unit + written % unit).substr(1);
            if (random() % 50 == 0)
                jdText = number(1 + ftktest::below(random, 12), ftktest::below(random, 8));
            const std::size_t magDecimals = random() % 6 == 0 ? ftktest::below(random, 6) : 3;
            run.expectPlain(jdText, number(1 + ftktest::below(random, 3), magDecimals),
                            number(1 + ftktest::below(random, 2),
                                   random() % 5 == 0 ? ftktest::below(random, 6) : 3));
        }
    }
}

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
