#include "konverze_FTK2ZEF.h"

#include "datareader.h"
#include "files.h"
#include "inputpieces.h"
#include "ioerror.h"
#include "numbertext.h"
#include "prevJDUT.h"
#include "workers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace ftk {

namespace {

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

// The texts of a record that stay the same for a whole run, laid out once,
// and the calendar date of the last day written (one night's observations
// share it, and the calendar steps cost several divisions).
struct RecordFrame {
    std::string star;     // padded to 10
    std::string observer; // padded to 10
    std::string tail;     // " ", the comparison, " CCD+", the filter
    double dayNumber;     // of date; NaN before the first record
    CalendarDate date;
    // The date's year and month with their separators ("2002-03-"), with
    // room to copy it as one fixed-size piece.
    char yearMonth[32];
    unsigned char yearMonthSize;
};

// A field padded with spaces to width, of which text fills [field, end);
// returns the end of the padded field. A longer text is kept whole.
char* paddedEnd(char* field, char* end, std::size_t width) {
    return end - field < static_cast<std::ptrdiff_t>(width) ? field + width : end;
}

// Copies text to out; returns the end of the copy. The run's texts are
// short: up to 16 bytes they go as two fixed-size copies that may overlap,
// which the compiler inlines, instead of a call.
char* copied(char* out, const std::string& text) {
    const char* const from = text.data();
    const std::size_t size = text.size();
    if (size >= 8 && size <= 16) {
        std::memcpy(out, from, 8);
        std::memcpy(out + size - 8, from + size - 8, 8);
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

// The whole days of a plain number text ("31.000" gives 31); -1 for the
// negative and exponent forms, which never name a calendar day.
long long wholeDays(const char* text, const char* end) {
    long long days = 0;
    const char* p = text;
    for (; p != end && *p >= '0' && *p <= '9'; ++p)
        days = days * 10 + (*p - '0');
    return p != text && p != end && *p == '.' ? days : -1;
}

// The longest year and month text with its separators: an 11-character
// year, "-", "0" and an 11-character month (a corrupt Julian Date gives
// any 32-bit month), "-".
constexpr std::size_t kYearMonthRoom = sizeof(RecordFrame::yearMonth);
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

// The day of month with the time of day as its fraction.
char* writeDate(char* out, double jd, RecordFrame& frame) {
    const double dayNumber = std::trunc(jd + 0.5);
    if (dayNumber != frame.dayNumber) {
        frame.date = DayNumberToDate(dayNumber);
        frame.dayNumber = dayNumber;
        frame.yearMonthSize = static_cast<unsigned char>(
            writeYearMonth(frame.yearMonth, frame.date) - frame.yearMonth);
    }
    const int day = frame.date.day;
    const double f = jd - std::trunc(jd);
    const double dayOfMonth = f >= 0.5 ? (day + f) - 0.5 : (day + f) + 0.5;
    char dayText[kDayRoom];
    const char* dayEnd = writeNumberText(dayText, dayOfMonth, kDecimals);
    // A time of day that rounds to midnight is the start of the next day,
    // which may lie in the next month or year (or past the calendar reform).
    if (wholeDays(dayText, dayEnd) > day) {
        const CalendarDate next = DayNumberToDate(dayNumber + 1);
        dayEnd = writeNumberText(dayText, next.day, kDecimals);
        char yearMonth[kYearMonthRoom];
        const char* const yearMonthEnd = writeYearMonth(yearMonth, next);
        return writeDateText(out, yearMonth, yearMonthEnd, dayText, dayEnd);
    }
    return writeDateText(out, frame.yearMonth, frame.yearMonth + frame.yearMonthSize, dayText,
                         dayEnd);
}

// The most bytes a record takes beyond the frame's texts: the three numbers
// and the date, each at least as wide as its padded field.
constexpr std::size_t kRecordRoomBeyondTexts =
    kJulianDateWidth + numberTextRoom(kJulianDateDecimals) + kMagnitudeWidth +
    numberTextRoom(kDecimals) + kDateWidth + kYearMonthRoom + kDayRoom + numberTextRoom(kDecimals);

std::size_t recordRoom(const RecordFrame& frame) {
    return frame.star.size() + frame.observer.size() + frame.tail.size() + kRecordRoomBeyondTexts;
}

// The record written at out, which has recordRoom(frame) bytes; returns its
// end. Each padded field is filled with spaces first and its text written
// over them: no measuring, and one fixed-size fill the compiler inlines.
char* writeRecord(char* out, RecordFrame& frame, double jd, double magnitude, double stdDev) {
    char* p = copied(out, frame.star);
    std::memset(p, ' ', kJulianDateWidth);
    p = paddedEnd(p, writeNumberText(p, jd, kJulianDateDecimals), kJulianDateWidth);
    std::memset(p, ' ', kMagnitudeWidth);
    p = paddedEnd(p, writeNumberText(p, magnitude, kDecimals), kMagnitudeWidth);
    std::memset(p, ' ', kDateWidth);
    p = paddedEnd(p, writeDate(p, jd, frame), kDateWidth);
    p = copied(p, frame.observer);
    p = writeNumberText(p, stdDev, kDecimals);
    return copied(p, frame.tail);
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

// The input, opened once both names fit; closed, with the refusal in
// message, when a name is too long or the input cannot be opened.
FileDescriptor openedInput(const std::string& inputPath, const std::string& starName,
                           const std::string& observerAbbrev, std::string& message) {
    if (!namesFit(starName, observerAbbrev, message))
        return FileDescriptor();
    const int fd = openInputFile(inputPath);
    if (fd < 0)
        message = kCannotOpenInput;
    return FileDescriptor(fd);
}

RecordFrame makeRecordFrame(const std::string& starName, const std::string& observerAbbrev,
                            const std::string& comparison, const std::string& filter) {
    return {PadTo(starName, kStarNameWidth),
            PadTo(observerAbbrev, kObserverWidth),
            " " + comparison + " CCD+" + filter,
            std::numeric_limits<double>::quiet_NaN(),
            {},
            {},
            0};
}

struct RecordTexts {
    const std::string& starName;
    const std::string& observerAbbrev;
    const std::string& comparison;
    const std::string& filter;
};

// What every piece of a run is converted with.
struct RunSettings {
    unsigned wanted; // the columns converted (bit 0 for column 1)
    int magIndex;
    int errorIndex;
    double comparisonMag;
};

// One piece of the input, and what converting it from start gave: the
// text of its records, the reading state it ends in, its line ends, the
// records it left out, and the failure that stopped it.
struct Piece {
    explicit Piece(const RecordFrame& recordFrame)
        : input(new unsigned char[kPieceBufferBytes]), frame(recordFrame), room(recordRoom(frame)) {
    }

    std::unique_ptr<unsigned char[]> input;
    std::size_t size = 0;
    bool last = false;
    ReaderState start;
    RecordFrame frame; // each piece keeps its own calendar day
    std::size_t room;
    std::vector<char> output;
    std::size_t outputSize = 0;
    ReaderState end;
    long lineEnds = 0;
    int omitted = 0;
    std::exception_ptr failure;
};

// Writes the record of numbers unless its magnitude is missing or it is
// the blank tail of the input.
void addRecord(Piece& piece, const double (&numbers)[kRecordNumbers], bool inputAtEnd,
               const RunSettings& run) {
    const double magnitude = numbers[run.magIndex];
    if (IsMissingMag(magnitude)) {
        ++piece.omitted;
        return;
    }
    if (IsBlankTail(numbers[0], numbers[1], numbers[2], inputAtEnd))
        return;
    // Room grows by doubling and is kept for the next piece: a few
    // allocations in a run, none per record.
    if (piece.output.size() - piece.outputSize < piece.room)
        piece.output.resize(std::max(2 * piece.output.size(), piece.outputSize + piece.room));
    char* const record = piece.output.data() + piece.outputSize;
    char* const end = writeRecord(record, piece.frame, numbers[0], magnitude + run.comparisonMag,
                                  numbers[run.errorIndex]);
    piece.outputSize = static_cast<std::size_t>(end - piece.output.data());
}

// Reads the piece from state on, adding its records; returns the state it
// ends in. A record, or the line of its last number, may go on in the next
// piece; in the last one the numbers not reached hold 0.
ReaderState readPiece(Piece& piece, DataReader& reader, ReaderState state, const RunSettings& run) {
    for (; state.headerLines > 0; --state.headerLines) {
        if (!reader.skipLine())
            return state;
    }
    // A record whose line goes on past the piece waits for its line end:
    // only there is it known whether the input ends with that line, which
    // makes a record of zeros the blank tail.
    if (state.skipping) {
        if (!reader.skipLine() && !piece.last)
            return state;
        state.skipping = false;
        addRecord(piece, state.numbers, piece.last && reader.atEnd(), run);
    }
    while (state.count != 0 || !reader.atEnd()) {
        state.count = reader.readNumbers(state.numbers, state.count, run.wanted);
        if (state.count < kRecordNumbers && !piece.last)
            return state;
        state.count = 0;
        if (!reader.skipLine() && !piece.last) {
            state.skipping = true;
            return state;
        }
        addRecord(piece, state.numbers, piece.last && reader.atEnd(), run);
    }
    return state;
}

// Converts the piece from its start state; never throws (a failure is kept
// in the piece, with the records before it).
void convertPiece(Piece& piece, const RunSettings& run) noexcept {
    piece.outputSize = 0;
    piece.omitted = 0;
    piece.failure = nullptr;
    DataReader reader(piece.input.get(), piece.input.get() + piece.size);
    try {
        piece.end = readPiece(piece, reader, piece.start, run);
    } catch (...) {
        piece.failure = std::current_exception();
    }
    piece.lineEnds = reader.line() - 1;
}

// Throws a piece's failure, a data error located by its line in the whole
// file.
[[noreturn]] void throwFailure(const Piece& piece, long lineEndsBefore) {
    try {
        std::rethrow_exception(piece.failure);
    } catch (const ConversionError& error) {
        if (error.line() == 0)
            throw;
        throw ConversionError(error.what(), lineEndsBefore + error.line(), error.token());
    }
}

#if defined(FTK2ZEF_MOST_WORKERS)
// The fuzzing build converts on the caller's thread: under the sanitizers,
// starting threads costs many times more than converting a fuzz input.
constexpr std::size_t kMostWorkers = FTK2ZEF_MOST_WORKERS;
#else
// More threads than this gain nothing: the thread that reads and writes the
// files is then the slower side.
constexpr std::size_t kMostWorkers = 6;
#endif

// Everything between opening and closing the files. The input is cut into
// pieces, converted side by side, and written in order. A piece is first
// converted as if a record began at its start, as one does after the line
// end it is cut at; if the piece before it ends elsewhere (a record going
// on over several lines, a line longer than a piece), it is converted again
// from there before it is written. omitted is reset only here, after both
// files opened: a refusal leaves the caller's count as it was.
void convertRecords(int inputFd, int outputFd, const RecordTexts& texts, double comparisonMag,
                    int magColumn, int errorColumn, int& omitted) {
    // The Julian Date and columns 2 and 3 decide a blank tail; every other
    // column but the two written is only checked.
    const RunSettings run{1u << 0 | 1u << 1 | 1u << 2 | 1u << (magColumn - 1) |
                              1u << (errorColumn - 1),
                          magColumn - 1, errorColumn - 1, comparisonMag};
    RecordFrame frame =
        makeRecordFrame(texts.starName, texts.observerAbbrev, texts.comparison, texts.filter);
    frame.tail += "\r\n"; // every record ends its line: one copy less per record
    const std::size_t threads = workerThreads(kMostWorkers);
    // One piece for each thread to convert, one being read and one being
    // written.
    const std::size_t slots = threads + 2;
    std::vector<Piece> pieces;
    pieces.reserve(slots);
    for (std::size_t i = 0; i < slots; ++i)
        pieces.emplace_back(frame);
    Workers workers(threads, slots, [&](std::size_t n) { convertPiece(pieces[n], run); });
    InputPieces input(inputFd);

    omitted = 0;
    ReaderState state; // where the next piece to write begins
    constexpr int kHeaderLines = 2;
    state.headerLines = kHeaderLines;
    long lineEnds = 0;
    std::size_t begun = 0;
    std::size_t written = 0;
    const auto writeNext = [&] {
        const std::size_t n = written % slots;
        Piece& piece = pieces[n];
        workers.wait(n);
        if (piece.start != state) {
            piece.start = state;
            convertPiece(piece, run);
        }
        omitted += piece.omitted;
        const std::string_view text(piece.output.data(), piece.outputSize);
        if (piece.failure) {
            // The records before the failing one belong in the output; a
            // failure to write them is dropped for the first one.
            try {
                writeAll(outputFd, text);
            } catch (const ConversionError&) {
            }
            throwFailure(piece, lineEnds);
        }
        writeAll(outputFd, text);
        lineEnds += piece.lineEnds;
        state = piece.end;
        ++written;
    };
    for (bool last = false; !last;) {
        if (begun - written == slots)
            writeNext();
        Piece& piece = pieces[begun % slots];
        try {
            piece.size = input.next(piece.input.get(), piece.last);
        } catch (const ConversionError&) {
            // A refused read: the pieces read before it still go out.
            while (written < begun)
                writeNext();
            throw;
        }
        last = piece.last;
        piece.start = begun == 0 ? state : ReaderState();
        workers.start(begun % slots);
        ++begun;
    }
    while (written < begun)
        writeNext();
}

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
    RecordFrame frame = makeRecordFrame(starName, observerAbbrev, comparison, filter);
    std::string record(recordRoom(frame), ' ');
    char* const begin = &record[0];
    record.resize(
        static_cast<std::size_t>(writeRecord(begin, frame, jd, magnitude, stdDev) - begin));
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
                 const std::string& comparison, const std::string& filter, double comparisonMag,
                 int magColumn, int errorColumn, std::string& message, int& omitted) {
    const FileDescriptor input = openedInput(inputPath, starName, observerAbbrev, message);
    if (!input.isOpen())
        return false;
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
    const FileDescriptor input = openedInput(inputPath, starName, observerAbbrev, message);
    if (!input.isOpen())
        return false;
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
