// The data format read by the plainest means: the whole file token by token
// from its start, each record written as the plain record, written for being
// read rather than for speed. Tests and the fuzzer hold the engine, which
// cuts the file into pieces converted side by side, to what this reader
// gives.
#pragma once

#include "engine/realtext.h"
#include "engine/recordrules.h"
#include "io/ioerror.h"
#include "tests/support/plainrecord.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ftktest {

constexpr char kEndOfInput = '\x1a';
constexpr std::size_t kTokenBytes = 64;
constexpr int kNumbers = 13;
constexpr int kHeaderLines = 2;

// Flags of a cut between pieces: the reading state on entering the byte
// after it (kept for every byte by the plain reader), and how the cut was
// made.
enum : unsigned {
    kInHeader = 1u << 0,
    kInRestOfLine = 1u << 1, // after a record's 13th number, up to its line end
    kInRecord = 1u << 2,     // some numbers of the record read, not all 13
    kCutAtLineEnd = 1u << 3,
    kCutAtSeparator = 1u << 4,
    kCutInToken = 1u << 5, // between two 64-byte pieces of one run of token bytes
};

struct Run {
    int magColumn;
    int errorColumn;
    double comparisonMag;
};

// The texts every record of a run is written with.
struct RecordNames {
    std::string star;
    std::string observer;
    std::string comparison;
    std::string filter;
};

// A bad token: its error text, line, column (bytes, from 1) and text.
struct Problem {
    std::string what;
    std::int64_t line; // as the engine counts them: long is 32 bits on Windows
    std::int64_t column;
    std::string token;
};

inline bool operator==(const Problem& a, const Problem& b) {
    return a.what == b.what && a.line == b.line && a.column == b.column && a.token == b.token;
}

inline void PrintTo(const Problem& p, std::ostream* os) {
    *os << p.line << ":" << p.column << ": " << p.what << ": \"" << p.token << "\"";
}

// What a conversion gave; the first problem is in failed, what, line and
// token. A reader that goes on past bad tokens lists each of them, and
// counts only the records without one.
struct Outcome {
    std::string output;
    int omitted = 0;
    long records = 0;
    bool failed = false;
    std::string what;
    std::int64_t line = 0;
    std::string token;
    std::vector<Problem> problems;
};

// Whether the reader stops at the first bad token, as a conversion does,
// or goes on to the end, as a check does.
enum class AtProblem { stop, goOn };

// The plain reader: the data format read byte by byte from the start.
class PlainReader {
public:
    PlainReader(std::string_view file, const RecordNames& names, const Run& run,
                std::vector<unsigned>* where, AtProblem atProblem = AtProblem::stop)
        : input_(file.substr(0, file.find(kEndOfInput))), names_(names), run_(run), where_(where),
          atProblem_(atProblem) {
        if (where_)
            where_->assign(input_.size(), 0);
    }

    Outcome convert() {
        for (int i = 0; i < kHeaderLines; ++i)
            skipLine(kInHeader);
        while (!atEnd() && readRecord()) {
        }
        return outcome_;
    }

private:
    bool atEnd() const { return pos_ == input_.size(); }
    unsigned char at(std::size_t p) const { return static_cast<unsigned char>(input_[p]); }
    static bool isSeparator(unsigned char c) { return c <= 32; }

    void mark(std::size_t p, unsigned flags) {
        if (where_)
            (*where_)[p] |= flags;
    }

    // Past a CR and the one LF that may follow it.
    void passLineEnd(unsigned flags) {
        mark(pos_++, flags);
        ++line_;
        if (!atEnd() && input_[pos_] == '\n')
            mark(pos_++, flags);
        lineStart_ = pos_;
    }

    void skipLine(unsigned flags) {
        while (!atEnd() && input_[pos_] != '\r')
            mark(pos_++, flags);
        if (!atEnd())
            passLineEnd(flags);
    }

    void skipSeparators(unsigned flags) {
        while (!atEnd() && isSeparator(at(pos_))) {
            if (input_[pos_] == '\r')
                passLineEnd(flags);
            else
                mark(pos_++, flags);
        }
    }

    // The next token: up to 64 bytes above 32.
    std::string_view token(unsigned flags) {
        const std::size_t start = pos_;
        while (!atEnd() && pos_ - start < kTokenBytes && !isSeparator(at(pos_)))
            mark(pos_++, flags);
        return input_.substr(start, pos_ - start);
    }

    // Reads one record and writes or counts it; false after a data error
    // that stops the reader.
    bool readRecord() {
        double numbers[kNumbers] = {};
        bool faulty = false;
        for (int k = 0; k < kNumbers; ++k) {
            const unsigned flags = k == 0 ? 0u : unsigned{kInRecord};
            skipSeparators(flags);
            if (atEnd())
                break;
            const std::int64_t line = line_;
            const std::int64_t column = static_cast<std::int64_t>(pos_ - lineStart_) + 1;
            const std::string_view text = token(flags);
            const ftk::ReadStatus status = ftk::readRealExtended(text, numbers[k]);
            if (status != ftk::ReadStatus::ok) {
                const Problem problem{status == ftk::ReadStatus::overflow
                                          ? ftk::kFloatingPointOverflow
                                          : ftk::kInvalidNumericInput,
                                      line, column, std::string(text)};
                if (!outcome_.failed) {
                    outcome_.failed = true;
                    outcome_.what = problem.what;
                    outcome_.line = problem.line;
                    outcome_.token = problem.token;
                }
                outcome_.problems.push_back(problem);
                if (atProblem_ == AtProblem::stop)
                    return false;
                faulty = true;
            }
        }
        skipLine(kInRestOfLine);
        const double magnitude = numbers[run_.magColumn - 1];
        if (faulty) {
            // Neither written nor left out.
        } else if (ftk::IsMissingMag(magnitude)) {
            ++outcome_.omitted;
        } else if (!ftk::IsBlankTail(numbers[0], numbers[1], numbers[2], atEnd())) {
            ++outcome_.records;
            outcome_.output += plainRecord(names_.star, names_.observer, names_.comparison,
                                           numbers[0], magnitude + run_.comparisonMag,
                                           numbers[run_.errorColumn - 1], names_.filter) +
                               "\r\n";
        }
        return true;
    }

    std::string_view input_;
    const RecordNames& names_;
    Run run_;
    std::vector<unsigned>* where_;
    AtProblem atProblem_;
    std::size_t pos_ = 0;
    std::size_t lineStart_ = 0;
    std::int64_t line_ = 1;
    Outcome outcome_;
};

// What converting file gives; where, when given, gets the reading state of
// every byte.
inline Outcome plainConversion(std::string_view file, const RecordNames& names, const Run& run,
                               std::vector<unsigned>* where = nullptr) {
    return PlainReader(file, names, run, where).convert();
}

// What checking file gives: every problem, and the records without one
// counted.
inline Outcome plainCheck(std::string_view file, const Run& run) {
    const RecordNames noNames;
    return PlainReader(file, noNames, run, nullptr, AtProblem::goOn).convert();
}

} // namespace ftktest
