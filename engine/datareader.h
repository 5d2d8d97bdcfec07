// The byte scanner for the data file: header lines, number tokens and
// records, read in large blocks through one fixed buffer.
#pragma once

#include "realtext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace ftk {

inline constexpr int kRecordNumbers = 13;
inline constexpr std::size_t kMaxTokenBytes = 64;

// Reads one data file from an open descriptor. A line ends at CR (with one
// LF right after it); a byte 26 ends the input for good. Memory stays the
// same whatever the length of the file or of a line.
class DataReader {
public:
    explicit DataReader(int fd);

    // Skips the rest of the current line, up to and including its end.
    void skipLine();

    // No byte left, or the next byte is 26. Separators left do not count.
    bool atEnd() {
        if (next_ == end_ && !fill())
            return true;
        if (*next_ == kEndOfInput) {
            endInput();
            return true;
        }
        return false;
    }

    // The 13 numbers of the next record (0 for each one past the end of the
    // input), then the rest of the record's last line is skipped. Only the
    // columns whose bit is set in wanted (bit 0 for column 1) are converted;
    // the others are only checked and hold 0. Throws ConversionError with the
    // line and token for text that is not a number or a number beyond the
    // double range, in any column.
    void readRecord(double (&numbers)[kRecordNumbers], unsigned wanted);

private:
    static constexpr unsigned char kEndOfInput = 26;
    static constexpr unsigned char kLastSeparator = 32;
    static constexpr std::size_t kChunkBytes = 64;

    std::string_view nextToken();
    bool tokenInChunk(std::size_t& first, std::size_t& last);
    bool readPlain(std::size_t first, std::size_t last, bool wanted, double& value) const;
    bool readPlain(std::string_view token, bool wanted, double& value) const;
    void readFully(std::string_view token, bool wanted, double& value) const;
    int checkedInChunk(int count);
    std::string_view tokenAcrossBlocks(std::string_view head);
    [[noreturn]] void throwDataError(ReadStatus status, std::string_view token) const;
    bool fill();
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
    void endInput() {
        ended_ = true;
        next_ = end_;
    }

    int fd_;
    std::unique_ptr<unsigned char[]> block_;
    const unsigned char* next_;
    const unsigned char* end_;
    bool ended_ = false;
    long line_ = 1;  // 1-based, for locating data errors
    // Masks of the 64 bytes from chunk_ (bit i for byte i): token bytes, the
    // bytes CR and 26, digits and points, and points alone.
    const unsigned char* chunk_ = nullptr;
    std::uint64_t tokenMask_ = 0;
    std::uint64_t stopMask_ = 0;
    std::uint64_t plainMask_ = 0;
    std::uint64_t pointMask_ = 0;
    // A token cut by the end of a block is put together here.
    char token_[kMaxTokenBytes];
};

} // namespace ftk
