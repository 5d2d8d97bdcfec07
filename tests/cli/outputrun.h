// What the tests of the command line's OUTPUT share: a run's arguments and
// the records a run streams.
#pragma once

#include "tests/cli/clitest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace clitest {

inline const std::string kAsExpected = "as expected";
inline const std::string kOld = "old output\r\n";

inline std::vector<std::string> args(const std::string& star, const std::string& input,
                                     const std::string& output, bool force = false) {
    std::vector<std::string> a = {"-s", star, "-c", "A", "-f", "V", input, output};
    if (force)
        a.insert(a.begin(), "--force");
    return a;
}

// The records a run writes, as the converter streams them.
inline std::string recordsOf(const TempDir& dir, const std::string& star,
                             const std::string& input) {
    const Result r = runConverter(dir, args(star, input, "-"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

} // namespace clitest
