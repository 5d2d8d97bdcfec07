// What the command line refuses where only POSIX has the file to name, or
// names the reason in its own words.
#include "tests/cli/clitest.h"

#include <gtest/gtest.h>

namespace clitest {
namespace {

INSTANTIATE_TEST_SUITE_P(PosixUsage, CliUsageTest,
                         testing::Values(UsageCase{"folderConfig",
                                                   {"--config", ".", "in.dat", "out.txt"},
                                                   "cannot open the settings file . (Is a "
                                                   "directory)"},
                                         UsageCase{"endlessConfig",
                                                   {"--config", "/dev/zero", "in.dat", "out.txt"},
                                                   "the settings file /dev/zero is not a regular "
                                                   "file"}),
                         CaseName());

} // namespace
} // namespace clitest
