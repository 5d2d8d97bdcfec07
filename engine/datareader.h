// The byte scanner for the data file: header lines, number tokens and
// records, in one piece of the file at a time.
#pragma once

#include "engine/realtext.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ftk {

inline constexpr int kRecordNumbers = 13;
inline constexpr std::size_t kMaxTokenBytes = 64;
// The bytes that shape the text: every byte up to 32 separates tokens, and
// only a CR ends a line (with one LF right after it).
inline constexpr unsigned char kLastSeparator = 32;
inline constexpr unsigned char kCarriageReturn = '\r';
inline constexpr unsigned char kLineFeed = '\n';

// A token that is no number, or a number beyond the double range, that a
// reader going on past it found: its line counted from the piece's start,
// and its column (1 for a line's first byte), counted from the start of the
// piece on the piece's first line, whose start may lie in an earlier piece.
struct ReaderProblem {
    ReadStatus status;
    long line;
    long column;
    std::string token;
};

// Where reading stands at the end of one piece of a data file, to go on
// from in the next.
struct ReaderState {
    int headerLines = 0; // header lines still to skip
    // In the rest of the line of a record's last number.
    bool skipping = false;
    // While skipping: the record, in numbers, is written once that line
    // ends (it may be the blank tail); any other was written already.
    bool held = false;
    int count = 0; // numbers of the current record read so far
    double numbers[kRecordNumbers] = {};
};

// The same place to go on from: the numbers read so far bit for bit.
bool operator==(const ReaderState& a, const ReaderState& b);
inline bool operator!=(const ReaderState& a, const ReaderState& b) { return !(a == b); }

// Scans one piece of a data file held in memory, [begin, end), followed by
// kReaderPadding zero bytes. A line ends at CR (with one LF right after it).
// Byte 26, which ends the input, never reaches the scanner: whoever cuts the
// file into pieces stops there. A piece ends between two tokens (never
// inside one, nor between a CR and its LF).
inline constexpr std::size_t kReaderPadding = 64;

// The texts of the converted tokens of a record, each where its number was
// read from; empty for all but a record read whole from one line.
struct RecordTokens {
    std::string_view text[kRecordNumbers];
    // Set by the caller: wanted columns it needs as text first. Where the
    // text of one of them is kept its number is not converted, and holds 0:
    // the caller reads the text (plainTokenValue) where it needs the value.
    unsigned textOnly = 0;
};

class DataReader {
public:
    // Without problems, a bad token throws. With them, it is added there and
    // read as NaN, which no number text reads as, so that the record holding
    // it can be told; reading goes on after it as after a number.
    DataReader(const unsigned char* begin, const unsigned char* end,
               std::vector<ReaderProblem>* problems = nullptr);

    // Skips the rest of the current line, up to and including its end;
    // false when the piece ends first.
    bool skipLine();

    // No byte left in the piece. Separators left do not count.
    bool atEnd() const { return next_ == end_; }

    // Line ends passed so far, plus 1: the line being read, counted from
    // the piece's start.
    long line() const { return line_; }

    // Reads the numbers of the current record from column `from` (0-based;
    // those before were read earlier) until it has 13 or the piece ends;
    // returns how many it has. Those not reached hold 0. Only the columns
    // whose bit is set in wanted (bit 0 for column 1) are converted; the
    // others are only checked and hold 0. Text that is not a number or a
    // number beyond the double range, in any column, throws ConversionError
    // with the line and token (or is added to the problems). tokens, when
    // given, get the texts of the wanted columns' numbers where known.
    int readNumbers(double (&numbers)[kRecordNumbers], int from, unsigned wanted,
                    RecordTokens* tokens = nullptr);

private:
    static constexpr std::size_t kChunkBytes = kReaderPadding;

    bool readLine(double (&numbers)[kRecordNumbers], unsigned wanted, RecordTokens* texts);
    std::string_view nextToken();
    bool tokenInChunk(std::size_t& first, std::size_t& last);
    bool readPlain(std::size_t first, std::size_t last, bool wanted, double& value) const;
    bool readPlain(std::string_view token, bool wanted, double& value) const;
    void readFully(std::string_view token, bool wanted, double& value) const;
    long columnOf(std::string_view token) const;
    int checkedInChunk(int count);
    [[noreturn]] void throwDataError(ReadStatus status, std::string_view token) const;
    void classify(const unsigned char* chunk);
    // Classifies the 64 bytes from p unless the masks already describe p;
    // returns p's place in the classified chunk. Chunks start wherever the
    // scan runs out of the last one, so no byte is classified twice but
    // those of a token cut by a chunk's end.
    std::size_t classifyChunkOf(const unsigned char* p) {
        const std::uintptr_t place =
            reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(chunk_);
        if (place < kChunkBytes)
            return place;
        classify(p);
        return 0;
    }

    const unsigned char* begin_;
    const unsigned char* next_;
    const unsigned char* end_;
    std::vector<ReaderProblem>* problems_;
    long line_ = 1;
    // Masks of the 64 bytes from chunk_ (bit i for byte i): token bytes, CR,
    // token bytes neither digit nor point, and points.
    const unsigned char* chunk_ = nullptr;
    std::uint64_t tokenMask_ = 0;
    std::uint64_t stopMask_ = 0;
    std::uint64_t othersMask_ = 0;
    std::uint64_t pointMask_ = 0;
};

} // namespace ftk
