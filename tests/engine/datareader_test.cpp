// The scanner reads plain tokens from its byte masks; what it reads must be
// what the extended arithmetic reads from the same text, wherever the token
// lies against the scanner's chunks, and text that is not a
// number must be refused in a converted and in a checked column alike.
#include "engine/datareader.h"

#include "engine/realtext.h"
#include "io/ioerror.h"
#include "tests/support/throws.h"
#include "tests/support/tokens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kHeader = "header one\r\nheader two\r\n";
constexpr unsigned kAllColumns = (1u << ftk::kRecordNumbers) - 1;

// Real text of the shapes a scanner meets: up to 22 digits with the point
// anywhere or nowhere, a sign now and then, now and then an exponent.
std::string numberToken(std::mt19937_64& random) {
    std::string s = ftktest::digitText(random, ftktest::below(random, 23));
    const std::size_t point = ftktest::below(random, s.size() + 4);
    if (point <= s.size())
        s.insert(point, ".");
    if (s.empty())
        s = "0";
    if (random() % 16 == 0)
        s += (random() % 2 ? "e" : "E") + std::to_string(static_cast<int>(random() % 40) - 20);
    if (random() % 4 == 0)
        s.insert(0, random() % 2 ? "-" : "+");
    return s;
}

// Separators inside a record: runs of spaces, tabs, lone LFs and other
// control bytes, long enough now and then to step over a whole chunk.
std::string gap(std::mt19937_64& random) {
    static const char kSeparators[] = " \t\n\v\f\x01";
    const std::size_t length =
        1 + (random() % 8 == 0 ? ftktest::below(random, 70) : ftktest::below(random, 3));
    std::string s;
    for (std::size_t i = 0; i < length; ++i)
        s.push_back(kSeparators[random() % (sizeof kSeparators - 1)]);
    return s;
}

// A piece of input as the scanner gets it: the bytes, then a zero chunk.
class Piece {
public:
    explicit Piece(const std::string& text) : bytes_(text.begin(), text.end()) {
        bytes_.resize(text.size() + ftk::kReaderPadding, 0);
        size_ = text.size();
    }
    ftk::DataReader reader() const { return ftk::DataReader(bytes_.data(), bytes_.data() + size_); }

private:
    std::vector<unsigned char> bytes_;
    std::size_t size_;
};

std::string bitsOf(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

TEST(DataReader, ReadsEveryTokenAsTheExtendedArithmeticDoes) {
    std::mt19937_64 random(7);
    std::string input = kHeader;
    std::vector<std::vector<std::string>> records;
    std::vector<unsigned> wanted;
    // Long enough that tokens meet every place against a chunk's edge.
    while (input.size() < 200 * 1024) {
        std::vector<std::string> tokens;
        for (int i = 0; i < ftk::kRecordNumbers; ++i) {
            tokens.push_back(numberToken(random));
            input += tokens.back() + gap(random);
        }
        input += "\r\n";
        records.push_back(tokens);
        wanted.push_back(records.size() % 3 == 0 ? kAllColumns
                                                 : static_cast<unsigned>(random()) & kAllColumns);
    }
    const Piece piece(input);
    ftk::DataReader reader = piece.reader();
    ASSERT_TRUE(reader.skipLine());
    ASSERT_TRUE(reader.skipLine());
    for (std::size_t r = 0; r < records.size(); ++r) {
        double numbers[ftk::kRecordNumbers];
        ASSERT_EQ(reader.readNumbers(numbers, 0, wanted[r]), ftk::kRecordNumbers) << "record " << r;
        ASSERT_TRUE(reader.skipLine());
        for (int i = 0; i < ftk::kRecordNumbers; ++i) {
            const std::string& token = records[r][static_cast<std::size_t>(i)];
            double expected = 0;
            if ((wanted[r] >> i & 1u) != 0) {
                ASSERT_EQ(ftk::readRealExtended(token, expected), ftk::ReadStatus::ok) << token;
            }
            ASSERT_EQ(bitsOf(numbers[i]), bitsOf(expected))
                << "record " << r << ", column " << i + 1 << ": " << token;
        }
    }
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.line(), static_cast<long>(records.size()) + 3);
}

// A piece may end inside a record: the numbers read so far are kept, and
// the next piece goes on from there, whatever lies between.
TEST(DataReader, GoesOnWithARecordInTheNextPiece) {
    double numbers[ftk::kRecordNumbers];
    const Piece first("2452345.5 1.25\r\n3\t");
    ftk::DataReader reader = first.reader();
    EXPECT_EQ(reader.readNumbers(numbers, 0, 0x7u), 3);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.line(), 2);
    const Piece second("\n 4 5 6 7 8 9 10 11 12 13 14 15\r\n");
    reader = second.reader();
    EXPECT_EQ(reader.readNumbers(numbers, 3, 0x7u), ftk::kRecordNumbers);
    const double expected[] = {2452345.5, 1.25, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < ftk::kRecordNumbers; ++i)
        EXPECT_EQ(numbers[i], expected[i]) << "column " << i + 1;
    EXPECT_FALSE(reader.atEnd()); // the rest of the line: "14 15" and its end
    EXPECT_TRUE(reader.skipLine());
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.skipLine());
}

TEST(DataReader, RefusesTextThatIsNotANumberAtEveryPlaceInAChunk) {
    const char* const kNotNumbers[] = {"1.2.3", "+",     "-",   "1-2", "..",   "+-1",
                                       "--1",   "1+",    "1e",  "e5",  "1e-",  "12,5",
                                       "0x1",   "1.5e+", "-.-", ".5.", "+.5.5"};
    // Column 1 is converted, column 9 only checked.
    const int kColumns[] = {1, 9};
    for (const char* bad : kNotNumbers) {
        for (int column : kColumns) {
            // Every shift puts the token at another place against the chunks.
            for (std::size_t shift = 0; shift < 70; ++shift) {
                std::string record = std::string(shift, ' ');
                for (int i = 1; i <= ftk::kRecordNumbers; ++i)
                    record += (i == column ? std::string(bad) : "1.5") + " ";
                const Piece piece(kHeader + record + "\r\n");
                ftk::DataReader reader = piece.reader();
                reader.skipLine();
                reader.skipLine();
                double numbers[ftk::kRecordNumbers];
                std::optional<ftk::ConversionError> error;
                ASSERT_TRUE(ftktest::throwsWithText([&] { reader.readNumbers(numbers, 0, 1u); },
                                                    ftk::kInvalidNumericInput, &error))
                    << bad << " in column " << column << " after " << shift << " spaces";
                EXPECT_EQ(error->token(), bad);
                EXPECT_EQ(error->line(), 3);
            }
        }
    }
}

// The first record of text, token by token: the runs of bytes above 32,
// each cut after 64 bytes, over as many lines as it takes, the first 13.
std::vector<std::string> firstRecordTokens(const std::string& text) {
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < text.size() && tokens.size() < ftk::kRecordNumbers;) {
        if (static_cast<unsigned char>(text[i]) <= ftk::kLastSeparator) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (
            end < text.size() &&
            end -
                i<ftk::kMaxTokenBytes&& static_cast<unsigned char>(text[end])> ftk::kLastSeparator)
            ++end;
        tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// Records on one short line are read in one pass over the whole line, all
// its tokens checked at once: each line here, put at every place against
// that pass's 128-byte window and its two halves, must read as token by
// token, or fail at the same first bad token, converting every column and
// converting only the Julian Date.
TEST(DataReader, ReadsAShortLineAsTokenByToken) {
    const std::string k64Digits(64, '1');
    const std::string k20Digits = "12345678901234567890";
    const char* const kLines[] = {
        "2452345.4567 1.234 0.012 -1.5 +.5 -. . 5. 0 12 -0.000 99.999 3",
        // Tokens after the 13th are never read, nor checked.
        "1 2 3 4 5 6 7 8 9 10 11 12 13 1.2.3 x",
        "1 2 3 4 5 6 7 8 9 10 11 12 13 14",
        // Twelve: the record takes its 13th number from the next line.
        "1 2 3 4 5 6 7 8 9 10 11 12",
        // Bad tokens first, in the middle and last.
        "1.2.3 2 3 4 5 6 7 8 9 10 11 12 13",
        "1 2 3 4 5 6 - 8 9 10 11 12 13",
        "1 2 3 4 5 6 7 8 9 10 11 12 +",
        "1 2 3 4 5 6 7 8 9 10 11 12 1-3",
        "1 2 3 4 5 6 7 8 9 10 11 12 1-3 14",
        "1 2 3 4 5 6 7 8 9 10 11 12 1.5e3",
        "1 2 3 4 5 6 7 8 9 10 11 12 1,5",
        "1 2 3 4 5 6 7 8 9 10 11 12 ,5",
        "1 2 3 4 5 6 7 8 9 10 11 12 \xe9",
        "1 2 3 4 5 6 7 8 9 10 11 12 +-1",
        "1 2 3 4 5 6 7 8 9 10 11 12 .5.",
        // Two points far apart in one token, or the second at its end.
        "1 2 3 4 5 6 7 8 9.0000000000000000000000000000000000000000000000001. 10 11 12 13",
        "1 2 3 4 .5 6. 7 8 9 10 11 12 13",
        "1 2 3 4 5 6 7 8 9 10 11 12 -1234567890.12345678901234567890123456",
        // More digits than 64 bits hold, in converted columns.
        "+12345678901234567890123.5 -.12345678901234567890123 3 4 5 6 7 8 9 10 11 12 13",
    };
    std::vector<std::string> lines(std::begin(kLines), std::end(kLines));
    // Runs of 64 and 65 bytes: the second is cut into two numbers. One of
    // 64 first, after no spaces, fills the window's first half.
    lines.push_back(k64Digits + " 2 3 4 5 6 7 8 9 10 11 12 13");
    lines.push_back("1 2 3 " + k64Digits + " 5 6 7 8 9 10 11 12 13");
    lines.push_back("1 2 3 " + k64Digits + "1 5 6 7 8 9 10 11 12 13");
    lines.push_back("1 2 " + k20Digits + "." + k20Digits + " 4 5 6 7 8 9 10 11 12 13");
    for (const std::string& line : lines) {
        for (const unsigned wanted : {kAllColumns, 1u}) {
            for (std::size_t shift = 0; shift < 96; ++shift) {
                const std::string record =
                    std::string(shift, ' ') + line + "\r\n" + "7 7 7 7 7 7 7 7 7 7 7 7 7\r\n";
                const std::vector<std::string> tokens = firstRecordTokens(record);
                ASSERT_EQ(tokens.size(), static_cast<std::size_t>(ftk::kRecordNumbers));
                double expected[ftk::kRecordNumbers] = {};
                std::optional<std::string> bad;
                for (std::size_t i = 0; i < tokens.size() && !bad; ++i) {
                    const bool converted = (wanted >> i & 1u) != 0;
                    if ((converted ? ftk::readRealExtended(tokens[i], expected[i])
                                   : ftk::checkReal(tokens[i])) != ftk::ReadStatus::ok)
                        bad = tokens[i];
                }
                const Piece piece(kHeader + record);
                ftk::DataReader reader = piece.reader();
                reader.skipLine();
                reader.skipLine();
                double numbers[ftk::kRecordNumbers];
                const std::string where = line + " after " + std::to_string(shift) + " spaces";
                if (bad) {
                    std::optional<ftk::ConversionError> error;
                    ASSERT_TRUE(
                        ftktest::throwsWithText([&] { reader.readNumbers(numbers, 0, wanted); },
                                                ftk::kInvalidNumericInput, &error))
                        << where;
                    EXPECT_EQ(error->token(), *bad) << where;
                    continue;
                }
                ASSERT_EQ(reader.readNumbers(numbers, 0, wanted), ftk::kRecordNumbers) << where;
                for (int i = 0; i < ftk::kRecordNumbers; ++i)
                    ASSERT_EQ(bitsOf(numbers[i]), bitsOf(expected[i]))
                        << where << ", column " << i + 1;
                // The rest of the record's line is skipped, and the next one
                // read after it.
                ASSERT_TRUE(reader.skipLine()) << where;
                if (tokens.back() != "7") {
                    ASSERT_EQ(reader.readNumbers(numbers, 0, kAllColumns), ftk::kRecordNumbers)
                        << where;
                    EXPECT_EQ(numbers[12], 7.0) << where;
                    ASSERT_TRUE(reader.skipLine()) << where;
                }
                EXPECT_TRUE(reader.atEnd()) << where;
            }
        }
    }
}

} // namespace
