// A conversion cut into pieces and converted on several threads must give
// what one plain reader gives, reading the whole file token by token from
// its start. Generated inputs put every kind of reading state on the edges
// of the pieces, and the real cuts are checked to do so.
#include "engine/inputpieces.h"
#include "io/ioerror.h"
#include "tests/support/enginerequest.h"
#include "tests/support/plainreader.h"
#include "tests/support/testfiles.h"
#include "tests/support/tokens.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace ftktest;

constexpr std::size_t npos = std::string::npos;

const RecordNames kNames{"CH Cyg", "PIE", "HD 1", "V"};

// Pieces far smaller than a real run's, so that every input crosses many
// cuts; on the usual threads.
constexpr std::size_t kPieceBytes = 4 * 1024;
const ftk::PipelineTuning kTuning{kPieceBytes, ftk::kDefaultMostWorkers};

struct Tuning {
    const char* name;
    ftk::PipelineTuning tuning;
};

// The same cuts with budgets for the records that pieces fill part way,
// so that they pause and go on: on the usual threads, and one record at a
// time on the caller's thread alone.
const Tuning kTunings[] = {
    {"usual budget", kTuning},
    {"pausing", {kPieceBytes, ftk::kDefaultMostWorkers, 8 * 1024}},
    {"one record at a time", {kPieceBytes, ftk::kDefaultMostWorkers, 0}},
};

Outcome engineConversion(const std::string& input, const std::string& output, const Run& run,
                         const ftk::PipelineTuning& tuning = kTuning) {
    Outcome outcome;
    try {
        const ftk::RunResult result =
            ftk::Convert(engineRequest(input, output, kNames, run, tuning));
        EXPECT_TRUE(result.done);
        EXPECT_EQ(result.message, ftk::kAllDone);
        outcome.omitted = static_cast<int>(result.counts.omitted);
    } catch (const ftk::ConversionError& error) {
        outcome.failed = true;
        outcome.what = error.what();
        outcome.line = error.line();
        outcome.token = error.token();
    }
    outcome.output = readFile(output);
    return outcome;
}

// The sizes of the pieces the engine reads the file in.
std::vector<std::size_t> pieceSizes(const std::string& path) {
    std::vector<std::size_t> sizes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    std::vector<unsigned char> buffer(ftk::pieceBufferBytes(kPieceBytes));
    ftk::InputPieces pieces(fd, kPieceBytes);
    for (bool last = false; !last;)
        sizes.push_back(pieces.next(buffer.data(), last));
    ::close(fd);
    return sizes;
}

// How each cut between pieces was made, with where its next byte lies.
std::vector<unsigned> cutsBetween(std::string_view input, const std::vector<std::size_t>& sizes,
                                  const std::vector<unsigned>& where) {
    std::vector<unsigned> cuts;
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
        at += sizes[i];
        const unsigned char before = static_cast<unsigned char>(input[at - 1]);
        const bool lineEnd = before == '\r' || (before == '\n' && input[at - 2] == '\r');
        const unsigned how = lineEnd ? kCutAtLineEnd : before <= 32 ? kCutAtSeparator : kCutInToken;
        cuts.push_back(how | where[at]);
    }
    return cuts;
}

enum class LineEnds { crLf, crOnly, mixed };
enum class Tail {
    lineEnd,
    noLineEnd,
    blankLines,
    partialRecord,
    zerosOnLongLine,   // a record of zeros, its line running past a piece to the end
    zerosOnLongLineCr, // the same with a line end at the very end
    zerosCutShort,     // two zeros, then separators over a piece to the end
};
// many: bad text and overflows in many records (some on lines longer than
// a piece), for a check to list them all.
enum class Fault { none, badText, overflow, badByteInRun, many };

// The shape of a generated input. Chances are per record unless told.
struct Shape {
    const char* name;
    int records;
    LineEnds lineEnds;
    double splitChance;      // per gap between two numbers: a line end there
    double junkChance;       // text after the 13th number, which is never read
    double longGapChance;    // a gap longer than a piece, mid-record or in the rest of a line
    std::size_t headerBytes; // of each header line; from 2 pieces on, half of it one token run
    double shortRunChance;   // a run of 65 to 300 digits for a number
    double longRunChance;    // a run of digits longer than a piece, ending the record
    bool endOfInputMark;     // a byte 26 in the second half, the rest never read
    Tail tail;
    Fault fault; // in a late record
    Run run;
    // Each entry: flags that must all hold for one cut between pieces.
    unsigned needs[3];
};

// Generated data. A run of digits gives more tokens than the one number it
// stands for, so it is only put on a record's last line: the extra tokens
// end the record sooner and the next one still begins on the next line.
// Text that is not a number goes only where no number is read (after a
// record's 13th), but for the one bad token of a failing shape.
class Generator {
    // A record with 0 for the Julian Date and columns 2 and 3, which only
    // the end of the input makes the blank tail.
    static constexpr double kZeroRecordChance = 0.005;
    static constexpr double kManyFaultChance = 0.01;
    static constexpr double kLongLineFaultChance = 0.2;

public:
    Generator(const Shape& shape, unsigned seed) : shape_(shape), random_(seed) {}

    std::string text() {
        header();
        const int lateRecord =
            shape_.records - 1 -
            static_cast<int>(below(static_cast<std::size_t>(shape_.records) / 8));
        const int faultRecord = shape_.fault == Fault::none ? -1 : lateRecord;
        for (int i = 0; i < shape_.records; ++i)
            record(i == faultRecord || (shape_.fault == Fault::many && chance(kManyFaultChance)),
                   i + 1 == shape_.records);
        tail();
        if (shape_.endOfInputMark) {
            const std::size_t at = text_.size() / 2 + below(text_.size() / 2);
            text_.insert(at, 1, kEndOfInput);
        }
        return text_;
    }

    // Where the bad token was put, npos without one.
    std::size_t faultAt() const { return faultAt_; }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : ftktest::below(random_, n); }
    template <typename T, std::size_t N> const T& pick(const T (&choices)[N]) {
        return choices[below(N)];
    }

    std::string lineEnd() {
        static const char* const kMixed[] = {"\r\n", "\r", "\r\r\n", "\n\r\n", "\r\n\r\n"};
        switch (shape_.lineEnds) {
        case LineEnds::crLf: return "\r\n";
        case LineEnds::crOnly: return "\r";
        case LineEnds::mixed: break;
        }
        return pick(kMixed);
    }

    std::string gap() {
        static const char* const kPlain[] = {" ", "  ", "\t", " \t "};
        // Lone LFs and other control bytes, NUL too, are separators, never
        // line ends.
        static const std::string kMixed[] = {
            " ", "   ", "\t", "\n", "\n\n", std::string("\0 ", 2), "\x1f", "\x0b\x0c"};
        return shape_.lineEnds == LineEnds::mixed ? pick(kMixed) : pick(kPlain);
    }

    std::string longGap() {
        std::string g(kPieceBytes + below(kPieceBytes), ' ');
        for (int i = 0; i < 20; ++i)
            g[below(g.size())] = "\t\n\x01\x0b"[below(4)];
        return g;
    }

    // Digits whose 64-byte tokens read below a million each: zeros, but the
    // last six places of every 64 (a token cut in the wrong place reads
    // differently).
    std::string digitRun(std::size_t length) {
        std::string run(length, '0');
        for (std::size_t i = 0; i < length; ++i) {
            if (i % kTokenBytes >= kTokenBytes - 6)
                run[i] = static_cast<char>('0' + below(10));
        }
        return run;
    }

    std::string number(int column) {
        static const char* const kForms[] = {"0",
                                             "1.5",
                                             ".5",
                                             "5.",
                                             "-3",
                                             "+2e3",
                                             "1E-2",
                                             ".",
                                             "-0",
                                             "1e-400",
                                             "0.000000000000000000001",
                                             "123456789012345678901234567890",
                                             "7.25",
                                             "12"};
        static const char* const kZeros[] = {"0", "0.000", "-0", ".", "0e5"};
        if (zeros_ && column <= 3)
            return pick(kZeros);
        char text[32];
        if (column == 1) {
            std::snprintf(text, sizeof text, "%.5f",
                          2452000.0 + static_cast<double>(below(2000000)) / 1000.0);
            return text;
        }
        if (column == shape_.run.magColumn) {
            static const char* const kMissing[] = {"99.998", "99.999", "99.9985", "099.9990"};
            if (chance(0.02))
                return pick(kMissing);
            std::snprintf(text, sizeof text, "%.3f",
                          5.0 + static_cast<double>(below(10000)) / 1000.0);
            return text;
        }
        if (column == shape_.run.errorColumn) {
            std::snprintf(text, sizeof text, "%.4f", static_cast<double>(below(1000)) / 10000.0);
            return text;
        }
        return pick(kForms);
    }

    std::string badToken() {
        static const char* const kBadText[] = {"12,345", "1e",   "+",   "1.2.3", "0x10",
                                               "abc",    "\xe9", "-.e", "5-"};
        static const char* const kOverflow[] = {"1e309", "-5e400", "1.8e308",
                                                "99999999999999999999e300"};
        const bool overflow =
            shape_.fault == Fault::overflow || (shape_.fault == Fault::many && chance(0.3));
        return overflow ? pick(kOverflow) : pick(kBadText);
    }

    void header() {
        for (int line = 0; line < kHeaderLines; ++line) {
            std::string text;
            const std::size_t bytes = shape_.headerBytes == 0 ? 20 : shape_.headerBytes;
            const std::size_t mixed = bytes >= 2 * kPieceBytes ? bytes / 2 : bytes;
            for (std::size_t i = 0; i < mixed; ++i) {
                char c = static_cast<char>(below(256));
                text.push_back(c == '\r' || c == kEndOfInput ? ' ' : c);
            }
            while (text.size() < bytes)
                text.push_back(static_cast<char>('!' + below(90)));
            // One line end: a blank line would be the second header line.
            text_ += text + (shape_.lineEnds == LineEnds::crOnly ? "\r" : "\r\n");
        }
    }

    void record(bool fault, bool last) {
        std::vector<std::string> numbers;
        std::vector<std::string> gaps;
        std::size_t lastLineStart = 0;
        zeros_ = chance(kZeroRecordChance);
        for (int k = 0; k < kNumbers; ++k) {
            numbers.push_back(number(k + 1));
            if (k + 1 < kNumbers) {
                const bool split = chance(shape_.splitChance);
                gaps.push_back(split ? lineEnd() : gap());
                if (split)
                    lastLineStart = static_cast<std::size_t>(k + 1);
            }
        }
        // A bad token anywhere is read; a run of digits only on the
        // record's last line, so that its extra tokens end the record
        // sooner and never move the next one.
        std::size_t badAt = npos;
        std::size_t runAt = npos;
        if (fault) {
            badAt = below(kNumbers);
            if (shape_.fault == Fault::badByteInRun) {
                std::string run = digitRun(65 + below(2000));
                run[below(std::min(run.size(), kTokenBytes * (kNumbers - badAt)))] = 'x';
                numbers[badAt] = run;
            } else {
                numbers[badAt] = badToken();
            }
        } else if (chance(shape_.longRunChance)) {
            runAt = lastLineStart + below(kNumbers - lastLineStart);
            numbers[runAt] = digitRun(kPieceBytes + below(kPieceBytes));
        } else if (chance(shape_.shortRunChance)) {
            numbers[lastLineStart + below(kNumbers - lastLineStart)] = digitRun(65 + below(236));
        }
        if (!fault && chance(shape_.longGapChance) && lastLineStart < kNumbers - 1 && runAt == npos)
            gaps[lastLineStart + below(gaps.size() - lastLineStart)] = longGap();
        // A bad token whose line began a piece or more before it.
        if (fault && shape_.fault == Fault::many && badAt > 0 && chance(kLongLineFaultChance))
            gaps[badAt - 1] = longGap();

        for (std::size_t k = 0; k < numbers.size(); ++k) {
            if (k == badAt && faultAt_ == npos)
                faultAt_ = text_.size();
            text_ += numbers[k];
            // The rest of a long run's line is skipped with it.
            if (k == runAt)
                break;
            if (k < gaps.size())
                text_ += gaps[k];
        }
        if (chance(shape_.junkChance)) {
            static const char* const kJunk[] = {" junk", " 1,5 #", "\t\xe9t\xe9 --", " + x"};
            text_ += pick(kJunk);
        }
        if (!fault && chance(shape_.longGapChance))
            text_ += longGap() + "1,5";
        if (!last)
            text_ += lineEnd();
    }

    void tail() {
        const std::string pastAPiece(kPieceBytes + 100, ' ');
        switch (shape_.tail) {
        case Tail::lineEnd: text_ += lineEnd(); break;
        case Tail::noLineEnd: break;
        case Tail::blankLines: text_ += lineEnd() + "  " + lineEnd() + lineEnd() + " \t "; break;
        case Tail::partialRecord: text_ += lineEnd() + "2452999.5 7.5 0.1 4"; break;
        case Tail::zerosOnLongLine:
            text_ += lineEnd() + "0 0 0 4 5 6" + pastAPiece + "7 8 9 10 11 12 13" + pastAPiece;
            break;
        case Tail::zerosOnLongLineCr:
            text_ += lineEnd() + "0 0 0 0 0 0 0 0 0 0 0 0 0 junk" + pastAPiece + lineEnd();
            break;
        case Tail::zerosCutShort: text_ += lineEnd() + "0 0" + pastAPiece; break;
        }
    }

    const Shape& shape_;
    std::mt19937_64 random_;
    std::string text_;
    std::size_t faultAt_ = npos;
    bool zeros_ = false; // the record being made is one the blank tail looks like
};

constexpr Run kMag2{2, 3, 0.0};
constexpr Run kMag4{4, 5, 10.125};
constexpr Run kMag6{6, 7, -1.5};
constexpr Run kMag13{13, 2, 0.5}; // the last column, and an error column before it

const Shape kShapes[] = {
    // name, records, line ends, split, junk, long gap, header, short run, long run,
    // byte 26, tail, fault, run, needs
    {"RecordsOverSeveralLines",
     20000,
     LineEnds::crLf,
     0.2,
     0.1,
     0,
     0,
     0,
     0,
     false,
     Tail::lineEnd,
     Fault::none,
     kMag2,
     {kCutAtLineEnd | kInRecord}},
    {"CrOnlyLines",
     20000,
     LineEnds::crOnly,
     0.3,
     0.1,
     0,
     0,
     0.01,
     0,
     false,
     Tail::noLineEnd,
     Fault::none,
     kMag4,
     {kCutAtLineEnd | kInRecord}},
    {"MixedLineEndsAndGaps",
     20000,
     LineEnds::mixed,
     0.25,
     0.2,
     0,
     0,
     0.01,
     0,
     false,
     Tail::blankLines,
     Fault::none,
     kMag6,
     {kCutAtLineEnd | kInRecord}},
    {"GapsLongerThanAPiece",
     2000,
     LineEnds::mixed,
     0.1,
     0.1,
     0.004,
     0,
     0,
     0,
     false,
     Tail::partialRecord,
     Fault::none,
     kMag2,
     {kCutAtSeparator | kInRecord, kCutAtSeparator | kInRestOfLine}},
    {"HeaderLongerThanAPiece",
     5000,
     LineEnds::crLf,
     0.1,
     0.1,
     0,
     3 * kPieceBytes,
     0,
     0,
     false,
     Tail::lineEnd,
     Fault::none,
     kMag4,
     {kCutAtSeparator | kInHeader, kCutInToken | kInHeader}},
    {"DigitRunsLongerThanAPiece",
     3000,
     LineEnds::crLf,
     0.2,
     0.1,
     0,
     0,
     0.05,
     0.003,
     false,
     Tail::lineEnd,
     Fault::none,
     kMag2,
     {kCutInToken | kInRestOfLine, kCutAtLineEnd | kInRecord}},
    {"EndOfInputMark",
     20000,
     LineEnds::mixed,
     0.2,
     0.1,
     0,
     0,
     0.01,
     0,
     true,
     Tail::lineEnd,
     Fault::none,
     kMag6,
     {kCutAtLineEnd | kInRecord}},
    {"ZeroRecordOnALongLastLine",
     10000,
     LineEnds::crLf,
     0.2,
     0.1,
     0,
     0,
     0,
     0,
     false,
     Tail::zerosOnLongLine,
     Fault::none,
     kMag2,
     {kCutAtSeparator | kInRestOfLine}},
    {"ZeroRecordOnALongLastLineWithLineEnd",
     10000,
     LineEnds::crLf,
     0.2,
     0.1,
     0,
     0,
     0,
     0,
     false,
     Tail::zerosOnLongLineCr,
     Fault::none,
     kMag4,
     {kCutAtSeparator | kInRestOfLine}},
    {"ZeroRecordCutShortOverAPiece",
     10000,
     LineEnds::mixed,
     0.2,
     0.1,
     0,
     0,
     0,
     0,
     false,
     Tail::zerosCutShort,
     Fault::none,
     kMag6,
     {kCutAtSeparator | kInRecord}},
    {"BadTokenLate",
     20000,
     LineEnds::mixed,
     0.25,
     0.1,
     0,
     0,
     0.01,
     0,
     false,
     Tail::lineEnd,
     Fault::badText,
     kMag2,
     {kCutAtLineEnd | kInRecord}},
    {"BadTokenAfterALongHeader",
     10000,
     LineEnds::crOnly,
     0.3,
     0.1,
     0,
     2 * kPieceBytes,
     0.01,
     0,
     false,
     Tail::lineEnd,
     Fault::badText,
     kMag13,
     {kCutInToken | kInHeader, kCutAtLineEnd | kInRecord}},
    {"OverflowLate",
     20000,
     LineEnds::crLf,
     0.25,
     0.1,
     0,
     0,
     0.01,
     0,
     false,
     Tail::lineEnd,
     Fault::overflow,
     kMag6,
     {kCutAtLineEnd | kInRecord}},
    {"BadByteInADigitRunAfterLongGaps",
     2000,
     LineEnds::mixed,
     0.1,
     0.1,
     0.004,
     0,
     0.01,
     0.003,
     false,
     Tail::lineEnd,
     Fault::badByteInRun,
     kMag4,
     {kCutAtSeparator | kInRecord, kCutInToken | kInRestOfLine}},
    {"ManyBadTokensSomeOnLinesLongerThanAPiece",
     5000,
     LineEnds::mixed,
     0.2,
     0.1,
     0.005,
     0,
     0.01,
     0,
     false,
     Tail::lineEnd,
     Fault::many,
     kMag4,
     {kCutAtSeparator | kInRecord, kCutAtLineEnd | kInRecord}},
};

struct Case {
    const Shape* shape;
    unsigned seed;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.shape->name << " seed " << c.seed; }

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Shape& shape : kShapes) {
        for (unsigned seed : {1u, 2u, 3u})
            cases.push_back({&shape, seed});
    }
    return cases;
}

class PiecesTest : public testing::TestWithParam<Case> {};

TEST_P(PiecesTest, ConvertsAsOnePlainReaderDoes) {
    const Shape& shape = *GetParam().shape;
    Generator generator(shape, GetParam().seed);
    const std::string input = generator.text();
    TempDir dir;
    writeFile(dir.path("in.dat"), input);

    // The reading state of every byte, past bad tokens too.
    std::vector<unsigned> where;
    PlainReader(input, kNames, shape.run, &where, AtProblem::goOn).convert();
    const Outcome expected = plainConversion(input, kNames, shape.run);
    ASSERT_EQ(expected.failed, shape.fault != Fault::none)
        << expected.what << " at " << expected.token;
    if (expected.failed && shape.fault != Fault::many) {
        // The bad token lies well inside the file, after two pieces at least.
        ASSERT_NE(generator.faultAt(), npos);
        ASSERT_GT(generator.faultAt(), 2 * kPieceBytes);
    }

    // The generated shape must really put its reading states on the cuts.
    const std::vector<std::size_t> sizes = pieceSizes(dir.path("in.dat"));
    std::size_t total = 0;
    for (std::size_t size : sizes)
        total += size;
    ASSERT_EQ(total, std::min(input.find(kEndOfInput), input.size()));
    ASSERT_GE(sizes.size(), 4u);
    const std::vector<unsigned> cuts = cutsBetween(input, sizes, where);
    for (unsigned need : shape.needs) {
        if (need == 0)
            continue;
        bool found = false;
        for (unsigned cut : cuts)
            found = found || (cut & need) == need;
        EXPECT_TRUE(found) << "no cut with flags " << need;
    }

    for (const Tuning& t : kTunings) {
        SCOPED_TRACE(t.name);
        const Outcome got =
            engineConversion(dir.path("in.dat"), dir.path("out.txt"), shape.run, t.tuning);
        EXPECT_EQ(got.failed, expected.failed);
        EXPECT_EQ(got.what, expected.what);
        EXPECT_EQ(got.line, expected.line);
        EXPECT_EQ(got.token, expected.token);
        // After an error the caller shows no count.
        if (!expected.failed) {
            EXPECT_EQ(got.omitted, expected.omitted);
        }
        EXPECT_EQ(got.output.size(), expected.output.size());
        EXPECT_TRUE(got.output == expected.output) << "the outputs differ";
    }
}

// A check reads as a conversion does but goes on past every bad token: it
// must list each one the plain reader finds, at the same line and column,
// count the same records, and stop nowhere; its first problem is the one
// the conversion stops at.
TEST_P(PiecesTest, ChecksAsOnePlainReaderDoes) {
    const Shape& shape = *GetParam().shape;
    Generator generator(shape, GetParam().seed);
    const std::string input = generator.text();
    TempDir dir;
    writeFile(dir.path("in.dat"), input);

    const Outcome expected = plainCheck(input, shape.run);
    std::vector<Problem> problems;
    const ftk::RunResult result =
        ftk::Check(engineRequest(dir.path("in.dat"), {}, {}, shape.run, kTuning),
                   [&](const ftk::DataProblem& p) {
                       problems.push_back({p.what, p.line, p.column, p.token});
                   });
    ASSERT_TRUE(result.done);
    const ftk::RunCounts& counts = result.counts;
    EXPECT_EQ(counts.records, expected.records);
    EXPECT_EQ(counts.omitted, expected.omitted);
    EXPECT_EQ(counts.problems, static_cast<long>(problems.size()));
    ASSERT_EQ(problems.size(), expected.problems.size());
    for (std::size_t i = 0; i < problems.size(); ++i)
        ASSERT_EQ(problems[i], expected.problems[i])
            << "problem " << i << ": " << problems[i].token;
    if (shape.fault == Fault::many) {
        EXPECT_GT(problems.size(), 10u);
    }

    const Outcome converted = engineConversion(dir.path("in.dat"), dir.path("out.txt"), shape.run);
    ASSERT_EQ(converted.failed, !problems.empty());
    if (converted.failed) {
        EXPECT_EQ(problems[0].what, converted.what);
        EXPECT_EQ(problems[0].line, converted.line);
        EXPECT_EQ(problems[0].token, converted.token);
    } else {
        EXPECT_EQ(counts.omitted, converted.omitted);
    }
}

// The smallest form of a fault the shapes above found: a record of zeros
// whose line runs past a piece to the end of the input is the blank tail.
TEST(PiecesTest, ZerosOnALineRunningToTheEndAreTheBlankTail) {
    for (const char* end : {"", "\r\n"}) {
        TempDir dir;
        writeFile(dir.path("in.dat"), "h1\r\nh2\r\n0 0 0 0 0 0 0 0 0 0 0 0 0" +
                                          std::string(2 * kPieceBytes, ' ') + end);
        const Outcome got = engineConversion(dir.path("in.dat"), dir.path("out.txt"), kMag2);
        EXPECT_FALSE(got.failed) << got.what;
        EXPECT_EQ(got.output, "") << (*end ? "with" : "without") << " a line end";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PiecesTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& test) {
                             return std::string(test.param.shape->name) + "_seed" +
                                    std::to_string(test.param.seed);
                         });

} // namespace
