// Names only Windows gives a file from the command line: characters
// outside the ANSI code page, which reach the messages in UTF-8 as they
// were given, and a character of the code page, which reaches them in it.
#include "tests/cli/clitest.h"

#include <gtest/gtest.h>

namespace clitest {
namespace {

INSTANTIATE_TEST_SUITE_P(WindowsNames, CliNameTest,
                         testing::Values(NameCase{"outsideTheCodePage", "\xce\xa9-\xd0\xb6.dat",
                                                  "\xce\xa9-\xd0\xb6.dat"},
                                         NameCase{"beyondSixteenBits", "\xf0\x9f\x8c\x9f.dat",
                                                  "\xf0\x9f\x8c\x9f.dat"}),
                         CaseName());

} // namespace
} // namespace clitest
