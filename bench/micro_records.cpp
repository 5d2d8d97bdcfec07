// Per-record cost of the record path on one core: scanning the 13 numbers
// of a data line (the three a record writes converted, the rest checked)
// and laying out a record. The lines are made up front in one piece, as a
// conversion holds them, so only the scanner and the layout are timed.
#include "engine/datareader.h"
#include "engine/recordlayout.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 4096;
// The Julian Date and the magnitude and deviation of column 2.
constexpr unsigned kWritten = 0x7u;

// The Julian Dates rise as the benchmark's file has them, in 10^-5 days:
// from a random fraction of the first day by 1 to 500 each line (up to
// about seven minutes), so that a night's records share their date, as
// they do in a real file, and a new date is worked out once a day.
constexpr unsigned long long kFirstJulianDate = 245200000000ULL;
constexpr unsigned long long kLargestJulianDateStep = 500;

// Lines as a photometry file holds them: a Julian Date of five decimals,
// three magnitude and deviation pairs of three, six zero columns; with
// negative = true the magnitudes are differential, half of them negative.
std::vector<unsigned char> dataLines(bool negative) {
    std::mt19937_64 random(3);
    std::string text;
    unsigned long long jd = kFirstJulianDate + random() % 100000;
    for (int i = 0; i < kLines; ++i) {
        char line[160];
        const long mag = static_cast<long>(random() % 7000) - (negative ? 3500 : -8000);
        std::snprintf(line, sizeof line,
                      "%7llu.%05llu %7s%ld.%03ld   0.%03lu  14.835   0.046  14.528   0.001"
                      "   0.000   0.000   0.000   0.000   0.000   0.000\r\n",
                      jd / 100000, jd % 100000, mag < 0 ? "-" : "", std::labs(mag) / 1000,
                      std::labs(mag) % 1000, static_cast<unsigned long>(1 + random() % 50));
        jd += 1 + random() % kLargestJulianDateStep;
        text += line;
    }
    std::vector<unsigned char> piece(text.begin(), text.end());
    piece.resize(text.size() + ftk::kReaderPadding, 0);
    return piece;
}

void readLines(benchmark::State& state, bool negative) {
    const std::vector<unsigned char> piece = dataLines(negative);
    const unsigned char* const end = piece.data() + piece.size() - ftk::kReaderPadding;
    ftk::RecordTokens tokens;
    for (auto _ : state) {
        ftk::DataReader reader(piece.data(), end);
        for (int i = 0; i < kLines; ++i) {
            double numbers[ftk::kRecordNumbers];
            benchmark::DoNotOptimize(reader.readNumbers(numbers, 0, kWritten, &tokens));
            reader.skipLine();
            benchmark::DoNotOptimize(numbers);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_readRecordLines(benchmark::State& state) { readLines(state, false); }
void BM_readRecordLinesNegative(benchmark::State& state) { readLines(state, true); }

// The record of each line's numbers, written from its values alone or
// with the tokens they were read from.
void writeRecords(benchmark::State& state, bool withTokens) {
    const std::vector<unsigned char> piece = dataLines(false);
    const unsigned char* const end = piece.data() + piece.size() - ftk::kReaderPadding;
    struct Record {
        double numbers[ftk::kRecordNumbers];
        ftk::RecordTokens tokens;
    };
    std::vector<Record> records(kLines);
    ftk::DataReader reader(piece.data(), end);
    for (Record& r : records) {
        reader.readNumbers(r.numbers, 0, kWritten, &r.tokens);
        reader.skipLine();
    }
    const ftk::RecordTexts texts = ftk::makeRecordTexts("CH Cyg", "--", "A", "V", "\r\n");
    std::vector<char> out(ftk::recordRoom(texts));
    ftk::RecordDay day;
    for (auto _ : state) {
        for (const Record& r : records) {
            const ftk::NumberTokens tokens =
                withTokens ? ftk::NumberTokens{r.tokens.text[0], r.tokens.text[1], r.tokens.text[2]}
                           : ftk::NumberTokens{};
            benchmark::DoNotOptimize(ftk::writeRecord(out.data(), texts, day, r.numbers[0],
                                                      r.numbers[1], r.numbers[2], tokens));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_writeRecordFromValues(benchmark::State& state) { writeRecords(state, false); }
void BM_writeRecordWithTokens(benchmark::State& state) { writeRecords(state, true); }

BENCHMARK(BM_readRecordLines);
BENCHMARK(BM_readRecordLinesNegative);
BENCHMARK(BM_writeRecordFromValues);
BENCHMARK(BM_writeRecordWithTokens);

} // namespace

BENCHMARK_MAIN();
