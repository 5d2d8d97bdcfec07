// What the command line refuses where only Windows has the file to name
// (its null device, which the name NUL opens in every folder), or names
// the reason in its own words (a folder is not read: access denied).
#include "tests/cli/clitest.h"

#include <gtest/gtest.h>

namespace clitest {
namespace {

INSTANTIATE_TEST_SUITE_P(
    WindowsUsage, CliUsageTest,
    testing::Values(UsageCase{"folderConfig",
                              {"--config", ".", "in.dat", "out.txt"},
                              "cannot open the settings file . (Permission denied)"},
                    UsageCase{"deviceConfig",
                              {"--config", "NUL", "in.dat", "out.txt"},
                              "the settings file NUL is not a regular file"}),
    CaseName());

} // namespace
} // namespace clitest
