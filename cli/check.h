// Data files read as a conversion would read them, writing nothing, with
// every bad token listed instead of only the first.
#pragma once

#include <string>
#include <vector>

namespace ftkcli {

// Checks each input with the magnitude in magColumn: on standard output
// one line per problem, "IN:LINE:COLUMN: TEXT: "TOKEN"", in the order of
// the file, then (unless quiet) the file's counts. A file that cannot be
// read is reported on standard error. Returns 1 when any file has a
// problem or cannot be read, else 0.
int checkFiles(const std::vector<std::string>& inputs, int magColumn, bool quiet);

} // namespace ftkcli
