#include "engine/recordlayout.h"

#include "engine/digitpairs.h"
#include "engine/numbertext.h"
#include "engine/platform.h"
#include "engine/realtext.h"
#include "engine/tokentext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ftk {

namespace {

constexpr std::size_t kStarNameWidth = 10;
constexpr std::size_t kJulianDateWidth = 14;
constexpr std::size_t kMagnitudeWidth = 10;
constexpr std::size_t kDateWidth = 20;
constexpr std::size_t kObserverWidth = 10;
constexpr int kJulianDateDecimals = 4;
constexpr int kDecimals = 3;
constexpr int kFirstMonthWithoutZero = 10;
constexpr long long kThousandths = 1000; // 10^kDecimals

// A field padded with spaces to width, of which text fills [field, end);
// returns the end of the padded field. A longer text is kept whole.
char* paddedEnd(char* field, char* end, std::size_t width) {
    return end - field < static_cast<std::ptrdiff_t>(width) ? field + width : end;
}

// Copies text to out; returns the end of the copy. The run's texts and the
// tokens are short: from 4 to 16 bytes they go as two fixed-size copies
// that may overlap, which the compiler inlines, instead of a call.
char* copied(char* out, std::string_view text) {
    const char* const from = text.data();
    const std::size_t size = text.size();
    if (size >= 8 && size <= 16) {
        std::memcpy(out, from, 8);
        std::memcpy(out + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
        std::memcpy(out, from, 4);
        std::memcpy(out + size - 4, from + size - 4, 4);
    } else {
        std::memcpy(out, from, size);
    }
    return out + size;
}

// The day number text [text, end) is below 10.000: negative, or one digit
// before the point.
bool isBelowTen(const char* text) {
    return text[0] == '-' || (text[0] >= '0' && text[0] <= '9' && text[1] == '.');
}

// The day text [text, end) of number text with kDecimals decimals reads
// day + 1 or more: a time of day that rounded up to the next midnight. The
// exponent and not-a-number forms, which never name a calendar day, do not.
bool reachesNextDay(const char* text, const char* end, int day) {
    const bool negative = text != end && *text == '-';
    const char* p = negative ? text + 1 : text;
    long long thousandths = 0; // the text's value times 10^kDecimals
    int digits = 0;
    for (bool point = false; p != end; ++p) {
        if (*p == '.' && !point) {
            point = true;
        } else if (*p >= '0' && *p <= '9') {
            thousandths = thousandths * 10 + (*p - '0');
            digits += point;
        } else {
            return false;
        }
    }
    if (digits != kDecimals)
        return false;
    const long long value = negative ? -thousandths : thousandths;
    return value >= (static_cast<long long>(day) + 1) * kThousandths;
}

// Below day + 0.999 a day text cannot read day + 1: its rounding adds at
// most half a thousandth (and its expansion far less than the rest). Day
// numbers this small are exact with that sum; any other takes the text's
// own test, as do NaN and the times of day from 0.999 on.
constexpr double kNoCarryBelow = 0.999;
constexpr int kLargestPlainDay = 1 << 20;

bool mayReachNextDay(double dayOfMonth, int day) {
    return day >= kLargestPlainDay || day <= -kLargestPlainDay ||
           !(dayOfMonth < day + kNoCarryBelow);
}

// The longest year and month text with its separators: an 11-character
// year, "-", "0" and an 11-character month (a corrupt Julian Date gives
// any 32-bit month), "-".
constexpr std::size_t kYearMonthRoom = sizeof(RecordDay::yearMonth);
constexpr std::size_t kDayRoom = numberTextRoom(kDecimals);

// Year and month with "-" after each: "-0" before a month below 10. out has
// kYearMonthRoom bytes, and spaces follow the text: copied as one piece into
// a date field, they are its padding where the day text does not reach.
char* writeYearMonth(char* out, const CalendarDate& date) {
    std::memset(out, ' ', kYearMonthRoom);
    char* p = std::to_chars(out, out + 11, date.year).ptr;
    *p++ = '-';
    if (date.month < kFirstMonthWithoutZero)
        *p++ = '0';
    p = std::to_chars(p, p + 11, date.month).ptr;
    *p++ = '-';
    return p;
}

// The year and month text [yearMonth, yearMonthEnd), then the day text:
// "0" before a day text below 10.
char* writeDateText(char* out, const char* yearMonth, const char* yearMonthEnd, const char* day,
                    const char* dayEnd) {
    std::memcpy(out, yearMonth, kYearMonthRoom);
    char* p = out + (yearMonthEnd - yearMonth);
    if (isBelowTen(day))
        *p++ = '0';
    const auto size = static_cast<std::size_t>(dayEnd - day);
    std::memcpy(p, day, size);
    return p + size;
}

// Below 9.999 a day text reads below 10.000, and from 10 on it does not
// (the margin is that of mayReachNextDay): there the "0" in front is known
// before the text is written, which then goes straight into place instead
// of through a buffer.
constexpr double kSurelyBelowTen = 9.999;
constexpr double kTen = 10.0;

// The day text at out, with its "0" in front when it reads below 10, or
// nullptr where only the text can tell (negative, NaN, from 9.999 to 10).
// -0.0 takes the "0" as any text with a minus sign does.
char* writtenDayInPlace(char* out, double dayOfMonth) {
    if (dayOfMonth >= 0 && dayOfMonth < kSurelyBelowTen) {
        *out = '0';
        return writeNumberText(out + 1, dayOfMonth, kDecimals);
    }
    if (dayOfMonth >= kTen)
        return writeNumberText(out, dayOfMonth, kDecimals);
    return nullptr;
}

// The number text of v at out, from its token where that gives the same
// text; with unread, v was not read and is the token's value. Inlined, so
// that each field's decimals are known where the token is looked at.
FTK2ZEF_ALWAYS_INLINE char* writeNumberOrToken(char* out, double v, int decimals,
                                               std::string_view token, bool unread = false) {
    const TokenText text = textOfToken(token, decimals);
    if (text.size == 0)
        return writeNumberText(out, unread ? plainTokenValue(token) : v, decimals);
    char* const end = copied(out, {token.data(), text.size});
    end[-1] = static_cast<char>(end[-1] + (text.raised ? 1 : 0));
    return end;
}

// The day numbered dayNumber (trunc(jd + 0.5)) becomes the one kept.
void keepDay(RecordDay& cached, double dayNumber) {
    cached.date = DayNumberToDate(dayNumber);
    cached.dayNumber = dayNumber;
    cached.yearMonthSize = static_cast<unsigned char>(
        writeYearMonth(cached.yearMonth, cached.date) - cached.yearMonth);
}

// The day of month with the time of day as its fraction.
char* writeDate(char* out, double jd, RecordDay& cached) {
    const double dayNumber = std::trunc(jd + 0.5);
    if (dayNumber != cached.dayNumber)
        keepDay(cached, dayNumber);
    const int day = cached.date.day;
    const double f = jd - std::trunc(jd);
    const double dayOfMonth = f >= 0.5 ? (day + f) - 0.5 : (day + f) + 0.5;
    if (!mayReachNextDay(dayOfMonth, day)) {
        std::memcpy(out, cached.yearMonth, kYearMonthRoom);
        if (char* const end = writtenDayInPlace(out + cached.yearMonthSize, dayOfMonth))
            return end;
    }
    char dayText[kDayRoom];
    const char* dayEnd = writeNumberText(dayText, dayOfMonth, kDecimals);
    // A time of day that rounds to midnight is the start of the next day,
    // which may lie in the next month or year (or past the calendar reform).
    if (mayReachNextDay(dayOfMonth, day) && reachesNextDay(dayText, dayEnd, day)) {
        const CalendarDate next = DayNumberToDate(dayNumber + 1);
        dayEnd = writeNumberText(dayText, next.day, kDecimals);
        char yearMonth[kYearMonthRoom];
        const char* const yearMonthEnd = writeYearMonth(yearMonth, next);
        return writeDateText(out, yearMonth, yearMonthEnd, dayText, dayEnd);
    }
    return writeDateText(out, cached.yearMonth, cached.yearMonth + cached.yearMonthSize, dayText,
                         dayEnd);
}

// From 2^21 to 2^22 (Julian Dates 2,097,152 to 4,194,304, AD 1029 to 6771:
// those of every real file) a double is m / 2^31 with m below 2^53: its
// whole part and its fraction are m's bits above and below the 31st,
// taken without any arithmetic.
constexpr int kJulianDateFractionBits = 31;

struct JulianDateParts {
    std::uint64_t whole;    // trunc(v)
    std::uint64_t fraction; // (v - trunc(v)) x 2^31
};

// Whether v lies in that binade, and if so its parts. Its bits as an
// unsigned integer have the binade's exponent only there: a set sign bit,
// NaN and the infinities have others.
bool julianDatePartsOf(double v, JulianDateParts& parts) {
    constexpr int kSignificandBits = 52;
    constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kSignificandBits;
    constexpr std::uint64_t kExponent = 1023 + kSignificandBits - kJulianDateFractionBits;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (bits >> kSignificandBits != kExponent)
        return false;
    const std::uint64_t m = (bits & (kHiddenBit - 1)) | kHiddenBit;
    parts = {m >> kJulianDateFractionBits, m & ((std::uint64_t{1} << kJulianDateFractionBits) - 1)};
    return true;
}

// The expansion's distance from a value below `below` (kExpansionError,
// numbertext.h), in units of 2^-31 of the last of `decimals` decimals,
// rounded up.
constexpr std::uint64_t expansionSlack(double below, int decimals) {
    double units = kExpansionError * (below > 1 ? below : 1) * 0x1p31;
    for (int i = 0; i < decimals; ++i)
        units *= 10;
    return static_cast<std::uint64_t>(units) + 1;
}

constexpr std::uint32_t kUndecided = 0xFFFFFFFFu;

// fraction / 2^31 (below 1) x 10^N, N = Decimals, rounded half up: the last
// decimals of the number text of any value u with that fraction below the
// bound slack was made for (expansionSlack), from 0 to 10^N (a carry into
// the whole part); kUndecided where that product lies within slack of a
// half.
//
// 1. With u = whole + fraction / 2^31, the product
//      t = fraction x 10^N
//    is exact (below 2^31 x 10^4 < 2^45), and
//      u 10^N = whole 10^N + t / 2^31
// 2. The text rounds u's expansion X half up at the last decimal, and X
//    lies within kExpansionError max(u, 1) of u, so in units of 2^-31:
//      |X 10^N - u 10^N| 2^31 <= slack
// 3. Where t's bits below the 31st lie further than slack from the half,
//    2^30, X 10^N + 1/2 has the floor that u 10^N + 1/2 has:
//      decimals = floor(t / 2^31 + 1/2) = (t + 2^30) >> 31
//    (the argument of the number text's own shortcut, writtenByShortcut in
//    numbertext.cpp).
//
// Checked by WriteRecord.SameAsThePlainRecordOnHardJulianDates and
// WriteRecord.SameAsThePlainRecordOnNightsOfObservations
// (tests/engine/record_test.cpp): each record against one whose numbers
// all go through the expansion, on Julian Dates at and next to a half of
// their last decimal written.
template <int Decimals> std::uint32_t roundedFraction(std::uint64_t fraction, std::uint64_t slack) {
    constexpr std::uint64_t kUnit = Decimals == 3 ? 1000 : 10000;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << (kJulianDateFractionBits - 1);
    const std::uint64_t t = fraction * kUnit;
    // Within slack of the half: from kHalf - slack to kHalf + slack, one
    // unsigned test.
    if ((t & (2 * kHalf - 1)) - (kHalf - slack) <= 2 * slack)
        return kUndecided;
    // Up or down without a branch (the direction is a coin toss in data);
    // the half itself, which this would raise, is undecided.
    return static_cast<std::uint32_t>((t + kHalf) >> kJulianDateFractionBits);
}

// A Julian Date of the binade of real files is below 2^22, and its day of
// month with the time of day below 32.
constexpr std::uint64_t kJulianDateSlack = expansionSlack(0x1p22, kJulianDateDecimals);
constexpr std::uint64_t kDayOfMonthSlack = expansionSlack(32, kDecimals);
constexpr std::uint32_t kTenThousandths = 10000; // 10^kJulianDateDecimals
constexpr int kJulianDayDigits = 7;              // of every whole day from 2^21 to 2^22

// The Julian Date's text from its parts: its seven digits kept for the
// day, the point and its four rounded decimals. nullptr where those are
// undecided, or carry into the next whole day (from x.99995 on).
char* writtenJulianDate(char* out, const JulianDateParts& parts, RecordDay& cached) {
    const std::uint32_t q = roundedFraction<kJulianDateDecimals>(parts.fraction, kJulianDateSlack);
    if (q >= kTenThousandths)
        return nullptr;
    if (parts.whole != cached.julianDay) {
        cached.julianDay = parts.whole;
        std::to_chars(cached.julianDayText, cached.julianDayText + kJulianDayDigits, parts.whole);
    }
    std::memcpy(out, cached.julianDayText, sizeof cached.julianDayText);
    return writePointAndDecimals<kJulianDateDecimals>(out + kJulianDayDigits, q);
}

// The date field from the Julian Date's parts, or nullptr where its day
// text is undecided or reads the next midnight.
//
// Why it is the text writeDate gives:
// 1. The time of day is exact:
//      jd - trunc(jd) = fraction / 2^31
// 2. The day of month, 1 to 31 for every day of the binade, plus it is
//    below 32 and takes 36 bits, and adding or taking 0.5 leaves it from
//    0.5 to below 32.5: no step rounds, so the decimal day is exactly
//      day + t / 2^31,  t = fraction with its top bit flipped
//    (0.5 added below a half, taken above it).
// 3. Its text is the day, the point and t's three rounded decimals
//    (roundedFraction, for values below 32), unless they carry into the
//    next day; its "0" in front is that of the days below 10, which their
//    pair of digits holds.
//
// Checked in tests/engine/record_test.cpp by
//   WriteRecord.SameAsThePlainRecordOnHardJulianDates
//     next to midnight at the end of a day, a month, a year and the Julian
//     calendar, either side of 2^21 and 2^22
//   WriteRecord.SameAsThePlainRecordOnNightsOfObservations
//     nights of records in many eras, now and then just before midnight
char* writtenDate(char* out, const JulianDateParts& parts, RecordDay& cached) {
    constexpr std::uint64_t kHalfDay = std::uint64_t{1} << (kJulianDateFractionBits - 1);
    const std::uint32_t q = roundedFraction<kDecimals>(parts.fraction ^ kHalfDay, kDayOfMonthSlack);
    if (q >= kThousandths)
        return nullptr;
    // trunc(jd + 0.5), the next whole day from noon on.
    const auto dayNumber = static_cast<double>(parts.whole + (parts.fraction >= kHalfDay ? 1 : 0));
    if (dayNumber != cached.dayNumber)
        keepDay(cached, dayNumber);
    std::memcpy(out, cached.yearMonth, kYearMonthRoom);
    char* const day = out + cached.yearMonthSize;
    std::memcpy(day, &kDigitPairs.text[2 * cached.date.day], 2);
    return writePointAndDecimals<kDecimals>(day + 2, q);
}

// The most bytes a record takes beyond the run's texts: the three numbers
// and the date, each at least as wide as its padded field.
constexpr std::size_t kRecordRoomBeyondTexts =
    kJulianDateWidth + numberTextRoom(kJulianDateDecimals) + kMagnitudeWidth +
    numberTextRoom(kDecimals) + kDateWidth + kYearMonthRoom + kDayRoom + numberTextRoom(kDecimals);

} // namespace

std::string PadTo(const std::string& text, std::size_t width) {
    std::string padded = text;
    if (padded.size() < width)
        padded.append(width - padded.size(), ' ');
    return padded;
}

std::string FormatRecord(const std::string& starName, const std::string& observerAbbrev,
                         const std::string& comparison, double jd, double magnitude, double stdDev,
                         const std::string& filter) {
    const RecordTexts texts = makeRecordTexts(starName, observerAbbrev, comparison, filter);
    RecordDay day;
    std::string record(recordRoom(texts), ' ');
    char* const begin = &record[0];
    record.resize(
        static_cast<std::size_t>(writeRecord(begin, texts, day, jd, magnitude, stdDev) - begin));
    return record;
}

RecordTexts makeRecordTexts(const std::string& starName, const std::string& observerAbbrev,
                            const std::string& comparison, const std::string& filter,
                            const std::string& lineEnd) {
    return {PadTo(starName, kStarNameWidth), PadTo(observerAbbrev, kObserverWidth),
            " " + comparison + " CCD+" + filter + lineEnd};
}

std::size_t recordRoom(const RecordTexts& texts) {
    return texts.star.size() + texts.observer.size() + texts.tail.size() + kRecordRoomBeyondTexts;
}

std::size_t fewestRecordBytes(const RecordTexts& texts) {
    constexpr std::size_t kFewestDeviationBytes = 1;
    return texts.star.size() + kJulianDateWidth + kMagnitudeWidth + kDateWidth +
           texts.observer.size() + kFewestDeviationBytes + texts.tail.size();
}

// The record written at out, which has recordRoom(texts) bytes; returns its
// end. Each padded field is filled with spaces first and its text written
// over them: no measuring, and one fixed-size fill the compiler inlines.
// The date field's spaces come with its year and month. A Julian Date of
// the binade of real files gives its text and its date from its bits.
char* writeRecord(char* out, const RecordTexts& texts, RecordDay& day, double jd, double magnitude,
                  double stdDev, const NumberTokens& tokens) {
    JulianDateParts parts;
    const bool fromBits = julianDatePartsOf(jd, parts);
    char* p = copied(out, texts.star);
    std::memset(p, ' ', kJulianDateWidth);
    char* end = fromBits ? writtenJulianDate(p, parts, day) : nullptr;
    if (!end)
        end = writeNumberOrToken(p, jd, kJulianDateDecimals, tokens.jd);
    p = paddedEnd(p, end, kJulianDateWidth);
    std::memset(p, ' ', kMagnitudeWidth);
    p = paddedEnd(
        p, writeNumberOrToken(p, magnitude, kDecimals, tokens.magnitude, tokens.magnitudeUnread),
        kMagnitudeWidth);
    end = fromBits ? writtenDate(p, parts, day) : nullptr;
    if (!end)
        end = writeDate(p, jd, day);
    p = paddedEnd(p, end, kDateWidth);
    p = copied(p, texts.observer);
    p = writeNumberOrToken(p, stdDev, kDecimals, tokens.stdDev, tokens.stdDevUnread);
    return copied(p, texts.tail);
}

} // namespace ftk
