#include "konverze_FTK2ZEF.h"

#include "datareader.h"
#include "files.h"
#include "ioerror.h"
#include "numbertext.h"
#include "prevJDUT.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ftk {

namespace {

constexpr const char* kAllDone = "All done successfully...";
constexpr const char* kStarNameTooLong = "Star's name is too long! (max. 10 char.)";
constexpr const char* kObserverTooLong = "Observer's abbreviation is too long! (max. 10 char.)";
constexpr const char* kCannotOpenInput = "Cannot open the input file!";
constexpr const char* kCannotCreateOutput = "Cannot create the output file!";

constexpr std::size_t kMaxNameBytes = 10;
constexpr std::size_t kStarNameWidth = 10;
constexpr std::size_t kJulianDateWidth = 14;
constexpr std::size_t kMagnitudeWidth = 10;
constexpr std::size_t kDateWidth = 20;
constexpr std::size_t kObserverWidth = 10;
constexpr int kJulianDateDecimals = 4;
constexpr int kDecimals = 3;
constexpr int kFirstMonthWithoutZero = 10;

constexpr double kMissingMagFrom = 99.998;
constexpr double kMissingMagBelow = 100.0;

// Pads what was appended to out since start with spaces up to width.
void padFrom(std::string& out, std::size_t start, std::size_t width) {
    const std::size_t length = out.size() - start;
    if (length < width)
        out.append(width - length, ' ');
}

void appendInteger(std::string& out, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The day number text is below 10.000: negative, or one digit before the point.
bool isBelowTen(const char* text) {
    return text[0] == '-' || (text[0] >= '0' && text[0] <= '9' && text[1] == '.');
}

// The whole days of a plain number text ("31.000" gives 31); -1 for the
// negative and exponent forms, which never name a calendar day.
long long wholeDays(const char* text) {
    long long days = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9'; ++p)
        days = days * 10 + (*p - '0');
    return p != text && *p == '.' ? days : -1;
}

// "-0" before a month or a day text below 10, "-" before the others.
// Returns where the day's number text starts in out.
std::size_t appendDateText(std::string& out, const CalendarDate& date, double dayOfMonth) {
    appendInteger(out, date.year);
    out += date.month < kFirstMonthWithoutZero ? "-0" : "-";
    appendInteger(out, date.month);
    const std::size_t dash = out.size();
    out += "-0";
    appendNumberText(out, dayOfMonth, kDecimals);
    if (isBelowTen(out.c_str() + dash + 2))
        return dash + 2;
    out.erase(dash + 1, 1);
    return dash + 1;
}

// The date of the last day number asked for: the observations of one
// night share their day, and the calendar steps cost several divisions.
struct LastDay {
    double dayNumber = std::numeric_limits<double>::quiet_NaN();  // equal to no day number
    CalendarDate date{};
};

const CalendarDate& dateOfDay(double dayNumber, LastDay& last) {
    if (dayNumber != last.dayNumber) {
        last.date = DayNumberToDate(dayNumber);
        last.dayNumber = dayNumber;
    }
    return last.date;
}

// Year, month and the day of month with the time of day as its fraction.
void appendDate(std::string& out, double jd, LastDay& last) {
    const double dayNumber = std::trunc(jd + 0.5);
    const CalendarDate date = dateOfDay(dayNumber, last);
    const double f = jd - std::trunc(jd);
    const double dayOfMonth = f >= 0.5 ? (date.day + f) - 0.5 : (date.day + f) + 0.5;
    const std::size_t start = out.size();
    const std::size_t dayText = appendDateText(out, date, dayOfMonth);
    // A time of day that rounds to midnight is the start of the next day,
    // which may lie in the next month or year (or past the calendar reform).
    if (wholeDays(out.c_str() + dayText) > date.day) {
        const CalendarDate next = DayNumberToDate(dayNumber + 1);
        out.resize(start);
        appendDateText(out, next, next.day);
    }
}

void appendRecord(std::string& out, const std::string& starName,
                  const std::string& observerAbbrev, const std::string& comparison, double jd,
                  double magnitude, double stdDev, const std::string& filter, LastDay& last) {
    std::size_t start = out.size();
    out += starName;
    padFrom(out, start, kStarNameWidth);
    start = out.size();
    appendNumberText(out, jd, kJulianDateDecimals);
    padFrom(out, start, kJulianDateWidth);
    start = out.size();
    appendNumberText(out, magnitude, kDecimals);
    padFrom(out, start, kMagnitudeWidth);
    start = out.size();
    appendDate(out, jd, last);
    padFrom(out, start, kDateWidth);
    start = out.size();
    out += observerAbbrev;
    padFrom(out, start, kObserverWidth);
    appendNumberText(out, stdDev, kDecimals);
    out += ' ';
    out += comparison;
    out += " CCD+";
    out += filter;
}

bool namesFit(const std::string& starName, const std::string& observerAbbrev,
              std::string& message) {
    message = kAllDone;
    if (starName.size() > kMaxNameBytes) {
        message = kStarNameTooLong;
        return false;
    }
    if (observerAbbrev.size() > kMaxNameBytes) {
        message = kObserverTooLong;
        return false;
    }
    return true;
}

struct RecordTexts {
    const std::string& starName;
    const std::string& observerAbbrev;
    const std::string& comparison;
    const std::string& filter;
};

// Everything between opening and closing the files: header, records, and
// the output blocks. omitted is reset only here, after both files opened:
// a refusal leaves the caller's count as it was.
void convertRecords(int inputFd, int outputFd, const RecordTexts& texts, double comparisonMag,
                    int magColumn, int errorColumn, int& omitted) {
    DataReader reader(inputFd);
    BlockWriter writer(outputFd);
    constexpr int kHeaderLines = 2;
    for (int i = 0; i < kHeaderLines; ++i)
        reader.skipLine();
    omitted = 0;
    // The Julian Date and columns 2 and 3 decide a blank tail; every other
    // column but the two written is only checked.
    const unsigned wanted = 1u << 0 | 1u << 1 | 1u << 2 | 1u << (magColumn - 1) | 1u << (errorColumn - 1);
    double numbers[kRecordNumbers];
    LastDay last;
    try {
        while (!reader.atEnd()) {
            reader.readRecord(numbers, wanted);
            const double magnitude = numbers[magColumn - 1];
            if (IsMissingMag(magnitude)) {
                ++omitted;
                continue;
            }
            if (IsBlankTail(numbers[0], numbers[1], numbers[2], reader.atEnd()))
                continue;
            std::string& out = writer.buffer();
            appendRecord(out, texts.starName, texts.observerAbbrev, texts.comparison, numbers[0],
                         magnitude + comparisonMag, numbers[errorColumn - 1], texts.filter, last);
            out += "\r\n";
            writer.flushFullBlock();
        }
        writer.flush();
    } catch (const ConversionError&) {
        // The records before the failing one belong in the output.
        writer.flushAfterError();
        throw;
    }
}

} // namespace

std::string PadTo(const std::string& text, std::size_t width) {
    std::string padded = text;
    padFrom(padded, 0, width);
    return padded;
}

void AppendRecord(std::string& out, const std::string& starName,
                  const std::string& observerAbbrev, const std::string& comparison, double jd,
                  double magnitude, double stdDev, const std::string& filter) {
    LastDay none;
    appendRecord(out, starName, observerAbbrev, comparison, jd, magnitude, stdDev, filter, none);
}

std::string FormatRecord(const std::string& starName, const std::string& observerAbbrev,
                         const std::string& comparison, double jd, double magnitude,
                         double stdDev, const std::string& filter) {
    std::string record;
    AppendRecord(record, starName, observerAbbrev, comparison, jd, magnitude, stdDev, filter);
    return record;
}

bool IsMissingMag(double magnitude) {
    return magnitude >= kMissingMagFrom && magnitude < kMissingMagBelow;
}

bool IsBlankTail(double jd, double column2, double column3, bool inputAtEnd) {
    return jd == 0 && column2 == 0 && column3 == 0 && inputAtEnd;
}

bool ConvertFile(const std::string& inputPath, const std::string& outputPath,
                 const std::string& starName, const std::string& observerAbbrev,
                 const std::string& comparison, const std::string& filter,
                 double comparisonMag, int magColumn, int errorColumn,
                 std::string& message, int& omitted) {
    if (!namesFit(starName, observerAbbrev, message))
        return false;
    FileDescriptor input(openInputFile(inputPath));
    if (!input.isOpen()) {
        message = kCannotOpenInput;
        return false;
    }
    FileDescriptor output(createOutputFile(outputPath, input.get()));
    if (!output.isOpen()) {
        message = kCannotCreateOutput;
        return false;
    }
    convertRecords(input.get(), output.get(), {starName, observerAbbrev, comparison, filter},
                   comparisonMag, magColumn, errorColumn, omitted);
    output.close();
    return true;
}

bool ConvertFileToDescriptor(const std::string& inputPath, int outputFd,
                             const std::string& starName, const std::string& observerAbbrev,
                             const std::string& comparison, const std::string& filter,
                             double comparisonMag, int magColumn, int errorColumn,
                             std::string& message, int& omitted) {
    if (!namesFit(starName, observerAbbrev, message))
        return false;
    FileDescriptor input(openInputFile(inputPath));
    if (!input.isOpen()) {
        message = kCannotOpenInput;
        return false;
    }
    // Appending to the file being read would never reach its end.
    if (isSameFile(input.get(), outputFd)) {
        message = kCannotCreateOutput;
        return false;
    }
    convertRecords(input.get(), outputFd, {starName, observerAbbrev, comparison, filter},
                   comparisonMag, magColumn, errorColumn, omitted);
    return true;
}

} // namespace ftk
