// ftk2zef-gen-input: writes a realistic photometry data file for the
// benchmark, the same bytes for the same record count and seed.
//
//   ftk2zef-gen-input RECORDS SEED OUTPUT      (OUTPUT "-" = stdout)
//
// Two header lines, then one CR LF line per observation: a Julian Date with
// 5 decimals rising by small random steps from about 2452000, three
// magnitude / deviation pairs in columns 2-7 (magnitudes 8-15, deviations
// 0.001-0.050, about 2 % of magnitudes 99.999 for "no magnitude"), and zeros
// in columns 8-13. Numbers are formatted by hand into a large buffer: the
// file is hundreds of MB and must not take longer to write than to convert.

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr std::size_t kLongestLine = 256;

// Integer units of the file's numbers: Julian Dates in 1e-5 days,
// magnitudes and deviations in thousandths.
constexpr std::uint64_t kFirstJD = 245200000000ULL; // 2452000.00000
constexpr unsigned kLargestJDStep = 500;            // 0.005 d, about 7 minutes
constexpr unsigned kBrightest = 8000, kFaintest = 15000;
constexpr unsigned kSmallestDev = 1, kLargestDev = 50;
constexpr unsigned kMissingMag = 99999;
constexpr unsigned kMissingPerMille = 20;
constexpr int kPairs = 3;       // columns 2-7
constexpr int kZeroColumns = 6; // columns 8-13
constexpr int kColumnWidth = 8; // right-aligned like a fixed-column table

// splitmix64: tiny, fast, and its sequence is fixed by the seed on every
// platform (unlike the standard distributions).
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi]; the modulo bias is irrelevant for test data.
    unsigned between(unsigned lo, unsigned hi) {
        return lo + static_cast<unsigned>(next() % (hi - lo + 1));
    }
};

class Writer {
public:
    explicit Writer(std::FILE* file) : file_(file), buffer_(new char[kBufferSize]) {}
    ~Writer() { delete[] buffer_; }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Room for one more line, flushing when the buffer is nearly full.
    char* line() {
        if (used_ + kLongestLine > kBufferSize)
            flush();
        return buffer_ + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_); }
    void flush() {
        if (used_ != 0 && std::fwrite(buffer_, 1, used_, file_) != used_)
            fail();
        used_ = 0;
    }
    void close() {
        flush();
        if (std::fflush(file_) != 0 || (file_ != stdout && std::fclose(file_) != 0))
            fail();
    }

private:
    [[noreturn]] static void fail() {
        std::fprintf(stderr, "ftk2zef-gen-input: write failed: %s\n", std::strerror(errno));
        std::exit(1);
    }
    std::FILE* file_;
    char* buffer_;
    std::size_t used_ = 0;
};

// Writes value / 10^decimals with exactly `decimals` decimals; returns the end.
char* fixed(char* out, std::uint64_t value, int decimals) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 || n <= decimals);
    while (n > decimals)
        *out++ = digits[--n];
    *out++ = '.';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// The same, right-aligned in a column of kColumnWidth after one space at least.
char* column(char* out, std::uint64_t value, int decimals) {
    char text[24];
    const auto length = static_cast<int>(fixed(text, value, decimals) - text);
    const int pad = length < kColumnWidth ? kColumnWidth - length : 1;
    std::memset(out, ' ', static_cast<std::size_t>(pad));
    std::memcpy(out + pad, text, static_cast<std::size_t>(length));
    return out + pad + length;
}

char* record(char* out, std::uint64_t jd, Random& random) {
    out = fixed(out, jd, 5);
    for (int pair = 0; pair < kPairs; ++pair) {
        const bool missing = random.between(1, 1000) <= kMissingPerMille;
        const unsigned mag = random.between(kBrightest, kFaintest);
        out = column(out, missing ? kMissingMag : mag, 3);
        out = column(out, random.between(kSmallestDev, kLargestDev), 3);
    }
    for (int zero = 0; zero < kZeroColumns; ++zero)
        out = column(out, 0, 3);
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

bool readCount(const char* text, std::uint64_t& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return *text != '\0' && *text != '-' && *end == '\0' && errno == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t records = 0, seed = 0;
    if (argc != 4 || !readCount(argv[1], records) || !readCount(argv[2], seed)) {
        std::fprintf(stderr,
                     "usage: ftk2zef-gen-input RECORDS SEED OUTPUT   (OUTPUT - = stdout)\n");
        return 2;
    }
    const bool toStdout = std::strcmp(argv[3], "-") == 0;
    std::FILE* file = toStdout ? stdout : std::fopen(argv[3], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "ftk2zef-gen-input: cannot create %s: %s\n", argv[3],
                     std::strerror(errno));
        return 1;
    }

    Writer writer(file);
    Random random{seed};
    char* out = writer.line();
    out += std::sprintf(out, "Benchmark data: %" PRIu64 " observations, seed %" PRIu64 "\r\n",
                        records, seed);
    writer.commit(out);
    out = writer.line();
    out += std::sprintf(out, "JD          mag1    err1    mag2    err2    mag3    err3\r\n");
    writer.commit(out);

    std::uint64_t jd = kFirstJD + random.between(0, 99999);
    for (std::uint64_t i = 0; i < records; ++i) {
        writer.commit(record(writer.line(), jd, random));
        jd += random.between(1, kLargestJDStep);
    }
    writer.close();
    return 0;
}
