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

// The day number text is below 10.000: negative, or one digit before the point.
bool isBelowTen(const std::string& text) {
    return text[0] == '-' || (text[0] >= '0' && text[0] <= '9' && text[1] == '.');
}

// The whole days of a plain number text ("31.000" gives 31); -1 for the
// negative and exponent forms, which never name a calendar day.
long long wholeDays(const std::string& text) {
    long long days = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        days = days * 10 + (text[i] - '0');
    return i != 0 && i < text.size() && text[i] == '.' ? days : -1;
}

// Year, month and day: "-0" before a month or a day text below 10, "-"
// before the others.
void appendDateText(std::string& out, const CalendarDate& date, const std::string& dayText) {
    char text[48];  // two 32-bit integers and four separators at most
    char* p = std::to_chars(text, text + 12, date.year).ptr;
    *p++ = '-';
    if (date.month < kFirstMonthWithoutZero)
        *p++ = '0';
    p = std::to_chars(p, p + 12, date.month).ptr;
    *p++ = '-';
    if (isBelowTen(dayText))
        *p++ = '0';
    out.append(text, p);
    out += dayText;
}

// The day of month with the time of day as its fraction.
void appendDate(std::string& out, double jd, RecordFrame& frame) {
    const double dayNumber = std::trunc(jd + 0.5);
    if (dayNumber != frame.dayNumber) {
        frame.date = DayNumberToDate(dayNumber);
        frame.dayNumber = dayNumber;
    }
    const int day = frame.date.day;
    const double f = jd - std::trunc(jd);
    const double dayOfMonth = f >= 0.5 ? (day + f) - 0.5 : (day + f) + 0.5;
    std::string& dayText = frame.dayText;
    dayText.clear();
    appendNumberText(dayText, dayOfMonth, kDecimals);
    // A time of day that rounds to midnight is the start of the next day,
    // which may lie in the next month or year (or past the calendar reform).
    if (wholeDays(dayText) > day) {
        const CalendarDate next = DayNumberToDate(dayNumber + 1);
        dayText.clear();
        appendNumberText(dayText, next.day, kDecimals);
        appendDateText(out, next, dayText);
        return;
    }
    appendDateText(out, frame.date, dayText);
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
    const unsigned wanted =
        1u << 0 | 1u << 1 | 1u << 2 | 1u << (magColumn - 1) | 1u << (errorColumn - 1);
    double numbers[kRecordNumbers];
    RecordFrame frame =
        MakeRecordFrame(texts.starName, texts.observerAbbrev, texts.comparison, texts.filter);
    frame.tail += "\r\n";  // every record ends its line: one append less per record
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
            AppendRecord(writer.buffer(), frame, numbers[0], magnitude + comparisonMag,
                         numbers[errorColumn - 1]);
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

RecordFrame MakeRecordFrame(const std::string& starName, const std::string& observerAbbrev,
                            const std::string& comparison, const std::string& filter) {
    return {PadTo(starName, kStarNameWidth),
            PadTo(observerAbbrev, kObserverWidth),
            " " + comparison + " CCD+" + filter,
            std::numeric_limits<double>::quiet_NaN(),
            {},
            {}};
}

void AppendRecord(std::string& out, RecordFrame& frame, double jd, double magnitude,
                  double stdDev) {
    out += frame.star;
    std::size_t start = out.size();
    appendNumberText(out, jd, kJulianDateDecimals);
    padFrom(out, start, kJulianDateWidth);
    start = out.size();
    appendNumberText(out, magnitude, kDecimals);
    padFrom(out, start, kMagnitudeWidth);
    start = out.size();
    appendDate(out, jd, frame);
    padFrom(out, start, kDateWidth);
    out += frame.observer;
    appendNumberText(out, stdDev, kDecimals);
    out += frame.tail;
}

std::string FormatRecord(const std::string& starName, const std::string& observerAbbrev,
                         const std::string& comparison, double jd, double magnitude,
                         double stdDev, const std::string& filter) {
    RecordFrame frame = MakeRecordFrame(starName, observerAbbrev, comparison, filter);
    std::string record;
    AppendRecord(record, frame, jd, magnitude, stdDev);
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
