// The scanner reads plain tokens from its byte masks; what it reads must be
// what the extended arithmetic reads from the same text, wherever the token
// lies against the scanner's chunks and blocks, and text that is not a
// number must be refused in a converted and in a checked column alike.
#include "datareader.h"

#include "files.h"
#include "ioerror.h"
#include "realtext.h"
#include "testfiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using ftktest::TempDir;
using ftktest::writeFile;

const std::string kHeader = "header one\r\nheader two\r\n";
constexpr unsigned kAllColumns = (1u << ftk::kRecordNumbers) - 1;

std::string digits(std::mt19937_64& random, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
        s.push_back(static_cast<char>('0' + random() % 10));
    return s;
}

// Real text of the shapes a scanner meets: up to 22 digits with the point
// anywhere or nowhere, a sign now and then, now and then an exponent.
std::string numberToken(std::mt19937_64& random) {
    std::string s = digits(random, random() % 23);
    const std::size_t point = random() % (s.size() + 4);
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
    const std::size_t length = 1 + (random() % 8 == 0 ? random() % 70 : random() % 3);
    std::string s;
    for (std::size_t i = 0; i < length; ++i)
        s.push_back(kSeparators[random() % (sizeof kSeparators - 1)]);
    return s;
}

class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {}
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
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
    // Several blocks, so that tokens meet every chunk and block edge.
    while (input.size() < 3 * ftk::kReadBlockSize) {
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
    TempDir dir;
    writeFile(dir.path("in.dat"), input);
    OpenFile file(dir.path("in.dat"));
    ftk::DataReader reader(file.get());
    reader.skipLine();
    reader.skipLine();
    for (std::size_t r = 0; r < records.size(); ++r) {
        ASSERT_FALSE(reader.atEnd()) << "record " << r;
        double numbers[ftk::kRecordNumbers];
        reader.readRecord(numbers, wanted[r]);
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
}

TEST(DataReader, RefusesTextThatIsNotANumberAtEveryPlaceInAChunk) {
    const char* const kNotNumbers[] = {"1.2.3", "+", "-", "1-2", "..", "+-1", "--1", "1+",
                                       "1e",    "e5", "1e-", "12,5", "0x1", "1.5e+", "-.-", ".5.", "+.5.5"};
    // Column 1 is converted, column 9 only checked.
    const int kColumns[] = {1, 9};
    TempDir dir;
    const std::string path = dir.path("in.dat");
    for (const char* bad : kNotNumbers) {
        for (int column : kColumns) {
            // Every shift puts the token at another place against the chunks.
            for (std::size_t shift = 0; shift < 70; ++shift) {
                std::string record = std::string(shift, ' ');
                for (int i = 1; i <= ftk::kRecordNumbers; ++i)
                    record += (i == column ? std::string(bad) : "1.5") + " ";
                writeFile(path, kHeader + record + "\r\n");
                OpenFile file(path);
                ftk::DataReader reader(file.get());
                reader.skipLine();
                reader.skipLine();
                double numbers[ftk::kRecordNumbers];
                try {
                    reader.readRecord(numbers, 1u);
                    ADD_FAILURE() << bad << " read in column " << column << " after " << shift
                                  << " spaces";
                } catch (const ftk::ConversionError& error) {
                    EXPECT_STREQ(error.what(), ftk::kInvalidNumericInput) << bad;
                    EXPECT_EQ(error.token(), bad);
                }
            }
        }
    }
}

} // namespace
