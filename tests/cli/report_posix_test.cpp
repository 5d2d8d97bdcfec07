// Names only POSIX gives a file: any byte but NUL and '/', so bytes that
// are no UTF-8 and control bytes, shown quoted where they could clear the
// terminal or forge a line.
#include "tests/cli/clitest.h"

#include <gtest/gtest.h>

namespace clitest {
namespace {

INSTANTIATE_TEST_SUITE_P(
    PosixNames, CliNameTest,
    testing::Values(NameCase{"eightBit", "n\xE9it.dat", "n\xE9it.dat"},
                    NameCase{"terminalEscapes", "x\033[2J\033]0;pwned\007.dat",
                             "'x'$'\\033''[2J'$'\\033'']0;pwned'$'\\a''.dat'"},
                    NameCase{"newlineForgingALine", "a.dat\nftk2zef-convert: b.dat",
                             "'a.dat'$'\\n''ftk2zef-convert: b.dat'"},
                    NameCase{"controlFirst", "\tnight.dat", "''$'\\t''night.dat'"},
                    NameCase{"controlLast", "night.dat\r", "'night.dat'$'\\r'"},
                    NameCase{"quoteAndDelete", "it's\x7F.dat", "'it'\\''s'$'\\177''.dat'"},
                    NameCase{"otherControl", "a\x01\x1F.dat", "'a'$'\\001\\037''.dat'"}),
    CaseName());

} // namespace
} // namespace clitest
