// Per-number cost of the record path: reading data tokens and writing
// number text. Tokens and values are made up front, so only the conversion
// is timed.
#include "engine/numbertext.h"
#include "engine/realtext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 4096; // a power of two, so the index wraps with a mask

// The fixed seed gives the same tokens on every run of the program. Whole days run from 2450000 to
// 2459999, and the fraction is padded to five digits, so a drawn 42 becomes ".00042".
std::vector<std::string> julianDateTokens() {
    std::mt19937_64 random(1);
    std::vector<std::string> tokens;
    for (int i = 0; i < kSamples; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%llu.%05llu",
                      2450000 + static_cast<unsigned long long>(random() % 10000),
                      static_cast<unsigned long long>(random() % 100000));
        tokens.push_back(text);
    }
    return tokens;
}

// Values run from -5.000 to 19.999, so about a fifth of the tokens carry a minus sign.
std::vector<std::string> magnitudeTokens() {
    std::mt19937_64 random(2);
    std::vector<std::string> tokens;
    for (int i = 0; i < kSamples; ++i) {
        const long thousandths = static_cast<long>(random() % 25000) - 5000;
        char text[32];
        // The sign is written on its own because integer division loses it below one: -500
        // thousandths gives a whole part of 0, yet the token must be "-0.500".
        std::snprintf(text, sizeof text, "%s%ld.%03ld", thousandths < 0 ? "-" : "",
                      std::labs(thousandths) / 1000, std::labs(thousandths) % 1000);
        tokens.push_back(text);
    }
    return tokens;
}

// Parses with readReal, so the writing benchmarks get the doubles that reading these same tokens
// gives.
std::vector<double> valuesOf(const std::vector<std::string>& tokens) {
    std::vector<double> values;
    for (const std::string& t : tokens) {
        double v = 0;
        ftk::readReal(t, v);
        values.push_back(v);
    }
    return values;
}

void readTokens(benchmark::State& state, const std::vector<std::string>& tokens) {
    std::size_t i = 0;
    for (auto _ : state) {
        double v;
        // Both the result and v are kept alive, or the compiler could drop the parsing as unused.
        // The index wraps from 4095 to token 0.
        benchmark::DoNotOptimize(ftk::readReal(tokens[i++ & (kSamples - 1)], v));
        benchmark::DoNotOptimize(v);
    }
}

void checkTokens(benchmark::State& state, const std::vector<std::string>& tokens) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ftk::checkReal(tokens[i++ & (kSamples - 1)]));
}

void writeValues(benchmark::State& state, const std::vector<double>& values, int decimals) {
    std::string out;
    // clear() keeps the capacity, so texts of up to 64 characters are appended without an
    // allocation inside the timed loop.
    out.reserve(64);
    std::size_t i = 0;
    for (auto _ : state) {
        out.clear();
        ftk::appendNumberText(out, values[i++ & (kSamples - 1)], decimals);
        benchmark::DoNotOptimize(out.data());
    }
}

// The record path's own way: straight into a character buffer.
void writeValuesInPlace(benchmark::State& state, const std::vector<double>& values, int decimals) {
    // The room is worked out for 4 decimals, so a caller passing more must enlarge it.
    char out[ftk::numberTextRoom(4)];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ftk::writeNumberText(out, values[i++ & (kSamples - 1)], decimals));
        // Makes the compiler treat the characters stored in out as read, so the stores stay in the
        // loop.
        benchmark::ClobberMemory();
    }
}

// The token vector is a temporary that lives until readTokens returns, and it is built before the
// timed loop starts.
void BM_readRealJulianDate(benchmark::State& state) { readTokens(state, julianDateTokens()); }
void BM_readRealMagnitude(benchmark::State& state) { readTokens(state, magnitudeTokens()); }
void BM_checkRealMagnitude(benchmark::State& state) { checkTokens(state, magnitudeTokens()); }
// The tokens have five decimals and four are written, so the last digit has to go; the magnitudes
// below keep all three of theirs.
void BM_numberTextJulianDate4(benchmark::State& state) {
    writeValues(state, valuesOf(julianDateTokens()), 4);
}
void BM_numberTextMagnitude3(benchmark::State& state) {
    writeValues(state, valuesOf(magnitudeTokens()), 3);
}

void BM_writeNumberTextJulianDate4(benchmark::State& state) {
    writeValuesInPlace(state, valuesOf(julianDateTokens()), 4);
}
void BM_writeNumberTextMagnitude3(benchmark::State& state) {
    writeValuesInPlace(state, valuesOf(magnitudeTokens()), 3);
}

BENCHMARK(BM_readRealJulianDate);
BENCHMARK(BM_readRealMagnitude);
BENCHMARK(BM_checkRealMagnitude);
BENCHMARK(BM_numberTextJulianDate4);
BENCHMARK(BM_numberTextMagnitude3);
BENCHMARK(BM_writeNumberTextJulianDate4);
BENCHMARK(BM_writeNumberTextMagnitude3);

} // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
