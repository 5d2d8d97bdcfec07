// The tables of one file's conversion that every system and one system
// alone fill: the engine's refusals, and the pictures refused.
#pragma once

#include "tests/cli/clitest.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace clitest {

// A run that ends with the engine's message, the input left as it was.
struct FailureCase {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    const char* message;
};

inline void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CliFailureTest : public testing::TestWithParam<FailureCase> {};

// A picture refused: the run's arguments after the record's options, the
// files it meets (staged in the test's folder) and its error.
struct PictureCase {
    const char* name;
    std::vector<std::string> args;
    std::function<void(const TempDir&)> stage;
    const char* error;
};

inline void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class CliPictureTest : public testing::TestWithParam<PictureCase> {};

} // namespace clitest
